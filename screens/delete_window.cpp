#include "screens/delete_window.h"

#include "app/look.h"
#include "app/windows.h"

Delete_Window::Delete_Window(const QString& user) : user_name(user)
{
    init_ui();
}

void Delete_Window::init_ui()
{
    window_delete = windows::primary("Delete users's Account", {460, 290});
    heading = look::heading(window_delete, "Delete Your Account", {"arial", 20, look::bold});
    windows::show(window_delete);
}
