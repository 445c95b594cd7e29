/*
 * Checks each .wav in a folder the way the rating path would meet it. The name goes through Rate's
 * own validation and the file is read through rating::Waves; the image is then decoded and
 * measured for length, peak, clipping and a content hash. checkRecordings processes the files in
 * list-box order and reports progress after each one, stopping when progress returns false. Only
 * after every file is checked does addDuplicateFindings compare hashes across files and
 * summaryText count the findings. KeptMessages collects what the rating code would have shown, so
 * those texts become findings.
 */
#include "recordingcheck.h"

#include "platform/collation.h"

#include "platform/files.h"
#include "rating/recordinglist.h"
#include "rating/waves.h"
#include "rating/wavfilename.h"

#include <QHash>
#include <bit>
#include <cmath>
#include <limits>

// Header-only use: the program gains no library for it.
#define XXH_INLINE_ALL
#include <xxhash.h>

using namespace Qt::StringLiterals;

namespace panel {

namespace {

// Keeps the messages the rating path would show, so a finding says what Rate would say.
class KeptMessages : public platform::Messages
{
public:
    // Each message becomes one finding: its CRLF-separated lines are trimmed and joined with
    // spaces.
    void show(const QString& text, Icon) override { m_texts.append(oneLine(text)); }
    // Questions are answered no without anyone being asked.
    bool askYesNo(const QString&) override { return false; }
    const QStringList& texts() const { return m_texts; }

private:
    static QString oneLine(const QString& text)
    {
        QStringList lines = text.split(u"\r\n"_s);
        for (QString& line : lines)
            line = line.trimmed();
        return lines.join(u' ');
    }

    QStringList m_texts;
};

// Compares through toLower on both sides, so "Cat" matches "cat".
bool holdsWord(const QStringList& words, const QString& word)
{
    const QString lowered = word.toLower();
    return std::any_of(words.begin(), words.end(),
                       [&lowered](const QString& w) { return w.toLower() == lowered; });
}

// What the name says: refused as Rate would refuse it, or a target its row does not offer.
QStringList nameFindings(const CheckedRecording& recording, const wordlists::WordLists& wordLists)
{
    // The first refusal ends the name check, so the list test runs only on a name Rate would
    // accept.
    KeptMessages refusal;
    if (!rating::IsValidWavFilename(recording.fileName, wordLists, refusal))
        return refusal.texts();
    // Rows past MAXLISTNUM have no list to test against, so only their name is judged.
    if (recording.row <= wordlists::MAXLISTNUM &&
        !holdsWord(wordLists.shownItems(recording.row), recording.targetWord))
        return {u"The target \"%1\" is not among the words of list %2, this row's list."_s.arg(
            recording.targetWord, QString::number(recording.row))};
    return {};
}

// Reads the file the way Rate does, so a file Rate cannot read is reported in its words.
std::optional<QByteArray> readRecording(const QString& folder, const QString& name,
                                        QStringList& findings)
{
    // Any message LoadWaves shows counts as failure; its texts become findings and no image is
    // returned.
    KeptMessages failure;
    rating::Waves one;
    one.LoadWaves(folder, {name}, failure);
    if (!failure.texts().isEmpty()) {
        findings += failure.texts();
        return std::nullopt;
    }
    return one.image(1);
}

CheckedRecording checkRecording(int row, const QString& folder, const QString& name,
                                const wordlists::WordLists& wordLists,
                                const platform::WaveDecoder& decoder)
{
    // The word number and target come from the name alone, so they are filled even when the file
    // cannot be read. Format and measures stay empty until decoding succeeds.
    CheckedRecording recording{
        row, name, rating::wordNumberText(name), rating::targetWordText(name), {}, {}, {}};
    recording.findings = nameFindings(recording, wordLists);
    // readRecording appends its messages to the findings after any name findings.
    const std::optional<QByteArray> image = readRecording(folder, name, recording.findings);
    if (!image)
        return recording;
    const std::optional<platform::DecodedWave> wave = decoder.decode(*image);
    if (!wave) {
        recording.findings.append(u"It cannot be decoded: it would play as silence."_s);
        return recording;
    }
    recording.format = wave->format;
    recording.measures = measureSound(*wave);
    recording.findings += soundFindings(*recording.measures);
    return recording;
}

void addDuplicateFindings(QList<CheckedRecording>& recordings)
{
    // Groups the recordings' indices by contentHash. Recordings without measures, because they
    // were unread or undecoded, take no part.
    QHash<std::uint64_t, QList<qsizetype>> byContent;
    for (qsizetype i = 0; i < recordings.size(); ++i) {
        if (recordings[i].measures)
            byContent[recordings[i].measures->contentHash].append(i);
    }
    for (const QList<qsizetype>& same : std::as_const(byContent)) {
        if (same.size() < 2)
            continue;
        // Equal hashes are taken as equal content. Each member of a group lists all the others,
        // e.g. with rows 2, 5 and 9 equal, row 2 gets "Same content as row 5 (...), row 9 (...)."
        for (const qsizetype i : same) {
            QStringList others;
            for (const qsizetype j : same) {
                if (j != i)
                    others.append(u"row %1 (%2)"_s.arg(QString::number(recordings[j].row),
                                                       recordings[j].fileName));
            }
            recordings[i].findings.append(u"Same content as "_s + others.join(u", "_s) + u'.');
        }
    }
}

QString summaryText(const QList<CheckedRecording>& recordings)
{
    const qsizetype count = recordings.size();
    // With zero recordings, the text from recordingCountProblem is the whole summary. The
    // dereference relies on it giving a text for 0.
    const std::optional<QString> countProblem = rating::recordingCountProblem(count);
    if (count == 0)
        return *countProblem;
    const auto withFindings = std::count_if(recordings.begin(), recordings.end(),
                                            [](const auto& r) { return !r.findings.isEmpty(); });
    // For example, "5 recordings, 2 with findings", prefixed by the count problem and ": " when
    // there is one.
    const QString counts = u"%1 %2, %3 with findings"_s.arg(count)
                               .arg(count == 1 ? u"recording"_s : u"recordings"_s)
                               .arg(withFindings);
    return countProblem ? *countProblem + u": "_s + counts : counts;
}

// The largest magnitude of the samples; NaN plays as silence and counts as such. Compared as
// the bits of their magnitudes, which order like the values, the loop is vectorised, which a
// float comparison would not be, for NaN's sake.
float peakOf(const std::vector<float>& samples)
{
    // In IEEE-754 single precision, masked patterns above infinity's are NaN and count as 0, while
    // infinity itself is kept. For example, -0.5f has bits 0xBF000000, and masking leaves
    // 0x3F000000, which is 0.5f.
    constexpr std::uint32_t kInfinityBits = 0x7f800000u;
    std::uint32_t peakBits = 0;
    for (const float sample : samples) {
        const std::uint32_t magnitude = std::bit_cast<std::uint32_t>(sample) & 0x7fffffffu;
        peakBits = std::max(peakBits, magnitude > kInfinityBits ? 0u : magnitude);
    }
    return std::bit_cast<float>(peakBits);
}

int clippedRunsOf(const platform::DecodedWave& wave)
{
    // Samples are interleaved by frame, so channel c of the frame at "at" is samples[at + c], and
    // each channel keeps its own run length. A run is counted once, on reaching
    // kClippedRunSamples; with 3, five full-scale samples in a row make one run. Only a sample
    // below full scale restarts the run.
    const auto channels = static_cast<std::size_t>(wave.format.channels);
    std::vector<int> runs(channels, 0);
    int clippedRuns = 0;
    for (std::size_t at = 0; at < wave.samples.size(); at += channels) {
        for (std::size_t channel = 0; channel < channels; ++channel) {
            int& run = runs[channel];
            run = std::fabs(wave.samples[at + channel]) >= wave.format.fullScale ? run + 1 : 0;
            if (run == kClippedRunSamples)
                ++clippedRuns;
        }
    }
    return clippedRuns;
}

} // namespace

SoundMeasures measureSound(const platform::DecodedWave& wave)
{
    SoundMeasures measures;
    // Frames are samples per channel; e.g. 88200 stereo samples at 44100 Hz make 44100 frames, or
    // 1.0 s.
    const std::size_t frames = wave.samples.size() / static_cast<std::size_t>(wave.format.channels);
    measures.seconds = static_cast<double>(frames) / wave.format.rate;
    const float peak = peakOf(wave.samples);
    measures.peak = peak;
    // Most recordings never reach full scale, and then need no second pass.
    if (peak >= wave.format.fullScale)
        measures.clippedRuns = clippedRunsOf(wave);
    // The seed mixes rate and channel count, so the same samples at another rate or channel count
    // hash differently. For example, 44100 Hz mono seeds 44100 << 8 | 1 = 11289601.
    const auto seed = static_cast<XXH64_hash_t>(wave.format.rate) << 8 | wave.format.channels;
    measures.contentHash =
        XXH3_64bits_withSeed(wave.samples.data(), wave.samples.size() * sizeof(float), seed);
    return measures;
}

double dbfs(double peak)
{
    // For example, a peak of 1.0 gives 0 dBFS and 0.5 gives about -6.0. A zero peak gives minus
    // infinity, which is below any silence threshold.
    return peak > 0 ? 20 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

QStringList soundFindings(const SoundMeasures& measures)
{
    QStringList findings;
    if (dbfs(measures.peak) < kSilentBelowDbfs)
        findings.append(u"Silent: its loudest sample is below %1 dBFS."_s.arg(kSilentBelowDbfs));
    if (measures.clippedRuns > 0)
        findings.append(u"Clipped: %1 %2 of samples at full scale."_s.arg(measures.clippedRuns)
                            .arg(measures.clippedRuns == 1 ? u"run"_s : u"runs"_s));
    if (measures.seconds < kShortestSeconds)
        findings.append(u"Shorter than %1 s."_s.arg(kShortestSeconds));
    if (measures.seconds > kLongestSeconds)
        findings.append(u"Longer than %1 s."_s.arg(kLongestSeconds));
    return findings;
}

std::optional<RecordingCheck> checkRecordings(const QString& folder,
                                              const wordlists::WordLists& wordLists,
                                              const platform::WaveDecoder& decoder,
                                              const CheckProgress& progress)
{
    // Sorting like the list box puts the names in the rating grid's order, so checkRecording's row
    // i + 1 is the row the file lands in.
    QStringList names = platform::listMatchingFiles(folder, u"*.wav"_s);
    platform::sortLikeListBox(names);
    const auto total = static_cast<int>(names.size());
    RecordingCheck check;
    for (int i = 0; i < total; ++i) {
        check.recordings.append(checkRecording(i + 1, folder, names[i], wordLists, decoder));
        // Progress is told after each file; false discards the partial results and returns
        // nothing.
        if (!progress(i + 1, total))
            return std::nullopt;
    }
    // Duplicates can only be found once every recording is measured. The summary comes last so
    // that it counts duplicate findings too.
    addDuplicateFindings(check.recordings);
    check.summary = summaryText(check.recordings);
    return check;
}

QStringList rowTexts(const CheckedRecording& recording)
{
    QStringList texts{QString::number(recording.row), recording.fileName, recording.wordNumber,
                      recording.targetWord};
    // checkRecording sets format and measures together. Five blanks keep the findings in the last
    // column when they are missing.
    if (recording.format && recording.measures) {
        const double level = dbfs(recording.measures->peak);
        texts << u"%1 s"_s.arg(recording.measures->seconds, 0, 'f', 2)
              << u"%1 Hz"_s.arg(recording.format->rate)
              << QString::number(recording.format->channels) << recording.format->encoding
              << (std::isinf(level) ? u"-inf dBFS"_s : QString::asprintf("%+.1f dBFS", level));
    } else {
        texts << QString() << QString() << QString() << QString() << QString();
    }
    // Findings are joined by newlines, so the word-wrapped cell shows one per line.
    texts << recording.findings.join(u'\n');
    return texts;
}

} // namespace panel
