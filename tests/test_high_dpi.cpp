// Every window at the scale factor this program runs under (QT_SCALE_FACTOR, set
// per test run): the same layout in window pixels, drawn over that many more
// device pixels, with the pictures drawn for it and no text cut off.

#include "app/resources.h"
#include "app/windows.h"
#include "screens/about.h"
#include "screens/delete_window.h"
#include "screens/forgot_password.h"
#include "screens/generate.h"
#include "screens/login.h"
#include "screens/main_window.h"
#include "screens/sign_up.h"
#include "screens/slot_editor.h"
#include "tests/support/main_window.h"
#include "tests/support/pictures.h"
#include "tests/support/program.h"
#include "tests/support/vault.h"
#include "tests/support/widgets.h"
#include "tests/support/work_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace test_support;

namespace {

// The device pixel ratio the run was started for; 1 without a scale factor.
qreal scale_factor()
{
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
}

// The picture file a widget must show at this scale: NAME@2x above ratio 1.
QImage picture_file(const QString& name)
{
    const int dot = int(name.lastIndexOf('.'));
    const QString file = scale_factor() > 1 ? name.left(dot) + "@2x" + name.mid(dot) : name;
    // Both this and the grab in shows_picture are converted to ARGB32, so their pixel() values
    // compare directly.
    return QImage(QStringLiteral(VAULTWELL_RESOURCES) + '/' + file).convertToFormat(QImage::Format_ARGB32);
}

// Whether the grab of a widget shows every opaque pixel of the picture
// somewhere, each within the levels another processor's rounding may move it:
// true of the file drawn at this ratio, false of one stretched from fewer pixels.
bool shows_picture(QWidget* widget, const QImage& picture)
{
    const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Only red, green and blue are compared; alpha plays no part.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= test_support::max_channel_difference &&
               std::abs(qGreen(a) - qGreen(b)) <= test_support::max_channel_difference &&
               std::abs(qBlue(a) - qBlue(b)) <= test_support::max_channel_difference;
    };
    // Every offset at which the picture fits wholly inside the grab is tried; a 32×32 picture in a
    // 64×64 grab gives 33×33 offsets. A picture larger than the grab gives none, so the result is
    // false.
    for (int dy = 0; dy + picture.height() <= shown.height(); ++dy) {
        for (int dx = 0; dx + picture.width() <= shown.width(); ++dx) {
            bool same = true;
            for (int y = 0; same && y < picture.height(); ++y) {
                for (int x = 0; same && x < picture.width(); ++x) {
                    const QRgb p = picture.pixel(x, y);
                    // Pixels that are not fully opaque are skipped, since what shows there depends
                    // on the background blended under them.
                    same = qAlpha(p) < 255 || near(shown.pixel(dx + x, dy + y), p);
                }
            }
            // The first offset where every opaque pixel matches ends the search.
            if (same)
                return true;
        }
    }
    return false;
}

// The widest line of a text in a widget's font.
int text_width(const QWidget* widget, const QString& text)
{
    const QFontMetrics metrics(widget->font());
    int widest = 0;
    // Widths are measured line by line, because a text with "\n" is drawn as several lines and is
    // only as wide as its longest.
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// What an opener gives back: the top window whose size and grab are checked, and the pictures to
// look for inside it.
struct Shown_Window
{
    QWidget* window = nullptr;
    // The file of each picture the window shows, by the widget that shows it.
    QList<std::pair<QWidget*, QString>> pictures;
};

using Opener = std::function<Shown_Window()>;

Shown_Window editor(Group group, const QString& slot)
{
    show_slot(group, slot);
    settle();
    // The editor just opened is the last one open_editors lists.
    screens::slot_editor::Editor* e = open_editors(group).back();
    QList<std::pair<QWidget*, QString>> pictures{{e->about_icon, "about.png"}, {e->line, "line.png"}};
    // Null entries in copy_buttons are skipped, so only buttons that exist are checked.
    for (QPushButton* copy : e->copy_buttons)
        if (copy)
            pictures.append({copy, "copy.png"});
    return {e->window, pictures};
}

const QHash<QString, Opener>& openers()
{
    // Built once, on the first call. Its keys must match the kinds in add_window_rows: for a
    // missing kind, value() gives an empty std::function, and calling that throws
    // std::bad_function_call.
    static const QHash<QString, Opener> all{
        {"login",
         [] {
             auto* w = app::windows::open<screens::Login_Window>();
             return Shown_Window{w->window_login, {{w->about_icon, "about.png"}}};
         }},
        {"sign-up",
         [] {
             auto* w = app::windows::open<screens::Sign_Up_Window>();
             return Shown_Window{w->window_sign_up, {{w->about_icon, "about.png"}}};
         }},
        {"recovery",
         [] {
             auto* w = app::windows::open<screens::Forgot_Password>();
             return Shown_Window{
                 w->window_forgot,
                 {{w->about_icon, "about.png"}, {w->dis, "back.png"}, {w->happy, "happy.png"}}};
         }},
        {"main",
         [] {
             // This kind opens nothing itself; it takes the main window object as it stands, so it
             // needs the session that init creates.
             auto* m = screens::main_window::object;
             return Shown_Window{m->window_main,
                                 {{m->about_icon, "about.png"},
                                  {m->back_icon, "back.png"},
                                  {m->play_button, "play_button.png"},
                                  {m->pause_button, "pause_button.png"}}};
         }},
        {"password editor", [] { return editor(Group::password, "data_1"); }},
        {"payment editor", [] { return editor(Group::payment, "payment_options_1"); }},
        {"address editor", [] { return editor(Group::address, "address_box_1"); }},
        {"generator",
         [] {
             auto* w = app::windows::open<screens::Generate_Window>();
             // With a password made, so the result row and its copy button are shown too.
             QTest::mouseClick(w->radio_3, Qt::LeftButton);
             QTest::mouseClick(w->generate_button, Qt::LeftButton);
             return Shown_Window{w->window_generate,
                                 {{w->about_icon, "about.png"},
                                  {w->background_image, "line.png"},
                                  {w->happy, "happy.png"},
                                  {w->copy_button, "copy.png"}}};
         }},
        {"about",
         [] {
             auto* w = app::windows::open<screens::About_Window>();
             return Shown_Window{w->window_about, {{w->my_label, "my_image.png"}}};
         }},
        {"deletion",
         [] {
             auto* w = app::windows::open<screens::Delete_Window>("ada");
             return Shown_Window{
                 w->window_delete,
                 {{w->about_icon, "about.png"}, {w->background_image, "line.png"}, {w->sorry, "sorry.png"}}};
         }},
    };
    return all;
}

// Shared by all three window tests, so each window kind is checked for size, pictures and text
// alike. The sizes are in window pixels and must hold at every scale factor.
void add_window_rows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addRow("login") << "login" << QSize(400, 270);
    QTest::addRow("sign-up") << "sign-up" << QSize(500, 450);
    QTest::addRow("recovery") << "recovery" << QSize(600, 500);
    QTest::addRow("main") << "main" << QSize(1100, 600);
    QTest::addRow("password editor") << "password editor" << QSize(475, 300);
    QTest::addRow("payment editor") << "payment editor" << QSize(475, 350);
    QTest::addRow("address editor") << "address editor" << QSize(475, 350);
    QTest::addRow("generator") << "generator" << QSize(500, 500);
    QTest::addRow("about") << "about" << QSize(600, 300);
    QTest::addRow("deletion") << "deletion" << QSize(460, 290);
}

} // namespace

// Each test opens one window over a fresh session. cleanup closes the primary window and settles
// before the session is reset, so closing is finished before the session goes.
class Test_High_Dpi : public QObject
{
    Q_OBJECT

    std::unique_ptr<Main_Window_Open> session;

private slots:
    void initTestCase()
    {
        start_program();
        // The run must really be at the scale it was started for, or nothing below is tested.
        QCOMPARE(qApp->devicePixelRatio(), scale_factor());
    }
    void init() { session = std::make_unique<Main_Window_Open>(); }
    void cleanup()
    {
        app::windows::close(app::windows::current_primary());
        settle();
        session.reset();
    }

    // The file a picture comes from, whatever ratio this run has.
    void picture_for_a_screen_ratio_data()
    {
        // The ratio is passed straight to picture, so these rows do not depend on the scale factor
        // of the run. The larger_file column says how the copied @2x file is changed first.
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QString>("larger_file"); // what resources/about@2x.png holds
        QTest::addColumn<QString>("shown");       // the file shown, empty: none can be
        QTest::addRow("ratio 1") << 1.0 << "as drawn"
                                 << "about.png";
        QTest::addRow("ratio 1.25") << 1.25 << "as drawn"
                                    << "about@2x.png";
        QTest::addRow("ratio 1.5") << 1.5 << "as drawn"
                                   << "about@2x.png";
        QTest::addRow("ratio 2") << 2.0 << "as drawn"
                                 << "about@2x.png";
        QTest::addRow("ratio 2, no larger file") << 2.0 << "missing"
                                                 << "about.png";
        QTest::addRow("ratio 2, larger file unreadable") << 2.0 << "not a picture"
                                                         << "about.png";
        QTest::addRow("ratio 2, no ordinary file") << 2.0 << "only it"
                                                   << "";
    }
    void picture_for_a_screen_ratio()
    {
        QFETCH(qreal, ratio);
        QFETCH(QString, larger_file);
        QFETCH(QString, shown);
        // Only the copy in the work folder is removed or overwritten, so the files in the real
        // resources folder stay whole.
        Work_Folder folder;
        folder.copy_resources();
        const QString larger = folder.path() + "/resources/about@2x.png";
        if (larger_file == "missing")
            QVERIFY(QFile::remove(larger));
        if (larger_file == "not a picture") {
            QFile file(larger);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The file still exists but holds plain text, so it cannot be read as a picture and
            // the row expects the ordinary file to be used instead.
            file.write("not a picture");
        }
        if (larger_file == "only it")
            QVERIFY(QFile::remove(folder.path() + "/resources/about.png"));
        if (shown.isEmpty()) {
            // With the ordinary file gone, picture is expected to throw std::runtime_error even
            // though the @2x file is there.
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, app::resources::picture("about.png", ratio));
            return;
        }
        const QPixmap pixmap = app::resources::picture("about.png", ratio);
        // The ratio is 2 whenever the @2x file is used, and the size in window pixels stays 32×32
        // either way, so that file has 64×64 pixels.
        QCOMPARE(pixmap.devicePixelRatio(), shown.contains("@2x") ? 2.0 : 1.0);
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), QSize(32, 32));
        QString why;
        // The expected image is read from the real resources folder, so a damaged copy can never
        // serve as the answer.
        QVERIFY2(test_support::same_picture(pixmap.toImage(),
                                            QImage(QStringLiteral(VAULTWELL_RESOURCES) + '/' + shown), &why),
                 qPrintable(why));
    }

    void windows_keep_their_size_over_more_device_pixels_data() { add_window_rows(); }
    void windows_keep_their_size_over_more_device_pixels()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        const Shown_Window shown = openers().value(kind)();
        QCOMPARE(shown.window->size(), size);
        QCOMPARE(shown.window->devicePixelRatioF(), scale_factor());
        const QPixmap grab = shown.window->grab();
        QCOMPARE(grab.devicePixelRatio(), scale_factor());
        // At scale factor 1.5, for example, the 400×270 login window grabs as 600×405 device
        // pixels.
        QCOMPARE(grab.size(), (QSizeF(size) * scale_factor()).toSize());
        // The icon the window manager shows: larger sizes only where the screen has the pixels.
        const QList<QSize> icon_sizes = shown.window->windowIcon().availableSizes();
        QVERIFY(icon_sizes.contains(QSize(64, 64)));
        // The 128×128 icon size is expected only above ratio 1; 64×64 is always there.
        QCOMPARE(icon_sizes.contains(QSize(128, 128)), scale_factor() > 1);
    }

    void pictures_are_drawn_for_the_screen_data() { add_window_rows(); }
    void pictures_are_drawn_for_the_screen()
    {
        QFETCH(QString, kind);
        const Shown_Window shown = openers().value(kind)();
        QVERIFY(!shown.pictures.isEmpty());
        // 2 for any ratio above 1, the same choice picture_file makes, so at 1.5 the @2x file is
        // drawn scaled down.
        const qreal picture_ratio = scale_factor() > 1 ? 2 : 1;
        for (const auto& [widget, file] : shown.pictures) {
            const QString what = "the picture of " + file;
            const QImage picture = picture_file(file);
            QVERIFY2(!picture.isNull(), qPrintable(what));
            // In window pixels a picture covers as much as ever.
            const QSize logical = (QSizeF(picture.size()) / picture_ratio).toSize();
            // Only labels that hold a pixmap are checked here; a label with none skips to the
            // checks below.
            if (auto* label = qobject_cast<QLabel*>(widget); label && !label->pixmap().isNull()) {
                QCOMPARE(label->pixmap().devicePixelRatio(), picture_ratio);
                QCOMPARE(label->pixmap().deviceIndependentSize().toSize(), logical);
            }
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                QCOMPARE(button->iconSize(), logical);
                QString why;
                // The icon drawn at the window size and the picture's ratio must give back the
                // file itself.
                QVERIFY2(test_support::same_picture(button->icon().pixmap(logical, picture_ratio).toImage(),
                                                    picture, &why),
                         qPrintable(what + ": " + why));
            }
            // Pixel for pixel where the window is drawn at the picture's own ratio.
            if (scale_factor() == picture_ratio)
                QVERIFY2(shows_picture(widget, picture), qPrintable(what));
        }
    }

    void no_text_is_cut_off_data() { add_window_rows(); }
    void no_text_is_cut_off()
    {
        QFETCH(QString, kind);
        const Shown_Window shown = openers().value(kind)();
        int checked = 0;
        for (QLabel* label : shown.window->findChildren<QLabel*>()) {
            // Rich text is skipped, since the width of its markup in plain font metrics is not the
            // width it is drawn at.
            if (label->text().isEmpty() || !label->isVisible() || label->textFormat() == Qt::RichText)
                continue;
            ++checked;
            QVERIFY2(text_width(label, label->text()) <= label->contentsRect().width(),
                     qPrintable(QString("\"%1\": %2 > %3")
                                    .arg(label->text())
                                    .arg(text_width(label, label->text()))
                                    .arg(label->contentsRect().width())));
            // Lines times the line height: a two-line text with 17-pixel lines needs 34 pixels of
            // height.
            QVERIFY2(QFontMetrics(label->font()).height() * (label->text().count('\n') + 1) <=
                         label->contentsRect().height(),
                     qPrintable(label->text()));
        }
        for (QAbstractButton* button : shown.window->findChildren<QAbstractButton*>()) {
            if (button->text().isEmpty() || !button->isVisible())
                continue;
            ++checked;
            int room = button->contentsRect().width();
            // A radio button's contents rectangle also holds its indicator and the gap after it,
            // so those are taken from the room the text has.
            if (qobject_cast<QRadioButton*>(button))
                room -= button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                        button->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
            QVERIFY2(text_width(button, button->text()) <= room,
                     qPrintable(QString("\"%1\": %2 > %3")
                                    .arg(button->text())
                                    .arg(text_width(button, button->text()))
                                    .arg(room)));
            // Buttons are checked for one line of height only.
            QVERIFY2(QFontMetrics(button->font()).height() <= button->contentsRect().height(),
                     qPrintable(button->text()));
        }
        // At least one text must have been checked, so a window whose texts are all hidden or
        // empty cannot pass by default.
        QVERIFY(checked > 0);
    }
};

QTEST_MAIN(Test_High_Dpi)
#include "test_high_dpi.moc"
