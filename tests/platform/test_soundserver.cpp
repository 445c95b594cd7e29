// Plays through the real player to a private PulseAudio server and checks what reached the
// server, recorded at its sink's monitor: every sound whole, without gaps, on time; a server
// missing at one play or stalled in the middle of one never silences or freezes the program.

#include "platform/sdlsound.h"
#include "support/pulseserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

using Samples = std::vector<std::int16_t>;
using support::PulseServer;

constexpr int kRate = PulseServer::kRate;
constexpr int kChannels = PulseServer::kChannels;
constexpr std::size_t kFramesPerMs = kRate / 1000;
// Below this a frame counts as quiet when looking for where a sound starts and ends: the
// resamplers ring around the file's own silence.
constexpr int kQuiet = 8;

// 200 plays of the sample words (50 under the sanitizers) and 20 of the long recordings, 10 of
// each format. On this project's shared build machines a stall longer than 170 ms came now and
// then, each leaving a gap of 50 or 100 ms and an underrun in the server's log: once in 8 long
// recordings and once in 200 words while the device buffered that much.
#ifdef PARL_SANITIZE
constexpr int kSampleRounds = 1;
#else
constexpr int kSampleRounds = 4;
#endif
constexpr int kLongPlays = 10;

std::size_t frameCount(const Samples& samples)
{
    return samples.size() / kChannels;
}

bool isQuiet(const Samples& samples, std::size_t frame)
{
    for (int c = 0; c < kChannels; ++c)
        if (std::abs(samples[frame * kChannels + c]) > kQuiet)
            return false;
    return true;
}

bool isDigitalSilence(const Samples& samples, std::size_t frame)
{
    for (int c = 0; c < kChannels; ++c)
        if (samples[frame * kChannels + c] != 0)
            return false;
    return true;
}

std::size_t firstSounding(const Samples& samples, std::size_t from, std::size_t to)
{
    to = std::min(to, frameCount(samples));
    while (from < to && isQuiet(samples, from))
        ++from;
    return from;
}

// The frame after the last sounding one in [from, to), or from.
std::size_t endOfSounding(const Samples& samples, std::size_t from, std::size_t to)
{
    to = std::min(to, frameCount(samples));
    while (to > from && isQuiet(samples, to - 1))
        --to;
    return to;
}

// The lower correlation of the channels of heard, from frame offset on, with expected.
double correlation(const Samples& heard, std::size_t offset, const Samples& expected,
                   std::size_t from, std::size_t to)
{
    double lowest = 1;
    for (int c = 0; c < kChannels; ++c) {
        double sxy = 0, sxx = 0, syy = 0, sx = 0, sy = 0;
        for (std::size_t f = from; f < to; ++f) {
            const double x = expected[f * kChannels + c];
            const double y = heard[(f + offset) * kChannels + c];
            sx += x;
            sy += y;
            sxy += x * y;
            sxx += x * x;
            syy += y * y;
        }
        const double n = double(to - from);
        const double covariance = sxy - sx * sy / n;
        const double spread = std::sqrt((sxx - sx * sx / n) * (syy - sy * sy / n));
        lowest = std::min(lowest, spread > 0 ? covariance / spread : 0.0);
    }
    return lowest;
}

// What the monitor heard of one play.
struct Heard
{
    bool found = false;
    double correlation = 0;
    // Runs of more than a millisecond of digital silence where the file sounds.
    int gaps = 0;
    double longestGapMs = 0;
    double durationErrorMs = 0;
    // The frame after the sound in the recording.
    std::size_t end = 0;
};

std::ostream& operator<<(std::ostream& out, const Heard& heard)
{
    return out << "found " << heard.found << ", correlation " << heard.correlation << ", gaps "
               << heard.gaps << " (longest " << heard.longestGapMs << " ms), duration off by "
               << heard.durationErrorMs << " ms";
}

// The frame where the quiet after the sound that sounds at frame `from` begins.
std::size_t endOfSoundAt(const Samples& recording, std::size_t from)
{
    const std::size_t quietFrames = 20 * kFramesPerMs;
    std::size_t quiet = 0;
    for (; from < frameCount(recording) && quiet < quietFrames; ++from)
        quiet = isQuiet(recording, from) ? quiet + 1 : 0;
    return from;
}

// Finds the next play of expected (at the monitor's rate and channels) in the recording from
// frame `from` on: its start is where the recording starts to sound, refined by correlation.
Heard findPlay(const Samples& recording, std::size_t from, const Samples& expected)
{
    Heard heard;
    const std::size_t expectedFrames = frameCount(expected);
    const std::size_t soundFrom = firstSounding(expected, 0, expectedFrames);
    const std::size_t soundTo = endOfSounding(expected, soundFrom, expectedFrames);
    const std::size_t start = firstSounding(recording, from, frameCount(recording));
    if (soundTo <= soundFrom || start < soundFrom)
        return heard;
    // The resamplers may move the first sounding frame by a little: align by correlation.
    const std::size_t window = std::min(soundTo, soundFrom + 200 * kFramesPerMs);
    const std::size_t reach = 2 * kFramesPerMs;
    double best = -1;
    std::size_t offset = 0;
    for (std::size_t candidate = start - soundFrom - std::min(reach, start - soundFrom);
         candidate <= start - soundFrom + reach; ++candidate) {
        if (candidate + expectedFrames > frameCount(recording))
            break;
        const double c = correlation(recording, candidate, expected, soundFrom, window);
        if (c > best) {
            best = c;
            offset = candidate;
        }
    }
    if (best < 0)
        return heard;
    heard.found = true;
    heard.correlation = correlation(recording, offset, expected, soundFrom, soundTo);
    std::size_t run = 0;
    for (std::size_t f = soundFrom; f <= soundTo; ++f) {
        if (f < soundTo && isDigitalSilence(recording, f + offset)) {
            ++run;
            continue;
        }
        if (run > kFramesPerMs && !std::all_of(expected.begin() + long((f - run) * kChannels),
                                               expected.begin() + long(f * kChannels),
                                               [](std::int16_t s) { return s == 0; })) {
            ++heard.gaps;
            heard.longestGapMs = std::max(heard.longestGapMs, double(run) / kFramesPerMs);
        }
        run = 0;
    }
    const std::size_t heardEnd = endOfSounding(recording, start, offset + expectedFrames);
    heard.durationErrorMs = (double(heardEnd - start) - double(soundTo - soundFrom)) / kFramesPerMs;
    // A gap pushes the rest of the play later: the next play is looked for after all of it.
    heard.end = endOfSoundAt(recording, offset + expectedFrames);
    return heard;
}

// The first sound like expected in a recording where sounds quite unlike it may come first. Part
// of expected counts as like it, and fails the checks of a whole play.
Heard findPlayAfterOthers(const Samples& recording, const Samples& expected)
{
    Heard heard;
    for (std::size_t from = 0; from < frameCount(recording) && heard.correlation < 0.3;) {
        heard = findPlay(recording, from, expected);
        from = endOfSoundAt(recording, firstSounding(recording, from, frameCount(recording)));
    }
    return heard;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes samples (interleaved, full scale 1.0) as a sound file; its image, empty when it failed.
QByteArray writeRecording(const QString& path, int rate, int channels, int format,
                          const std::vector<float>& samples)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (file == nullptr)
        return {};
    const auto frames = static_cast<sf_count_t>(samples.size()) / channels;
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    if (sf_close(file) != 0 || !written)
        return {};
    return readFile(path);
}

// Whether some 20 ms of the recording are mostly a tone of frequency.
bool holdsTone(const Samples& recording, double frequency)
{
    constexpr double kPi = 3.14159265358979323846;
    const std::size_t window = 20 * kFramesPerMs;
    const double coefficient = 2 * std::cos(2 * kPi * frequency / kRate);
    for (std::size_t from = 0; from + window <= frameCount(recording); from += window / 2) {
        double previous = 0, beforeThat = 0, energy = 0;
        for (std::size_t f = from; f < from + window; ++f) {
            const double x = recording[f * kChannels];
            const double next = x + coefficient * previous - beforeThat;
            beforeThat = previous;
            previous = next;
            energy += x * x;
        }
        const double power =
            previous * previous + beforeThat * beforeThat - coefficient * previous * beforeThat;
        // A pure tone puts all of its energy in its own frequency: power = energy * window / 2.
        if (energy > window * 100.0 && power > 0.5 * energy * window / 2)
            return true;
    }
    return false;
}

// A tone of frequency at 22,050 Hz: a sound unlike anything else a test plays.
QByteArray toneRecording(const QString& path, double frequency, double seconds)
{
    constexpr double kPi = 3.14159265358979323846;
    const auto frames = static_cast<sf_count_t>(seconds * 22050);
    std::vector<float> samples;
    for (sf_count_t n = 0; n < frames; ++n)
        samples.push_back(float(0.3 * std::sin(2 * kPi * frequency * double(n) / 22050)));
    return writeRecording(path, 22050, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, samples);
}

// What the sink should hear of a recording: its samples at the sink's rate and channels.
Samples atTheSink(const QByteArray& image)
{
    const std::optional<platform::DecodedSound> decoded = platform::decodeWave(image);
    if (!decoded)
        return {};
    const auto converted = platform::convertSound(*decoded, kRate, kChannels);
    return converted ? converted->samples : Samples();
}

// A voice-like sound without a moment of silence: a gliding fundamental with its harmonics up
// to 4 kHz, its loudness swaying; the channels differ so that a swap shows.
QByteArray longRecording(const QString& path, int rate, int channels, int format, double seconds)
{
    constexpr double kPi = 3.14159265358979323846;
    const auto frames = static_cast<sf_count_t>(seconds * rate);
    std::vector<float> samples;
    std::vector<double> phase(static_cast<std::size_t>(channels), 0.0);
    for (sf_count_t n = 0; n < frames; ++n) {
        const double t = double(n) / rate;
        for (int c = 0; c < channels; ++c) {
            const double f0 = (c == 0 ? 120 : 180) + 60 * std::sin(2 * kPi * 0.4 * t);
            phase[std::size_t(c)] += 2 * kPi * f0 / rate;
            double value = 0;
            for (int k = 1; k * f0 < 4000; ++k)
                value += std::sin(k * phase[std::size_t(c)] + k) / k;
            samples.push_back(float(0.15 * (0.65 + 0.35 * std::sin(2 * kPi * 3 * t)) * value));
        }
    }
    return writeRecording(path, rate, channels, format, samples);
}

// The longest time the event loop went without handling a timer.
class EventLoopWatch
{
public:
    EventLoopWatch()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer,
                         [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_timer.start(10);
    }
    qint64 longestPauseMs() const { return std::max(m_longest, m_clock.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

class SoundServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("SDL_AUDIODRIVER", "pulseaudio");
        m_server.becomeDefaultServer();
    }

    void startServer() { ASSERT_TRUE(m_server.start()) << m_server.error().toStdString(); }

    // Plays every image in order through one player while the monitor records, and checks each
    // play at the monitor.
    void expectEachHeardWhole(const std::vector<QByteArray>& images)
    {
        ASSERT_TRUE(m_server.startRecording());
        {
            platform::SdlSound player;
            for (const QByteArray& image : images)
                player.play(image);
        }
        const Samples recording = m_server.stopRecording();
        const int underruns = m_server.underrunsLogged();
        SCOPED_TRACE(testing::Message() << "the server logged " << underruns << " underruns for "
                                        << images.size() << " plays");
        std::size_t at = 0;
        double lowestCorrelation = 1;
        double worstDurationMs = 0;
        for (std::size_t n = 0; n < images.size(); ++n) {
            const Heard heard = findPlay(recording, at, atTheSink(images[n]));
            EXPECT_TRUE(heard.found && heard.gaps == 0 && heard.correlation > 0.999 &&
                        std::abs(heard.durationErrorMs) <= 5)
                << "play " << n << ": " << heard;
            if (!heard.found)
                break;
            lowestCorrelation = std::min(lowestCorrelation, heard.correlation);
            worstDurationMs = std::max(worstDurationMs, std::abs(heard.durationErrorMs));
            at = heard.end;
        }
        std::printf("%zu plays: lowest correlation %.6f, duration off by %.2f ms at most, "
                    "%d underruns logged\n",
                    images.size(), lowestCorrelation, worstDurationMs, underruns);
    }

    QTemporaryDir m_dir;
    PulseServer m_server;
};

std::vector<QByteArray> sampleRecordings()
{
    const QDir sample(QStringLiteral(PARL_SAMPLE_FOLDER));
    std::vector<QByteArray> images;
    for (const QString& name : sample.entryList({QStringLiteral("*.wav")}, QDir::Files))
        images.push_back(readFile(sample.filePath(name)));
    return images;
}

TEST_F(SoundServerTest, PlaysEverySampleRecordingWholeWithoutGaps)
{
    startServer();
    const std::vector<QByteArray> sample = sampleRecordings();
    ASSERT_EQ(sample.size(), 50u);
    std::vector<QByteArray> plays;
    for (int round = 0; round < kSampleRounds; ++round)
        plays.insert(plays.end(), sample.begin(), sample.end());
    expectEachHeardWhole(plays);
}

TEST_F(SoundServerTest, PlaysLongRecordingsWholeWithoutGaps)
{
    startServer();
    const QByteArray mono = longRecording(m_dir.filePath(QStringLiteral("mono.wav")), 22050, 1,
                                          SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5);
    const QByteArray stereo = longRecording(m_dir.filePath(QStringLiteral("stereo.wav")), 48000, 2,
                                            SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 5);
    ASSERT_FALSE(mono.isEmpty());
    ASSERT_FALSE(stereo.isEmpty());
    std::vector<QByteArray> plays;
    for (int n = 0; n < kLongPlays; ++n) {
        plays.push_back(mono);
        plays.push_back(stereo);
    }
    expectEachHeardWhole(plays);
}

TEST_F(SoundServerTest, SoundsOnceTheServerIsBackWhenItWasMissingAtTheFirstPlay)
{
    // SDL chooses its driver itself, as on a desktop, and falls back when the server is missing.
    qunsetenv("SDL_AUDIODRIVER");
    const QByteArray word = sampleRecordings().front();
    platform::SdlSound player;
    QElapsedTimer clock;
    clock.start();
    player.play(word);
    EXPECT_LT(clock.elapsed(), 1000);

    startServer();
    ASSERT_TRUE(m_server.startRecording());
    player.play(word);
    const Heard heard = findPlay(m_server.stopRecording(), 0, atTheSink(word));
    EXPECT_TRUE(heard.found && heard.correlation > 0.999) << heard;
}

TEST_F(SoundServerTest, AStalledServerNeverFreezesThePlayAndTheNextPlaySounds)
{
    startServer();
    const QByteArray long5s = longRecording(m_dir.filePath(QStringLiteral("long.wav")), 22050, 1,
                                            SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5);
    const QByteArray word = sampleRecordings().front();
    const QByteArray tone = toneRecording(m_dir.filePath(QStringLiteral("tone.wav")), 5000, 0.5);
    ASSERT_FALSE(tone.isEmpty());
    platform::SdlSound player;
    ASSERT_TRUE(m_server.startRecording());
    {
        EventLoopWatch watch;
        QTimer::singleShot(200, [this] { m_server.pause(); });
        QElapsedTimer clock;
        clock.start();
        player.play(long5s);
        EXPECT_LT(clock.elapsed(), 5000 + 3000);
        EXPECT_LT(watch.longestPauseMs(), 250);
        // The next play while the server is still stopped ends just as soon.
        clock.restart();
        player.play(tone);
        EXPECT_LT(clock.elapsed(), 500 + 3000);
        EXPECT_LT(watch.longestPauseMs(), 250);
    }
    m_server.resume();
    player.play(word);
    // Before the word come the start of the stalled sound and what the server still held of it;
    // nothing of the play that gave up while the server was stopped may sound.
    const Samples recording = m_server.stopRecording();
    const Heard heard = findPlayAfterOthers(recording, atTheSink(word));
    EXPECT_TRUE(heard.found && heard.gaps == 0 && heard.correlation > 0.999) << heard;
    EXPECT_FALSE(holdsTone(recording, 5000));
}

} // namespace
