#pragma once

// Hooked into a program's application object: after its first window's first
// paint, reports either the processor time so far (VAULTWELL_PROBE=startup) or, after a
// session, the peak resident memory (VAULTWELL_PROBE=session), then ends the
// process at once so that tearing down is not measured.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace probe {

// Processor time of this thread so far, in nanoseconds, as the scheduler
// counts it: exact, where the process times are sampled at clock ticks.
inline long long thread_cpu_ns()
{
    std::FILE* stat = std::fopen("/proc/thread-self/schedstat", "r");
    if (!stat)
        return -1;
    long long ns = -1;
    if (std::fscanf(stat, "%lld", &ns) != 1)
        ns = -1;
    std::fclose(stat);
    return ns;
}

// VmHWM: the most this process has had resident, in KiB.
inline long peak_resident_kib()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kib = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return kib;
}

// With VAULTWELL_PROBE_MAPPINGS=FILE, the process's mappings (/proc/self/smaps)
// are copied to FILE at the first call, for the breakdown of its memory: a
// session calls it at its peak, before the report's call at its end.
inline void keep_mappings()
{
    static bool kept = false;
    const char* to = std::getenv("VAULTWELL_PROBE_MAPPINGS");
    if (!to || kept)
        return;
    kept = true;
    std::FILE* from = std::fopen("/proc/self/smaps", "r");
    std::FILE* copy = std::fopen(to, "w");
    char block[4096];
    std::size_t got = 0;
    while (from && copy && (got = std::fread(block, 1, sizeof block, from)) > 0)
        std::fwrite(block, 1, got, copy);
    if (from)
        std::fclose(from);
    if (copy)
        std::fclose(copy);
}

[[noreturn]] inline void report(const char* what, long long value)
{
    std::printf("%s %lld\n", what, value);
    std::fflush(stdout);
    _exit(0);
}

using Done = std::function<void()>;
using Session = void (*)(Done done);

class First_Paint : public QObject
{
public:
    explicit First_Paint(Session session) : session_(session) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            QCoreApplication::instance()->removeEventFilter(this);
            // Queued, so that it runs once the whole window is painted.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [session = session_] {
                    const char* mode = std::getenv("VAULTWELL_PROBE");
                    if (mode && std::strcmp(mode, "session") == 0)
                        session([] {
                            keep_mappings();
                            report("peak_kib", peak_resident_kib());
                        });
                    else
                        report("cpu_ns", thread_cpu_ns());
                },
                Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    Session session_;
};

inline void install(Session session)
{
    QCoreApplication::instance()->installEventFilter(new First_Paint(session));
}

} // namespace probe
