#include "screens/about.h"

#include "app/look.h"
#include "app/windows.h"

About_Window::About_Window()
{
    init_ui();
}

void About_Window::init_ui()
{
    window_about = windows::secondary("About", {600, 300});
    heading = look::heading(window_about, "About Me", {"georgia", 24, look::bold});
    windows::show(window_about);
}
