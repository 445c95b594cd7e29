#pragma once

#include "sound.h"
#include "wavedecoder.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// A sound as interleaved 16-bit samples, frame by frame.
struct DecodedSound
{
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
};

// Decodes a complete WAVE file image (any encoding libsndfile reads). Empty when the bytes are
// not a WAVE sound or hold no frame.
std::optional<DecodedSound> decodeWave(const QByteArray& image);

// Decodes the images decodeWave accepts, on their original scale and with their format.
std::optional<DecodedWave> decodeWaveOnOriginalScale(const QByteArray& image);

class SndfileWaveDecoder : public WaveDecoder
{
public:
    std::optional<DecodedWave> decode(const QByteArray& image) const override;
};

// Resamples and remixes sound to rate and channels. Empty when the conversion is not possible.
std::optional<DecodedSound> convertSound(const DecodedSound& sound, int rate, int channels);

// The frames of one device buffer the player asks for.
inline constexpr int kDeviceBufferFrames = 512;

// What a play waits after the device took the last samples: the two buffers still on their way
// to the speaker, in milliseconds.
constexpr std::int64_t tailWaitMs(int bufferFrames, int rate)
{
    return std::int64_t{2} * bufferFrames * 1000 / rate + 1;
}

// Plays through the audio subsystem, which is started by the first play, not before. The output
// device stays open while the sounds keep one rate and channel count: the next Play starts at once
// and a sleeping output does not swallow the start of the word.
class SdlSound : public Sound
{
public:
    SdlSound() = default;
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    void play(const QByteArray& image) override;

    // Plays samples already decoded; returns when they have been played.
    void playDecoded(DecodedSound sound);

private:
    struct Format
    {
        int rate = 0;
        int channels = 0;
        bool operator==(const Format&) const = default;
    };

    bool startAudio();
    bool openDevice(Format wanted);
    void closeDevice();
    void playSamples(const std::vector<std::int16_t>& samples, std::int64_t soundMs);
    // topUp hands the device more samples and tells whether any are still to come.
    void waitUntilPlayed(std::int64_t soundMs, const std::function<bool()>& topUp);

    bool m_audioStarted = false;
    std::uint32_t m_device = 0;
    Format m_wanted;
    Format m_output;
    int m_bufferFrames = 0;
};

} // namespace platform
