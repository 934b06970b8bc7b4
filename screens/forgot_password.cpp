#include "screens/forgot_password.h"

#include "app/look.h"
#include "app/windows.h"

Forgot_Password::Forgot_Password()
{
    init_ui();
}

void Forgot_Password::init_ui()
{
    window_forgot = windows::primary("Forgot Password", {600, 500});
    heading = look::heading(window_forgot, "Forgot Password", {"arial", 18, look::bold});
    windows::show(window_forgot);
}
