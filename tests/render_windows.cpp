// Writes a picture of every window the program makes, in each of its stages,
// and of every button and option with the pointer over it, into a folder:
//   vaultwell_renders FOLDER
// Two folders made from two builds compare file by file (cmp), which shows
// whether a change to the code changed what a user sees.

#include "app/windows.h"
#include "screens/about.h"
#include "screens/delete_window.h"
#include "screens/forgot_password.h"
#include "screens/generate.h"
#include "screens/login.h"
#include "screens/main_window.h"
#include "screens/sign_up.h"
#include "tests/support/database.h"
#include "tests/support/program.h"
#include "tests/support/recorders.h"
#include "tests/support/vault.h"
#include "tests/support/widgets.h"
#include "tests/support/work_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <iostream>

using namespace test_support;

namespace {

// Absolute folder that every picture is written into. It is set once in main before the first
// save.
QString folder;
// Count of pictures saved, printed when the run ends.
int written = 0;

// Settles first, so closed windows are destroyed and pending updates have run before the grab,
// then writes FOLDER/name.png. A failed write throws, and main turns that into exit status 1.
void save(QWidget* widget, const QString& name)
{
    settle();
    const QString path = folder + '/' + name + ".png";
    if (!widget->grab().toImage().save(path))
        throw std::runtime_error("cannot write " + path.toStdString());
    ++written;
}

// The window as it opens, then each of its buttons and options under the pointer.
void render(QWidget* window, const QString& name)
{
    save(window, name);
    // Only visible buttons are numbered, so hidden ones leave no gap. With two-digit padding, the
    // third visible button of "login" gives "login-hover-03".
    int k = 0;
    // Direct children only, in findChildren order. A button nested inside another child widget
    // gets no hover picture.
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        if (!b->isVisible())
            continue;
        ++k;
        hover(b, true);
        save(window, QString("%1-hover-%2").arg(name).arg(k, 2, 10, QChar('0')));
        // The pointer leaves each button before the next one is entered, so each picture shows
        // exactly one hovered button.
        hover(b, false);
    }
    // Compared with the first picture, this shows whether leaving every button restored the
    // window's look.
    save(window, name + "-after-hover");
}

} // namespace

int main(int argc, char** argv)
try {
    // Made before the argument check because QApplication strips the Qt options it recognises from
    // argc and argv.
    QApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: vaultwell_renders FOLDER\n";
        // Status 2 is for wrong use, 1 for a failure caught below, and 0 for success.
        return 2;
    }
    // Absolute, so the path still holds after Work_Folder makes its temporary folder the current
    // directory.
    folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // The result is not checked. A folder that cannot be made shows up as the first failed save.
    QDir().mkpath(folder);
    start_program();
    Work_Folder work;
    // Boxes and Effects live to the end of main, so every message box and every music, clipboard
    // or browser request goes to their hooks.
    Boxes boxes;
    Effects effects;
    // The default answers stored here are "blue" and "tea", which the forgot-password steps below
    // type in.
    add_account("ada", "pw");

    render(app::windows::open<screens::Login_Window>()->window_login, "login");
    auto* login = app::windows::open<screens::Login_Window>();
    login->username_entry->setText("ada");
    login->password_entry->setText("secret");
    // Only the window with its entries filled in is pictured, without the hover series.
    save(login->window_login, "login-filled");

    render(app::windows::open<screens::Sign_Up_Window>()->window_sign_up, "sign-up");

    auto* forgot = app::windows::open<screens::Forgot_Password>();
    render(forgot->window_forgot, "forgot-1");
    forgot->username_entry->setText("ada");
    // With a known user name entered, this click moves the window to its second stage, pictured as
    // forgot-2.
    QTest::mouseClick(forgot->get_question_button, Qt::LeftButton);
    render(forgot->window_forgot, "forgot-2");
    forgot->security_answer_1_entry->setText("blue");
    forgot->security_answer_2_entry->setText("tea");
    QTest::mouseClick(forgot->change_password, Qt::LeftButton);
    render(forgot->window_forgot, "forgot-3");

    // Slots are written before start_ui so the main window shows them. data_2 stays empty for the
    // "password-editor-empty" picture.
    write_slot("ada", Group::password, "data_1", {"Mail", "ada@example.org", "pw", "one", "two"});
    write_slot("ada", Group::payment, "payment_options_2", {"Card", "4111111111111111", "Ada", "12/30"});
    write_slot("ada", Group::address, "address_box_1", {"Home", "1 Lane", "", "Town"});
    screens::main_window::object->start_ui("ada", "Ada Lovelace");
    render(screens::main_window::object->window_main, "main");

    // Each tuple is a group, a slot in that group, and the picture name for its editor.
    for (const auto& [group, slot, name] : {std::tuple{Group::password, "data_1", "password-editor"},
                                            std::tuple{Group::password, "data_2", "password-editor-empty"},
                                            std::tuple{Group::payment, "payment_options_2", "payment-editor"},
                                            std::tuple{Group::address, "address_box_1", "address-editor"}}) {
        show_slot(group, slot);
        // Lets the editor that show_slot opened come into being before open_editors looks for it.
        settle();
        const std::vector<screens::slot_editor::Editor*> editors = open_editors(group);
        // Without an editor, the error lists the message boxes shown so far, since one of them may
        // say why.
        if (editors.empty())
            throw std::runtime_error(std::string("no editor opened for ") + slot + ": " +
                                     boxes.shown().join("; ").toStdString());
        // The last editor in the list is the one pictured.
        screens::slot_editor::Editor* editor = editors.back();
        render(editor->window, name);
        // Closed before the next slot is shown, so the next editor starts on its own.
        app::windows::close(editor->window);
    }

    auto* generator = app::windows::open<screens::Generate_Window>();
    render(generator->window_generate, "generate");
    QTest::mouseClick(generator->generate_button, Qt::LeftButton);
    // Pictures what a generate click shows with no option chosen yet.
    render(generator->window_generate, "generate-no-option");
    QTest::mouseClick(generator->radio_3, Qt::LeftButton);
    // Option 3 with a length of 40 is saved without the hover series.
    generator->password_length->setValue(40);
    save(generator->window_generate, "generate-option-3");
    QTest::mouseClick(generator->clear_button, Qt::LeftButton);
    save(generator->window_generate, "generate-cleared");
    app::windows::close(generator->window_generate);

    render(app::windows::open<screens::About_Window>()->window_about, "about");

    // Deleting the account takes the main window's place.
    render(app::windows::open<screens::Delete_Window>("ada")->window_delete, "delete");

    // Closes the current primary window and settles, so its destruction runs before the count is
    // printed.
    app::windows::close(app::windows::current_primary());
    settle();
    std::cout << written << " pictures in " << folder.toStdString() << '\n';
    return 0;
} catch (const std::exception& e) {
    std::cerr << "vaultwell_renders: " << e.what() << '\n';
    return 1;
}
