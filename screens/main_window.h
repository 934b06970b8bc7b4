#pragma once

#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The main window: one instance for the whole run, which builds a fresh
// window for the signed-in user at every login.
class Main_Window
{
public:
    void start_ui(const QString& user_name, const QString& full_name);

    void play_music();
    void stop_music();
    void back();
    static void open_about();

    QString user_name;
    QString full_name;
    QPointer<QWidget> window_main;
    QLabel* heading = nullptr;
    QPushButton* back_icon = nullptr;
    QPushButton* about_icon = nullptr;
    QLabel* greet_label = nullptr;
};

namespace main_window {

// The main window instance, made at start-up together with the audio output.
extern Main_Window* object;

// Opens the audio output once and makes the instance.
void load();

} // namespace main_window
