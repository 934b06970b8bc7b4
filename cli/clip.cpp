#include "cli/clip.h"

#include "cli/command_table.h"
#include "cli/errors.h"
#include "storage/descriptor.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>
#include <xcb/xcb.h>

namespace cli::clip {

namespace {

using namespace std::chrono_literals;

// Clipboard managers that see this type offered with the value "secret" keep
// no history of the copy, as with the program's own copy buttons.
constexpr std::string_view secret_hint_type = "x-kde-passwordManagerHint";
constexpr std::string_view secret_hint = "secret";
constexpr std::array<std::string_view, 5> text_types{"text/plain;charset=utf-8", "text/plain", "UTF8_STRING",
                                                     "TEXT", "STRING"};

bool is_set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

std::string environment(const char* name)
{
    return is_set(name) ? std::getenv(name) : "";
}

QGuiApplication* gui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

bool x_display_answers()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// The write end of the pipe that the signal handler writes to: set before the
// handler is installed.
int signal_pipe = -1;

extern "C" void note_signal(int signal_number)
{
    const auto byte = static_cast<unsigned char>(signal_number);
    const int saved = errno;
    if (::write(signal_pipe, &byte, 1) < 0)
        errno = saved;
    errno = saved;
}

// SIGINT, SIGTERM and SIGHUP end the hold, through a pipe that the wait
// watches, for this object's life; a signal ignored when it began (as under
// nohup) stays ignored. A reader that closes its end early raises no SIGPIPE.
class Signals
{
public:
    Signals()
    {
        int ends[2] = {-1, -1};
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            throw Failure(std::string("cannot make a pipe: ") + std::strerror(errno));
        read_end_.reset(ends[0]);
        write_end_.reset(ends[1]);
        signal_pipe = ends[1];
        for (std::size_t i = 0; i < ending.size(); ++i) {
            sigaction(ending[i], nullptr, &saved_[i]);
            if (saved_[i].sa_handler == SIG_IGN)
                continue;
            struct sigaction action = {};
            action.sa_handler = note_signal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            sigaction(ending[i], &action, nullptr);
        }
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &saved_pipe_);
    }
    ~Signals()
    {
        for (std::size_t i = 0; i < ending.size(); ++i)
            sigaction(ending[i], &saved_[i], nullptr);
        sigaction(SIGPIPE, &saved_pipe_, nullptr);
        signal_pipe = -1;
    }
    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;

    int descriptor() const { return read_end_.get(); }
    // The signal that came, or 0.
    int received() const
    {
        unsigned char byte = 0;
        return ::read(read_end_.get(), &byte, 1) == 1 ? byte : 0;
    }

private:
    static constexpr std::array ending{SIGINT, SIGTERM, SIGHUP};
    storage::Descriptor read_end_;
    storage::Descriptor write_end_;
    std::array<struct sigaction, 3> saved_{};
    struct sigaction saved_pipe_ = {};
};

Outcome hold_on_x11(const std::string& value, std::chrono::milliseconds timeout, const Signals& interrupts,
                    const std::function<void()>& copied)
{
    QClipboard* board = QGuiApplication::clipboard();
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(value));
    data->setData(QString::fromUtf8(secret_hint_type), QByteArray(secret_hint.data(), secret_hint.size()));
    board->setMimeData(data, QClipboard::Clipboard);
    if (!board->ownsClipboard())
        throw Failure("the X server did not give the clipboard to this program");
    copied();

    Outcome outcome{Outcome::timed_out};
    QEventLoop loop;
    QTimer::singleShot(timeout, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    const auto watch = QObject::connect(board, &QClipboard::changed, &loop, [&](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !board->ownsClipboard()) {
            outcome = {Outcome::taken};
            loop.quit();
        }
    });
    QSocketNotifier notifier(interrupts.descriptor(), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        outcome = {Outcome::interrupted, interrupts.received()};
        loop.quit();
    });
    loop.exec();
    // The clear below is a change too.
    QObject::disconnect(watch);
    // Another program's copy that the X server has not yet reported to this
    // one can still be cleared here, in the moment between the two.
    if (outcome.kind != Outcome::taken && board->ownsClipboard())
        board->clear(QClipboard::Clipboard);
    return outcome;
}

// Runs the compositor's events that are queued, or else waits for more until
// they come or the deadline passes, or until descriptor (unless -1) can be
// read, and runs them; returns whether descriptor can be read. Throws Failure
// when the connection is lost.
bool pump(wl_display* display, std::chrono::steady_clock::time_point deadline, int descriptor = -1)
{
    const auto dispatch = [display] {
        const int count = wl_display_dispatch_pending(display);
        if (count < 0)
            throw Failure("lost the connection to the Wayland compositor");
        return count;
    };
    bool ran = false;
    while (wl_display_prepare_read(display) != 0)
        ran = dispatch() > 0 || ran;
    if (ran) {
        wl_display_cancel_read(display);
        return false;
    }
    wl_display_flush(display);
    const auto left = std::max(
        0ms, std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    std::array<pollfd, 2> watched{pollfd{wl_display_get_fd(display), POLLIN, 0},
                                  pollfd{descriptor, POLLIN, 0}};
    const int ready = poll(watched.data(), watched.size(), static_cast<int>(left.count()));
    if (ready > 0 && watched[0].revents != 0) {
        if (wl_display_read_events(display) < 0)
            throw Failure("lost the connection to the Wayland compositor");
    } else {
        wl_display_cancel_read(display);
    }
    dispatch();
    return ready > 0 && (watched[1].revents & POLLIN);
}

// Waits until the compositor has handled every request sent so far, for at
// most the limit: a compositor that hangs does not hang this program.
bool roundtrip(wl_display* display, std::chrono::milliseconds limit = 5s)
{
    bool done = false;
    wl_callback* callback = wl_display_sync(display);
    static const wl_callback_listener listener{
        [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback_add_listener(callback, &listener, &done);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    try {
        while (!done && std::chrono::steady_clock::now() < deadline)
            pump(display, deadline);
    } catch (...) {
        wl_callback_destroy(callback);
        throw;
    }
    wl_callback_destroy(callback);
    return done;
}

// A connection to the Wayland compositor with its first seat and its
// data-control manager, the clipboard of a client with no window.
class Wayland
{
public:
    Wayland() : display_(connect())
    {
        if (!display_)
            return;
        registry_ = wl_display_get_registry(display_);
        static const wl_registry_listener listener{&Wayland::global, &Wayland::global_remove};
        wl_registry_add_listener(registry_, &listener, this);
        try {
            answered_ = roundtrip(display_);
        } catch (const Failure&) {
            answered_ = false;
        }
    }
    ~Wayland()
    {
        if (manager_)
            zwlr_data_control_manager_v1_destroy(manager_);
        if (seat_)
            wl_seat_destroy(seat_);
        if (registry_)
            wl_registry_destroy(registry_);
        if (display_)
            wl_display_disconnect(display_);
    }
    Wayland(const Wayland&) = delete;
    Wayland& operator=(const Wayland&) = delete;

    bool ready() const { return answered_ && manager_ && seat_; }
    // Why the clipboard cannot be held here.
    std::string trouble() const
    {
        const std::string name = environment("WAYLAND_DISPLAY");
        if (!display_)
            return "cannot connect to the Wayland display " + name +
                   (is_set("XDG_RUNTIME_DIR") ? "" : " (XDG_RUNTIME_DIR is not set)");
        if (!answered_)
            return "the Wayland compositor of " + name + " does not answer";
        if (!manager_)
            return "the Wayland compositor of " + name +
                   " offers no clipboard to a program without a window (zwlr_data_control_manager_v1)";
        return "the Wayland compositor of " + name + " has no seat, so no clipboard";
    }

    wl_display* display() const { return display_; }
    wl_seat* seat() const { return seat_; }
    zwlr_data_control_manager_v1* manager() const { return manager_; }

private:
    // The library's own messages would be lines beside the one this program writes.
    static wl_display* connect()
    {
        wl_log_set_handler_client([](const char*, va_list) {});
        return wl_display_connect(nullptr);
    }
    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
    {
        auto* self = static_cast<Wayland*>(data);
        const std::string_view kind(interface);
        if (kind == wl_seat_interface.name && !self->seat_)
            self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        else if (kind == zwlr_data_control_manager_v1_interface.name && !self->manager_)
            self->manager_ = static_cast<zwlr_data_control_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    }
    static void global_remove(void*, wl_registry*, uint32_t) {}

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_data_control_manager_v1* manager_ = nullptr;
    bool answered_ = false;
};

// Writes bytes to a reader of the clipboard and closes the descriptor. A
// reader that reads nothing holds the wait up for at most a second.
void hand_over(int fd, std::string_view bytes)
{
    const storage::Descriptor owned(fd);
    const int descriptor = owned.get();
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + 1s;
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (written == 0 || errno != EAGAIN || left <= 0ms)
            break;
        pollfd out{descriptor, POLLOUT, 0};
        if (poll(&out, 1, static_cast<int>(left.count())) <= 0)
            break;
    }
}

// One copy on the compositor's clipboard: the source that offers the value
// and the device that names it the selection.
class Wayland_Copy
{
public:
    Wayland_Copy(Wayland& wayland, const std::string& value)
        : display_(wayland.display()), value_(value),
          source_(zwlr_data_control_manager_v1_create_data_source(wayland.manager())),
          device_(zwlr_data_control_manager_v1_get_data_device(wayland.manager(), wayland.seat()))
    {
        static const zwlr_data_control_source_v1_listener source_listener{&Wayland_Copy::send,
                                                                          &Wayland_Copy::cancelled};
        static const zwlr_data_control_device_v1_listener device_listener{
            &Wayland_Copy::data_offer, &Wayland_Copy::selection, &Wayland_Copy::finished,
            &Wayland_Copy::selection};
        zwlr_data_control_source_v1_add_listener(source_, &source_listener, this);
        zwlr_data_control_device_v1_add_listener(device_, &device_listener, this);
        for (std::string_view type : text_types)
            zwlr_data_control_source_v1_offer(source_, std::string(type).c_str());
        zwlr_data_control_source_v1_offer(source_, std::string(secret_hint_type).c_str());
        zwlr_data_control_device_v1_set_selection(device_, source_);
    }
    ~Wayland_Copy()
    {
        drop_offers();
        zwlr_data_control_source_v1_destroy(source_);
        zwlr_data_control_device_v1_destroy(device_);
        try {
            roundtrip(display_);
        } catch (const Failure&) {
        }
    }
    Wayland_Copy(const Wayland_Copy&) = delete;
    Wayland_Copy& operator=(const Wayland_Copy&) = delete;

    // Whether the value is no longer the selection, or the seat is gone.
    bool lost() const { return cancelled_ || finished_; }

    // Runs the compositor's events until the deadline, a signal or the loss
    // of the selection.
    Outcome wait(std::chrono::steady_clock::time_point deadline, const Signals& interrupts,
                 const std::function<void()>& copied)
    {
        if (!roundtrip(display_))
            throw Failure("the Wayland compositor does not answer");
        copied();
        while (!lost()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return {Outcome::timed_out};
            if (pump(display_, deadline, interrupts.descriptor()))
                return {Outcome::interrupted, interrupts.received()};
        }
        return {Outcome::taken};
    }

    // Clears the clipboard unless another program took it meanwhile.
    void clear()
    {
        if (!roundtrip(display_) || lost())
            return;
        zwlr_data_control_device_v1_set_selection(device_, nullptr);
        roundtrip(display_);
    }

private:
    void drop_offers()
    {
        for (auto* offer : offers_)
            zwlr_data_control_offer_v1_destroy(offer);
        offers_.clear();
    }

    static void send(void* data, zwlr_data_control_source_v1*, const char* type, int32_t descriptor)
    {
        const auto* self = static_cast<Wayland_Copy*>(data);
        const std::string_view wanted(type);
        if (wanted == secret_hint_type)
            hand_over(descriptor, secret_hint);
        else if (std::ranges::find(text_types, wanted) != text_types.end())
            hand_over(descriptor, self->value_);
        else
            storage::Descriptor{descriptor}.reset();
    }
    static void cancelled(void* data, zwlr_data_control_source_v1*)
    {
        static_cast<Wayland_Copy*>(data)->cancelled_ = true;
    }
    // Every selection, this one's included, comes as an offer that is never read.
    static void data_offer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
    {
        static_cast<Wayland_Copy*>(data)->offers_.push_back(offer);
    }
    static void selection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*)
    {
        static_cast<Wayland_Copy*>(data)->drop_offers();
    }
    static void finished(void* data, zwlr_data_control_device_v1*)
    {
        static_cast<Wayland_Copy*>(data)->finished_ = true;
    }

    wl_display* display_;
    const std::string& value_;
    zwlr_data_control_source_v1* source_;
    zwlr_data_control_device_v1* device_;
    std::vector<zwlr_data_control_offer_v1*> offers_;
    bool cancelled_ = false;
    bool finished_ = false;
};

Outcome hold_on_wayland(Wayland& wayland, const std::string& value, std::chrono::milliseconds timeout,
                        const Signals& interrupts, const std::function<void()>& copied)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Wayland_Copy copy(wayland, value);
    const Outcome outcome = copy.wait(deadline, interrupts, copied);
    if (outcome.kind != Outcome::taken)
        copy.clear();
    return outcome;
}

bool wayland_session()
{
    return is_set("WAYLAND_DISPLAY");
}

} // namespace

std::unique_ptr<QCoreApplication> application(int& argc, char** argv)
{
    const Command* command = named_command(argc, argv);
    return application(argc, argv, command && command->display);
}

std::unique_ptr<QCoreApplication> application(int& argc, char** argv, bool clip)
{
    if (clip && is_set("DISPLAY") && !(wayland_session() && Wayland().ready()) && x_display_answers()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        // A helper that lives for seconds is no part of the desktop's session.
        qunsetenv("SESSION_MANAGER");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

void require_clipboard()
{
    if (wayland_session()) {
        Wayland wayland;
        if (wayland.ready() || gui())
            return;
        throw Failure(wayland.trouble());
    }
    if (gui())
        return;
    if (is_set("DISPLAY"))
        throw Failure("cannot open the X display " + environment("DISPLAY"));
    throw Failure("no display: neither WAYLAND_DISPLAY nor DISPLAY is set, so there is no clipboard");
}

Outcome hold(const std::string& value, std::chrono::milliseconds timeout, const std::function<void()>& copied)
{
    require_clipboard();
    const Signals interrupts;
    if (wayland_session()) {
        Wayland wayland;
        if (wayland.ready())
            return hold_on_wayland(wayland, value, timeout, interrupts, copied);
        if (!gui())
            throw Failure(wayland.trouble());
    }
    return hold_on_x11(value, timeout, interrupts, copied);
}

namespace {

// The descriptor on which the holder gets its hold and answers.
constexpr int holder_descriptor = 3;
// What the holder answers once the clipboard holds the value; anything else
// is why it could not.
constexpr char holding = '+';
// How long clip waits for the holder's answer: a display that is slow to
// answer, not one that never does.
constexpr auto answer_limit = 20s;
// A slot's field is far smaller; this bounds what the holder reads.
constexpr std::size_t value_limit = std::size_t{64} << 20;

// Writes all of bytes to a socket; false when the reader is gone.
bool send_all(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Reads up to limit bytes until the end of the stream, or until the deadline
// when one is given; false when the deadline passed first.
bool read_all(int descriptor, std::string& out, std::size_t limit,
              std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt)
{
    std::array<char, 4096> buffer{};
    while (out.size() < limit) {
        if (deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            pollfd in{descriptor, POLLIN, 0};
            if (left <= 0ms)
                return false;
            const int ready = poll(&in, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                return false;
        }
        const ssize_t n = ::read(descriptor, buffer.data(), std::min(buffer.size(), limit - out.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return true;
}

// Overwritten before the memory is given back.
struct Wiped
{
    std::string text;
    ~Wiped() { std::fill(text.begin(), text.end(), '\0'); }
};

} // namespace

void hold_in_background(const std::string& value, std::chrono::milliseconds timeout)
{
    int ends[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw Failure(std::string("cannot make a socket pair: ") + std::strerror(errno));
    const storage::Descriptor ours(ends[0]);
    storage::Descriptor theirs(ends[1]);
    const storage::Descriptor null(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!null)
        throw Failure(std::string("cannot open /dev/null: ") + std::strerror(errno));
    // Everything the child needs is made before the fork: between fork and
    // exec it calls only what is safe there.
    static constexpr char program_name[] = "vaultwell-cli-clip";
    char* const arguments[] = {const_cast<char*>(program_name), const_cast<char*>(holder_argument.data()),
                               nullptr};
    struct sigaction by_default = {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    sigset_t none;
    sigemptyset(&none);

    const pid_t child = fork();
    if (child < 0)
        throw Failure(std::string("cannot start the process that holds the clipboard: ") +
                      std::strerror(errno));
    if (child == 0) {
        // A session of its own, away from the terminal: the shell does not
        // wait for it, and the terminal's signals and hang-up do not reach it.
        setsid();
        // Nor does it keep the caller's folder busy for the time it holds.
        if (chdir("/") != 0)
            _exit(127);
        for (int fd = 0; fd < 3; ++fd)
            dup2(null.get(), fd);
        if (theirs.get() == holder_descriptor)
            fcntl(holder_descriptor, F_SETFD, 0);
        else
            dup2(theirs.get(), holder_descriptor);
        // Nothing else of this process's stays open there: a reader of one of
        // its pipes would wait for the end of the hold.
        close_range(holder_descriptor + 1, ~0U, 0);
        // Signals ignored here (a script's job ignores SIGINT) still clear the
        // clipboard there.
        for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            sigaction(number, &by_default, nullptr);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv("/proc/self/exe", arguments);
        _exit(127);
    }
    theirs.reset();

    // The value goes through the socket, never through the arguments or the
    // environment, which other processes can read.
    const std::string header = std::to_string(timeout.count()) + "\n";
    const bool sent = send_all(ours.get(), header) && send_all(ours.get(), value);
    ::shutdown(ours.get(), SHUT_WR);
    Wiped answer;
    const bool answered =
        sent && read_all(ours.get(), answer.text, 4096, std::chrono::steady_clock::now() + answer_limit);
    if (answered && answer.text.starts_with(holding))
        return;
    // Whatever it is doing, it does not hold the value as asked: it ends and
    // clears what it may hold.
    ::kill(child, SIGTERM);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!answered)
        throw Failure("the process that holds the clipboard did not answer within " +
                      std::to_string(answer_limit.count()) + " seconds");
    if (answer.text.empty())
        throw Failure("the process that holds the clipboard ended before it held the value");
    throw Failure(answer.text);
}

int serve_hold(int& argc, char** argv)
{
    const storage::Descriptor channel(holder_descriptor);
    fcntl(channel.get(), F_SETFD, FD_CLOEXEC);
    Wiped given;
    read_all(channel.get(), given.text, value_limit);
    const auto line_end = given.text.find('\n');
    if (line_end == std::string::npos)
        return 1;
    long long milliseconds = 0;
    for (std::size_t i = 0; i < line_end; ++i) {
        if (given.text[i] < '0' || given.text[i] > '9' || milliseconds > 3'600'000)
            return 1;
        milliseconds = milliseconds * 10 + (given.text[i] - '0');
    }
    Wiped value;
    value.text = given.text.substr(line_end + 1);
    std::fill(given.text.begin(), given.text.end(), '\0');

    Outcome outcome{Outcome::timed_out};
    try {
        const auto app = application(argc, argv, true);
        outcome = hold(value.text, std::chrono::milliseconds(milliseconds), [&] {
            send_all(channel.get(), std::string_view(&holding, 1));
            ::shutdown(channel.get(), SHUT_WR);
        });
    } catch (const std::exception& e) {
        send_all(channel.get(), e.what());
        return 1;
    }
    if (outcome.kind == Outcome::interrupted && outcome.signal_number != 0) {
        std::fill(value.text.begin(), value.text.end(), '\0');
        std::signal(outcome.signal_number, SIG_DFL);
        std::raise(outcome.signal_number);
    }
    return 0;
}

} // namespace cli::clip
