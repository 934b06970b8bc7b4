#pragma once

#include "storage/slots.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QWidget;

namespace screens {

// The main window: one instance for the whole run, which builds a fresh
// window for the signed-in user at every login.
class Main_Window
{
public:
    void start_ui(const QString& user_name, const QString& full_name);

    // Label refreshes: the feature names of one vault table, by position, on
    // the slot buttons of the window the last start_ui built.
    void change_the_password_box_name(const QString& user_name);
    void change_the_payment_box_name(const QString& user_name);
    void change_the_address_box_name(const QString& user_name);
    static QString change_color(const QString& feature_name);

    // Slot fetches: the feature name, then the field values in column order;
    // nothing when the slot cannot be read.
    std::optional<QStringList> get_password_button_data(const QString& slot);
    std::optional<QStringList> get_payment_button_data(const QString& slot);
    std::optional<QStringList> get_address_button_data(const QString& slot);
    void show_password(const QString& slot);
    void show_payment(const QString& slot);
    void show_address(const QString& slot);

    void play_music();
    void stop_music();
    void back();
    void open_delete_window();
    static void open_generate();
    static void open_about();

    // The slot button named by a slot identifier, or null.
    QPushButton* slot_button(const QString& slot) const;

    QString user_name;
    QString full_name;
    QPointer<QWidget> window_main;
    QLabel* heading = nullptr;
    QPushButton* back_icon = nullptr;
    QPushButton* about_icon = nullptr;
    QLabel* greet_label = nullptr;
    std::vector<QPushButton*> password_buttons; // data_1 ... data_48
    QLabel* payment_options = nullptr;
    std::vector<QPushButton*> payment_buttons; // payment_options_1 ... payment_options_5
    QLabel* address_boxes = nullptr;
    std::vector<QPushButton*> address_buttons; // address_box_1 ... address_box_4
    QPushButton* delete_account = nullptr;
    QPushButton* play_button = nullptr;
    QPushButton* pause_button = nullptr;
    QPushButton* generate_password = nullptr;

private:
    std::vector<QPushButton*> slot_buttons(storage::Group group);
    void change_box_names(storage::Group group, const QString& user_name);
    std::optional<QStringList> get_button_data(storage::Group group, const QString& slot);
};

namespace main_window {

// The main window instance, made at start-up together with the audio output.
extern Main_Window* object;

// Opens the audio output once and makes the instance.
void load();

} // namespace main_window

} // namespace screens
