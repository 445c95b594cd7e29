#pragma once

#include "platform/wavedecoder.h"
#include "wordlists/wordlists.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

// The examiner's check of a working folder's recordings, before any rater meets them.
namespace panel {

// A recording whose loudest sample stays below this level is taken for silent.
inline constexpr double kSilentBelowDbfs = -50.0;
// This many samples in a row of one channel at the encoding's full scale make a clipped run.
inline constexpr int kClippedRunSamples = 3;
inline constexpr double kShortestSeconds = 0.2;
inline constexpr double kLongestSeconds = 10.0;

struct SoundMeasures
{
    double seconds = 0;
    // The largest magnitude of any sample, 1.0 at full scale; floating point may exceed it.
    double peak = 0;
    int clippedRuns = 0;
    // Equal for recordings of the same samples at the same rate and channel count.
    std::uint64_t contentHash = 0;
};

SoundMeasures measureSound(const platform::DecodedWave& wave);

// The level of peak in decibels relative to full scale; minus infinity for silence.
double dbfs(double peak);

// The findings of a recording's sound alone, in plain words; empty when it has none.
QStringList soundFindings(const SoundMeasures& measures);

struct CheckedRecording
{
    // The row of the rating grid the recording lands in, from 1.
    int row = 0;
    QString fileName;
    QString wordNumber;
    QString targetWord;
    // Both empty when the recording could not be read or decoded.
    std::optional<platform::WaveFormat> format;
    std::optional<SoundMeasures> measures;
    QStringList findings;
};

struct RecordingCheck
{
    // How many recordings and how many with findings, after the count problem Rate would report.
    QString summary;
    QList<CheckedRecording> recordings;
};

// Told after each recording how many of how many are checked; returns false to stop the check.
using CheckProgress = std::function<bool(int checked, int total)>;

// Reads and decodes each recording of folder (which ends in "/") once, in the order of the rating
// grid. Empty when progress stopped it.
std::optional<RecordingCheck> checkRecordings(const QString& folder,
                                              const wordlists::WordLists& wordLists,
                                              const platform::WaveDecoder& decoder,
                                              const CheckProgress& progress);

// The texts of a recording's row in the window: row, file name, word number, target word,
// duration, sample rate, channels, encoding, peak and findings.
QStringList rowTexts(const CheckedRecording& recording);

} // namespace panel
