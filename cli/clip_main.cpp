// vaultwell-cli-clip: vaultwell-cli with the session's clipboard, which
// vaultwell-cli runs in its own place for the commands that need it.
#include "cli/clip.h"
#include "cli/run.h"

#include <QtGlobal>
#include <cstdio>
#include <sys/prctl.h>

int main(int argc, char** argv)
{
    // No core dump, nor another process of the same user reading this one's
    // memory, while it holds passwords.
    prctl(PR_SET_DUMPABLE, 0);
    // The toolkit's own notes, such as a session without XDG_RUNTIME_DIR, are
    // no part of the command's report, which is one line of its own.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg)
            std::fprintf(stderr, "vaultwell-cli: %s\n", message.toLocal8Bit().constData());
    });
    if (argc == 2 && argv[1] == cli::clip::holder_argument)
        return cli::clip::serve_hold(argc, argv);
    // clip on X11 needs the toolkit's GUI application.
    const auto application = cli::clip::application(argc, argv);
    cli::clip::use_session_clipboard(
        {cli::clip::require_clipboard, cli::clip::hold, cli::clip::hold_in_background});
    return cli::run_program();
}
