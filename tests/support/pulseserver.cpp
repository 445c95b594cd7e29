#include "pulseserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <csignal>
#include <cstring>
#include <functional>

namespace support {

namespace {

constexpr int kStartMs = 10'000;
constexpr char kSink[] = "parl_test";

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
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.path());
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.path());
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.setStandardOutputFile(path("server.log"));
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
    if (!m_server.waitForStarted() || !waitUntil(kStartMs, [this] {
            return m_server.state() == QProcess::Running && answers();
        })) {
        m_error = QStringLiteral("the sound server did not start; see ") + path("server.log");
        stop();
        return false;
    }
    return true;
}

bool PulseServer::answers() const
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), clientArguments() << QStringLiteral("info"));
    return pactl.waitForFinished(2000) && pactl.exitStatus() == QProcess::NormalExit &&
           pactl.exitCode() == 0 &&
           pactl.readAllStandardOutput().contains(QByteArray("Default Sink: ") + kSink);
}

void PulseServer::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    resume();
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

void PulseServer::pause()
{
    ::kill(static_cast<pid_t>(m_server.processId()), SIGSTOP);
}

void PulseServer::resume()
{
    if (m_server.processId() > 0)
        ::kill(static_cast<pid_t>(m_server.processId()), SIGCONT);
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
