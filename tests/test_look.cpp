/*
 * Qt Test suite that checks how the login window and the widgets built by app::look look and
 * respond to input. Most tests open a fresh window inside a Work_Folder, then compare its
 * geometry, fonts and grabbed pixels with expected values. Between tests, cleanup closes the
 * current primary window and settles, so the next test starts with no window open. Data-driven
 * checks pair a _data slot that fills a table with a slot that QFETCHes one row per run. The
 * masked-field tests compare a field against plain fields of known length, drive keys and the
 * mouse, and query the accessibility interface, so star counts and cursor positions must agree
 * with the user-perceived characters of the text.
 */
#include "app/look.h"
#include "app/windows.h"
#include "screens/login.h"
#include "tests/support/program.h"
#include "tests/support/widgets.h"
#include "tests/support/work_folder.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace test_support;

namespace {

// Grabs the widget as it is drawn now and scans every pixel, returning on the first exact RGB
// match. QColor::rgb() reports alpha as opaque, so translucency plays no part in the match. An
// empty grab has no pixels and yields false. The cost is width times height comparisons in the
// worst case.
bool shows_colour(QWidget* widget, QColor colour)
{
    QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
    return false;
}

QWidget* widget_named(screens::Login_Window* login, const QString& role)
{
    // Maps each role string used in the data table to the matching member of the login window.
    const QHash<QString, QWidget*> widgets{{"heading", login->heading},
                                           {"username_label", login->username_label},
                                           {"about_icon", login->about_icon},
                                           {"username_entry", login->username_entry},
                                           {"password", login->password},
                                           {"password_entry", login->password_entry},
                                           {"login_button", login->login_button},
                                           {"clear_button", login->clear_button},
                                           {"exit_button", login->exit_button},
                                           {"sign_up_button", login->sign_up_button},
                                           {"forgot_password_button", login->forgot_password_button}};
    // An unknown role is not an error here: QHash::value returns a default-constructed pointer,
    // which is null.
    return widgets.value(role);
}

} // namespace

class Test_Look : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test slot.
    void initTestCase() { start_program(); }
    // Qt Test calls cleanup after every test function and after every data row. Each run therefore
    // leaves no primary window behind for the next one.
    void cleanup()
    {
        app::windows::close(app::windows::current_primary());
        settle();
    }

    // Checks that the login window has a fixed size, because its minimum and maximum equal its
    // size, and that it has a black background.
    void the_login_frame()
    {
        Work_Folder folder;
        auto* login = app::windows::open<screens::Login_Window>();
        QWidget* w = login->window_login;
        QCOMPARE(w->windowTitle(), QString("Login Page"));
        QCOMPARE(w->size(), QSize(400, 270));
        QCOMPARE(w->minimumSize(), QSize(400, 270));
        QCOMPARE(w->maximumSize(), QSize(400, 270));
        QVERIFY(!w->windowIcon().isNull());
        // (395, 265) lies 5 pixels in from the bottom-right corner of the 400×270 frame, and (200,
        // 140) lies near its middle. Both points must show the window's own background, not a
        // child widget.
        QCOMPARE(pixel(w, {395, 265}), app::look::black);
        QCOMPARE(pixel(w, {200, 140}), app::look::black);
    }

    void the_login_widgets_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<Table_Row>("row");
        // A width of 0 in this column skips the width check in the_login_widgets.
        QTest::addColumn<int>("chars"); // 0: as wide as its content
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("foreground");

        // A default-constructed QColor is invalid. A row whose foreground is invalid skips the
        // foreground check, as for the icon and the entry fields.
        const QColor none;
        QTest::addRow("heading") << "heading" << Table_Row{{-1, 0}, "Please Login!!!", "arial", 18, true} << 0
                                 << app::look::black << app::look::orange;
        QTest::addRow("user name label")
            << "username_label" << Table_Row{{10, 60}, "Username:", "timesnewroman", 15, false} << 0
            << app::look::black << app::look::white;
        QTest::addRow("about icon") << "about_icon" << Table_Row{{365, 0}, "", "", 0, false} << 0
                                    << app::look::black << none;
        QTest::addRow("user name field") << "username_entry" << Table_Row{{125, 60}, "", "arial", 15, false}
                                         << 20 << QColor(0xC0, 0xC0, 0xC0) << none;
        QTest::addRow("password label")
            << "password" << Table_Row{{10, 100}, "Password:", "timesnewroman", 15, false} << 0
            << app::look::black << app::look::white;
        QTest::addRow("password field") << "password_entry" << Table_Row{{125, 100}, "", "arial", 15, false}
                                        << 20 << QColor(0xC0, 0xC0, 0xC0) << none;
        QTest::addRow("login") << "login_button" << Table_Row{{50, 150}, "Login", "consolas", 13, true} << 8
                               << QColor(0xf1, 0xf5, 0xe0) << app::look::black;
        QTest::addRow("clear") << "clear_button" << Table_Row{{170, 150}, "Clear", "consolas", 13, true} << 8
                               << QColor(0xf1, 0xf5, 0xe0) << app::look::black;
        QTest::addRow("exit") << "exit_button" << Table_Row{{290, 150}, "Exit", "consolas", 13, true} << 8
                              << QColor(0xf1, 0xf5, 0xe0) << app::look::black;
        QTest::addRow("sign-up link")
            << "sign_up_button" << Table_Row{{110, 200}, "Not a user! Sign Up Here", "Maiandra GD", 12, false}
            << 0 << app::look::black << app::look::white;
        QTest::addRow("recovery link")
            << "forgot_password_button"
            << Table_Row{{30, 230}, "Forgot Password - Recover your account here", "Maiandra GD", 12, false}
            << 0 << app::look::black << app::look::white;
    }
    // For one table row: find the widget by role, check its row against the table, then check that
    // it fits in the window, its width in characters, its background and its foreground.
    void the_login_widgets()
    {
        QFETCH(QString, role);
        QFETCH(Table_Row, row);
        QFETCH(int, chars);
        QFETCH(QColor, background);
        QFETCH(QColor, foreground);

        Work_Folder folder;
        auto* login = app::windows::open<screens::Login_Window>();
        QWidget* w = widget_named(login, role);
        check_table_row(w, row);
        // Failures inside check_table_row do not return from this slot. The test stops here so the
        // later checks do not run on a widget that already failed, or on a null one.
        if (QTest::currentTestFailed())
            return;
        // The widget's right edge must stay inside the 400-pixel window width.
        QVERIFY(w->x() + w->width() <= 400);
        if (chars > 0) {
            // Allows up to 16 pixels beyond the character width. For example, 20 characters with
            // an average width of 7 must give a width from 140 to 156.
            int one = QFontMetrics(w->font()).averageCharWidth();
            QVERIFY2(
                w->width() >= chars * one && w->width() <= chars * one + 16,
                qPrintable(QString("width %1 for %2 characters of %3").arg(w->width()).arg(chars).arg(one)));
        }
        // The point (3, 3) sits just inside the widget's edge, so it samples the fill rather than
        // the outline.
        QCOMPARE(pixel(w, {3, 3}), background);
        if (foreground.isValid())
            QVERIFY(shows_colour(w, foreground));
    }

    // Each action button must change its fill while the pointer is over it, keep black text, and
    // return to its resting fill when the pointer leaves.
    void action_buttons_light_up_under_the_pointer()
    {
        Work_Folder folder;
        auto* login = app::windows::open<screens::Login_Window>();
        for (QPushButton* button : {login->login_button, login->clear_button, login->exit_button}) {
            hover(button, true);
            QCOMPARE(pixel(button, {3, 3}), QColor(0xa3, 0xff, 0xb3));
            QVERIFY(shows_colour(button, app::look::black));
            hover(button, false);
            QCOMPARE(pixel(button, {3, 3}), QColor(0xf1, 0xf5, 0xe0));
        }
    }

    void buttons_show_their_relief_data()
    {
        QTest::addColumn<int>("relief");
        // Each list samples the middle column of the button at rows 0, 1, h-2 and h-1. "pressed"
        // holds the same rows while the button is drawn down.
        QTest::addColumn<QStringList>("edges"); // top outer, top inner, bottom inner, bottom outer
        QTest::addColumn<QStringList>("pressed");
        // A flat button shows the same colour on all four rows, whether up or down.
        QTest::addRow("flat") << int(app::look::Relief::flat)
                              << QStringList{"#ffc0cb", "#ffc0cb", "#ffc0cb", "#ffc0cb"}
                              << QStringList{"#ffc0cb", "#ffc0cb", "#ffc0cb", "#ffc0cb"};
        // When pressed, a groove keeps its outer rows but its two inner rows swap, so the top pair
        // matches and the bottom pair matches.
        QTest::addRow("groove") << int(app::look::Relief::groove)
                                << QStringList{"#a0a0a0", "#f0f0f0", "#a0a0a0", "#f0f0f0"}
                                << QStringList{"#a0a0a0", "#a0a0a0", "#f0f0f0", "#f0f0f0"};
        // When pressed, a raised button swaps its top pair with its bottom pair, so the light edge
        // moves to the bottom.
        QTest::addRow("raised") << int(app::look::Relief::raised)
                                << QStringList{"#ffffff", "#ffffff", "#d8d8d8", "#d8d8d8"}
                                << QStringList{"#d8d8d8", "#d8d8d8", "#ffffff", "#ffffff"};
    }
    // Builds one button with the relief from the current row in a bare window. It then checks the
    // edges at rest, pressed and at rest again, plus the face colour and the text colour.
    void buttons_show_their_relief()
    {
        QFETCH(int, relief);
        QFETCH(QStringList, edges);
        QFETCH(QStringList, pressed);
        Work_Folder folder;
        QWidget* window = app::windows::primary("Relief", {300, 100});
        QPushButton* b = app::look::button(
            window, "Press", {10, 10},
            {{"arial", 12}, {app::look::pink, app::look::black}, {}, app::look::Relief(relief), 10}, "press",
            [] {});
        app::windows::show(window);
        // Flat buttons have no border; the others have 2 pixels. Sampling at border + 1 (x = 3 for
        // groove or raised, x = 1 for flat) lands on the face.
        const int border = relief == int(app::look::Relief::flat) ? 0 : 2;
        // Samples the centre column, so the rounding of the corners does not affect the result.
        auto edge_colours = [b] {
            const int x = b->width() / 2;
            const int h = b->height();
            return QStringList{pixel(b, {x, 0}).name(), pixel(b, {x, 1}).name(), pixel(b, {x, h - 2}).name(),
                               pixel(b, {x, h - 1}).name()};
        };
        QCOMPARE(edge_colours(), edges);
        QCOMPARE(pixel(b, {border + 1, b->height() / 2}), app::look::pink);
        QVERIFY(shows_colour(b, app::look::black));
        // setDown redraws the button as pressed without sending a click. Restoring it afterwards
        // must bring back the resting edges exactly.
        b->setDown(true);
        QCOMPARE(edge_colours(), pressed);
        b->setDown(false);
        QCOMPARE(edge_colours(), edges);
    }

    void entry_fields_are_grey_with_a_thin_border_and_mask_with_stars()
    {
        Work_Folder folder;
        auto* login = app::windows::open<screens::Login_Window>();
        for (QLineEdit* entry : {login->username_entry, login->password_entry}) {
            // Samples a column 3 pixels in from the right edge. The top row and the bottom row
            // must be the border colour, and the middle row the entry background.
            const int x = entry->width() - 3;
            QCOMPARE(pixel(entry, {x, 0}), QColor(0x80, 0x80, 0x80));
            QCOMPARE(pixel(entry, {x, entry->height() - 1}), QColor(0x80, 0x80, 0x80));
            QCOMPARE(pixel(entry, {x, entry->height() / 2}), app::look::entry_background);
        }
        // After six typed characters the field must display six stars and draw black text.
        QTest::keyClicks(login->password_entry, "secret");
        QCOMPARE(login->password_entry->displayText(), QString("******"));
        QVERIFY(shows_colour(login->password_entry, app::look::black));
        // Both entries must share one height, so the rows of the form line up.
        QCOMPARE(login->username_entry->height(), login->password_entry->height());
    }

    void a_masked_field_shows_one_star_per_character_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stars");
        QTest::addRow("letters") << QString("pa55") << 4;
        QTest::addRow("accented letter and emoji") << QString::fromUtf8("é😀") << 2;
        QTest::addRow("e and a combining accent") << QString::fromUtf8("e\u0301x") << 2;
        QTest::addRow("a flag") << QString::fromUtf8("🇳🇴") << 1;
        QTest::addRow("a family joined into one") << QString::fromUtf8("👨‍👩‍👧!") << 2;
        QTest::addRow("emoji between letters") << QString::fromUtf8("a😀b😀c") << 5;
        QTest::addRow("a smiley then a flag") << QString::fromUtf8("😀🇫🇷") << 2;
        QTest::addRow("a flag after an emoji and a letter") << QString::fromUtf8("a😀🇳🇴b") << 4;
        QTest::addRow("two flags") << QString::fromUtf8("🇫🇷🇳🇴") << 2;
        QTest::addRow("a skin-toned thumb") << QString::fromUtf8("👍🏽") << 1;
        QTest::addRow("skin-toned emoji joined") << QString::fromUtf8("👩🏽\u200d💻👍🏿") << 2;
        QTest::addRow("a rainbow flag joined") << QString::fromUtf8("🏳\ufe0f\u200d🌈x") << 2;
        QTest::addRow("keycaps") << QString::fromUtf8("1\ufe0f\u20e3#\ufe0f\u20e3") << 2;
        QTest::addRow("two combining marks") << QString::fromUtf8("e\u0323\u0302o") << 2;
        // The six conjoining jamo compose two syllables, so the field must show two stars.
        QTest::addRow("Hangul syllables from jamo")
            << QString::fromUtf8("\u1112\u1161\u11ab\u1100\u1173\u11af") << 2;
    }
    // For one text, checks the drawn stars, cursor steps, backspace, and what a screen reader is
    // told. Each must count the user-perceived characters given in the row.
    void a_masked_field_shows_one_star_per_character()
    {
        QFETCH(QString, text);
        QFETCH(int, stars);
        Work_Folder folder;
        QWidget* window = app::windows::primary("Masks", {400, 200});
        // Three identical masked fields: "field" holds the text under test, "same" holds stars
        // plain letters, and "one_more" holds one letter more. Comparing their images checks the
        // star count without knowing the mask glyph or its width.
        QLineEdit* field = app::look::masked_field(window, {10, 10});
        QLineEdit* same = app::look::masked_field(window, {10, 50});
        QLineEdit* one_more = app::look::masked_field(window, {10, 90});
        app::windows::show(window);
        field->setText(text);
        QCOMPARE(field->text(), text);
        // Fields of plain letters, drawn by the toolkit, show as many stars.
        same->setText(QString(stars, 'x'));
        one_more->setText(QString(stars + 1, 'x'));
        // Equal images mean the field drew exactly as many stars as "same". The differing image of
        // "one_more" rules out a field that draws the same picture for any length.
        QCOMPARE(field->grab().toImage(), same->grab().toImage());
        QVERIFY(field->grab().toImage() != one_more->grab().toImage());

        // The cursor steps over one character a key.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Home);
        // Holds the start of the last character, so the expected text after backspace can be
        // derived. For "pa55", last_start ends at 3 and backspace leaves "pa5". For "a😀b😀c", the
        // steps pass 0, 1, 3, 4 and 6, so backspace leaves "a😀b😀".
        int last_start = 0;
        for (int i = 0; i < stars; ++i) {
            // Before each press the cursor must not yet be at the end. Reaching text.size() after
            // exactly stars presses proves each Right press crosses one whole character.
            QVERIFY(field->cursorPosition() < text.size());
            last_start = field->cursorPosition();
            QTest::keyClick(field, Qt::Key_Right);
        }
        QCOMPARE(field->cursorPosition(), text.size());
        for (int i = 0; i < stars; ++i) {
            QVERIFY(field->cursorPosition() > 0);
            QTest::keyClick(field, Qt::Key_Left);
        }
        QCOMPARE(field->cursorPosition(), 0);
        // Backspace takes the last character whole.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), text.left(last_start));

        // A screen reader is told as many stars, and counts as many characters.
        field->setText(text);
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(field);
        QVERIFY(told);
        QVERIFY(told->state().passwordEdit);
        // The accessible value, the character count and the text range are all given in stars, one
        // per visible character, not in code units.
        QCOMPARE(told->text(QAccessible::Value), QString(stars, '*'));
        QAccessibleTextInterface* characters = told->textInterface();
        QVERIFY(characters);
        QCOMPARE(characters->characterCount(), stars);
        QCOMPARE(characters->text(0, stars), QString(stars, '*'));
        // Putting the cursor at the end in code units must be reported as position stars. For a
        // single flag, that is code unit 4 but accessible position 1.
        field->setCursorPosition(int(text.size()));
        QCOMPARE(characters->cursorPosition(), stars);
    }

    // Checks Delete, Backspace and shift-selection next to surrogate pairs and a flag.
    void keys_in_a_masked_field_step_over_whole_characters()
    {
        Work_Folder folder;
        QWidget* window = app::windows::primary("Masks", {400, 200});
        QLineEdit* field = app::look::masked_field(window, {10, 10});
        app::windows::show(window);
        field->setFocus();
        // Trace: End puts the cursor at 4, and two Left presses give 3 and then 1, skipping both
        // halves of the emoji. Typing "x" gives "ax😀b" with the cursor at 2, and Delete removes
        // the whole emoji.
        field->setText(QString::fromUtf8("a😀b"));
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClicks(field, "x");
        QCOMPARE(field->text(), QString::fromUtf8("ax😀b"));
        QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->text(), QString::fromUtf8("axb"));
        // The flag is four code units. End gives 6 and Left gives 5, so Backspace must remove all
        // four units before the 2 and leave "12".
        field->setText(QString::fromUtf8("1🇳🇴2"));
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QString::fromUtf8("12"));
        field->setText(QString::fromUtf8("😀😀"));
        QTest::keyClick(field, Qt::Key_Home);
        // Selecting one character from the start covers the two code units of the emoji. Typing
        // "z" replaces both units.
        QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(field->selectionStart(), 0);
        QCOMPARE(field->selectionLength(), 2);
        QTest::keyClicks(field, "z");
        QCOMPARE(field->text(), QString::fromUtf8("z😀"));
        // With the cursor at 1, shift-Right selects 1..3. Left collapses to the start (1). Another
        // shift-Right followed by Right collapses to the end (3).
        QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(field, Qt::Key_Left);
        QCOMPARE(field->cursorPosition(), 1);
        QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(field, Qt::Key_Right);
        QCOMPARE(field->cursorPosition(), 3);
    }

    // Clicks every second pixel across the field. Each click must land only on a character
    // boundary, and the boundaries reached must appear in the same left-to-right order as the
    // list.
    void the_pointer_never_puts_the_cursor_inside_a_character()
    {
        Work_Folder folder;
        QWidget* window = app::windows::primary("Masks", {400, 200});
        QLineEdit* field = app::look::masked_field(window, {10, 10});
        app::windows::show(window);
        field->setText(QString::fromUtf8("a😀b😀c"));
        // The boundaries of "a😀b😀c" in code units. Positions 2 and 5 would fall inside an emoji.
        const QList<int> between{0, 1, 3, 4, 6, 7};
        QList<int> reached;
        for (int x = 0; x < field->width(); x += 2) {
            QTest::mouseClick(field, Qt::LeftButton, {}, {x, field->height() / 2});
            QVERIFY2(between.contains(field->cursorPosition()), qPrintable(QString::number(x)));
            if (!reached.contains(field->cursorPosition()))
                reached << field->cursorPosition();
        }
        // Comparing the ordered list also proves that every boundary can be reached by the
        // pointer.
        QCOMPARE(reached, between);
        // A drag selects whole characters too.
        QTest::mousePress(field, Qt::LeftButton, {}, {2, field->height() / 2});
        // The move event carries LeftButton as a held button, so the field treats it as a drag
        // between the press and the release.
        QMouseEvent drag(QEvent::MouseMove, QPointF(field->width() / 8, field->height() / 2),
                         field->mapToGlobal(QPointF(field->width() / 8, field->height() / 2)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drag);
        QTest::mouseRelease(field, Qt::LeftButton, {}, {field->width() / 8, field->height() / 2});
        QVERIFY(field->hasSelectedText());
        QCOMPARE(field->selectionStart(), 0);
        // The drag must start at 0 and end on a boundary, never between the two halves of an
        // emoji.
        QVERIFY(between.contains(field->selectionEnd()));
    }

    // Each new login window must read about.png from disk as it is when that window is built. The
    // test swaps the file for a solid green image, then restores it from the build's resource
    // folder.
    void a_window_shows_each_picture_as_its_file_holds_it_when_the_window_is_built()
    {
        Work_Folder folder;
        folder.copy_resources();
        auto* login = app::windows::open<screens::Login_Window>();
        const QPoint centre(login->about_icon->width() / 2, login->about_icon->height() / 2);
        const QColor original = pixel(login->about_icon, centre);
        // If the icon were already green, the later green check would prove nothing.
        QVERIFY(original != QColor(Qt::green));

        // Keeps the file's size, so the icon's layout and the sampled centre point stay the same.
        QImage green(QImage("resources/about.png").size(), QImage::Format_ARGB32);
        green.fill(Qt::green);
        QVERIFY(QFile::remove("resources/about.png"));
        QVERIFY(green.save("resources/about.png"));
        login = app::windows::open<screens::Login_Window>();
        QCOMPARE(pixel(login->about_icon, centre), QColor(Qt::green));

        QVERIFY(QFile::remove("resources/about.png"));
        QVERIFY(QFile::copy(QStringLiteral(VAULTWELL_RESOURCES) + "/about.png", "resources/about.png"));
        login = app::windows::open<screens::Login_Window>();
        QCOMPARE(pixel(login->about_icon, centre), original);
    }

    // Each link underlines only while the pointer is over it, and it keeps its font family and
    // point size meanwhile.
    void links_underline_under_the_pointer()
    {
        Work_Folder folder;
        auto* login = app::windows::open<screens::Login_Window>();
        for (QPushButton* link : {login->sign_up_button, login->forgot_password_button}) {
            QVERIFY(!link->font().underline());
            hover(link, true);
            QVERIFY(link->font().underline());
            QCOMPARE(link->font().family(), QString("Maiandra GD"));
            QCOMPARE(link->font().pointSize(), 12);
            hover(link, false);
            QVERIFY(!link->font().underline());
        }
    }

    void stand_in_fonts_are_installed()
    {
        // Each family the windows name resolves to an installed stand-in, not to a default.
        const QHash<QString, QString> stand_ins{{"arial", "Liberation Sans"},
                                                {"timesnewroman", "Liberation Serif"},
                                                {"times new roman", "Liberation Serif"},
                                                {"consolas", "Inconsolata"},
                                                {"Maiandra GD", "Quicksand"},
                                                {"georgia", "DejaVu Serif"},
                                                {"Gabriola", "Dancing Script"}};
        // QFontInfo reports the family actually matched. So a request that fell back to a default
        // family would not equal the mapped name, and the comparison would fail. The two spellings
        // of the serif family must map to the same font.
        for (auto it = stand_ins.begin(); it != stand_ins.end(); ++it)
            QCOMPARE(QFontInfo(QFont(it.key(), 12)).family(), it.value());
    }
};

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(Test_Look)
#include "test_look.moc"
