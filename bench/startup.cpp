#include "startup.h"

#include "measures.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGiveUp = std::chrono::seconds(20);

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

pid_t spawn(const QString& program, const QStringList& arguments)
{
    std::vector<QByteArray> texts{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// Listens for windows mapped on the root window; null without an X display.
Connection watchRootWindow()
{
    Connection connection(xcb_connect(nullptr, nullptr), xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return Connection(nullptr, xcb_disconnect);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(connection.get(), xcb_change_window_attributes_checked(
                                            connection.get(), root, XCB_CW_EVENT_MASK, &mask));
    return connection;
}

bool waitForMap(xcb_connection_t* connection, Clock::time_point start)
{
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (Clock::now() - start < kGiveUp) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped =
                (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
            std::free(event);
            if (mapped)
                return true;
        }
        if (xcb_connection_has_error(connection))
            return false;
        poll(&descriptor, 1, 100);
    }
    return false;
}

} // namespace

std::optional<ProcessRun> timeUntilWindowShown(const QString& program)
{
    const Connection connection = watchRootWindow();
    if (!connection)
        return std::nullopt;
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawn(program, {});
    if (pid < 0)
        return std::nullopt;
    const bool shown = waitForMap(connection.get(), start);
    const ProcessRun run{millisecondsSince(start), peakResidentMiB(QString::number(pid))};
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return shown ? std::optional(run) : std::nullopt;
}

std::optional<ProcessRun> timeToExit(const QString& program, const QStringList& arguments)
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawn(program, arguments);
    if (pid < 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return ProcessRun{millisecondsSince(start), usage.ru_maxrss / 1024.0};
}

} // namespace bench
