/*
 * Tests the platform sound player and its helpers: SdlSound plays WAVE bytes on an SDL audio
 * driver chosen by environment variables. With the "disk" driver each opened device writes its
 * samples to a file, which output() reads back as 16-bit samples and holdsInOrder compares with
 * what was played; "dummy" plays without keeping output. Sounds are made by libsndfile in many
 * encodings and containers. Further tests check decodeWave and decodeWaveOnOriginalScale, the
 * module-loading LazyWaveDecoder and LazySound, AudioThread's posted tasks and deadline, and
 * convertSound's resampling and remixing.
 */
#include "platform/audiothread.h"
#include "platform/lazydecoder.h"
#include "platform/lazysound.h"
#include "platform/sdlsound.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <sndfile.h>
#include <string>
#include <thread>
#include <type_traits>

namespace {

using platform::deviceBufferFrames;
using platform::SdlSound;
using Samples = std::vector<std::int16_t>;

constexpr double kPi = 3.14159265358979323846;

// Two tones that start away from zero, so the first frame stands out from the device's silence;
// the channels differ, so a swap or a wrong interleave shows.
Samples testSignal(int rate, int channels, int frames)
{
    Samples samples;
    for (int n = 0; n < frames; ++n) {
        // Frame n at time n / rate: channel 0 starts at 12000 * cos(0) = 12000 and channel 1 at
        // 3000 - 0 = 3000, interleaved; only a count of 2 adds the second sample, any other gives
        // one sample per frame.
        const double t = double(n) / rate;
        samples.push_back(
            static_cast<std::int16_t>(std::lrint(12000 * std::cos(2 * kPi * 440 * t))));
        if (channels == 2)
            samples.push_back(
                static_cast<std::int16_t>(std::lrint(3000 - 6000 * std::sin(2 * kPi * 660 * t))));
    }
    return samples;
}

double seconds(const Samples& samples, int rate, int channels)
{
    // E.g. 88200 stereo samples at 44100 Hz last 88200 / 2 / 44100 = 1.0 s.
    return double(samples.size()) / channels / rate;
}

// How far a lossy encoding may move a sample: at least absolute, or magnitude / divisor.
struct Tolerance
{
    int absolute = 0;
    int divisor = 0;
    int allowed(int expected) const
    {
        // E.g. {16, 16} allows max(16, 12000 / 16) = 750 around 12000, while {256, 0} always
        // allows 256; the default {} allows no change at all, and allowed(0) doubles as the
        // silence threshold.
        return divisor == 0 ? absolute : std::max(absolute, std::abs(expected) / divisor);
    }
};

// The output holds each sound of played, in order, each once and whole, with nothing but silence
// before, between and after them.
::testing::AssertionResult holdsInOrder(const Samples& output, const std::vector<Samples>& played,
                                        Tolerance tolerance)
{
    // One cursor walks the output: silence is skipped before each sound, the sound must follow
    // sample by sample within tolerance, and after the last sound only silence may remain.
    std::size_t at = 0;
    const auto skipSilence = [&] {
        while (at < output.size() && std::abs(output[at]) <= tolerance.allowed(0))
            ++at;
    };
    for (std::size_t sound = 0; sound < played.size(); ++sound) {
        skipSilence();
        const Samples& expected = played[sound];
        // at never passes output.size(), so this unsigned difference cannot wrap.
        if (output.size() - at < expected.size())
            return ::testing::AssertionFailure()
                   << "sound " << sound << " is cut: " << output.size() - at << " of "
                   << expected.size() << " samples after position " << at;
        for (std::size_t i = 0; i < expected.size(); ++i, ++at) {
            // The int16 operands are promoted to int, so the difference cannot overflow.
            if (std::abs(output[at] - expected[i]) > tolerance.allowed(expected[i]))
                return ::testing::AssertionFailure()
                       << "sound " << sound << ", sample " << i << ": played " << output[at]
                       << ", expected " << expected[i];
        }
    }
    skipSilence();
    if (at != output.size())
        return ::testing::AssertionFailure()
               << "sound after the last one, at " << at << ": " << output[at];
    return ::testing::AssertionSuccess();
}

class SdlSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Every test starts on the disk driver writing out.raw in its own temporary folder; tests
        // that need another set it before their first play.
        useDriver("disk");
        sendOutputTo(QStringLiteral("out.raw"));
    }

    // Read when the audio subsystem starts, that is at the first play of an SdlSound.
    static void useDriver(const char* name) { qputenv("SDL_AUDIODRIVER", name); }

    // Read each time a device is opened.
    void sendOutputTo(const QString& name)
    {
        // The path is inside m_dir, so outputs vanish with the fixture and never clash between
        // tests.
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_dir.filePath(name)));
    }

    // The samples the disk driver was handed, empty when no device wrote the file.
    Samples output(const QString& name = QStringLiteral("out.raw")) const
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        // An odd trailing byte, if any, is dropped by the integer division.
        Samples samples(static_cast<std::size_t>(bytes.size()) / sizeof(std::int16_t));
        std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(std::int16_t));
        return samples;
    }

    // Writes samples to made.wav through libsndfile and returns the file's bytes; each call
    // overwrites the same file, and an open failure adds a test failure and returns empty bytes.
    template <typename Sample>
    QByteArray waveImage(int format, int rate, int channels, const std::vector<Sample>& samples)
    {
        const QString path = m_dir.filePath(QStringLiteral("made.wav"));
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
        if (file == nullptr) {
            ADD_FAILURE() << "cannot write the sound: " << sf_strerror(nullptr);
            return {};
        }
        // Floating-point files then hold 16-bit samples at full scale 1.0.
        sf_command(file, SFC_SET_SCALE_INT_FLOAT_WRITE, nullptr, SF_TRUE);
        // samples holds interleaved frames, so a frame is channels samples.
        const auto frames = static_cast<sf_count_t>(samples.size()) / channels;
        // The element type picks the libsndfile write call: float, int or, for anything else,
        // short.
        if constexpr (std::is_same_v<Sample, float>)
            EXPECT_EQ(sf_writef_float(file, samples.data(), frames), frames);
        else if constexpr (std::is_same_v<Sample, int>)
            EXPECT_EQ(sf_writef_int(file, samples.data(), frames), frames);
        else
            EXPECT_EQ(sf_writef_short(file, samples.data(), frames), frames);
        EXPECT_EQ(sf_close(file), 0);
        QFile made(path);
        EXPECT_TRUE(made.open(QIODevice::ReadOnly));
        return made.readAll();
    }

    QByteArray pcm16(int rate, int channels, const Samples& samples)
    {
        return waveImage(SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, channels, samples);
    }

    QTemporaryDir m_dir;
};

// Adaptive encodings fill their last block with stale samples, so their sounds are whole blocks.
struct Encoding
{
    // The ADPCM rows give frames as whole multiples of a block count, per the comment above.
    const char* name;
    int format;
    int rate;
    int channels;
    int frames;
    Tolerance tolerance;
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const Encoding& encoding, std::ostream* out)
{
    *out << encoding.name;
}

class SdlSoundEncodingTest : public SdlSoundTest, public ::testing::WithParamInterface<Encoding>
{
};

// The chunk a file of this format starts with, so a row cannot quietly test another container.
QByteArray containerId(int format)
{
    // RF64 rows start with "RF64"; otherwise a big-endian flag gives "RIFX" and anything else
    // "RIFF", e.g. SF_FORMAT_WAV | SF_ENDIAN_BIG yields "RIFX".
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RF64)
        return QByteArrayLiteral("RF64");
    return (format & SF_FORMAT_ENDMASK) == SF_ENDIAN_BIG ? QByteArrayLiteral("RIFX")
                                                         : QByteArrayLiteral("RIFF");
}

TEST_P(SdlSoundEncodingTest, PlaysEverySampleToTheEndBeforeReturning)
{
    const Encoding& encoding = GetParam();
    const Samples signal = testSignal(encoding.rate, encoding.channels, encoding.frames);
    const QByteArray image = waveImage(encoding.format, encoding.rate, encoding.channels, signal);
    ASSERT_TRUE(image.startsWith(containerId(encoding.format)));

    QElapsedTimer clock;
    {
        SdlSound sound;
        clock.start();
        sound.play(image);
        // play must block for about the sound's length: at least 90% of it, e.g. 900 ms for the
        // one-second row.
        EXPECT_GE(clock.elapsed(), 0.9 * 1000 * seconds(signal, encoding.rate, encoding.channels));
    }
    // The output is read only after the player's scope has ended.
    EXPECT_TRUE(holdsInOrder(output(), {signal}, encoding.tolerance));
}

// Tolerances follow the encoding: exact for PCM and float, a fixed 256 for unsigned 8-bit, max(16,
// magnitude / 16) for the two companded laws, and fixed margins for the two ADPCMs.
INSTANTIATE_TEST_SUITE_P(
    Encodings, SdlSoundEncodingTest,
    ::testing::Values(
        Encoding{"Pcm16Mono22050", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 3300, {}},
        // Handed to the device in several parts: none may be lost, doubled or late.
        Encoding{
            "Pcm16StereoOneSecond44100", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 44100, {}},
        Encoding{
            "Pcm24StereoExtensible44100", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 44100, 2, 6600, {}},
        Encoding{"Pcm32Stereo48000", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 48000, 2, 7200, {}},
        Encoding{"Unsigned8Mono11025", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1, 1650, {256, 0}},
        Encoding{
            "FloatStereoExtensible48000", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 48000, 2, 7200, {}},
        Encoding{"DoubleMono16000", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 16000, 1, 2400, {}},
        Encoding{"ALawMono8000", SF_FORMAT_WAV | SF_FORMAT_ALAW, 8000, 1, 1200, {16, 16}},
        Encoding{"MuLawStereo8000", SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 2, 1200, {16, 16}},
        Encoding{"ImaAdpcmMono22050",
                 SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM,
                 22050,
                 1,
                 3 * 1017,
                 {2500, 0}},
        // Field recorders write RF64 even for files far below its 4 GiB reason.
        Encoding{"Rf64Pcm16Mono48000", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 48000, 1, 4800, {}},
        Encoding{"Rf64Pcm24Stereo96000", SF_FORMAT_RF64 | SF_FORMAT_PCM_24, 96000, 2, 9600, {}},
        Encoding{"Rf64FloatMono44100", SF_FORMAT_RF64 | SF_FORMAT_FLOAT, 44100, 1, 4410, {}},
        Encoding{"RifxPcm16Stereo22050",
                 SF_FORMAT_WAV | SF_ENDIAN_BIG | SF_FORMAT_PCM_16,
                 22050,
                 2,
                 2205,
                 {}},
        Encoding{"RifxPcm24Mono44100",
                 SF_FORMAT_WAV | SF_ENDIAN_BIG | SF_FORMAT_PCM_24,
                 44100,
                 1,
                 4410,
                 {}},
        Encoding{"MsAdpcmStereo22050",
                 SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM,
                 22050,
                 2,
                 2 * 2036,
                 {200, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlSoundTest, ReturnsAtOnceWithoutSoundForBytesThatAreNotAWaveSound)
{
    const Samples signal = testSignal(22050, 1, 22050);
    const QByteArray wave = pcm16(22050, 1, signal);
    const QByteArray aiff = waveImage(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050, 1, signal);
    const struct
    {
        const char* name;
        QByteArray image;
    } cases[] = {
        {"empty", {}},
        {"text", QByteArrayLiteral("17_07_ball\r\nnot a recording\r\n")},
        {"zeros", QByteArray(4096, '\0')},
        {"header without its data", wave.left(44)},
        {"data chunk missing", wave.left(36)},
        {"a sound, but not WAVE", aiff},
    };
    // One player serves every bad image, so an earlier rejection must not spoil the next.
    SdlSound sound;
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        QElapsedTimer clock;
        clock.start();
        sound.play(bad.image);
        // 200 ms is far below the one-second sound a real play would take.
        EXPECT_LT(clock.elapsed(), 200);
    }
    // No device was opened, so the disk driver wrote no file.
    EXPECT_TRUE(output().empty());
}

TEST_F(SdlSoundTest, ReturnsAtOnceWhenNoAudioDeviceCanBeUsed)
{
    const QByteArray image = pcm16(22050, 1, testSignal(22050, 1, 22050));
    const struct
    {
        // Neither driver can play: one name is unknown, and the disk driver's file lies in a
        // folder that does not exist.
        const char* driver;
        QString output;
    } cases[] = {
        {"no-such-driver", QStringLiteral("out.raw")},
        {"disk", QStringLiteral("missing-folder/out.raw")},
    };
    for (const auto& unusable : cases) {
        SCOPED_TRACE(unusable.driver);
        useDriver(unusable.driver);
        sendOutputTo(unusable.output);
        SdlSound sound;
        QElapsedTimer clock;
        clock.start();
        // Two plays within 500 ms together, so a second play after a failure also returns at once.
        sound.play(image);
        sound.play(image);
        EXPECT_LT(clock.elapsed(), 500);
    }
}

TEST_F(SdlSoundTest, PlaysOnADeviceThatKeepsNoOutput)
{
    useDriver("dummy");
    const Samples signal = testSignal(22050, 1, 4410);
    SdlSound sound;
    QElapsedTimer clock;
    clock.start();
    sound.play(pcm16(22050, 1, signal));
    // 4410 frames at 22050 Hz last 200 ms; the dummy driver must still take about that long.
    EXPECT_GE(clock.elapsed(), 180);
}

// The last device takes two buffers' time to close after its sound; a rater who presses Play
// again at once must not wait for that.
TEST_F(SdlSoundTest, APlayRightAfterTheLastWaitsNotForItsDeviceToClose)
{
    useDriver("dummy");
    const QByteArray word = pcm16(22050, 1, testSignal(22050, 1, 2205));
    SdlSound sound;
    // The first play is not timed, so starting the audio subsystem does not count.
    sound.play(word); // starts the audio subsystem
    const auto timedPlay = [&] {
        QElapsedTimer clock;
        clock.start();
        sound.play(word);
        return clock.elapsed();
    };
    // Two device buffers' time in milliseconds at 22050 Hz.
    const int closeMs = static_cast<int>(2 * 1000 * deviceBufferFrames(22050) / 22050);
    // The pause lets the previous device close before the first timed play; the second follows at
    // once and must take under 150 ms more than the first.
    std::this_thread::sleep_for(std::chrono::milliseconds(closeMs + 200));
    const qint64 afterAPause = timedPlay();
    const qint64 atOnce = timedPlay();
    EXPECT_LT(atOnce, afterAPause + 150) << "a Play after a pause took " << afterAPause << " ms";
}

// Each sound gets a device of its own, and the disk driver a file of its own per device.
TEST_F(SdlSoundTest, PlaysSoundsOneAfterTheOtherEachWhole)
{
    // The second sound is the first negated, so a repeat or leftover of the first would show as a
    // mismatch.
    Samples inverted = testSignal(22050, 2, 1100);
    for (std::int16_t& sample : inverted)
        sample = static_cast<std::int16_t>(-sample);
    const struct
    {
        int rate;
        int channels;
        Samples signal;
    } sounds[] = {{22050, 2, testSignal(22050, 2, 2205)},
                  {22050, 2, inverted},
                  {16000, 1, testSignal(16000, 1, 1600)},
                  {44100, 2, testSignal(44100, 2, 4410)}};
    {
        SdlSound sound;
        for (std::size_t n = 0; n < std::size(sounds); ++n) {
            // The output file is switched before each play so each device writes a file of its
            // own.
            sendOutputTo(QStringLiteral("out%1.raw").arg(n));
            sound.play(pcm16(sounds[n].rate, sounds[n].channels, sounds[n].signal));
        }
    }
    for (std::size_t n = 0; n < std::size(sounds); ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(
            holdsInOrder(output(QStringLiteral("out%1.raw").arg(n)), {sounds[n].signal}, {}));
    }
}

TEST_F(SdlSoundTest, KeepsHandlingEventsWhilePlaying)
{
    int ticks = 0;
    QTimer timer;
    // The timer itself is the connection's context, so the lambda runs on this thread's event
    // loop.
    QObject::connect(&timer, &QTimer::timeout, &timer, [&ticks] { ++ticks; });
    timer.start(10);
    SdlSound sound;
    sound.play(pcm16(22050, 1, testSignal(22050, 1, 6615)));
    // The sound lasts 6615 / 22050 = 300 ms; ten ticks of 10 ms can arrive only if events are
    // handled while play blocks.
    EXPECT_GE(ticks, 10);
}

TEST_F(SdlSoundTest, LeavesTerminationSignalsToTheProgram)
{
    const auto handlerOf = [](int signal) {
        struct sigaction action
        {
        };
        // A null new action makes sigaction only report the current one.
        EXPECT_EQ(sigaction(signal, nullptr, &action), 0);
        return action.sa_handler;
    };
    const auto interruptBefore = handlerOf(SIGINT);
    const auto terminateBefore = handlerOf(SIGTERM);
    SdlSound sound;
    sound.play(pcm16(22050, 1, testSignal(22050, 1, 1100)));
    EXPECT_EQ(handlerOf(SIGINT), interruptBefore);
    EXPECT_EQ(handlerOf(SIGTERM), terminateBefore);
}

TEST_F(SdlSoundTest, DecodesFloatingPointAtFullScaleAndClampsBeyondIt)
{
    const std::vector<float> stored = {0.5f, -0.25f, 1.5f, -2.0f,
                                       std::numeric_limits<float>::quiet_NaN()};
    // 0.5 and -0.25 scale by 32768, 1.5 and -2.0 clamp to the 16-bit ends, and NaN becomes 0.
    const Samples expected = {16384, -8192, 32767, -32768, 0};
    for (const int format : {SF_FORMAT_WAV | SF_FORMAT_FLOAT, SF_FORMAT_WAVEX | SF_FORMAT_DOUBLE}) {
        SCOPED_TRACE(format);
        const auto sound = platform::decodeWave(waveImage(format, 8000, 1, stored));
        ASSERT_TRUE(sound.has_value());
        EXPECT_EQ(sound->samples, expected);
    }
}

TEST_F(SdlSoundTest, DecodesForTheCheckWhatThePlayerPlaysWithItsFormat)
{
    const struct
    {
        int format;
        const char* encoding;
        // Unless a row says otherwise, it is stereo and its loudest samples must reach full scale.
        int channels = 2;
        bool reachesFullScale = true;
    } cases[] = {
        {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "PCM 8-bit"},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "PCM 16-bit"},
        {SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, "PCM 24-bit"},
        {SF_FORMAT_RF64 | SF_FORMAT_PCM_32, "PCM 32-bit"},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "IEEE float 32-bit"},
        {SF_FORMAT_WAV | SF_FORMAT_DOUBLE, "IEEE float 64-bit"},
        {SF_FORMAT_WAV | SF_FORMAT_ALAW, "A-law"},
        {SF_FORMAT_WAV | SF_ENDIAN_BIG | SF_FORMAT_ULAW, "mu-law"},
        {SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, "IMA ADPCM"},
        {SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, "MS ADPCM"},
        // Named by libsndfile; it codes one channel only and adapts too slowly to reach the
        // 16-bit extremes, so its clipping goes unseen.
        {SF_FORMAT_WAV | SF_FORMAT_G721_32, "32kbs G721 ADPCM", 1, false},
    };
    // The loudest codes at the start, so a clipped run can be seen in every encoding.
    std::vector<int> loudest(2040, 0);
    // The first 24 samples alternate in runs of four between the largest and smallest int (n % 8 <
    // 4); the rest are silence, e.g. 1020 stereo frames.
    for (std::size_t n = 0; n < 24; ++n)
        loudest[n] = n % 8 < 4 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        const QByteArray image = waveImage(c.format, 11025, c.channels, loudest);
        const auto wave = platform::decodeWaveOnOriginalScale(image);
        const auto played = platform::decodeWave(image);
        ASSERT_TRUE(wave.has_value());
        ASSERT_TRUE(played.has_value());
        EXPECT_EQ(wave->format.rate, 11025);
        EXPECT_EQ(wave->format.channels, c.channels);
        EXPECT_EQ(wave->format.encoding, QString::fromLatin1(c.encoding));
        // The peak is the sample of largest magnitude, compared against the format's full scale.
        const float peak =
            std::abs(*std::max_element(wave->samples.begin(), wave->samples.end(),
                                       [](float a, float b) { return std::abs(a) < std::abs(b); }));
        EXPECT_EQ(peak >= wave->format.fullScale, c.reachesFullScale) << peak;
        // The player's 16 bits are these samples, rounded one way or the other.
        ASSERT_EQ(wave->samples.size(), played->samples.size());
        for (std::size_t n = 0; n < played->samples.size(); ++n) {
            // E.g. an original-scale 1.0 gives 32768, clamped to 32767, and the player's sample
            // must be within 1 of it.
            const float scaled = std::clamp(wave->samples[n] * 32768.0f, -32768.0f, 32767.0f);
            ASSERT_NEAR(played->samples[n], scaled, 1.0) << "sample " << n;
        }
    }
}

TEST_F(SdlSoundTest, DecodesForTheCheckOnlyWhatThePlayerWouldPlay)
{
    const Samples signal = testSignal(22050, 1, 2205);
    const QByteArray wave = pcm16(22050, 1, signal);
    // The same kinds of bad image the player rejects: empty, zeros, a header without data and an
    // AIFF file.
    for (const QByteArray& image : {QByteArray(), QByteArray(4096, '\0'), wave.left(44),
                                    waveImage(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050, 1, signal)})
        EXPECT_FALSE(platform::decodeWaveOnOriginalScale(image).has_value());
}

TEST_F(SdlSoundTest, DecodesThroughThePlayerModuleAndNotWithoutIt)
{
    const QByteArray image =
        waveImage(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8000, 1, std::vector<float>{0.5f, -1.5f, 0.25f});
    // PARL_SOUND_MODULE is the module path given to the build; decoding through it keeps the
    // original scale, so -1.5 comes back unclamped.
    const platform::LazyWaveDecoder fromModule{QStringLiteral(PARL_SOUND_MODULE)};
    const auto wave = fromModule.decode(image);
    ASSERT_TRUE(wave.has_value());
    EXPECT_EQ(wave->samples, (std::vector<float>{0.5f, -1.5f, 0.25f}));
    // A path in the empty temporary folder names no module, so decoding yields nothing.
    const platform::LazyWaveDecoder missing{m_dir.filePath(QStringLiteral("libnothing.so"))};
    EXPECT_FALSE(missing.decode(image).has_value());
}

// The test signal at rate, mixed the way a device of toChannels hears it.
Samples mixedSignal(int rate, int fromChannels, int toChannels, int frames)
{
    // The ideal result is generated at the target rate, then mixed down or up by averaging each
    // frame's channels.
    const Samples signal = testSignal(rate, fromChannels, frames);
    if (fromChannels == toChannels)
        return signal;
    Samples mixed;
    for (std::size_t at = 0; at < signal.size(); at += fromChannels) {
        int sum = 0;
        for (int channel = 0; channel < fromChannels; ++channel)
            sum += signal[at + channel];
        // E.g. stereo 12000 and 3000 become 7500 on each output channel; integer division
        // truncates toward zero.
        mixed.insert(mixed.end(), toChannels, static_cast<std::int16_t>(sum / fromChannels));
    }
    return mixed;
}

TEST_F(SdlSoundTest, PlaysThroughThePlayerModuleLoadedBeforeOrOnTheFirstPlay)
{
    const Samples signal = testSignal(22050, 1, 2205);
    for (const bool preloaded : {false, true}) {
        SCOPED_TRACE(preloaded ? "preloaded" : "loaded by the first play");
        const QString name = preloaded ? QStringLiteral("preloaded") : QStringLiteral("on-play");
        {
            platform::LazySound sound(QStringLiteral(PARL_SOUND_MODULE));
            // preload loads the module before any play; without it the first play must load it.
            if (preloaded)
                sound.preload();
            for (const char* play : {"-1.raw", "-2.raw"}) {
                // Each play writes a file of its own, checked once the player is destroyed.
                sendOutputTo(name + QLatin1String(play));
                sound.play(pcm16(22050, 1, signal));
            }
        }
        for (const char* play : {"-1.raw", "-2.raw"})
            EXPECT_TRUE(holdsInOrder(output(name + QLatin1String(play)), {signal}, {}));
    }
}

TEST_F(SdlSoundTest, StaysSilentWhenThePlayerModuleIsMissing)
{
    const QByteArray image = pcm16(22050, 1, testSignal(22050, 1, 22050));
    QElapsedTimer clock;
    clock.start();
    {
        // The module path names nothing, so preload and both plays must fail quietly.
        platform::LazySound sound(m_dir.filePath(QStringLiteral("libnothing.so")));
        sound.preload();
        sound.play(image);
        sound.play(image);
    }
    // Two one-second sounds would take about 2 s if they played.
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_TRUE(output().empty());
}

TEST(AudioThread, RunsTasksOneAfterTheOtherAndFinishesThem)
{
    std::vector<int> ran;
    platform::AudioThread worker;
    // Each post returns a flag that turns true once its task has run.
    const auto first = worker.post([&ran] { ran.push_back(1); });
    worker.post([&ran] { ran.push_back(2); });
    const auto last = worker.post([&ran] { ran.push_back(3); });
    // finish waits up to the deadline and reports whether every task ended.
    EXPECT_TRUE(worker.finish(std::chrono::steady_clock::now() + std::chrono::seconds(5)));
    EXPECT_TRUE(*first);
    EXPECT_TRUE(*last);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(AudioThread, StopsWaitingForAStuckTaskAtTheDeadline)
{
    // The task holds its own copy of release, so the flag lives as long as the task, even after
    // the worker is gone.
    auto release = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<const std::atomic<bool>> stuck;
    QElapsedTimer clock;
    {
        platform::AudioThread worker;
        stuck = worker.post([release] {
            while (!*release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        clock.start();
        // The task spins until released, so finish must give up at 100 ms and report false.
        EXPECT_FALSE(
            worker.finish(std::chrono::steady_clock::now() + std::chrono::milliseconds(100)));
    }
    // Destroying the worker must not wait for its stuck task either.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(*stuck);
    // The worker left behind ends once its task returns.
    *release = true;
    // Polls for up to 200 × 5 ms = 1 s for the task to end.
    for (int wait = 0; wait < 200 && !*stuck; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(*stuck);
}

TEST(ConvertSound, ResamplesAndRemixesTheWholeSound)
{
    const struct
    {
        int fromRate, fromChannels, toRate, toChannels;
    } cases[] = {
        {22050, 1, 44100, 2}, {8000, 1, 48000, 2}, {44100, 2, 48000, 2}, {48000, 2, 44100, 1}};
    // E.g. 0.2 s at 22050 Hz is 4410 input frames, expected as 8820 stereo frames (17640 samples)
    // at 44100 Hz.
    constexpr double kSeconds = 0.2;
    for (const auto& conversion : cases) {
        SCOPED_TRACE(::testing::Message()
                     << conversion.fromRate << "/" << conversion.fromChannels << " to "
                     << conversion.toRate << "/" << conversion.toChannels);
        const platform::DecodedSound sound{conversion.fromRate, conversion.fromChannels,
                                           testSignal(conversion.fromRate, conversion.fromChannels,
                                                      int(kSeconds * conversion.fromRate))};
        const auto converted =
            platform::convertSound(sound, conversion.toRate, conversion.toChannels);
        ASSERT_TRUE(converted.has_value());
        EXPECT_EQ(converted->rate, conversion.toRate);
        EXPECT_EQ(converted->channels, conversion.toChannels);
        const Samples expected =
            mixedSignal(conversion.toRate, conversion.fromChannels, conversion.toChannels,
                        int(kSeconds * conversion.toRate));
        ASSERT_EQ(converted->samples.size(), expected.size());
        // The resampler's filter rings at both ends of the sound.
        const std::size_t edge = 64 * conversion.toChannels;
        for (std::size_t at = edge; at < expected.size() - edge; ++at)
            ASSERT_NEAR(converted->samples[at], expected[at], 100) << "sample " << at;
    }
}

} // namespace
