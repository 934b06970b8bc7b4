/*
 * Builds the main screen for a signed-in user. It has three groups of slot buttons (password,
 * payment and address), labelled from that user's vault rows, plus buttons for navigation, music,
 * account deletion and password generation. load makes the single static instance and publishes it
 * through main_window::object. start_ui must run before any label refresh, because
 * change_box_names does nothing while window_main is null. A slot button calls its group's show
 * method through a member pointer; that method reads the slot's row with get_button_data and opens
 * the matching editor, which later calls a change_the_*_box_name method to relabel the buttons.
 */
#include "screens/main_window.h"

#include "app/action.h"
#include "app/look.h"
#include "app/message_box.h"
#include "app/music.h"
#include "app/windows.h"
#include "core/text.h"
#include "screens/about.h"
#include "screens/address_edit.h"
#include "screens/delete_window.h"
#include "screens/generate.h"
#include "screens/login.h"
#include "screens/password_edit.h"
#include "screens/payment_edit.h"
#include "storage/vault.h"

#include <QLabel>
#include <QPushButton>
#include <array>

namespace screens {

namespace main_window {

// Null until load runs; the slot editors call the label refreshes through this pointer after a
// save.
Main_Window* object = nullptr;

// The instance is a function-local static, so it is built on the first call only and each later
// call points object at that same instance.
void load()
{
    app::music::open_audio();
    static Main_Window instance;
    object = &instance;
}

} // namespace main_window

using storage::Group;

namespace {

// How the slot buttons of one group look, where they stand and what they open.
struct Slot_Group
{
    // Also the first word of each button's accessible name.
    QString word; // how a screen reader names the group's buttons
    app::look::Button_Style style;
    // Maps a 1-based slot number to the button's top-left corner in the main window.
    QPoint (*position)(int number);
    // The action name handed to app::look::button for each slot button of the group.
    const char* action;
    // The Main_Window member that opens the editor of a slot, called with the slot identifier.
    void (Main_Window::*show)(const QString& slot);
};

// The array is indexed by the enum's numeric value, and at throws std::out_of_range past the third
// entry. Password slot 9 lands at ((9-1)%8, (9-1)/8) = (0, 1), which gives (10, 150): eight
// buttons to a row, 130 apart, with rows 50 apart. Payment slot 3 lands at (450, 420).
const Slot_Group& slot_group(Group group)
{
    using namespace app::look;
    // Every slot button turns white on hover and has no second hover colour.
    const Hover_Colours hover{white, std::nullopt};
    // In the order of storage::Group.
    static const std::array<Slot_Group, 3> groups{
        Slot_Group{"Password",
                   {{"timesnewroman", 13}, {khaki, red}, hover, Relief::raised, 13},
                   [](int n) { return QPoint(10 + 130 * ((n - 1) % 8), 100 + 50 * ((n - 1) / 8)); },
                   "show password",
                   &Main_Window::show_password},
        Slot_Group{"Payment",
                   {{"arial", 15, bold}, {pink_lavender, red}, hover, Relief::raised, 15},
                   [](int n) { return QPoint(50 + 200 * (n - 1), 420); },
                   "show payment",
                   &Main_Window::show_payment},
        Slot_Group{"Address",
                   {{"timesnewroman", 16, bold}, {light_blue, red}, hover, Relief::raised, 18},
                   [](int n) { return QPoint(20 + 260 * (n - 1), 500); },
                   "show address",
                   &Main_Window::show_address}};
    return groups.at(static_cast<std::size_t>(group));
}

// A screen reader announces the group and number with the name the button shows.
void name_slot_button(QPushButton* button, const QString& word, int number, const QString& feature_name)
{
    // For example, "Password slot 3: empty", or the feature name once change_box_names has filled
    // it in.
    button->setAccessibleName(QStringLiteral("%1 slot %2: %3").arg(word).arg(number).arg(feature_name));
}

} // namespace

// Each call builds a new window and replaces every widget pointer. For each group, the buttons are
// made before that group's labels are refreshed, because the refresh writes into the button
// vectors by position.
void Main_Window::start_ui(const QString& user, const QString& full)
{
    using namespace app::look;
    // Music starts again at every login, not only on the first.
    play_music();
    user_name = user;
    full_name = full;
    // window_main is a QPointer, so it turns null when this window is destroyed; slot_button and
    // change_box_names rely on that.
    window_main = app::windows::primary("Lockmere", {1100, 600});
    heading = app::look::heading(window_main, "Welcome to Vaultwell", {"georgia", 24, bold});
    back_icon = app::look::back_icon(window_main, {5, 5}, [this] { back(); });
    about_icon = app::look::about_icon(window_main, {1060, 0}, &Main_Window::open_about);
    greet_label = plain_label(window_main, "Hello! " + full_name, {30, 70}, {"Maiandra GD", 14}, sky_blue);
    password_buttons = slot_buttons(Group::password);
    change_the_password_box_name(user_name);
    payment_options = label(window_main, "Payment Options", {450, 390}, {"arial", 16, bold}, orange);
    payment_buttons = slot_buttons(Group::payment);
    change_the_payment_box_name(user_name);
    address_boxes = label(window_main, "Address Boxes", {450, 470}, {"arial", 14, bold}, orange);
    address_buttons = slot_buttons(Group::address);
    change_the_address_box_name(user_name);
    delete_account = button(window_main, "Delete Your Account", {955, 570},
                            {.font = {"arial", 10, bold}, .colours = {red, white}, .hover = std::nullopt},
                            "delete account", [this] { open_delete_window(); });
    play_button = image_button(window_main, "play_button.png", "Play music", {5, 565}, Relief::flat, black,
                               "play music", [this] { play_music(); });
    pause_button = image_button(window_main, "pause_button.png", "Stop music", {40, 565}, Relief::flat, black,
                                "stop music", [this] { stop_music(); });
    generate_password = button(window_main, "Generate a Password", {80, 570},
                               {.font = {"arial", 10, bold},
                                .colours = {mint_green, navy_blue},
                                .hover = Hover_Colours{blush_pink, indigo}},
                               "generate", &Main_Window::open_generate);
    // Shown only after every child widget exists.
    app::windows::show(window_main);
}

// Makes one button per slot, numbered from 1 through the group's slot_count, each labelled "empty"
// until a refresh. A press calls the group's show member with the slot identifier, which the
// lambda holds by value.
std::vector<QPushButton*> Main_Window::slot_buttons(Group group)
{
    const Slot_Group& g = slot_group(group);
    std::vector<QPushButton*> made;
    for (int n = 1; n <= storage::shape(group).slot_count; ++n) {
        const QString slot = core::qt(storage::slot_id(group, n));
        QPushButton* b = app::look::button(window_main, "empty", g.position(n), g.style, g.action,
                                           [this, show = g.show, slot] { (this->*show)(slot); });
        // The object name is the slot identifier, which is how slot_button finds the button with
        // findChild.
        b->setObjectName(slot);
        name_slot_button(b, g.word, n, QStringLiteral("empty"));
        made.push_back(b);
    }
    return made;
}

QPushButton* Main_Window::slot_button(const QString& slot) const
{
    // Null both before any start_ui and after the window is gone.
    return window_main ? window_main->findChild<QPushButton*>(slot) : nullptr;
}

void Main_Window::change_the_password_box_name(const QString& user)
{
    change_box_names(Group::password, user);
}

void Main_Window::change_the_payment_box_name(const QString& user)
{
    change_box_names(Group::payment, user);
}

void Main_Window::change_the_address_box_name(const QString& user)
{
    change_box_names(Group::address, user);
}

// Reads all feature names of the user's table for the group over one connection. A storage error
// is logged and leaves every label as it was. The window check comes after the read, so a refresh
// for a closed window only costs the query.
void Main_Window::change_box_names(Group group, const QString& user)
{
    std::vector<std::string> names;
    try {
        storage::Connection db;
        names = storage::feature_names(db, core::utf8(user), group);
    } catch (const storage::Error& e) {
        app::log(e);
        return;
    }
    if (!window_main)
        return;
    // Any group other than password or payment falls through to the address buttons.
    const std::vector<QPushButton*>& buttons = group == Group::password  ? password_buttons
                                               : group == Group::payment ? payment_buttons
                                                                         : address_buttons;
    // Rows are matched to buttons by position; a button without a row keeps its label.
    for (std::size_t k = 0; k < buttons.size() && k < names.size(); ++k) {
        const QString name = core::qt(names[k]);
        // A "&" is shown as typed, not taken as a keyboard shortcut.
        buttons[k]->setText(QString(name).replace('&', "&&"));
        // The accessible name gets the raw name, without the doubled ampersands.
        name_slot_button(buttons[k], slot_group(group).word, static_cast<int>(k) + 1, name);
        // Red marks a slot whose name is empty or counts as empty; green marks a named slot.
        app::look::set_text_colour(buttons[k],
                                   change_color(name) == "red" ? app::look::red : app::look::green);
    }
}

// Returns a colour word, not a colour; its only caller in this file compares it against "red".
QString Main_Window::change_color(const QString& feature_name)
{
    if (feature_name.isEmpty() || storage::counts_as_empty(core::utf8(feature_name)))
        return "red";
    return "green";
}

std::optional<QStringList> Main_Window::get_password_button_data(const QString& slot)
{
    return get_button_data(Group::password, slot);
}

std::optional<QStringList> Main_Window::get_payment_button_data(const QString& slot)
{
    return get_button_data(Group::payment, slot);
}

std::optional<QStringList> Main_Window::get_address_button_data(const QString& slot)
{
    return get_button_data(Group::address, slot);
}

// Opens its own connection. It returns nothing when the slot has no row or storage fails, and logs
// the failure. A slot whose feature name counts as empty still returns its values, after the
// first-time warning, so the editor opens anyway.
std::optional<QStringList> Main_Window::get_button_data(Group group, const QString& slot)
{
    try {
        storage::Connection db;
        std::optional<std::vector<std::string>> row =
            storage::slot_row(db, core::utf8(user_name), group, core::utf8(slot));
        if (!row)
            return std::nullopt;
        // The columns after val_no; a NULL arrives as the empty text.
        const std::vector<std::string> shown = storage::slot_as_shown(group, *row);
        QStringList values;
        for (const std::string& value : shown)
            values << core::qt(value);
        if (storage::counts_as_empty(shown.front()))
            app::message_box::warning(
                "Open first time", "You are opening this box for the first time please fill the details for "
                                   "further use");
        return values;
    } catch (const storage::Error& e) {
        app::log(e);
        return std::nullopt;
    }
}

// Index 0 is the feature name and 1 to 4 are the other fields in column order; at throws if fewer
// than five values came back.
void Main_Window::show_password(const QString& slot)
{
    if (std::optional<QStringList> v = get_password_button_data(slot))
        app::windows::open<Password_Window>(user_name, slot, v->at(0), v->at(1), v->at(2), v->at(3),
                                            v->at(4));
}

// Six values: the feature name, then five fields.
void Main_Window::show_payment(const QString& slot)
{
    if (std::optional<QStringList> v = get_payment_button_data(slot))
        app::windows::open<Payment_Window>(user_name, slot, v->at(0), v->at(1), v->at(2), v->at(3), v->at(4),
                                           v->at(5));
}

// Seven values: the feature name, then six fields.
void Main_Window::show_address(const QString& slot)
{
    if (std::optional<QStringList> v = get_address_button_data(slot))
        app::windows::open<Address_Window>(user_name, slot, v->at(0), v->at(1), v->at(2), v->at(3), v->at(4),
                                           v->at(5), v->at(6));
}

void Main_Window::play_music()
{
    app::music::play("resources/pleasant.wav");
}

void Main_Window::stop_music()
{
    app::music::stop();
}

// Only the window closes; the static instance stays, and the next login's start_ui rebuilds it.
void Main_Window::back()
{
    app::windows::close(window_main);
    app::windows::open<Login_Window>();
}

// The main window closes first, and the delete screen gets the current user's name.
void Main_Window::open_delete_window()
{
    app::windows::close(window_main);
    app::windows::open<Delete_Window>(user_name);
}

void Main_Window::open_generate()
{
    app::windows::open<Generate_Window>();
}

void Main_Window::open_about()
{
    app::windows::open<About_Window>();
}

} // namespace screens
