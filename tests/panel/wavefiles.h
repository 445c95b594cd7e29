#pragma once

#include "rating/ratingfixture.h"

#include <QFile>
#include <QString>
#include <cmath>
#include <sndfile.h>
#include <vector>

// Recordings made by the tests themselves, and a folder of 50 with faults planted in it.
namespace wavefiles {

constexpr int kRate = 8000;

// A tone of amplitude (1.0 at full scale) for seconds, clipped at full scale like an overdriven
// input.
inline std::vector<float> tone(double hz, double amplitude, double seconds, int rate = kRate)
{
    std::vector<float> samples(static_cast<std::size_t>(std::lround(seconds * rate)));
    for (std::size_t n = 0; n < samples.size(); ++n) {
        const double value = amplitude * std::sin(2 * 3.14159265358979323846 * hz * n / rate);
        samples[n] = static_cast<float>(std::clamp(value, -1.0, 1.0));
    }
    return samples;
}

// Writes interleaved samples in format; false when libsndfile refused.
inline bool write(const QString& path, int format, const std::vector<float>& samples,
                  int channels = 1, int rate = kRate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    const auto frames = static_cast<sf_count_t>(samples.size()) / channels;
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

inline bool writePcm16(const QString& path, const std::vector<float>& samples)
{
    return write(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, samples);
}

// A recording for row k of the planted folder: a clean tone of its own pitch, half a second.
inline std::vector<float> cleanTone(int k)
{
    return tone(200 + 10 * k, 0.3, 0.5);
}

// The faults of the planted folder, by row; every other row of the 50 is clean.
struct PlantedFault
{
    int row;
    QString name;
    // Part of the one finding the row must show.
    QString finding;
};

inline QList<PlantedFault> plantedFaults()
{
    return {
        {3, QStringLiteral("13_03_cat.wav"), QStringLiteral("not among the words of list 3")},
        {4, QStringLiteral("14_04_w4A.wav"), QStringLiteral("cannot be decoded")},
        {5, QStringLiteral("15_05_w5A.wav"), QStringLiteral("Silent")},
        {6, QStringLiteral("16_06_w6A.wav"), QStringLiteral("Clipped")},
        {7, QStringLiteral("17_07_w7A.wav"), QStringLiteral("Shorter than 0.2 s")},
        {8, QStringLiteral("18_08_w8A.wav"), QStringLiteral("Longer than 10 s")},
        {9, QStringLiteral("19_09_w9A.wav"), QStringLiteral("Same content as row 10")},
        {10, QStringLiteral("20_10_w10A.wav"), QStringLiteral("Same content as row 9")},
        {11, QStringLiteral("21_99_w11A.wav"), QStringLiteral("is not a valid PARL name")},
        // In the table, but past the items its row shows.
        {50, QStringLiteral("60_50_kite.wav"), QStringLiteral("not among the words of list 50")},
    };
}

// Writes the 50 recordings of makeWordLists()'s names into folder (ending in "/"), with the
// planted faults; false when a file could not be written.
inline bool writePlantedFolder(const QString& folder)
{
    bool ok = true;
    const QList<PlantedFault> faults = plantedFaults();
    for (int k = 1; k <= 50; ++k) {
        QString name = recordingName(k);
        for (const PlantedFault& fault : faults) {
            if (fault.row == k)
                name = fault.name;
        }
        const QString path = folder + name;
        switch (k) {
        case 4:
            ok = ok && writeFile(path, "RIFF, but not a sound at all");
            break;
        case 5:
            ok = ok && writePcm16(path, tone(440, 0.001, 0.5));
            break;
        case 6:
            ok = ok && writePcm16(path, tone(440, 1.5, 0.5));
            break;
        case 7:
            ok = ok && writePcm16(path, tone(440, 0.3, 0.1));
            break;
        case 8:
            ok = ok && writePcm16(path, tone(440, 0.3, 10.5));
            break;
        case 10:
            ok = ok && QFile::copy(folder + recordingName(9), path);
            break;
        default:
            ok = ok && writePcm16(path, cleanTone(k));
        }
    }
    return ok;
}

} // namespace wavefiles
