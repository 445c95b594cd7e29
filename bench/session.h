#pragma once

#include "app/parlapp.h"
#include "platform/desktop.h"
#include "platform/lazydecoder.h"
#include "platform/lazysound.h"
#include "platform/qtprinter.h"
#include "platform/sdlsound.h"

#include <QString>
#include <chrono>
#include <memory>

namespace bench {

// Messages are printed and counted: a run that showed one went wrong and is not timed.
class PrintedMessages : public platform::Messages
{
public:
    int shown = 0;

    void show(const QString& text, Icon icon) override;
    bool askYesNo(const QString&) override { return false; }
};

// Where the benchmark's runs keep their journals: a folder of its own on the disk of the user's
// state folder, removed when the process ends.
QString stateFolder();

// Picks the first word of the form's open word list, as a rater's Enter does.
void pickFirstWord(rating::RateForm& form);

// Passes sounds to the real player and notes when the last one was played.
class TimedSound : public platform::Sound
{
public:
    explicit TimedSound(platform::Sound& player) : m_player(player) {}

    void play(const QByteArray& image) override
    {
        m_player.play(image);
        playedAt = std::chrono::steady_clock::now();
    }

    std::chrono::steady_clock::time_point playedAt;

private:
    platform::Sound& m_player;
};

// A one-frame recording leaves the player's queue the moment the device takes it, so the time
// until play returns, less the player's wait for the last buffers, is the start latency.
inline double playTailMs(int rate)
{
    return double(platform::tailWaitMs(platform::deviceBufferFrames(rate), rate));
}

// The whole program in this process, on the real player and windows, with the user's choices
// made in code: Browse picks the given folder, questions are answered No and windows open
// without blocking.
class Session
{
public:
    Session(const QString& wordListFile, const QString& folder, platform::Sound& player);
    ~Session();

    // Starts the program and browses to the folder; false when a step failed.
    bool open();
    // Runs the Rate command; the rating window, or null when it did not open.
    rating::RateForm* rate();
    // Presses Play on the current row; the time until the sound was played, in milliseconds.
    double clickPlay();
    // Picks the first word of the open word list, which moves on to the next row.
    void pickFirstWord();

    int messagesShown() const;
    app::MainWindow& mainWindow() { return m_parl->mainWindow(); }
    app::ParlApp& app() { return *m_parl; }

private:
    struct Edges;
    std::unique_ptr<Edges> m_edges;
    TimedSound m_sound;
    platform::QtPrinter m_printer;
    // Loaded from beside the program, as the program loads it.
    platform::LazyWaveDecoder m_decoder;
    std::unique_ptr<app::ParlApp> m_parl;
};

} // namespace bench
