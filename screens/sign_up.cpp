#include "screens/sign_up.h"

#include "app/look.h"
#include "app/windows.h"

Sign_Up_Window::Sign_Up_Window()
{
    init_ui();
}

void Sign_Up_Window::init_ui()
{
    window_sign_up = windows::primary("Sign Up", {500, 450});
    heading = look::heading(window_sign_up, "User Registration", {"arial", 24, look::bold});
    windows::show(window_sign_up);
}
