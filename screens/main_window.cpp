#include "screens/main_window.h"

#include "app/look.h"
#include "app/music.h"
#include "app/windows.h"
#include "screens/about.h"
#include "screens/login.h"

#include <QLabel>
#include <QPushButton>

namespace main_window {

Main_Window* object = nullptr;

void load()
{
    music::open_audio();
    static Main_Window instance;
    object = &instance;
}

} // namespace main_window

void Main_Window::start_ui(const QString& user, const QString& full)
{
    using namespace look;
    play_music();
    user_name = user;
    full_name = full;
    window_main = windows::primary("Lockmere", {1100, 600});
    heading = look::heading(window_main, "Welcome to Vaultwell", {"georgia", 24, bold});
    back_icon = look::back_icon(window_main, {5, 5}, [this] { back(); });
    about_icon = look::about_icon(window_main, {1060, 0}, &Main_Window::open_about);
    greet_label = label(window_main, "Hello! " + full_name, {30, 70}, {"Maiandra GD", 14}, sky_blue);
    windows::show(window_main);
}

void Main_Window::play_music()
{
    music::play("resources/pleasant.wav");
}

void Main_Window::stop_music()
{
    music::stop();
}

void Main_Window::back()
{
    windows::close(window_main);
    windows::open<Login_Window>();
}

void Main_Window::open_about()
{
    windows::open<About_Window>();
}
