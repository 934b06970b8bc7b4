#pragma once

#include <thread>

namespace look {

// The first text a window shows makes the font library read its configuration
// and list every installed font, the largest single cost of start-up. Made at
// the start of the program, this reads them on a thread of its own while the
// main thread loads the application, the audio output and the main window;
// wait() returns once they are read, so the main thread never reads them again.
class Font_Configuration
{
public:
    Font_Configuration();
    ~Font_Configuration();
    Font_Configuration(const Font_Configuration&) = delete;
    Font_Configuration& operator=(const Font_Configuration&) = delete;

    void wait();

private:
    std::thread reader_;
};

} // namespace look
