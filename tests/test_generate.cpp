/*
 * Drives the password generator window through its widgets under QtTest. Each test opens it over
 * the main window held by Main_Window_Open, then checks layout, colours, the generated text and
 * the copy step. Clicks go through QTest so the window's own slots run, while the static
 * generate_1 to generate_5 are also called directly with no window. Clipboard writes and message
 * boxes are read from main.effects.clipboard and from Boxes. cleanup closes the current primary
 * window after every test, so the next one opens its generator afresh.
 */
#include "app/look.h"
#include "app/windows.h"
#include "screens/generate.h"
#include "screens/main_window.h"
#include "tests/support/alphabets.h"
#include "tests/support/database.h"
#include "tests/support/main_window.h"
#include "tests/support/program.h"
#include "tests/support/recorders.h"
#include "tests/support/widgets.h"
#include "tests/support/work_folder.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace test_support;

namespace {

// The text the field shows in place of a password when Generate is pressed with no option chosen;
// the trailing blank is part of the expected value.
const QString no_option_text = "Sorry an Error Occurred Try Again ";
// The entry Boxes.shown() must hold after a successful copy, its parts separated by " | ".
const QString copy_box = "information | Success | You have copied your password successfully";

screens::Generate_Window* open_generator()
{
    // Each call opens a new generator window; the tests that check its parent hold a
    // Main_Window_Open first.
    return app::windows::open<screens::Generate_Window>();
}

QRadioButton* radio(screens::Generate_Window* g, int option)
{
    // Options are numbered from 1, so option 1 is radio_1 at index 0; at() needs 1 to 5, which is
    // why generate() never passes option 0 here.
    const QList<QRadioButton*> all{g->radio_1, g->radio_2, g->radio_3, g->radio_4, g->radio_5};
    return all.at(option - 1);
}

// The widgets a user sees directly on the window, of one kind.
template <class Widget> QList<Widget*> shown_on(QWidget* window)
{
    // Only direct children are searched, and hidden ones are dropped, so the count is what sits on
    // the window itself and can be seen.
    QList<Widget*> found;
    for (Widget* w : window->findChildren<Widget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            found << w;
    return found;
}

// Whether some pixel of the widget's text part has exactly this colour.
bool shows(QWidget* widget, QColor colour)
{
    // The widget is grabbed as it is painted now, so a palette change from hovering shows up in
    // these pixels.
    const QImage image = widget->grab().toImage();
    // Columns left of x equal to the widget's height are skipped: for a 40 pixel tall option that
    // is its first 40 columns, the square at the left where the round indicator sits, so only the
    // text's colour is matched.
    for (int y = 0; y < image.height(); ++y)
        for (int x = widget->height(); x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

void generate(screens::Generate_Window* g, int option, int length)
{
    // Option 0 clicks nothing and leaves the window's current choice, which for a fresh window is
    // none.
    if (option > 0)
        QTest::mouseClick(radio(g, option), Qt::LeftButton);
    // setValue sets the length without typing; QSpinBox clamps a value outside its range to the
    // nearer end.
    g->password_length->setValue(length);
    QTest::mouseClick(g->generate_button, Qt::LeftButton);
}

} // namespace

// Each private slot is one QtTest case; a slot ending in _data builds the rows that QtTest feeds,
// one run per row, to the slot of the same name without the suffix.
class Test_Generate : public QObject
{
    Q_OBJECT

private slots:
    // The program is started once for the whole run, before any test case.
    void initTestCase() { start_program(); }
    void cleanup()
    {
        // Closing the current primary window ends whatever the test opened, and settle follows so
        // the next test begins from the same state.
        app::windows::close(app::windows::current_primary());
        settle();
    }

    void the_window_opens_over_the_main_window_empty()
    {
        // Main_Window_Open keeps the main window open for the test's scope; the parentWidget check
        // below expects it to be the generator's parent.
        Main_Window_Open main;
        screens::Generate_Window* g = open_generator();
        QCOMPARE(g->window_generate->windowTitle(), QString("Generate Password"));
        // Size, minimum and maximum are all 500 by 500, so the window cannot be resized.
        QCOMPARE(g->window_generate->size(), QSize(500, 500));
        QCOMPARE(g->window_generate->minimumSize(), QSize(500, 500));
        QCOMPARE(g->window_generate->maximumSize(), QSize(500, 500));
        QCOMPARE(g->window_generate->parentWidget(), app::windows::current_primary());
        // A point in the empty area below the options must show the window's black background.
        QCOMPARE(pixel(g->window_generate, {250, 350}), app::look::black);
        // visible_windows lists window titles; the main window's title is Lockmere.
        QCOMPARE(visible_windows(), (QStringList{"Generate Password", "Lockmere"}));
        QCOMPARE(g->option(), 0);
        for (int k = 1; k <= 5; ++k)
            QVERIFY(!radio(g, k)->isChecked());
        // No result row exists before the first generate: show_password is null and no line edit
        // is on the window.
        QVERIFY(!g->show_password);
        QCOMPARE(shown_on<QLineEdit>(g->window_generate).size(), 0);
        // 5 is the starting length and, as the stops test shows, also the lowest the selector
        // allows.
        QCOMPARE(g->password_length->value(), 5);
        QCOMPARE(g->password_length->text(), QString("5"));
    }

    void widgets_lie_where_the_table_puts_them_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<Table_Row>("row");
        // Each row gives a widget's member name and the position, text, font family and point size
        // it must have; the picture, icon and selector rows carry no text.
        QTest::addRow("line image") << "background_image" << Table_Row{{0, 400}, "", "", 0, false};
        QTest::addRow("about icon") << "about_icon" << Table_Row{{470, 0}, "", "", 0, false};
        QTest::addRow("happy") << "happy"
                               << Table_Row{
                                      {70, 40}, "Make your password more safer ", "Maiandra GD", 14, false};
        QTest::addRow("length label")
            << "password_length_label" << Table_Row{{5, 120}, "Password Length", "timesnewroman", 12, false};
        QTest::addRow("length selector") << "password_length" << Table_Row{{140, 123}, "", "", 0, false};
        QTest::addRow("option 1")
            << "radio_1"
            << Table_Row{{10, 145}, "(Weaker Password) Only Lowercase Letters", "Gabriola", 17, true};
        QTest::addRow("option 2")
            << "radio_2"
            << Table_Row{{10, 185}, "(Weaker Password) Only Uppercase Letters", "Gabriola", 17, true};
        QTest::addRow("option 3") << "radio_3"
                                  << Table_Row{
                                         {10, 225}, "(Weak Password) Only Letters", "Gabriola", 17, true};
        QTest::addRow("option 4")
            << "radio_4"
            << Table_Row{{10, 265}, "(Strong Password) Only Letters and digits", "Gabriola", 17, true};
        QTest::addRow("option 5")
            << "radio_5"
            << Table_Row{{10, 305}, "(Stronger Password) Letters, Digits and Symbols", "Gabriola", 17, true};
        QTest::addRow("generate") << "generate_button"
                                  << Table_Row{{30, 460}, "Generate", "consolas", 13, true};
        QTest::addRow("clear") << "clear_button" << Table_Row{{190, 460}, "Clear", "consolas", 13, true};
        QTest::addRow("exit") << "exit_button" << Table_Row{{360, 460}, "Exit", "consolas", 13, true};
    }
    void widgets_lie_where_the_table_puts_them()
    {
        QFETCH(QString, widget);
        QFETCH(Table_Row, row);
        Main_Window_Open main;
        screens::Generate_Window* g = open_generator();
        // The row's name is mapped to the member, so a misspelt name in the table makes at() throw
        // instead of checking the wrong widget.
        const std::map<QString, QWidget*> widgets{
            {"background_image", g->background_image},
            {"about_icon", g->about_icon},
            {"happy", g->happy},
            {"password_length_label", g->password_length_label},
            {"password_length", g->password_length},
            {"radio_1", g->radio_1},
            {"radio_2", g->radio_2},
            {"radio_3", g->radio_3},
            {"radio_4", g->radio_4},
            {"radio_5", g->radio_5},
            {"generate_button", g->generate_button},
            {"clear_button", g->clear_button},
            {"exit_button", g->exit_button},
        };
        check_table_row(widgets.at(widget), row);
    }

    void heading_and_button_widths()
    {
        Main_Window_Open main;
        screens::Generate_Window* g = open_generator();
        QCOMPARE(g->heading->text(), QString("Generate Password"));
        QCOMPARE(g->heading->font().family(), QString("arial"));
        QCOMPARE(g->heading->font().pointSize(), 18);
        QVERIFY(g->heading->font().bold());
        QCOMPARE(g->heading->y(), 0);
        // The heading's centre, x plus half its width, must lie within one pixel of 250, the
        // middle of the 500 pixel window; the pixel allows for halving an odd width.
        QVERIFY(std::abs(g->heading->x() + g->heading->width() / 2 - 250) <= 1);
        // Standard action buttons ten characters wide, all alike.
        const int ten = 10 * app::look::char_width(g->generate_button->font());
        for (QPushButton* b : {g->generate_button, g->clear_button, g->exit_button}) {
            QVERIFY(b->width() >= ten);
            QCOMPARE(b->width(), g->generate_button->width());
            // Every action button must use the shared action background from app::look.
            QCOMPARE(app::look::colours_of(b).background, app::look::action_background);
        }
        // Four characters of text in the selector, plus its arrows.
        const int four = 4 * app::look::char_width(g->password_length->font());
        // The upper bound of twice four characters plus 40 pixels leaves room for arrows and frame
        // but still catches a selector stretched much wider.
        QVERIFY(g->password_length->width() > four);
        QVERIFY(g->password_length->width() < 2 * four + 40);
    }

    void options_have_their_colours_and_turn_white_under_the_pointer_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QColor>("colour");
        // The colour of each option's text while the pointer is away, running from red for the
        // weakest option to green for the strongest.
        QTest::addRow("1") << 1 << QColor("#ff0000");
        QTest::addRow("2") << 2 << QColor("#ff5252");
        QTest::addRow("3") << 3 << QColor("#f59300");
        QTest::addRow("4") << 4 << QColor("#a2ff00");
        QTest::addRow("5") << 5 << QColor("#00a63a");
    }
    void options_have_their_colours_and_turn_white_under_the_pointer()
    {
        QFETCH(int, option);
        QFETCH(QColor, colour);
        Main_Window_Open main;
        screens::Generate_Window* g = open_generator();
        QRadioButton* r = radio(g, option);
        QCOMPARE(r->palette().color(QPalette::WindowText), colour);
        QCOMPARE(r->palette().color(QPalette::Window), app::look::black);
        // A pixel near the top right, past the end of the text, must show the black background.
        QCOMPARE(pixel(r, {r->width() - 2, 1}), app::look::black);
        QVERIFY(shows(r, colour));
        QVERIFY(!shows(r, app::look::white));
        // With the pointer over the option the text turns white while the background stays black,
        // and the colour returns once the pointer leaves.
        hover(r, true);
        QCOMPARE(r->palette().color(QPalette::WindowText), app::look::white);
        QCOMPARE(r->palette().color(QPalette::Window), app::look::black);
        QVERIFY(!shows(r, colour));
        QVERIFY(shows(r, app::look::white));
        hover(r, false);
        QCOMPARE(r->palette().color(QPalette::WindowText), colour);
        QVERIFY(shows(r, colour));
        // The others keep their colours meanwhile.
        for (int k = 1; k <= 5; ++k)
            if (k != option)
                QVERIFY(radio(g, k)->palette().color(QPalette::WindowText) != app::look::white);
    }

    void options_exclude_one_another()
    {
        Main_Window_Open main;
        screens::Generate_Window* g = open_generator();
        // Clicking one option must uncheck the other, so option() reports only the last one
        // clicked.
        QTest::mouseClick(g->radio_2, Qt::LeftButton);
        QCOMPARE(g->option(), 2);
        QTest::mouseClick(g->radio_4, Qt::LeftButton);
        QCOMPARE(g->option(), 4);
        QVERIFY(!g->radio_2->isChecked());
    }

    void each_option_draws_from_its_alphabet_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("length");
        for (int option = 1; option <= 5; ++option)
            for (int length : {5, 500})
                QTest::addRow("option %d, length %d", option, length) << option << length;
    }
    void each_option_draws_from_its_alphabet()
    {
        QFETCH(int, option);
        QFETCH(int, length);
        Main_Window_Open main;
        // Boxes records every message box shown during the test.
        Boxes boxes;
        screens::Generate_Window* g = open_generator();
        generate(g, option, length);
        // The first generate creates the result row, so show_password is no longer null.
        QVERIFY(g->show_password);
        const QString result = g->show_password->text();
        QCOMPARE(result.size(), length);
        const QString alphabet = expected_alphabet(option);
        for (QChar c : result)
            QVERIFY2(alphabet.contains(c), qPrintable(QString("'%1' is not in the alphabet").arg(c)));
        QVERIFY(g->show_password->isReadOnly());
        QCOMPARE(g->show_label->text(), QString("Your Password is :  "));
        QCOMPARE(g->show_label->pos(), QPoint(5, 380));
        QCOMPARE(g->show_password->pos(), QPoint(150, 380));
        QCOMPARE(g->copy_button->pos(), QPoint(430, 380));
        // The toolkit's button colour under the picture, not the window's black.
        QCOMPARE(pixel(g->window_generate, under_the_copy_picture(g->copy_button)),
                 QApplication::palette().color(QPalette::Button));
        // The field is about 30 characters of its font wide, plus up to 20 pixels, whatever the
        // length, so a 500 character result overflows it.
        const int thirty = 30 * app::look::char_width(g->show_password->font());
        QVERIFY(g->show_password->width() >= thirty && g->show_password->width() < thirty + 20);
        QCOMPARE(g->show_password->font().family(), QString("arial"));
        QCOMPARE(g->show_password->font().pointSize(), 12);
        QVERIFY(g->show_label->isVisible() && g->show_password->isVisible() && g->copy_button->isVisible());
        // The copy button copies all of it, however little the field shows.
        QTest::mouseClick(g->copy_button, Qt::LeftButton);
        // The clipboard receives the whole result exactly once, even when the field shows only
        // part of it.
        QCOMPARE(main.effects.clipboard, QStringList{result});
        QCOMPARE(boxes.shown(), QStringList{copy_box});
    }

    void the_static_operations_need_no_window_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("length");
        for (int option = 1; option <= 5; ++option)
            for (int length : {1, 5, 37, 500})
                QTest::addRow("generate_%d(%d)", option, length) << option << length;
    }
    void the_static_operations_need_no_window()
    {
        QFETCH(int, option);
        QFETCH(int, length);
        // The five operations in option order, so option 3 calls generate_3 at index 2.
        const std::vector<QString (*)(int)> operations{
            &screens::Generate_Window::generate_1, &screens::Generate_Window::generate_2,
            &screens::Generate_Window::generate_3, &screens::Generate_Window::generate_4,
            &screens::Generate_Window::generate_5};
        const QString text = operations.at(static_cast<std::size_t>(option - 1))(length);
        QCOMPARE(text.size(), length);
        for (QChar c : text)
            QVERIFY(expected_alphabet(option).contains(c));
    }

    void each_static_operation_draws_its_whole_alphabet()
    {
        // At 20000 characters the chance that a character of a 94-letter
        // alphabet never shows is below 1e-90: every character must appear,
        // which catches an operation wired to a smaller alphabet.
        const std::vector<QString (*)(int)> operations{
            &screens::Generate_Window::generate_1, &screens::Generate_Window::generate_2,
            &screens::Generate_Window::generate_3, &screens::Generate_Window::generate_4,
            &screens::Generate_Window::generate_5};
        for (int option = 1; option <= 5; ++option) {
            QString seen = operations.at(static_cast<std::size_t>(option - 1))(20000);
            // Sorting and then std::unique keeps one of each character drawn, e.g. "baab" becomes
            // "ab", ready to compare with the sorted alphabet.
            std::sort(seen.begin(), seen.end());
            seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
            QCOMPARE(seen, sorted(expected_alphabet(option)));
        }
    }

    void no_option_gives_the_error_text_and_copies_it()
    {
        Main_Window_Open main;
        Boxes boxes;
        screens::Generate_Window* g = open_generator();
        // Option 0 clicks no radio button, so Generate runs with no option chosen.
        generate(g, 0, 12);
        QCOMPARE(g->show_password->text(), no_option_text);
        // The error text appears in the field without any message box.
        QCOMPARE(boxes.shown(), QStringList{});
        QTest::mouseClick(g->copy_button, Qt::LeftButton);
        // The error text is copied like a password and the same success box follows.
        QCOMPARE(main.effects.clipboard, QStringList{no_option_text});
        QCOMPARE(boxes.shown(), QStringList{copy_box});
    }

    void a_second_generate_replaces_the_result_row()
    {
        Main_Window_Open main;
        Boxes boxes;
        screens::Generate_Window* g = open_generator();
        // Forty characters from the 94 character alphabet make two equal results practically
        // impossible, so first != second shows a new draw.
        generate(g, 5, 40);
        const QString first = g->show_password->text();
        // The first row's copy button is kept to prove below that it is gone, not merely that a
        // new one was added.
        QPushButton* first_copy = g->copy_button;
        generate(g, 5, 40);
        // settle runs before counting, so the replaced row has been taken off the window.
        settle();
        const QString second = g->show_password->text();
        QVERIFY(first != second);
        QCOMPARE(shown_on<QLineEdit>(g->window_generate), QList<QLineEdit*>{g->show_password});
        // Exactly one "Your Password is :" label must remain, so the old row was replaced rather
        // than kept beside the new one.
        int rows = 0;
        for (QLabel* label : shown_on<QLabel>(g->window_generate))
            rows += label->text() == "Your Password is :  ";
        QCOMPARE(rows, 1);
        // about icon, three action buttons and one copy button
        QCOMPARE(shown_on<QPushButton>(g->window_generate).size(), 5);
        QVERIFY(!shown_on<QPushButton>(g->window_generate).contains(first_copy));
        QTest::mouseClick(g->copy_button, Qt::LeftButton);
        QCOMPARE(main.effects.clipboard, QStringList{second});
    }

    void clear_resets_length_and_option_and_removes_the_row_data()
    {
        QTest::addColumn<bool>("generated");
        // Clear is tried both with and without a result row, since with none it has no row to
        // remove.
        QTest::addRow("before any generate") << false;
        QTest::addRow("after a generate") << true;
    }
    void clear_resets_length_and_option_and_removes_the_row()
    {
        QFETCH(bool, generated);
        Main_Window_Open main;
        screens::Generate_Window* g = open_generator();
        QTest::mouseClick(g->radio_3, Qt::LeftButton);
        // 42 is any length other than 5, so the reset to 5 can be seen.
        g->password_length->setValue(42);
        if (generated)
            QTest::mouseClick(g->generate_button, Qt::LeftButton);
        // show_password exists only when a generate has happened.
        QCOMPARE(static_cast<bool>(g->show_password), generated);
        QTest::mouseClick(g->clear_button, Qt::LeftButton);
        settle();
        QCOMPARE(g->password_length->value(), 5);
        QCOMPARE(g->password_length->text(), QString("5"));
        QCOMPARE(g->option(), 0);
        for (int k = 1; k <= 5; ++k)
            QVERIFY(!radio(g, k)->isChecked());
        QVERIFY(!g->show_password);
        QCOMPARE(shown_on<QLineEdit>(g->window_generate).size(), 0);
        // Four push buttons remain, the about icon and the three actions, the copy button having
        // gone with the row.
        QCOMPARE(shown_on<QPushButton>(g->window_generate).size(), 4);
        // Nothing is selected any more, and the options work as before.
        QTest::mouseClick(g->generate_button, Qt::LeftButton);
        QCOMPARE(g->show_password->text(), no_option_text);
        QTest::mouseClick(g->radio_1, Qt::LeftButton);
        QTest::mouseClick(g->radio_2, Qt::LeftButton);
        QVERIFY(!g->radio_1->isChecked());
        QCOMPARE(g->option(), 2);
    }

    void the_success_box_comes_before_the_clipboard_changes()
    {
        Main_Window_Open main;
        Boxes boxes;
        screens::Generate_Window* g = open_generator();
        generate(g, 4, 16);
        const QString result = g->show_password->text();
        bool box_seen = false;
        // on_box runs when the box is shown; the clipboard is still empty at that moment, so the
        // box comes first and the copy after.
        boxes.on_box = [&](const app::message_box::Box&) {
            box_seen = true;
            QCOMPARE(main.effects.clipboard, QStringList{});
        };
        QTest::mouseClick(g->copy_button, Qt::LeftButton);
        QVERIFY(box_seen);
        QCOMPARE(boxes.shown(), QStringList{copy_box});
        QCOMPARE(main.effects.clipboard, QStringList{result});
    }

    void the_length_selector_stops_at_both_ends_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("end");
        // 498 plus five Up presses would be 503, but the selector stops at 500.
        QTest::addRow("up from 498") << 498 << int(Qt::Key_Up) << 5 << 500;
        QTest::addRow("down from 7") << 7 << int(Qt::Key_Down) << 5 << 5;
        // A QSpinBox page step is ten single steps: 495 + 10 is clamped to 500 and the second
        // press stays there, while 12 - 10 = 2 is clamped up to 5.
        QTest::addRow("page up from 495") << 495 << int(Qt::Key_PageUp) << 2 << 500;
        QTest::addRow("page down from 12") << 12 << int(Qt::Key_PageDown) << 2 << 5;
    }
    void the_length_selector_stops_at_both_ends()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(int, end);
        Main_Window_Open main;
        screens::Generate_Window* g = open_generator();
        g->password_length->setValue(start);
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(g->password_length, Qt::Key(key));
        QCOMPARE(g->password_length->value(), end);
        QCOMPARE(g->password_length->text(), QString::number(end));
        // Generating afterwards shows that the clamped value is the one used.
        QTest::mouseClick(g->radio_1, Qt::LeftButton);
        QTest::mouseClick(g->generate_button, Qt::LeftButton);
        QCOMPARE(g->show_password->text().size(), end);
    }

    void generate_uses_the_length_the_selector_shows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("length");
        // The selector holds 7 before the typing.
        QTest::addRow("a length in range") << "123" << 123;
        QTest::addRow("the highest") << "500" << 500;
        // A keystroke that would make the value invalid is expected to be refused: "600" stops at
        // "60" because 600 exceeds 500, and "99999" stops at "99".
        QTest::addRow("above the range") << "600" << 60;
        QTest::addRow("far above the range") << "99999" << 99;
        // Text below 5, no text at all, letters and blanks all leave the selector at the 7 it held
        // before typing, and that is the length used.
        QTest::addRow("a beginning of a length") << "1" << 7;
        QTest::addRow("below the range") << "4" << 7;
        QTest::addRow("zero") << "0" << 7;
        // The minus sign is refused because the range has no negatives, so "-20" types as "20";
        // the point in "12.5" is refused too, giving 125.
        QTest::addRow("negative") << "-20" << 20;
        QTest::addRow("nothing") << "" << 7;
        QTest::addRow("letters") << "abc" << 7;
        QTest::addRow("a fraction") << "12.5" << 125;
        QTest::addRow("blanks") << "  " << 7;
    }
    void generate_uses_the_length_the_selector_shows()
    {
        QFETCH(QString, typed);
        QFETCH(int, length);
        Main_Window_Open main;
        screens::Generate_Window* g = open_generator();
        QTest::mouseClick(g->radio_4, Qt::LeftButton);
        g->password_length->setValue(7);
        // Focus, select-all and then Backspace empty the text, so the typed characters replace the
        // 7 instead of adding to it.
        g->password_length->setFocus();
        g->password_length->selectAll();
        QTest::keyClick(g->password_length, Qt::Key_Backspace);
        QTest::keyClicks(g->password_length, typed);
        // The action itself, as the keyboard can reach it without the
        // selector giving up the focus first.
        g->generate_the_password();
        // Field length, selector text and value must all agree afterwards, so the action both uses
        // the shown length and writes it back to the selector.
        QCOMPARE(g->show_password->text().size(), length);
        QCOMPARE(g->password_length->text(), QString::number(length));
        QCOMPARE(g->password_length->value(), length);
    }

    void several_generators_are_independent()
    {
        Main_Window_Open main;
        Boxes boxes;
        // Each open_generator call makes a separate window with its own option, length and result.
        screens::Generate_Window* first = open_generator();
        generate(first, 2, 9);
        const QString first_result = first->show_password->text();
        screens::Generate_Window* second = open_generator();
        QCOMPARE(second->option(), 0);
        QVERIFY(!second->show_password);
        QCOMPARE(second->password_length->value(), 5);
        generate(second, 1, 30);
        // Clearing the second window must leave the first window's choice, length and password as
        // they were.
        QTest::mouseClick(second->clear_button, Qt::LeftButton);
        QCOMPARE(first->option(), 2);
        QCOMPARE(first->password_length->value(), 9);
        QCOMPARE(first->show_password->text(), first_result);
        QCOMPARE(visible_windows(), (QStringList{"Generate Password", "Generate Password", "Lockmere"}));
        QTest::mouseClick(first->exit_button, Qt::LeftButton);
        settle();
        QCOMPARE(visible_windows(), (QStringList{"Generate Password", "Lockmere"}));
        // screen() maps the remaining window back to its screen object, showing that Exit closed
        // the first generator and not the second.
        QCOMPARE(app::windows::screen<screens::Generate_Window>(second->window_generate), second);
        QCOMPARE(boxes.shown(), QStringList{});
    }

    void generators_close_with_the_main_window()
    {
        Main_Window_Open main;
        open_generator();
        open_generator();
        // The main window's back icon leads to the login page, and both generators must close with
        // the main window.
        QTest::mouseClick(screens::main_window::object->back_icon, Qt::LeftButton);
        settle();
        QCOMPARE(visible_windows(), QStringList{"Login Page"});
    }

    void the_about_icon_opens_an_about_window_of_the_main_window()
    {
        Main_Window_Open main;
        screens::Generate_Window* g = open_generator();
        // Two clicks open two About windows; they belong to the main window, so exiting the
        // generator leaves both open.
        QTest::mouseClick(g->about_icon, Qt::LeftButton);
        QTest::mouseClick(g->about_icon, Qt::LeftButton);
        QCOMPARE(visible_windows(), (QStringList{"About", "About", "Generate Password", "Lockmere"}));
        QTest::mouseClick(g->exit_button, Qt::LeftButton);
        settle();
        QCOMPARE(visible_windows(), (QStringList{"About", "About", "Lockmere"}));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every test slot.
QTEST_MAIN(Test_Generate)
#include "test_generate.moc"
