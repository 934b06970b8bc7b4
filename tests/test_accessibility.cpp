#include "app/message_box.h"
#include "app/windows.h"
#include "screens/about.h"
#include "screens/delete_window.h"
#include "screens/forgot_password.h"
#include "screens/generate.h"
#include "screens/login.h"
#include "screens/main_window.h"
#include "screens/sign_up.h"
#include "screens/slot_editor.h"
#include "storage/slots.h"
#include "tests/support/database.h"
#include "tests/support/program.h"
#include "tests/support/recorders.h"
#include "tests/support/vault.h"
#include "tests/support/work_folder.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace test_support;

namespace {

screens::Main_Window& main()
{
    return *screens::main_window::object;
}

// Opens one kind of window as a user reaches it and returns it.
QWidget* open_window(const QString& kind)
{
    if (kind == "login")
        return app::windows::open<screens::Login_Window>()->window_login;
    if (kind == "sign up")
        return app::windows::open<screens::Sign_Up_Window>()->window_sign_up;
    if (kind.startsWith("recovery")) {
        auto* f = app::windows::open<screens::Forgot_Password>();
        if (kind == "recovery, username")
            return f->window_forgot;
        QTest::keyClicks(f->username_entry, "ada");
        f->show_question();
        settle();
        if (kind == "recovery, questions")
            return f->window_forgot;
        f->security_answer_1_entry->setText("blue");
        f->security_answer_2_entry->setText("tea");
        f->change_pass();
        settle();
        return f->window_forgot;
    }
    screens::call_main("ada", "Ada Lovelace");
    if (kind == "main window")
        return main().window_main;
    if (kind == "password editor" || kind == "payment editor" || kind == "address editor") {
        const Group group = kind == "password editor"  ? Group::password
                            : kind == "payment editor" ? Group::payment
                                                       : Group::address;
        show_slot(group, QString::fromStdString(storage::slot_id(group, 1)));
        return open_editors(group).back()->window;
    }
    if (kind == "generator") {
        auto* g = app::windows::open<screens::Generate_Window>();
        g->radio_4->setChecked(true);
        g->generate_button->click();
        settle();
        return g->window_generate;
    }
    if (kind == "delete")
        return app::windows::open<screens::Delete_Window>("ada")->window_delete;
    if (kind == "about")
        return app::windows::open<screens::About_Window>()->window_about;
    return nullptr;
}

// The widgets of a window that Tab can reach, in creation order.
QList<QWidget*> reachable(QWidget* window)
{
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>())
        // A field inside a control (the length selector's text part) is announced as that control.
        if (w->window() == window && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !qobject_cast<QSpinBox*>(w->parentWidget()))
            found << w;
    return found;
}

QAccessibleInterface* spoken(QWidget* w)
{
    return QAccessible::queryAccessibleInterface(w);
}

QString name_of(QWidget* w)
{
    QAccessibleInterface* i = spoken(w);
    return i ? i->text(QAccessible::Name) : QString();
}

// The role a screen reader must announce for each kind of control.
QAccessible::Role expected_role(const QWidget* w)
{
    if (qobject_cast<const QRadioButton*>(w))
        return QAccessible::RadioButton;
    // The underlined texts that lead to another screen read as links.
    static const QStringList links{"Not a user! Sign Up Here", "Forgot Password - Recover your account here",
                                   "Already a User! Sign In Here"};
    if (auto* b = qobject_cast<const QPushButton*>(w); b && links.contains(b->text()))
        return QAccessible::Link;
    if (qobject_cast<const QPushButton*>(w))
        return QAccessible::Button;
    if (qobject_cast<const QSpinBox*>(w))
        return QAccessible::SpinBox;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return QAccessible::EditableText;
    return QAccessible::NoRole;
}

bool is_field(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QSpinBox*>(w);
}

// The text of the label a screen reader names as a field's label.
QString label_text_of(QWidget* field)
{
    const auto relations = spoken(field)->relations(QAccessible::Label);
    if (relations.isEmpty())
        return QString();
    return relations.first().first->text(QAccessible::Name);
}

} // namespace

class Test_Accessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { start_program(); }
    void init()
    {
        folder_ = std::make_unique<Work_Folder>();
        add_account("ada", "pw", "Ada", "Lovelace", "blue", "tea");
    }
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != app::windows::current_primary())
                w->close();
        app::windows::close(app::windows::current_primary());
        settle();
        folder_.reset();
    }

    // First of the tests: once a test has closed its last primary window the
    // program has asked its event loop to end, and a real box would return at once.
    void a_message_box_is_announced_as_an_alert_with_title_and_text()
    {
        // A box always stands over a window of the program.
        app::windows::open<screens::Login_Window>();
        settle();
        QString role_seen;
        QString name_seen;
        QString description_seen;
        // Read while the box is open, then dismissed as a user would.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible())
                    continue;
                QAccessibleInterface* i = spoken(box);
                role_seen = QString::number(i->role());
                name_seen = i->text(QAccessible::Name);
                description_seen = i->text(QAccessible::Description);
                box->done(QMessageBox::Ok);
            }
        });
        poll.start(20);
        app::message_box::warning("Login Error", "Please enter the username");
        QCOMPARE(role_seen, QString::number(QAccessible::AlertMessage));
        QCOMPARE(name_seen, QString("Login Error"));
        QCOMPARE(description_seen, QString("Please enter the username"));
    }

    void every_control_is_announced_by_name_and_role_data()
    {
        QTest::addColumn<QString>("kind");
        // What a screen reader announces as Tab reaches each control, in creation order.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("masked"); // the fields announced as password text
        const QString about = "About Vaultwell";
        const QString back = "Back to login";
        QTest::addRow("login") << "login"
                               << QStringList{about,
                                              "Username",
                                              "Password",
                                              "Login",
                                              "Clear",
                                              "Exit",
                                              "Not a user! Sign Up Here",
                                              "Forgot Password - Recover your account here"}
                               << QStringList{"Password"};
        QTest::addRow("sign up") << "sign up" << QStringList{about,        "First Name",
                                                             "Last Name",  "Username",
                                                             "Password",   "Retype Password",
                                                             "Question 1", "Answer 1",
                                                             "Question 2", "Answer 2",
                                                             "Sign Up",    "Clear",
                                                             "Exit",       "Already a User! Sign In Here"}
                                 << QStringList{"Password", "Retype Password", "Answer 1", "Answer 2"};
        QTest::addRow("recovery, username")
            << "recovery, username" << QStringList{about, back, "Username", "Get Questions", "Clear"}
            << QStringList{};
        QTest::addRow("recovery, questions")
            << "recovery, questions"
            << QStringList{about, back, "Answer 1", "Answer 2", "Change Password", "Clear", "Cancel"}
            << QStringList{"Answer 1", "Answer 2"};
        QTest::addRow("recovery, new password")
            << "recovery, new password"
            << QStringList{about, back, "Enter New Password", "Retype Password", "Change Password", "Clear"}
            << QStringList{"Enter New Password", "Retype Password"};
        QStringList main_names{back, about};
        for (const auto& [word, count] : {std::pair{"Password", 48}, {"Payment", 5}, {"Address", 4}})
            for (int n = 1; n <= count; ++n)
                main_names << QString("%1 slot %2: empty").arg(word).arg(n);
        main_names << "Delete Your Account"
                   << "Play music"
                   << "Stop music"
                   << "Generate a Password";
        QTest::addRow("main window") << "main window" << main_names << QStringList{};
        QTest::addRow("password editor")
            << "password editor"
            << QStringList{about,           "Feature Name",     "Username",      "Copy user name",
                           "Password",      "Copy password",    "Reference - 1", "Copy reference 1",
                           "Reference - 2", "Copy reference 2", "Save",          "Clear",
                           "Exit"}
            << QStringList{"Password"};
        QTest::addRow("payment editor")
            << "payment editor" << QStringList{about,          "Feature Name",
                                               "Card Number",  "Copy card number",
                                               "Name on Card", "Copy name on card",
                                               "Expiry Date",  "Copy expiry date",
                                               "Username",     "Copy user name",
                                               "Password",     "Copy password",
                                               "Save",         "Clear",
                                               "Exit"}
            << QStringList{"Password"};
        QTest::addRow("address editor") << "address editor"
                                        << QStringList{about,
                                                       "Feature Name",
                                                       "Address Line 1",
                                                       "Copy address line 1",
                                                       "Address Line 2",
                                                       "Copy address line 2",
                                                       "Town/City",
                                                       "Copy town or city",
                                                       "District",
                                                       "Copy district",
                                                       "State",
                                                       "Copy state",
                                                       "Pin Code",
                                                       "Copy pin code",
                                                       "Save",
                                                       "Clear",
                                                       "Exit"}
                                        << QStringList{};
        QTest::addRow("generator") << "generator"
                                   << QStringList{about,
                                                  "Password Length",
                                                  "(Weaker Password) Only Lowercase Letters",
                                                  "(Weaker Password) Only Uppercase Letters",
                                                  "(Weak Password) Only Letters",
                                                  "(Strong Password) Only Letters and digits",
                                                  "(Stronger Password) Letters, Digits and Symbols",
                                                  "Generate",
                                                  "Clear",
                                                  "Exit",
                                                  "Your Password is",
                                                  "Copy password"}
                                   << QStringList{};
        QTest::addRow("delete") << "delete"
                                << QStringList{about,   "Password", "Retype Password", "Delete your Account",
                                               "Clear", "Exit"}
                                << QStringList{"Password", "Retype Password"};
        QTest::addRow("about") << "about" << QStringList{"About Me", "Email", "View My Blog", "Exit"}
                               << QStringList{};
    }
    void every_control_is_announced_by_name_and_role()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, names);
        QFETCH(QStringList, masked);
        Boxes boxes;
        Effects effects;
        QWidget* window = open_window(kind);
        QVERIFY(window);
        settle();

        // The window itself is announced by its title.
        QCOMPARE(spoken(window)->role(), QAccessible::Window);
        QCOMPARE(name_of(window), window->windowTitle());

        QStringList announced;
        QStringList announced_masked;
        for (QWidget* w : reachable(window)) {
            QAccessibleInterface* i = spoken(w);
            QVERIFY(i);
            const QString name = i->text(QAccessible::Name);
            QVERIFY2(!name.trimmed().isEmpty(),
                     qPrintable(QString("%1 %2").arg(w->metaObject()->className(), w->objectName())));
            QCOMPARE(i->role(), expected_role(w));
            // A link is followed by the screen reader's default action, as a button is pressed.
            if (i->role() == QAccessible::Link)
                QVERIFY(i->actionInterface() && i->actionInterface()->actionNames().contains(
                                                    QAccessibleActionInterface::pressAction()));
            if (i->state().passwordEdit) {
                announced_masked << name;
                // What is typed is never read out, neither as the value nor as the text.
                auto* entry = qobject_cast<QLineEdit*>(w);
                QVERIFY(entry);
                entry->setText("s3cret");
                QVERIFY(!i->text(QAccessible::Value).contains("s3cret"));
                QAccessibleTextInterface* text = i->textInterface();
                QVERIFY(!text || !text->text(0, text->characterCount()).contains("s3cret"));
            }
            if (is_field(w))
                QCOMPARE(label_text_of(w).remove(':').trimmed(), name);
            announced << name;
        }
        QCOMPARE(announced, names);
        QCOMPARE(announced_masked, masked);
    }

    void the_generator_options_are_reached_by_tab_and_chosen_by_space()
    {
        screens::call_main("ada", "Ada Lovelace");
        auto* g = app::windows::open<screens::Generate_Window>();
        settle();
        g->window_generate->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g->window_generate));
        g->password_length->setFocus();
        for (QRadioButton* option : {g->radio_1, g->radio_2, g->radio_3, g->radio_4, g->radio_5}) {
            QTest::keyClick(g->window_generate->windowHandle(), Qt::Key_Tab);
            QCOMPARE(g->window_generate->focusWidget(), option);
            QTest::keyClick(g->window_generate->windowHandle(), Qt::Key_Space);
            QVERIFY(option->isChecked());
        }
    }

    void decorative_pictures_are_passed_over_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("pictures");
        QTest::addRow("recovery") << "recovery, username" << 1;
        QTest::addRow("password editor") << "password editor" << 1;
        QTest::addRow("generator") << "generator" << 2;
        QTest::addRow("delete") << "delete" << 2;
        QTest::addRow("about") << "about" << 1;
    }
    void decorative_pictures_are_passed_over()
    {
        QFETCH(QString, kind);
        QFETCH(int, pictures);
        Boxes boxes;
        QWidget* window = open_window(kind);
        QVERIFY(window);
        settle();
        int seen = 0;
        for (QLabel* l : window->findChildren<QLabel*>()) {
            if (!l->isVisible() || l->pixmap().isNull())
                continue;
            ++seen;
            QAccessibleInterface* i = spoken(l);
            QVERIFY(i);
            QVERIFY(i->state().invisible);
            QCOMPARE(i->text(QAccessible::Name), QString());
        }
        QCOMPARE(seen, pictures);
        // The labels with text beside those pictures are still read.
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty())
                QVERIFY(!spoken(l)->state().invisible);
    }

    void slot_buttons_name_their_group_number_and_feature_data()
    {
        QTest::addColumn<Group>("group");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("stored"); // the feature name before login; empty: none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addRow("password 7") << Group::password << 7 << ""
                                    << "Mail"
                                    << "Password slot 7: empty"
                                    << "Password slot 7: Mail";
        QTest::addRow("payment 2, an ampersand") << Group::payment << 2 << ""
                                                 << "R&D card"
                                                 << "Payment slot 2: empty"
                                                 << "Payment slot 2: R&D card";
        QTest::addRow("address 3") << Group::address << 3 << ""
                                   << "Home"
                                   << "Address slot 3: empty"
                                   << "Address slot 3: Home";
        QTest::addRow("password 4 named, then emptied") << Group::password << 4 << "Bank"
                                                        << "empty"
                                                        << "Password slot 4: Bank"
                                                        << "Password slot 4: empty";
    }
    void slot_buttons_name_their_group_number_and_feature()
    {
        QFETCH(Group, group);
        QFETCH(int, number);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, before);
        QFETCH(QString, after);
        Boxes boxes;
        Effects effects;
        const std::string slot_id = storage::slot_id(group, number);
        if (!stored.isEmpty()) {
            std::vector<std::optional<std::string>> values(storage::shape(group).columns.size() - 1, "");
            values.front() = stored.toStdString();
            write_slot("ada", group, slot_id, values);
        }
        screens::call_main("ada", "Ada Lovelace");
        const QString slot = QString::fromStdString(slot_id);
        QPushButton* button = main().slot_button(slot);
        QVERIFY(button);
        QCOMPARE(name_of(button), before);

        show_slot(group, slot);
        screens::slot_editor::Editor* editor = open_editors(group).back();
        editor->entries.front()->setText(typed);
        editor->save(editor->texts());
        settle();

        QCOMPARE(name_of(main().slot_button(slot)), after);
        // The other buttons keep their own names.
        const QString other = QString::fromStdString(storage::slot_id(group, number == 1 ? 2 : 1));
        QCOMPARE(name_of(main().slot_button(other)),
                 QString("%1 slot %2: empty").arg(before.section(' ', 0, 0)).arg(number == 1 ? 2 : 1));
    }

private:
    std::unique_ptr<Work_Folder> folder_;
};

QTEST_MAIN(Test_Accessibility)
#include "test_accessibility.moc"
