/*
 * Measures how long after Play the first sample of a tone reaches a private PulseAudio server,
 * beside paplay playing the same file. MonitorWatch runs parec on the server's monitor in its own
 * thread and estimates when the first nonzero sample arrived. millisecondsToFirstSample pauses,
 * arms the watch, runs one play and waits for it to be heard. soundServerRow starts the server,
 * writes the tone and starts the watch. It then points SDL at the server through ServerPlayer,
 * plays once untimed, and alternates the program's player with paplay 21 times, reporting medians.
 * A failed step anywhere gives an empty result.
 */
#include "soundserver.h"

#include "platform/sdlsound.h"
#include "recordings.h"
#include "support/pulseserver.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
using support::PulseServer;

constexpr int kRuns = 21;
constexpr double kToneSeconds = 0.3;
// A rater's pause between plays, in which the server goes idle.
constexpr auto kPause = std::chrono::milliseconds(400);
// firstSample gives up after this long, and the run then fails.
constexpr auto kHearingWait = std::chrono::seconds(3);

// Tells when the first sample of the next sound reached the server's monitor. The monitor is read
// in small pieces on a thread of its own; a sample reached the monitor as long before its piece
// came as the samples after it last.
class MonitorWatch
{
public:
    // Blocks until the reader thread has reported whether parec started, so isReading always has a
    // value to return.
    explicit MonitorWatch(QString address) : m_address(std::move(address))
    {
        m_reader = std::thread([this] { read(); });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_reading.has_value(); });
    }

    ~MonitorWatch()
    {
        // The reader checks this flag at least every 50 ms, so the join waits no longer than about
        // that once parec is running.
        m_stopping = true;
        m_reader.join();
    }

    bool isReading()
    {
        const std::lock_guard lock(m_mutex);
        // Set by the constructor's wait, so the dereference always has a value.
        return *m_reading;
    }

    // Forgets what was heard so far: the next sound heard counts.
    void listen()
    {
        const std::lock_guard lock(m_mutex);
        // The reader notes a sample only while listening and only while nothing has been heard
        // yet, so the first sound after this call is the one kept.
        m_heard.reset();
        m_listening = true;
    }

    std::optional<Clock::time_point> firstSample()
    {
        std::unique_lock lock(m_mutex);
        // Returns when a sample was heard or after 3 s. Clearing m_listening then stops later
        // sound from being noted until the next listen.
        m_changed.wait_for(lock, kHearingWait, [this] { return m_heard.has_value(); });
        m_listening = false;
        return m_heard;
    }

private:
    void read()
    {
        QProcess parec;
        // Raw signed 16-bit little-endian samples at the server's channel count and rate, read
        // from the monitor of the sink parl_test with a small latency.
        parec.start(QStringLiteral("parec"),
                    {QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                     QStringLiteral("--channels=%1").arg(PulseServer::kChannels),
                     QStringLiteral("--rate=%1").arg(PulseServer::kRate),
                     QStringLiteral("--latency-msec=2"),
                     QStringLiteral("--device=parl_test.monitor"),
                     QStringLiteral("--server=") + m_address});
        {
            const std::lock_guard lock(m_mutex);
            // Set whether or not parec started; the notify wakes the waiting constructor in either
            // case.
            m_reading = parec.waitForStarted();
            m_changed.notify_all();
        }
        QByteArray pending;
        while (!m_stopping && parec.state() == QProcess::Running) {
            // The timeout brings the loop back to m_stopping even when no data comes.
            if (!parec.waitForReadyRead(50))
                continue;
            // Taken before readAll, as the arrival time of the whole piece.
            const Clock::time_point came = Clock::now();
            pending += parec.readAll();
            // Only whole frames are passed on, and the rest waits for the next piece. With 4-byte
            // frames, for example, 10 pending bytes pass 8 and keep 2.
            const qsizetype whole = pending.size() - pending.size() % kFrameBytes;
            noteFirstSample(pending.left(whole), came);
            pending.remove(0, whole);
        }
        // Stops parec, which otherwise records until it is ended.
        parec.kill();
        parec.waitForFinished();
    }

    void noteFirstSample(const QByteArray& frames, Clock::time_point came)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_listening || m_heard)
            return;
        const auto* samples = reinterpret_cast<const std::int16_t*>(frames.constData());
        const qsizetype count = frames.size() / qsizetype(sizeof(std::int16_t));
        const auto* first =
            std::find_if(samples, samples + count, [](std::int16_t s) { return s != 0; });
        if (first == samples + count)
            return;
        // Every frame from the first nonzero sample to the end of the piece lasted 1/kRate s, so
        // that sample came that long before the piece. At 44100 Hz, for example, 441 frames put it
        // 10 ms earlier.
        const auto framesFromIt = (samples + count - first) / PulseServer::kChannels;
        m_heard = came - std::chrono::microseconds(framesFromIt * 1'000'000 / PulseServer::kRate);
        m_changed.notify_all();
    }

    static constexpr qsizetype kFrameBytes = PulseServer::kChannels * sizeof(std::int16_t);

    QString m_address;
    std::thread m_reader;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<bool> m_reading;
    bool m_listening = false;
    std::optional<Clock::time_point> m_heard;
};

// The milliseconds from start until the first sample of what play sounds reached the monitor.
std::optional<double> millisecondsToFirstSample(MonitorWatch& monitor,
                                                const std::function<void()>& play)
{
    // The pause lets the server go idle, as between a rater's plays, and processEvents then clears
    // pending Qt events before the clock starts.
    std::this_thread::sleep_for(kPause);
    QCoreApplication::processEvents();
    monitor.listen();
    // listen comes before the clock starts, so the sound cannot arrive unwatched.
    const Clock::time_point start = Clock::now();
    play();
    const std::optional<Clock::time_point> heard = monitor.firstSample();
    if (!heard)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(*heard - start).count();
}

// The player of this run, on the private server, restoring the audio settings of the other rows
// when it goes.
class ServerPlayer
{
public:
    // Keeps the old values, then selects the pulseaudio driver and this server before SdlSound is
    // built inside the optional, so that the player opens on them.
    explicit ServerPlayer(const PulseServer& server)
        : m_driver(qgetenv("SDL_AUDIODRIVER")), m_pulseServer(qgetenv("PULSE_SERVER"))
    {
        qputenv("SDL_AUDIODRIVER", "pulseaudio");
        server.becomeDefaultServer();
        m_player.emplace();
    }
    ~ServerPlayer()
    {
        // The player goes before the variables are restored, so it closes on the settings it was
        // opened with.
        m_player.reset();
        qputenv("SDL_AUDIODRIVER", m_driver);
        // qgetenv gives an empty value both when a variable is unset and when it is empty; both
        // cases end unset.
        if (m_pulseServer.isEmpty())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", m_pulseServer);
    }
    platform::SdlSound& player() { return *m_player; }

private:
    QByteArray m_driver;
    QByteArray m_pulseServer;
    std::optional<platform::SdlSound> m_player;
};

} // namespace

std::optional<Row> soundServerRow()
{
    PulseServer server;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.wav"));
    const QByteArray image = toneImage(kToneSeconds);
    QFile tone(file);
    // flush makes the whole file reach the disk before paplay reads it.
    if (!server.start() || !dir.isValid() || !tone.open(QIODevice::WriteOnly) ||
        tone.write(image) != image.size() || !tone.flush())
        return std::nullopt;
    MonitorWatch monitor(server.address());
    if (!monitor.isReading())
        return std::nullopt;
    ServerPlayer parl(server);
    // The audio subsystem starts at the first Play, as in the program.
    parl.player().play(image);
    Samples parlMs, paplayMs;
    for (int run = 0; run < kRuns; ++run) {
        const std::optional<double> ours =
            millisecondsToFirstSample(monitor, [&] { parl.player().play(image); });
        bool played = false;
        const std::optional<double> theirs =
            millisecondsToFirstSample(monitor, [&] { played = server.playWithPaplay(file); });
        if (!ours || !theirs || !played)
            return std::nullopt;
        parlMs.push_back(*ours);
        paplayMs.push_back(*theirs);
    }
    return Row{QStringLiteral("Play to first sample at the server"),
               median(parlMs),
               QStringLiteral("paplay of the same file, to its first sample"),
               median(paplayMs),
               QStringLiteral("ms"),
               Row::Compare::Difference,
               40};
}

} // namespace bench
