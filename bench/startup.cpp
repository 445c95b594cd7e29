/*
 * Times program start-up and whole runs for the benchmarks, and reads their peak memory.
 * timeUntilWindowShown spawns the program and watches X for a window of a given title to be
 * mapped, then reads the peak memory and ends the program. timeToExit starts this benchmark again
 * in its measuring mode as a launcher and parses its output. measureRun is that mode: it forks,
 * execs the program and prints the wall time and the wait4 peak. A step that fails, or passes 20
 * s, gives an empty result.
 */
#include "startup.h"

#include "measures.h"

#include <QCoreApplication>
#include <QProcess>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

// posix_spawnp hands the child this process's environment.
extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGiveUp = std::chrono::seconds(20);
// The same 20 s as kGiveUp, in the milliseconds QProcess takes.
constexpr int kGiveUpMs = 20'000;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

pid_t spawn(const QString& program, const QStringList& arguments)
{
    // The texts stay in this vector, so the argv pointers into them stay valid until the spawn.
    // posix_spawnp looks the program up on PATH.
    std::vector<QByteArray> texts{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns -1 when the spawn fails.
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// Listens for windows mapped on the root window; null without an X display.
Connection watchRootWindow()
{
    // A null display name means the one named by DISPLAY.
    Connection connection(xcb_connect(nullptr, nullptr), xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return Connection(nullptr, xcb_disconnect);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Listening to the root's substructure brings map notifications for top-level windows. The
    // checked request makes the server handle the subscription before the program is spawned.
    xcb_request_check(connection.get(), xcb_change_window_attributes_checked(
                                            connection.get(), root, XCB_CW_EVENT_MASK, &mask));
    return connection;
}

QByteArray windowTitle(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), std::free);
    if (!reply)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// Waits until a window with the given title is mapped, so that a message box shown instead of
// the main window cannot pass for a start-up.
bool waitForMap(xcb_connection_t* connection, const QByteArray& title, Clock::time_point start)
{
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (Clock::now() - start < kGiveUp) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            // The 0x7f mask drops the bit that marks events sent by another client.
            // Override-redirect windows, such as menus and tooltips, do not count.
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                !map->override_redirect &&
                                windowTitle(connection, map->window) == title;
            // Every event is freed after use, whether or not it matched.
            std::free(event);
            if (mapped)
                return true;
        }
        if (xcb_connection_has_error(connection))
            return false;
        // The 100 ms poll timeout lets the loop recheck the deadline when no event comes.
        poll(&descriptor, 1, 100);
    }
    return false;
}

} // namespace

std::optional<ProcessRun> timeUntilWindowShown(const QString& program, const QString& title)
{
    const Connection connection = watchRootWindow();
    if (!connection)
        return std::nullopt;
    // The start time is taken before the spawn, so the time the spawn takes is counted.
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawn(program, {});
    if (pid < 0)
        return std::nullopt;
    const bool shown = waitForMap(connection.get(), title.toUtf8(), start);
    // The memory is read while the process still runs, before SIGTERM ends it.
    const ProcessRun run{millisecondsSince(start), peakResidentMiB(QString::number(pid))};
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // The run is measured even when no window showed, but it is then discarded.
    return shown ? std::optional(run) : std::nullopt;
}

// The peak a parent reads with wait4 would include the peak of the process the child was
// started from, since exec records the old memory's peak; so a small launcher, this program in
// its measuring mode, starts the program and reads the peak of its fresh child.
std::optional<ProcessRun> timeToExit(const QString& program, const QStringList& arguments)
{
    QProcess launcher;
    // The launcher's error output shows on this process's stderr, while its standard output is
    // kept for the two figures.
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher.start(QCoreApplication::applicationFilePath(),
                   QStringList{QString::fromLatin1(kMeasureMode), program} + arguments);
    if (!launcher.waitForFinished(kGiveUpMs) || launcher.exitStatus() != QProcess::NormalExit ||
        launcher.exitCode() != 0)
        return std::nullopt;
    // Expects measureRun's "milliseconds MiB" line.
    const QList<QByteArray> figures = launcher.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2)
        return std::nullopt;
    return ProcessRun{figures[0].toDouble(), figures[1].toDouble()};
}

int measureRun(char** argv)
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        // Exit status 127 if exec fails, which the parent reports as failure.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // Only a child that exits normally with status 0 gives figures.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return 1;
    // On Linux ru_maxrss counts kibibytes, so dividing by 1024 gives MiB.
    std::printf("%f %f\n", millisecondsSince(start), usage.ru_maxrss / 1024.0);
    return 0;
}

} // namespace bench
