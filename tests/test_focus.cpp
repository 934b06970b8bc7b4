/*
 * Tests keyboard focus across the program's windows: which widget holds focus when a window opens,
 * what Tab and Shift+Tab reach, when a focus mark is painted, and that keys landing on no control
 * change nothing. init() gives each test function a fresh Work_Folder and an account "ada" whose
 * recovery answers are "blue" and "tea". cleanup() closes the primary window before dropping the
 * folder. press() and type() send keys to the window's native handle, so they go to whatever holds
 * focus rather than to a chosen widget. Effects and Boxes record music, clipboard, browser and
 * message boxes so that tests can assert none happened.
 */
#include "app/windows.h"
#include "screens/about.h"
#include "screens/forgot_password.h"
#include "screens/generate.h"
#include "screens/login.h"
#include "screens/main_window.h"
#include "screens/password_edit.h"
#include "screens/payment_edit.h"
#include "tests/support/database.h"
#include "tests/support/program.h"
#include "tests/support/recorders.h"
#include "tests/support/vault.h"
#include "tests/support/widgets.h"
#include "tests/support/work_folder.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <memory>

using namespace test_support;

namespace {

screens::Main_Window& main()
{
    // Valid only after sign_in() has made the main window.
    return *screens::main_window::object;
}

void sign_in()
{
    screens::call_main("ada", "Ada Lovelace");
}

screens::slot_editor::Editor* open_slot(Group group, const QString& slot)
{
    // Signs in first, since slots are shown from the main window; the editor just opened is the
    // last in open_editors.
    sign_in();
    show_slot(group, slot);
    return open_editors(group).back();
}

screens::Forgot_Password* at_new_password_stage()
{
    // Runs the recovery screen to its new-password stage with the answers init() stored; each
    // settle lets a stage change take effect before the next step.
    auto* f = app::windows::open<screens::Forgot_Password>();
    QTest::keyClicks(f->username_entry, "ada");
    f->show_question();
    settle();
    f->security_answer_1_entry->setText("blue");
    f->security_answer_2_entry->setText("tea");
    f->change_pass();
    settle();
    return f;
}

// Opens one kind of window as a user reaches it and returns it.
QWidget* open_window(const QString& kind)
{
    // Returns nullptr for an unknown kind, which the callers' QVERIFY catches.
    if (kind == "main window") {
        sign_in();
        return main().window_main;
    }
    if (kind == "password editor")
        return open_slot(Group::password, "data_3")->window;
    if (kind == "about")
        return app::windows::open<screens::About_Window>()->window_about;
    if (kind == "generator") {
        sign_in();
        return app::windows::open<screens::Generate_Window>()->window_generate;
    }
    if (kind == "recovery, new password")
        return at_new_password_stage()->window_forgot;
    return nullptr;
}

// A key as the user presses it: the window system hands it to whatever holds
// the window's focus.
void press(QWidget* window, Qt::Key key)
{
    QTest::keyClick(window->windowHandle(), key);
}

void type(QWidget* window, const QString& text)
{
    for (QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
}

// What a field holds: an entry's text, the length selector's text.
QString text_of(QWidget* field)
{
    if (auto* spin = qobject_cast<QSpinBox*>(field))
        return spin->text();
    return shown_text(field);
}

void activate(QWidget* window)
{
    window->activateWindow();
    // The window must become active within QTest's wait, so the keys sent afterwards go to it.
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Everything a user could see change in a window: its texts, in creation order.
QStringList texts_in(QWidget* window)
{
    QStringList texts;
    // findChildren reaches nested widgets too; the window() check drops those belonging to another
    // top-level window, and hidden ones are skipped.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisible())
            texts << shown_text(w);
    return texts;
}

// The widgets Tab reaches, from where the focus is, until it comes round; the
// widget holding the focus first, unless the window holds it itself.
QList<QWidget*> tab_walk(QWidget* window)
{
    QList<QWidget*> reached;
    // If the window holds focus itself it is not listed, and the walk starts at the first Tab
    // target.
    if (window->focusWidget() != window)
        reached << window->focusWidget();
    // Stops when focus returns to the first widget listed, or after 50 presses: with focus on the
    // window and a chain a, b, c, the presses give a, b, c, then a again, and the walk ends with
    // three entries.
    for (int i = 0; i < 50; ++i) {
        press(window, Qt::Key_Tab);
        QWidget* now = window->focusWidget();
        if (!reached.isEmpty() && now == reached.first())
            break;
        reached << now;
    }
    return reached;
}

// The control of a window that a row of the focus-mark table names.
QWidget* control_named(QWidget* window, const QString& name)
{
    // These three names ignore the window argument and always resolve on the main window.
    if (name == "slot button")
        return main().password_buttons.at(0);
    if (name == "back icon")
        return main().back_icon;
    if (name == "deletion button")
        return main().delete_account;
    if (auto* login = app::windows::screen<screens::Login_Window>(window)) {
        if (name == "Login")
            return login->login_button;
        if (name == "link")
            return login->sign_up_button;
        if (name == "about icon")
            return login->about_icon;
    }
    if (auto* g = app::windows::screen<screens::Generate_Window>(window)) {
        if (name == "option 3")
            return g->radio_3;
        if (name == "Exit")
            return g->exit_button;
    }
    // The second copy button of the password editor opened last.
    if (name == "copy button")
        return open_editors(Group::password).back()->copy_buttons[1];
    return nullptr;
}

// How many points of two pictures of one size differ, and how many of them lie
// outside a rectangle.
struct Difference
{
    int all = 0;
    int outside = 0;
    int strong = 0; // differing in brightness by a third of the scale or more
};

Difference difference(const QImage& a, const QImage& b, QRect inside)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor ca = a.pixelColor(x, y);
            const QColor cb = b.pixelColor(x, y);
            if (ca == cb)
                continue;
            ++d.all;
            if (!inside.contains(x, y))
                ++d.outside;
            if (std::abs(qGray(ca.rgb()) - qGray(cb.rgb())) >= 85)
                ++d.strong;
        }
    return d;
}

} // namespace

class Test_Focus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { start_program(); }
    void init()
    {
        // The folder exists before the account is added, so each test works on its own file.
        folder_ = std::make_unique<Work_Folder>();
        add_account("ada", "pw", "Ada", "Lovelace", "blue", "tea");
    }
    void cleanup()
    {
        // Windows are closed and settled before the folder goes.
        app::windows::close(app::windows::current_primary());
        settle();
        folder_.reset();
    }

    void a_window_holds_its_own_focus_and_keys_do_nothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("main window") << "main window";
        QTest::addRow("password editor") << "password editor";
        QTest::addRow("about") << "about";
        QTest::addRow("generator") << "generator";
        QTest::addRow("recovery, new-password stage") << "recovery, new password";
    }
    void a_window_holds_its_own_focus_and_keys_do_nothing()
    {
        QFETCH(QString, kind);
        Effects effects;
        Boxes boxes;
        QWidget* window = open_window(kind);
        QVERIFY(window);
        settle();
        // Boxes raised while the window opened are discarded; only those the keys cause count.
        boxes.clear();
        QCOMPARE(window->focusWidget(), window);
        const QStringList windows_before = visible_windows();
        const QStringList texts_before = texts_in(window);
        const QStringList music_before = effects.music;

        // With the window itself holding focus, none of these keys may reach a control, change a
        // text or open anything.
        press(window, Qt::Key_Space);
        press(window, Qt::Key_Return);
        press(window, Qt::Key_Enter);
        type(window, "typed");
        settle();

        QCOMPARE(visible_windows(), windows_before);
        QCOMPARE(boxes.shown(), QStringList());
        QCOMPARE(texts_in(window), texts_before);
        QCOMPARE(effects.music, music_before);
        QCOMPARE(effects.clipboard, QStringList());
        QCOMPARE(effects.browser, QStringList());
        QCOMPARE(window->focusWidget(), window);
    }

    void the_focus_survives_the_window_losing_and_regaining_activation()
    {
        Effects effects;
        QWidget* window = open_window("main window");
        settle();
        QWidget* about = app::windows::open<screens::About_Window>()->window_about;
        settle();
        // Activating another window and coming back must return focus to the main window itself,
        // not to a child, so Space afterwards still leaves the main window primary.
        activate(about);
        QCOMPARE(about->focusWidget(), about);
        activate(window);
        QCOMPARE(window->focusWidget(), window);
        press(window, Qt::Key_Space);
        settle();
        QCOMPARE(app::windows::current_primary()->windowTitle(), QString("Lockmere"));
    }

    void tab_from_the_window_walks_the_table()
    {
        Effects effects;
        Boxes boxes;
        screens::slot_editor::Editor* e = open_slot(Group::password, "data_3");
        settle();
        // The walk starts at the about icon because the window holds focus; the first entry has no
        // copy button in the chain, so copy_buttons[0] never appears.
        QCOMPARE(tab_walk(e->window),
                 (QList<QWidget*>{e->about_icon, e->entries[0], e->entries[1], e->copy_buttons[1],
                                  e->entries[2], e->copy_buttons[2], e->entries[3], e->copy_buttons[3],
                                  e->entries[4], e->copy_buttons[4], e->storage_save_button,
                                  e->storage_clear_button, e->storage_exit_button}));
    }

    void the_keyboard_focus_is_marked_on_the_control_alone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("control");
        QTest::addRow("action button") << "login"
                                       << "Login";
        QTest::addRow("link") << "login"
                              << "link";
        QTest::addRow("about icon") << "login"
                                    << "about icon";
        QTest::addRow("option") << "generator"
                                << "option 3";
        QTest::addRow("generator's Exit") << "generator"
                                          << "Exit";
        QTest::addRow("slot button") << "main window"
                                     << "slot button";
        QTest::addRow("back icon") << "main window"
                                   << "back icon";
        QTest::addRow("red deletion button") << "main window"
                                             << "deletion button";
        QTest::addRow("copy button") << "password editor"
                                     << "copy button";
    }
    void the_keyboard_focus_is_marked_on_the_control_alone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, control);
        Effects effects;
        Boxes boxes;
        QWidget* window =
            kind == "login" ? app::windows::open<screens::Login_Window>()->window_login : open_window(kind);
        settle();
        activate(window);
        QWidget* target = control_named(window, control);
        QVERIFY(target);
        // The window holding the focus itself shows no mark anywhere.
        window->setFocus(Qt::OtherFocusReason);
        const QImage unfocused = window->grab().toImage();

        // Tabs at most 80 times until the target holds focus.
        for (int i = 0; i < 80 && window->focusWidget() != target; ++i)
            press(window, Qt::Key_Tab);
        QCOMPARE(window->focusWidget(), target);
        const QImage by_tab = window->grab().toImage();
        // The target's rectangle in window coordinates, used to split changed points into inside
        // and outside.
        const QRect inside(target->mapTo(window, QPoint(0, 0)), target->size());
        const Difference tab = difference(unfocused, by_tab, inside);
        // Focus by Tab may change no point outside the target.
        QCOMPARE(tab.outside, 0);
        // A ring two points wide, in a colour that stands out from the control.
        QVERIFY2(tab.strong >= 2 * (inside.width() + inside.height()),
                 qPrintable(QString::number(tab.strong)));

        // Shift+Tab back onto it marks it as well.
        press(window, Qt::Key_Tab);
        press(window, Qt::Key_Backtab);
        QCOMPARE(window->focusWidget(), target);
        // The picture must equal the one taken after Tab exactly.
        QCOMPARE(window->grab().toImage(), by_tab);

        // Another window activated over it takes the focus away, and the window
        // system gives it back; the mark stays.
        QWidget* about = app::windows::open<screens::About_Window>()->window_about;
        settle();
        activate(about);
        activate(window);
        settle();
        QCOMPARE(window->focusWidget(), target);
        QCOMPARE(window->grab().toImage(), by_tab);
        app::windows::close(about);
        settle();

        // The same focus given by a click, or by the program, shows no mark.
        for (Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::OtherFocusReason}) {
            // Focus goes back to the window before each reason, so the target gains focus afresh
            // each time.
            window->setFocus(Qt::OtherFocusReason);
            target->setFocus(reason);
            QCOMPARE(window->focusWidget(), target);
            QCOMPARE(window->grab().toImage(), unfocused);
        }
    }

    void the_recovery_questions_are_no_tab_stops()
    {
        Boxes boxes;
        auto* f = app::windows::open<screens::Forgot_Password>();
        QTest::keyClicks(f->username_entry, "ada");
        f->show_question();
        settle();
        // The user-name field is disabled by now, so Tab skips it as well.
        QCOMPARE(tab_walk(f->window_forgot),
                 (QList<QWidget*>{f->security_answer_1_entry, f->security_answer_2_entry, f->change_password,
                                  f->clear_answers, f->cancel_changes, f->about_icon, f->dis}));
        // A click on the question text must not give it focus either.
        QTest::mouseClick(f->security_question_1_text->viewport(), Qt::LeftButton);
        QVERIFY(!f->security_question_1_text->hasFocus());
    }

    void a_click_on_a_button_leaves_the_focus_in_the_field_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("recovery, user-name stage, Clear") << "recovery user name";
        QTest::addRow("recovery, new-password stage, Clear") << "recovery new password";
        QTest::addRow("password editor, a copy button") << "password copy";
        QTest::addRow("payment editor, a copy button") << "payment copy";
        QTest::addRow("generator, an option") << "generator option";
        QTest::addRow("generator, Generate") << "generator generate";
    }
    void a_click_on_a_button_leaves_the_focus_in_the_field()
    {
        QFETCH(QString, kind);
        Effects effects;
        Boxes boxes;
        QWidget* field = nullptr;
        QAbstractButton* button = nullptr;
        if (kind == "recovery user name") {
            auto* f = app::windows::open<screens::Forgot_Password>();
            field = f->username_entry;
            button = f->clear_username;
        } else if (kind == "recovery new password") {
            screens::Forgot_Password* f = at_new_password_stage();
            field = f->retype_password_entry;
            button = f->clear_password;
        } else if (kind == "password copy") {
            screens::slot_editor::Editor* e = open_slot(Group::password, "data_3");
            field = e->entries[3];
            button = e->copy_buttons[1];
        } else if (kind == "payment copy") {
            screens::slot_editor::Editor* e = open_slot(Group::payment, "payment_options_2");
            field = e->entries[5];
            button = e->copy_buttons[2];
        } else {
            sign_in();
            auto* g = app::windows::open<screens::Generate_Window>();
            field = g->password_length;
            // The cast gives both branches of the conditional the common button type.
            button =
                kind == "generator option" ? static_cast<QAbstractButton*>(g->radio_2) : g->generate_button;
        }
        settle();
        QWidget* window = field->window();
        activate(window);
        // The field is clicked first so it holds focus before the button is pressed.
        QTest::mouseClick(field, Qt::LeftButton);
        QCOMPARE(window->focusWidget(), field);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        QCOMPARE(window->focusWidget(), field);
        // The next keys still reach the field.
        press(window, Qt::Key_End);
        type(window, "7");
        QVERIFY2(text_of(field).endsWith('7'), qPrintable(text_of(field)));
    }

    void a_removed_widget_leaves_the_focus_to_the_window_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("recovery: Change Password pressed from the keyboard") << "recovery";
        QTest::addRow("generator: Clear removes the copy button") << "generator";
    }
    void a_removed_widget_leaves_the_focus_to_the_window()
    {
        QFETCH(QString, kind);
        Effects effects;
        Boxes boxes;
        QWidget* window = nullptr;
        if (kind == "recovery") {
            auto* f = app::windows::open<screens::Forgot_Password>();
            QTest::keyClicks(f->username_entry, "ada");
            f->show_question();
            settle();
            window = f->window_forgot;
            QTest::keyClicks(f->security_answer_1_entry, "blue");
            QTest::keyClicks(f->security_answer_2_entry, "tea");
            // Space on the focused Change Password triggers it from the keyboard; the grant box
            // shows the stage advanced.
            f->change_password->setFocus();
            press(window, Qt::Key_Space);
            QCOMPARE(boxes.shown(),
                     QStringList{"information | Access Granted | You have got the permission to "
                                 "change the password"});
        } else {
            sign_in();
            auto* g = app::windows::open<screens::Generate_Window>();
            window = g->window_generate;
            QTest::mouseClick(g->radio_1, Qt::LeftButton);
            QTest::mouseClick(g->generate_button, Qt::LeftButton);
            g->copy_button->setFocus();
            QTest::mouseClick(g->clear_button, Qt::LeftButton);
            // Clear deletes the copy button, which held focus, and the screen sets its pointer to
            // null.
            QCOMPARE(g->copy_button, nullptr);
        }
        settle();
        // With the focused widget gone, focus must fall to the window itself, where Space does
        // nothing.
        QCOMPARE(window->focusWidget(), window);
        boxes.clear();
        const QStringList windows_before = visible_windows();
        press(window, Qt::Key_Space);
        settle();
        QCOMPARE(visible_windows(), windows_before);
        QCOMPARE(boxes.shown(), QStringList());
    }

    void return_in_a_field_does_nothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("length selector") << "selector";
        QTest::addRow("login, password field") << "login";
        QTest::addRow("password editor, feature name") << "editor";
    }
    void return_in_a_field_does_nothing()
    {
        QFETCH(QString, kind);
        Effects effects;
        Boxes boxes;
        QWidget* field = nullptr;
        QString typed = "4";
        if (kind == "selector") {
            sign_in();
            auto* g = app::windows::open<screens::Generate_Window>();
            g->password_length->setValue(9);
            field = g->password_length;
        } else if (kind == "login") {
            auto* login = app::windows::open<screens::Login_Window>();
            QTest::keyClicks(login->username_entry, "ada");
            field = login->password_entry;
            typed = "pw";
        } else {
            field = open_slot(Group::password, "data_3")->entries[0];
            typed = "Mail";
        }
        settle();
        boxes.clear();
        QWidget* window = field->window();
        const QStringList windows_before = visible_windows();
        field->setFocus();
        // Selecting the spin box's text makes the typed 4 replace 9 instead of appending to it.
        if (auto* spin = qobject_cast<QSpinBox*>(field))
            spin->selectAll();
        type(window, typed);
        const QString shown = text_of(field);
        // The typed text must show at the end of the field before Return is pressed.
        QVERIFY(shown.endsWith(typed));
        press(window, Qt::Key_Return);
        press(window, Qt::Key_Enter);
        settle();
        // Return and Enter must leave the text, the windows, the boxes and the focus as they were.
        QCOMPARE(text_of(field), shown);
        QCOMPARE(visible_windows(), windows_before);
        QCOMPARE(boxes.shown(), QStringList());
        QCOMPARE(window->focusWidget(), field);
    }

    void generate_still_reads_what_was_typed_after_return()
    {
        Effects effects;
        sign_in();
        auto* g = app::windows::open<screens::Generate_Window>();
        QTest::mouseClick(g->radio_1, Qt::LeftButton);
        // 9 is set first, so it is the last whole value that Generate can fall back on.
        g->password_length->setValue(9);
        g->password_length->setFocus();
        g->password_length->selectAll();
        type(g->window_generate, "4");
        press(g->window_generate, Qt::Key_Return);
        // Return neither commits nor reverts the partial 4: the text still reads 4.
        QCOMPARE(g->password_length->text(), QString("4"));
        // Below the range, so Generate keeps the last whole value, as for any such text.
        g->generate_the_password();
        QCOMPARE(g->show_password->text().size(), 9);
        QCOMPARE(g->password_length->text(), QString("9"));
    }

private:
    std::unique_ptr<Work_Folder> folder_;
};

QTEST_MAIN(Test_Focus)
#include "test_focus.moc"
