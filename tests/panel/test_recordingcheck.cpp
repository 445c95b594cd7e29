/*
 * Tests the recording check in three layers. measureSound turns one DecodedWave into a duration, a
 * peak, a count of clipped runs and a content hash. soundFindings turns those measures into
 * sentences at fixed limits. checkRecordings walks a folder, decodes each recording with the
 * decoder it is given, and returns rows and a summary, or nothing once the progress callback says
 * stop. The wave helper uses a rate of 1000, so each frame lasts one millisecond. The fixture
 * gives every folder test its own temporary directory.
 */
#include "panel/recordingcheck.h"
#include "panel/wavefiles.h"
#include "platform/sdlsound.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

using panel::SoundMeasures;
using platform::DecodedWave;

// The default fullScale is the largest 16-bit PCM sample over 32768. That lets a sample of
// 32767/32768 count as full scale.
DecodedWave wave(std::vector<float> samples, int channels = 1, float fullScale = 32767.0f / 32768)
{
    // The samples are moved into the result rather than copied, so callers can pass temporaries
    // cheaply.
    return {{1000, channels, QStringLiteral("PCM 16-bit"), fullScale}, std::move(samples)};
}

TEST(MeasureSound, CountsRunsOfThreeOrMoreSamplesOfOneChannelAtFullScale)
{
    // top equals wave()'s default fullScale and so counts as clipped. belowTop is one 16-bit step
    // lower and must never count.
    constexpr float top = 32767.0f / 32768;
    constexpr float belowTop = 32766.0f / 32768;
    // A sample is clipped when its magnitude reaches full scale, on either sign and beyond it too.
    // A run is counted per channel of the interleaved samples. In the stereo cases,
    // {top,0,top,0,top,0} gives the left channel top, top, top, which is one run.
    const struct
    {
        const char* name;
        DecodedWave sound;
        int runs;
    } cases[] = {
        {"two in a row", wave({0, top, top, 0}), 0},
        {"three in a row", wave({0, top, top, top, 0}), 1},
        {"five in a row are one run", wave({top, top, top, top, top}), 1},
        {"negative full scale", wave({-1, -1, -1}), 1},
        {"both signs in one run", wave({top, -1, top}), 1},
        {"two runs", wave({top, top, top, 0, top, top, top}), 2},
        {"one step below full scale", wave({belowTop, belowTop, belowTop, belowTop}), 0},
        // Consecutive in the file, but each channel holds only a sample or two in a row.
        {"alternating channels", wave({top, 0, 0, top, top, 0, 0, top}, 2), 0},
        {"one channel of a stereo pair", wave({top, 0, top, 0, top, 0}, 2), 1},
        {"beyond a float file's full scale", wave({1.5f, 2.0f, -1.2f}), 1},
        {"A-law's loudest code", wave({0.984375f, 0.984375f, 0.984375f}, 1, 0.984375f), 1},
    };
    for (const auto& c : cases) {
        // Names the failing case in the assertion output, since all cases share one EXPECT.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(panel::measureSound(c.sound).clippedRuns, c.runs);
    }
}

// The peak is the largest magnitude over all channels, so -0.5 wins over 0.25. Duration is frames
// over rate: 4 samples in 2 channels make 2 frames, and 2 frames at 1000 Hz last 0.002 s. The 1e-4
// tolerance pins dbfs to 20·log10(peak), measured against 1.0 and not against the wave's
// fullScale.
TEST(MeasureSound, TakesPeakAndDurationOnTheOriginalScale)
{
    const SoundMeasures stereo = panel::measureSound(wave({0.25f, -0.5f, 0.1f, 0.2f}, 2));
    EXPECT_DOUBLE_EQ(stereo.peak, 0.5);
    EXPECT_DOUBLE_EQ(stereo.seconds, 2.0 / 1000);
    EXPECT_NEAR(panel::dbfs(stereo.peak), -6.0206, 1e-4);
    // A float file above full scale keeps its true level.
    EXPECT_NEAR(panel::dbfs(panel::measureSound(wave({0.1f, -2.0f})).peak), 6.0206, 1e-4);
    // A NaN plays as silence; the samples around it keep their level.
    EXPECT_DOUBLE_EQ(
        panel::measureSound(wave({0.25f, std::numeric_limits<float>::quiet_NaN(), -0.125f})).peak,
        0.25);
    // Pure silence maps to minus infinity rather than to a finite floor. Callers that format the
    // level must therefore handle infinity.
    EXPECT_EQ(panel::dbfs(panel::measureSound(wave({0, 0})).peak),
              -std::numeric_limits<double>::infinity());
}

// The content hash must ignore the encoding label. It must change with one 16-bit step in a single
// sample, with the rate, and with the channel count.
TEST(MeasureSound, GivesTheSameContentTheSameHashAndOtherContentAnother)
{
    const std::vector<float> samples = wavefiles::tone(440, 0.3, 0.05);
    const auto hashOf = [](const DecodedWave& sound) {
        return panel::measureSound(sound).contentHash;
    };
    DecodedWave same = wave(samples);
    same.format.encoding = QStringLiteral("IEEE float 32-bit");
    std::vector<float> changed = samples;
    // Raises the middle sample by one 16-bit step, the smallest change a PCM-16 file can hold.
    changed[changed.size() / 2] += 1.0f / 32768;
    DecodedWave fasterRate = wave(samples);
    fasterRate.format.rate = 2000;

    EXPECT_EQ(hashOf(wave(samples)), hashOf(same));
    EXPECT_NE(hashOf(wave(samples)), hashOf(wave(changed)));
    EXPECT_NE(hashOf(wave(samples)), hashOf(fasterRate));
    // The same samples read as stereo must still hash differently, because the channel count
    // enters the hash.
    EXPECT_NE(hashOf(wave(samples)), hashOf(wave(samples, 2)));
}

// SoundMeasures is listed here as seconds, peak, clipped runs, then a hash left at 0. Both
// duration limits are inclusive: 0.2 s and 10.0 s pass. When several faults apply, the silence
// finding comes before the duration finding.
TEST(SoundFindings, NameEachFaultAtItsLimit)
{
    // This is 10^(-2.5), about 0.003162. The two cases around it sit 0.1% to either side.
    const double silentLimit = std::pow(10.0, -50.0 / 20);
    const struct
    {
        const char* name;
        SoundMeasures measures;
        QStringList findings;
    } cases[] = {
        {"clean", {1.0, 0.5, 0, 0}, {}},
        {"just loud enough", {1.0, silentLimit * 1.001, 0, 0}, {}},
        {"just too quiet",
         {1.0, silentLimit * 0.999, 0, 0},
         {QStringLiteral("Silent: its loudest sample is below -50 dBFS.")}},
        {"nothing at all",
         {1.0, 0, 0, 0},
         {QStringLiteral("Silent: its loudest sample is below -50 dBFS.")}},
        {"one clipped run",
         {1.0, 1.0, 1, 0},
         {QStringLiteral("Clipped: 1 run of samples at full scale.")}},
        {"clipped runs",
         {1.0, 1.0, 7, 0},
         {QStringLiteral("Clipped: 7 runs of samples at full scale.")}},
        {"shortest allowed", {0.2, 0.5, 0, 0}, {}},
        {"too short", {0.199, 0.5, 0, 0}, {QStringLiteral("Shorter than 0.2 s.")}},
        {"longest allowed", {10.0, 0.5, 0, 0}, {}},
        {"too long", {10.001, 0.5, 0, 0}, {QStringLiteral("Longer than 10 s.")}},
        {"short and silent",
         {0.05, 0, 0, 0},
         {QStringLiteral("Silent: its loudest sample is below -50 dBFS."),
          QStringLiteral("Shorter than 0.2 s.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(panel::soundFindings(c.measures), c.findings);
    }
}

// The fixture gives each test a fresh, empty temporary folder, plus the word lists and the sndfile
// decoder that checkRecordings needs.
class CheckRecordingsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString folder() const { return m_dir.path() + u'/'; }

    // An empty progress function is replaced by one that always continues, so the check runs to
    // the end.
    std::optional<panel::RecordingCheck> check(const panel::CheckProgress& progress = {})
    {
        return panel::checkRecordings(
            folder(), m_lists, m_decoder, progress ? progress : [](int, int) { return true; });
    }

    QTemporaryDir m_dir;
    wordlists::WordLists m_lists = makeWordLists();
    platform::SndfileWaveDecoder m_decoder;
};

// The planted folder holds 50 recordings. Each row listed in plantedFaults must carry exactly one
// finding that contains its expected text. Every other row keeps its recordingName and has no
// findings.
TEST_F(CheckRecordingsTest, NamesEachPlantedFaultInItsRowAndNothingOnCleanRecordings)
{
    ASSERT_TRUE(wavefiles::writePlantedFolder(folder()));
    const auto result = check();
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->recordings.size(), 50);
    const QList<wavefiles::PlantedFault> faults = wavefiles::plantedFaults();
    EXPECT_EQ(result->summary,
              QStringLiteral("50 recordings, %1 with findings").arg(faults.size()));
    for (const panel::CheckedRecording& recording : result->recordings) {
        SCOPED_TRACE(recording.fileName.toStdString());
        const auto fault = std::find_if(faults.begin(), faults.end(),
                                        [&](const auto& f) { return f.row == recording.row; });
        if (fault == faults.end()) {
            EXPECT_EQ(recording.fileName, recordingName(recording.row));
            EXPECT_EQ(recording.findings, QStringList());
            continue;
        }
        EXPECT_EQ(recording.fileName, fault->name);
        ASSERT_EQ(recording.findings.size(), 1) << recording.findings.join(u'|').toStdString();
        EXPECT_TRUE(recording.findings[0].contains(fault->finding))
            << recording.findings[0].toStdString();
    }
}

// The indexes are positions in result->recordings. The duplicate finding names the other recording
// by its row number and file name.
TEST_F(CheckRecordingsTest, GivesRateReasonsInItsOwnWords)
{
    ASSERT_TRUE(wavefiles::writePlantedFolder(folder()));
    const auto result = check();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->recordings[10].findings,
              QStringList{QStringLiteral("Filename '21_99_w11A.wav ' is not a valid PARL name.")});
    EXPECT_EQ(result->recordings[2].findings,
              QStringList{QStringLiteral(
                  "The target \"cat\" is not among the words of list 3, this row's list.")});
    EXPECT_EQ(result->recordings[8].findings,
              QStringList{QStringLiteral("Same content as row 10 (20_10_w10A.wav).")});
}

// Writes three files: mono float WAVEX at 16 kHz, stereo A-law at 8 kHz with 2000 frames (0.25 s),
// and bytes that cannot be decoded. rowTexts yields ten cells: row, file name, word number,
// target, duration, rate, channels, encoding, peak and findings.
TEST_F(CheckRecordingsTest, ReportsFormatAndLevelOfEachDecodedRecording)
{
    ASSERT_TRUE(wavefiles::write(folder() + recordingName(1), SF_FORMAT_WAVEX | SF_FORMAT_FLOAT,
                                 wavefiles::tone(440, 0.5, 0.25, 16000), 1, 16000));
    ASSERT_TRUE(wavefiles::write(folder() + recordingName(2), SF_FORMAT_WAV | SF_FORMAT_ALAW,
                                 std::vector<float>(2 * 2000, 0.25f), 2, 8000));
    ASSERT_TRUE(writeFile(folder() + recordingName(3), "not a sound"));
    const auto result = check();
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->recordings.size(), 3);
    EXPECT_EQ(panel::rowTexts(result->recordings[0]),
              (QStringList{u"1"_s, recordingName(1), u"01"_s, u"w1A"_s, u"0.25 s"_s, u"16000 Hz"_s,
                           u"1"_s, u"IEEE float 32-bit"_s, u"-6.0 dBFS"_s, u""_s}));
    // A-law holds a quarter of full scale as 8448 / 32768.
    EXPECT_EQ(panel::rowTexts(result->recordings[1]).mid(4, 5),
              (QStringList{u"0.25 s"_s, u"8000 Hz"_s, u"2"_s, u"A-law"_s, u"-11.8 dBFS"_s}));
    // An undecodable file leaves every format and level cell empty. Its only finding explains that
    // it would play as silence.
    EXPECT_EQ(panel::rowTexts(result->recordings[2]),
              (QStringList{u"3"_s, recordingName(3), u"03"_s, u"w3A"_s, u""_s, u""_s, u""_s, u""_s,
                           u""_s, u"It cannot be decoded: it would play as silence."_s}));
}

// The same folder is checked three times as it fills. Empty gives one message and one file gives
// "Too few". The 50 planted files plus one undecodable extra make 51, and 51 is "Too many". Of
// those, 11 have findings: the 10 planted faults plus the extra.
TEST_F(CheckRecordingsTest, SummaryGivesTheCountProblemRateWouldReport)
{
    EXPECT_EQ(check()->summary, QStringLiteral("No .wav files in directory"));
    ASSERT_TRUE(wavefiles::writePcm16(folder() + recordingName(1), wavefiles::cleanTone(1)));
    EXPECT_EQ(check()->summary,
              QStringLiteral("Too few .wav files in directory: 1 recording, 0 with findings"));
    ASSERT_TRUE(wavefiles::writePlantedFolder(folder()));
    ASSERT_TRUE(writeFile(folder() + QStringLiteral("70_01_w1B.wav"), "not a sound"));
    const auto tooMany = check();
    EXPECT_EQ(tooMany->summary,
              QStringLiteral("Too many .wav files in directory: 51 recordings, 11 with findings"));
}

// The callback runs after each recording with (checked, total). It returns true for checked 1 and
// false for checked 2, so the check stops after two of five. It then yields no result rather than
// a partial one.
TEST_F(CheckRecordingsTest, StopsAfterTheRecordingWhoseProgressSaidStop)
{
    ASSERT_TRUE(writeRecordings(folder(), 5));
    QList<std::pair<int, int>> told;
    const auto result = check([&told](int checked, int total) {
        told.append({checked, total});
        return checked < 2;
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(told, (QList<std::pair<int, int>>{{1, 5}, {2, 5}}));
}

} // namespace
