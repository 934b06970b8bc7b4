#pragma once

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace cli::clip {

// How a hold on the clipboard ended.
struct Outcome
{
    enum Kind
    {
        timed_out,   // the time ran out; the clipboard was cleared
        interrupted, // a signal came (signal_number); the clipboard was cleared
        taken,       // another program put something on the clipboard, left as it is
    };
    Kind kind;
    int signal_number = 0;
};

// The clipboard as vaultwell-cli-clip reaches it: that program sets it before
// the command runs. vaultwell-cli, which loads no toolkit GUI library, leaves
// it unset and runs vaultwell-cli-clip in its own place for clip.
struct Session_Clipboard
{
    void (*require)();
    Outcome (*hold)(const std::string& value, std::chrono::milliseconds timeout,
                    const std::function<void()>& copied);
    void (*hold_in_background)(const std::string& value, std::chrono::milliseconds timeout);
};
void use_session_clipboard(const Session_Clipboard& clipboard);

// The command line's application object: a QGuiApplication on the X display
// when the command needs the display (Command::display) and it answers, since the X11 clipboard
// needs one; Qt Core alone otherwise, so that no other command touches a
// display.
std::unique_ptr<QCoreApplication> application(int& argc, char** argv);
// The same for a process that holds the clipboard when clip is true.
std::unique_ptr<QCoreApplication> application(int& argc, char** argv, bool clip);

// Throws Failure when the session has no clipboard this process can reach:
// found before the password is asked.
void require_clipboard();

// Puts value on the session's clipboard, marked as a secret so that clipboard
// managers keep no history of it, and holds it until timeout, until SIGINT,
// SIGTERM or SIGHUP, or until another program takes the clipboard; then
// clears the clipboard if it still holds the value. The Wayland compositor's
// data-control protocol is used when WAYLAND_DISPLAY names a compositor that
// offers it, the X11 clipboard otherwise. copied runs once the value is
// there. Throws Failure when the value cannot be put there.
Outcome hold(const std::string& value, std::chrono::milliseconds timeout,
             const std::function<void()>& copied);

// The one argument after which vaultwell-cli-clip is the process that holds
// the clipboard for hold_in_background.
inline constexpr std::string_view holder_argument = "--hold-clipboard";

// Starts a process of its own session, away from the terminal, that puts
// value on the clipboard as hold does and keeps it there until timeout; it
// gets the value through a socket, never in its arguments or environment.
// Returns once that process holds the value; throws Failure, with that
// process's own reason when it gave one, when it could not within seconds.
void hold_in_background(const std::string& value, std::chrono::milliseconds timeout);

// The process that hold_in_background starts: reads the timeout and the value
// from descriptor 3, answers there once it holds the value or why it cannot,
// and holds it. Returns the exit status.
int serve_hold(int& argc, char** argv);

} // namespace cli::clip
