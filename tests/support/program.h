#pragma once

#include <QStringList>
#include <functional>

// The program around the windows under test: the application, its event loop
// and its top-level windows.
namespace test_support {

// Makes the QApplication ready as the program does: the look, and the main
// window instance with the audio output. Call from initTestCase.
void start_program();

// Runs the destruction of closed windows, as the event loop would.
void settle();

// The top-level windows that are shown, by title.
QStringList visible_windows();

// Runs the action inside the program's event loop and tells whether the
// program then ended (the loop quit with status 0) within a few seconds.
bool program_ends(const std::function<void()>& action);

} // namespace test_support
