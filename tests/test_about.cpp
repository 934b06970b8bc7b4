#include "app/browser.h"
#include "app/look.h"
#include "app/windows.h"
#include "screens/about.h"
#include "screens/generate.h"
#include "screens/login.h"
#include "screens/main_window.h"
#include "storage/database.h"
#include "tests/support/database.h"
#include "tests/support/main_window.h"
#include "tests/support/program.h"
#include "tests/support/recorders.h"
#include "tests/support/vault.h"
#include "tests/support/widgets.h"
#include "tests/support/work_folder.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>
#include <map>

using namespace test_support;

namespace {

screens::About_Window* open_about()
{
    return app::windows::open<screens::About_Window>();
}

// The About windows that are open, newest last.
QList<screens::About_Window*> about_windows()
{
    QList<screens::About_Window*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* about = app::windows::screen<screens::About_Window>(w); about && w->isVisible())
            found << about;
    return found;
}

} // namespace

class Test_About : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { start_program(); }
    void cleanup()
    {
        app::windows::close(app::windows::current_primary());
        settle();
    }

    void the_greeting_says_hello_in_seven_lines()
    {
        const QStringList lines = screens::about_settings::greeting.split('\n');
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.first(), QString("Hello Everyone!"));
        for (int i = 1; i < 7; ++i) {
            QVERIFY2(lines[i].startsWith(QString(8, ' ')) && lines[i].at(8) != ' ', qPrintable(lines[i]));
            QVERIFY(!lines[i].endsWith(' '));
        }
        QVERIFY(lines[1].contains("developer of Vaultwell"));
        QVERIFY(screens::about_settings::greeting.contains("e-mail below"));
        QVERIFY(screens::about_settings::greeting.contains("blog"));
    }

    void the_addresses_are_well_formed_example_addresses()
    {
        QVERIFY(QRegularExpression("^[a-z.]+@([a-z]+\\.)*example$")
                    .match(screens::about_settings::contact_address)
                    .hasMatch());
        const QUrl blog(screens::about_settings::blog_address, QUrl::StrictMode);
        QVERIFY(blog.isValid());
        QCOMPARE(blog.scheme(), QString("https"));
        QVERIFY(blog.host().endsWith(".example"));
    }

    void the_window_and_its_widgets_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<Table_Row>("row");
        QTest::addRow("picture") << "my_label" << Table_Row{{5, 50}, "", "", 0, false, false};
        QTest::addRow("greeting") << "my_text" << Table_Row{{190, 50}, screens::about_settings::greeting,
                                                            "georgia", 11,
                                                            false,     false};
        QTest::addRow("email label") << "email" << Table_Row{{200, 190}, "Email:", "arial", 10, false, false};
        QTest::addRow("contact address")
            << "email_info"
            << Table_Row{{240, 187}, screens::about_settings::contact_address, "times new roman", 12, false,
                         true};
        QTest::addRow("blog button") << "view_blog"
                                     << Table_Row{{360, 250}, "View My Blog", "georgia", 12, true, false};
        QTest::addRow("exit button") << "exit_button"
                                     << Table_Row{{490, 250}, "Exit", "georgia", 12, true, false};
    }
    void the_window_and_its_widgets()
    {
        QFETCH(QString, widget);
        QFETCH(Table_Row, row);
        Main_Window_Open main;
        screens::About_Window* about = open_about();
        const std::map<QString, QWidget*> widgets{
            {"my_label", about->my_label},   {"my_text", about->my_text},
            {"email", about->email},         {"email_info", about->email_info},
            {"view_blog", about->view_blog}, {"exit_button", about->exit_button},
        };
        check_table_row(widgets.at(widget), row);
    }

    void the_frame_heading_and_colours()
    {
        Main_Window_Open main;
        screens::About_Window* about = open_about();
        QWidget* window = about->window_about;
        QCOMPARE(window->windowTitle(), QString("About"));
        QCOMPARE(window->size(), QSize(600, 300));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(pixel(window, {590, 290}), app::look::black);
        QCOMPARE(about->heading->text(), QString("About Me"));
        QCOMPARE(about->heading->font().family(), QString("georgia"));
        QCOMPARE(about->heading->font().pointSize(), 24);
        QVERIFY(about->heading->font().bold());
        QCOMPARE(about->heading->y(), 0);
        QVERIFY(std::abs(about->heading->x() + about->heading->width() / 2 - 300) <= 1);
        QVERIFY(!about->my_label->pixmap().isNull());

        QCOMPARE(about->my_text->palette().color(QPalette::Base), app::look::black);
        QCOMPARE(about->my_text->palette().color(QPalette::Text), app::look::white);
        QCOMPARE(about->email_info->palette().color(QPalette::Base), app::look::black);
        QCOMPARE(about->email_info->palette().color(QPalette::Text), app::look::light_blue);
        QCOMPARE(about->my_text->frameShape(), QFrame::NoFrame);
        QCOMPARE(about->email_info->frameShape(), QFrame::NoFrame);
        // Black up to their edges, with no scroll bars.
        for (QPlainTextEdit* box : {about->my_text, about->email_info})
            for (QPoint at :
                 {QPoint(box->width() / 2, box->height() - 3), QPoint(box->width() - 3, box->height() / 2),
                  QPoint(box->width() - 3, box->height() - 3)})
                QCOMPARE(pixel(box, at), app::look::black);
        QCOMPARE(about->email->palette().color(QPalette::WindowText), app::look::light_green);
        QCOMPARE(pixel(about->email, {0, 0}), app::look::black);
    }

    void the_text_boxes_are_as_large_as_their_characters_and_lines()
    {
        Main_Window_Open main;
        screens::About_Window* about = open_about();
        const QFontMetrics greeting(about->my_text->font());
        QVERIFY(about->my_text->width() >= 50 * greeting.averageCharWidth());
        QVERIFY(about->my_text->height() >= 10 * greeting.lineSpacing());
        const QFontMetrics address(about->email_info->font());
        QVERIFY(about->email_info->width() >= 25 * address.averageCharWidth());
        QVERIFY(about->email_info->height() >= 3 * address.lineSpacing());
        // Each line of the greeting fits on one line of its box.
        const QTextDocument* document = about->my_text->document();
        QCOMPARE(document->blockCount(), 7);
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text()));
    }

    void the_buttons_turn_pink_under_the_pointer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addRow("view my blog") << "view_blog";
        QTest::addRow("exit") << "exit_button";
    }
    void the_buttons_turn_pink_under_the_pointer()
    {
        QFETCH(QString, button);
        Main_Window_Open main;
        screens::About_Window* about = open_about();
        QPushButton* b = button == "view_blog" ? about->view_blog : about->exit_button;
        QCOMPARE(app::look::colours_of(b).background, app::look::light_blue);
        QCOMPARE(app::look::colours_of(b).text, app::look::black);
        // A groove: dark then light over the top edge.
        QCOMPARE(pixel(b, {b->width() / 2, 0}), QColor(0xa0, 0xa0, 0xa0));
        QCOMPARE(pixel(b, {b->width() / 2, 1}), QColor(0xf0, 0xf0, 0xf0));
        hover(b, true);
        QCOMPARE(app::look::colours_of(b).background, app::look::pink);
        QCOMPARE(app::look::colours_of(b).text, app::look::black);
        hover(b, false);
        QCOMPARE(app::look::colours_of(b).background, app::look::light_blue);
    }

    void the_exit_button_is_six_characters_wide_and_the_blog_button_fits_its_text()
    {
        Main_Window_Open main;
        screens::About_Window* about = open_about();
        const int six = 6 * app::look::char_width(about->exit_button->font());
        QVERIFY(about->exit_button->width() >= six);
        QVERIFY(about->exit_button->width() < six + 20);
        const int text = QFontMetrics(about->view_blog->font()).horizontalAdvance("View My Blog");
        QVERIFY(about->view_blog->width() >= text);
        QVERIFY(about->view_blog->width() < text + 20);
    }

    void two_windows_are_independent()
    {
        Main_Window_Open main;
        screens::About_Window* first = open_about();
        screens::About_Window* second = open_about();
        QVERIFY(first->window_about != second->window_about);
        QTest::keyClicks(first->my_text, "typed ");
        QCOMPARE(second->my_text->toPlainText(), screens::about_settings::greeting);
        QCOMPARE(visible_windows(), (QStringList{"About", "About", "Lockmere"}));
        QTest::mouseClick(first->exit_button, Qt::LeftButton);
        settle();
        QCOMPARE(visible_windows(), (QStringList{"About", "Lockmere"}));
        QCOMPARE(about_windows(), QList<screens::About_Window*>{second});
        QTest::mouseClick(second->exit_button, Qt::LeftButton);
        settle();
        QCOMPARE(visible_windows(), QStringList{"Lockmere"});
    }

    void edits_vanish_with_the_window()
    {
        Main_Window_Open main;
        screens::About_Window* about = open_about();
        about->my_text->selectAll();
        QTest::keyClicks(about->my_text, "something else");
        about->email_info->moveCursor(QTextCursor::End);
        QTest::keyClicks(about->email_info, ".invalid");
        QCOMPARE(about->my_text->toPlainText(), QString("something else"));
        QCOMPARE(about->email_info->toPlainText(), screens::about_settings::contact_address + ".invalid");
        QTest::mouseClick(about->exit_button, Qt::LeftButton);
        settle();
        screens::About_Window* again = open_about();
        QCOMPARE(again->my_text->toPlainText(), screens::about_settings::greeting);
        QCOMPARE(again->email_info->toPlainText(), screens::about_settings::contact_address);
    }

    void view_my_blog_hands_the_address_to_the_browser_and_stays()
    {
        Main_Window_Open main;
        Boxes boxes;
        screens::About_Window* about = open_about();
        // An edited address box changes nothing: the setting is what opens.
        about->email_info->setPlainText("someone@else.example");
        QTest::mouseClick(about->view_blog, Qt::LeftButton);
        settle();
        QCOMPARE(main.effects.browser, QStringList{screens::about_settings::blog_address});
        QCOMPARE(boxes.shown(), QStringList{});
        QVERIFY(about->window_about->isVisible());
        QCOMPARE(about_windows(), QList<screens::About_Window*>{about});
        QTest::mouseClick(about->view_blog, Qt::LeftButton);
        QCOMPARE(main.effects.browser,
                 (QStringList{screens::about_settings::blog_address, screens::about_settings::blog_address}));
    }

    void without_a_browser_nothing_is_reported()
    {
        // No browser can be found on this search path.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        QTest::failOnWarning(QRegularExpression(".*"));
        app::browser::open(screens::about_settings::blog_address);
        qputenv("PATH", path);
        // Only the request is quiet: a warning after it is written as before.
        QTest::ignoreMessage(QtWarningMsg, "after the request");
        qWarning("after the request");
    }

    void every_about_icon_opens_a_new_window_of_the_current_primary_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addRow("login screen") << "login";
        QTest::addRow("main window") << "main";
        QTest::addRow("generator") << "generator";
    }
    void every_about_icon_opens_a_new_window_of_the_current_primary()
    {
        QFETCH(QString, opener);
        Work_Folder folder;
        Effects effects;
        QPushButton* icon = nullptr;
        if (opener == "login") {
            icon = app::windows::open<screens::Login_Window>()->about_icon;
        } else {
            add_account("ada", "pw");
            screens::main_window::object->start_ui("ada", "Ada Lovelace");
            icon = opener == "main" ? screens::main_window::object->about_icon
                                    : app::windows::open<screens::Generate_Window>()->about_icon;
        }
        QTest::mouseClick(icon, Qt::LeftButton);
        QTest::mouseClick(icon, Qt::LeftButton);
        const QList<screens::About_Window*> opened = about_windows();
        QCOMPARE(opened.size(), 2);
        for (screens::About_Window* about : opened)
            QCOMPARE(about->window_about->parentWidget(), app::windows::current_primary());
    }

    // Slot editors open About windows the same way; the generator stands in
    // for them here as the secondary window that opens one.
    void an_about_window_outlives_the_secondary_window_it_came_from()
    {
        Main_Window_Open main;
        auto* generator = app::windows::open<screens::Generate_Window>();
        QTest::mouseClick(generator->about_icon, Qt::LeftButton);
        QTest::mouseClick(generator->exit_button, Qt::LeftButton);
        settle();
        QCOMPARE(visible_windows(), (QStringList{"About", "Lockmere"}));
        QCOMPARE(about_windows().size(), 1);
        // ... and closes with the main window.
        QTest::mouseClick(screens::main_window::object->back_icon, Qt::LeftButton);
        settle();
        QCOMPARE(visible_windows(), QStringList{"Login Page"});
        QCOMPARE(about_windows().size(), 0);
    }

    void an_about_window_outlives_the_slot_editor_it_came_from_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("editor saved") << "save";
        QTest::addRow("editor closed") << "exit";
    }
    void an_about_window_outlives_the_slot_editor_it_came_from()
    {
        QFETCH(QString, how);
        Main_Window_Open main;
        Boxes shown;
        show_slot(storage::Group::password, "data_1");
        auto editors = open_editors(storage::Group::password);
        QCOMPARE(editors.size(), std::size_t{1});
        QTest::mouseClick(editors[0]->about_icon, Qt::LeftButton);
        QTest::mouseClick(how == "save" ? editors[0]->storage_save_button : editors[0]->storage_exit_button,
                          Qt::LeftButton);
        settle();
        QCOMPARE(visible_windows(), (QStringList{"About", "Lockmere"}));
        QCOMPARE(about_windows().size(), 1);
        QCOMPARE(about_windows().front()->window_about->parentWidget(),
                 screens::main_window::object->window_main.data());
    }

    void closing_the_main_window_itself_closes_its_about_windows()
    {
        Main_Window_Open main;
        open_about();
        open_about();
        screens::main_window::object->window_main->close();
        settle();
        QCOMPARE(visible_windows(), QStringList{});
    }
};

QTEST_MAIN(Test_About)
#include "test_about.moc"
