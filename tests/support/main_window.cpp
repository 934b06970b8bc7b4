/*
 * Signs ada in for a test: her account is added to the database, then her main window starts under
 * her full name.
 */
#include "tests/support/main_window.h"

#include "screens/main_window.h"
#include "tests/support/database.h"

namespace test_support {

Main_Window_Open::Main_Window_Open()
{
    add_account("ada", "pw");
    screens::main_window::object->start_ui("ada", "Ada Lovelace");
}

} // namespace test_support
