#pragma once

// SIGTERM, SIGINT and SIGHUP end the program as the closing of its last
// primary window does, with status 0, once the handler under way has finished.
namespace app::ending {

// Takes over the three signals, except one that was already ignored when the
// program started (as under nohup). Needs the application object; call it
// before the audio output is opened.
void on_signals();

// Ends the event loop. A message box open at that moment returns as if it had
// been dismissed, so that the action behind it completes (a save commits);
// boxes asked for afterwards are not shown.
void end();

// Whether end() has been called.
bool under_way();

} // namespace app::ending
