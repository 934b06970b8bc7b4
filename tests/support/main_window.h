#pragma once

#include "tests/support/recorders.h"
#include "tests/support/work_folder.h"

namespace test_support {

// A working folder with ada signed in: her main window is the current one,
// and the outside effects are recorded.
struct Main_Window_Open
{
    Main_Window_Open();
    Work_Folder folder;
    Effects effects;
};

} // namespace test_support
