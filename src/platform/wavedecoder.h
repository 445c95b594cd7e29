#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace platform {

// What a recording's header and encoding say about it.
struct WaveFormat
{
    int rate = 0;
    int channels = 0;
    // The encoding in plain words, such as "PCM 16-bit" or "A-law".
    QString encoding;
    // The largest magnitude the encoding can hold, on the scale where 1.0 is full scale; for
    // floating point, the level at which the player's 16-bit output is at full scale.
    float fullScale = 1.0f;
};

// A recording decoded on its original scale: integer encodings at full scale 1.0, floating point
// as stored, so a float file's peak above full scale stays visible.
struct DecodedWave
{
    WaveFormat format;
    // Interleaved, frame by frame.
    std::vector<float> samples;
};

// Decodes recordings the way the player does: the bytes it plays are the bytes this decodes.
// Safe to call from several threads at once.
class WaveDecoder
{
public:
    virtual ~WaveDecoder() = default;
    // Empty when the player would play the image as silence: not a WAVE sound, or no frame.
    virtual std::optional<DecodedWave> decode(const QByteArray& image) const = 0;
};

} // namespace platform
