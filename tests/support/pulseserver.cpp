#include "pulseserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <csignal>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace support {

namespace {

constexpr int kStartMs = 10'000;
constexpr int kStopMs = 5000;
constexpr char kSink[] = "parl_test";
constexpr int kRecordingPieceMs = 100;

// The client side: never start a server of its own when ours is not there.
constexpr char kClientConfig[] = "autospawn = no\n";

bool waitUntil(int timeoutMs, const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

PulseServer::PulseServer() = default;

PulseServer::~PulseServer()
{
    stopRecording();
    stop();
}

QString PulseServer::path(const char* name) const
{
    return m_dir.filePath(QString::fromLatin1(name));
}

QString PulseServer::address() const
{
    return QStringLiteral("unix:") + path("native");
}

QStringList PulseServer::clientArguments() const
{
    return {QStringLiteral("--server=") + address()};
}

bool PulseServer::start()
{
    QFile config(path("client.conf"));
    if (!m_dir.isValid() || !config.open(QIODevice::WriteOnly) ||
        config.write(kClientConfig) != qint64(sizeof kClientConfig - 1) || !config.flush()) {
        m_error = QStringLiteral("cannot write the client configuration");
        return false;
    }
    config.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Run as root, the server wants a runtime and state folder of its own, not the user's.
    for (const char* name : {"XDG_RUNTIME_DIR", "HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                             "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
        environment.insert(QString::fromLatin1(name), m_dir.path());
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.setStandardOutputFile(path("server.log"));
    // A group of its own, so that stopping the server stops every process it is made of.
    m_server.setChildProcessModifier([] { ::setpgid(0, 0); });
    if (isPipeWire())
        startPipeWire();
    else
        startPulseAudio();
    if (!m_server.waitForStarted() || !waitUntil(kStartMs, [this] {
            return m_server.state() == QProcess::Running && answers();
        })) {
        m_error = QStringLiteral("the sound server did not start; see ") + path("server.log");
        stop();
        return false;
    }
    return true;
}

bool PulseServer::isPipeWire()
{
    return qgetenv("PARL_TEST_SOUND_SERVER") == "pipewire";
}

void PulseServer::startPulseAudio()
{
    // A null sink that never rewinds: a rewound sink cannot take back what its monitor already
    // recorded, so the monitor would lose the start of every stream that begins on an idle sink.
    m_server.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                    QStringLiteral("--system=false"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--use-pid-file=false"), QStringLiteral("--log-target=stderr"),
                    // At debug level the log names every underrun of a stream.
                    QStringLiteral("--log-level=debug"),
                    QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") +
                        path("native"),
                    QStringLiteral("--load=module-null-sink norewinds=1 format=s16le rate=%1 "
                                   "channels=%2 sink_name=%3")
                        .arg(kRate)
                        .arg(kChannels)
                        .arg(QLatin1String(kSink))});
}

// PipeWire as a desktop runs it: the server, its session manager, which links streams to sinks,
// and its PulseAudio interface, on a message bus of their own. The null sink is made through that
// interface once it answers.
void PulseServer::startPipeWire()
{
    m_server.start(QStringLiteral("dbus-run-session"),
                   {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("pipewire & sleep 0.5; wireplumber & "
                                   // Its debug level names every underrun of a stream.
                                   "PIPEWIRE_DEBUG=mod.protocol-pulse:4 pipewire-pulse & wait")});
    if (!m_server.waitForStarted() ||
        !waitUntil(kStartMs, [this] { return pactl({QStringLiteral("info")}); }))
        return;
    const QStringList sink = {QStringLiteral("load-module"),
                              QStringLiteral("module-null-sink"),
                              QStringLiteral("sink_name=%1").arg(QLatin1String(kSink)),
                              QStringLiteral("format=s16le"),
                              QStringLiteral("rate=%1").arg(kRate),
                              QStringLiteral("channels=%1").arg(kChannels)};
    if (pactl(sink))
        pactl({QStringLiteral("set-default-sink"), QLatin1String(kSink)});
}

bool PulseServer::pactl(const QStringList& arguments, QByteArray* output) const
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), clientArguments() + arguments);
    const bool succeeded = pactl.waitForFinished(2000) &&
                           pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
    if (output != nullptr)
        *output = pactl.readAllStandardOutput();
    return succeeded;
}

bool PulseServer::answers() const
{
    QByteArray info;
    return pactl({QStringLiteral("info")}, &info) &&
           info.contains(QByteArray("Default Sink: ") + kSink);
}

void PulseServer::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    const auto group = static_cast<pid_t>(m_server.processId());
    // Every process of the server, not only the first, has ended before its folder is removed.
    const auto groupEnded = [group] { return ::kill(-group, 0) != 0; };
    resume();
    ::kill(-group, SIGTERM);
    if (!m_server.waitForFinished(kStopMs) || !waitUntil(kStopMs, groupEnded)) {
        ::kill(-group, SIGKILL);
        m_server.waitForFinished();
        waitUntil(kStopMs, groupEnded);
    }
}

void PulseServer::pause()
{
    signalServer(SIGSTOP);
}

void PulseServer::resume()
{
    signalServer(SIGCONT);
}

void PulseServer::signalServer(int signal)
{
    if (m_server.processId() > 0)
        ::kill(-static_cast<pid_t>(m_server.processId()), signal);
}

void PulseServer::becomeDefaultServer() const
{
    qputenv("PULSE_SERVER", address().toUtf8());
    qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(path("client.conf")));
}

bool PulseServer::startRecording()
{
    QFile::remove(path("monitor.raw"));
    m_recorder.setStandardOutputFile(path("monitor.raw"));
    m_recorder.setStandardErrorFile(path("recorder.log"));
    m_recorder.start(QStringLiteral("parec"),
                     clientArguments()
                         << QStringLiteral("--raw") << QStringLiteral("--format=s16le")
                         << QStringLiteral("--rate=%1").arg(kRate)
                         << QStringLiteral("--channels=%1").arg(kChannels)
                         // Pieces of a known size, waited for when recording stops, so that
                         // all the monitor heard is in the file, not in a buffer that stopping
                         // loses. Much smaller ones make PipeWire run its graph in short cycles,
                         // which it missed more often here.
                         << QStringLiteral("--latency-msec=%1").arg(kRecordingPieceMs)
                         << QStringLiteral("--device=%1.monitor").arg(QLatin1String(kSink)));
    // Recording has begun once the monitor delivers its first silence.
    return m_recorder.waitForStarted() && waitUntil(kStartMs, [this] {
               return m_recorder.state() == QProcess::Running &&
                      QFile(path("monitor.raw")).size() > 0;
           });
}

std::vector<std::int16_t> PulseServer::stopRecording()
{
    if (m_recorder.state() == QProcess::NotRunning)
        return {};
    QThread::msleep(5 * kRecordingPieceMs);
    m_recorder.terminate();
    m_recorder.waitForFinished(5000);
    QFile file(path("monitor.raw"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes.size()) /
                                      sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(std::int16_t));
    return samples;
}

int PulseServer::underrunsLogged() const
{
    QFile log(path("server.log"));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    while (!log.atEnd())
        count += log.readLine().contains("underrun");
    return count;
}

bool PulseServer::playWithPaplay(const QString& file) const
{
    QProcess paplay;
    paplay.start(QStringLiteral("paplay"), clientArguments() << file);
    return paplay.waitForFinished(30'000) && paplay.exitStatus() == QProcess::NormalExit &&
           paplay.exitCode() == 0;
}

} // namespace support
