#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

namespace support {

// A private PulseAudio server with one null sink as its default sink, for playing as a desktop
// plays and hearing what reached the server at the sink's monitor. Its socket, runtime folder and
// configuration live in a folder of its own, so it runs beside a desktop's server and as root.
// With PARL_TEST_SOUND_SERVER=pipewire it is PipeWire, served through its PulseAudio interface.
class PulseServer
{
public:
    // The sink's own format: what a recording of its monitor holds.
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;

    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Starts the server and waits until it answers; false, with the reason in error(), when it
    // did not.
    bool start();
    void stop();
    // Stops and continues the server's process, as a stalled server does.
    void pause();
    void resume();

    // Points this process's sound clients (SDL, libpulse) at the server.
    void becomeDefaultServer() const;
    // What PULSE_SERVER names the server by.
    QString address() const;
    QString error() const { return m_error; }

    // Records the sink's monitor from now on, until stopRecording(), which returns the samples
    // heard: kChannels interleaved, at kRate.
    bool startRecording();
    std::vector<std::int16_t> stopRecording();

    // The lines of the server's log that name an underrun: one at the end of every stream, and
    // with PulseAudio one at its start too. Any more are plays that ran dry.
    int underrunsLogged() const;

    // Plays a file with the server's own player; false when it failed.
    bool playWithPaplay(const QString& file) const;

private:
    static bool isPipeWire();
    void startPulseAudio();
    void startPipeWire();
    // Runs pactl on the server; whether it succeeded, with what it printed in output.
    bool pactl(const QStringList& arguments, QByteArray* output = nullptr) const;
    bool answers() const;
    void signalServer(int signal);
    QString path(const char* name) const;
    QStringList clientArguments() const;

    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_recorder;
    QString m_error;
};

} // namespace support
