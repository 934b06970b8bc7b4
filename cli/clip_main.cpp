// vaultwell-cli-clip: vaultwell-cli with the session's clipboard, which
// vaultwell-cli runs in its own place for the commands that need it.
#include "cli/clip.h"
#include "cli/run.h"

#include <sys/prctl.h>

int main(int argc, char** argv)
{
    // No core dump, nor another process of the same user reading this one's
    // memory, while it holds passwords.
    prctl(PR_SET_DUMPABLE, 0);
    // clip on X11 needs the toolkit's GUI application.
    const auto application = cli::clip::application(argc, argv);
    cli::clip::use_session_clipboard({cli::clip::require_clipboard, cli::clip::hold});
    return cli::run_program();
}
