#pragma once

#include "sound.h"
#include "wavedecoder.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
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

// The frames of one device buffer for a sound of rate: the smallest power of two that lasts
// kDeviceBufferMs. The device asks a sound server for that much buffering; a server that was
// asked for a quarter of it let words run dry, and left gaps of silence inside them.
inline constexpr int kDeviceBufferMs = 80;
constexpr int deviceBufferFrames(int rate)
{
    int frames = 256;
    while (frames < 32768 && std::int64_t{frames} * 1000 < std::int64_t{rate} * kDeviceBufferMs)
        frames *= 2;
    return frames;
}

// What a play waits after the device took the last samples: the audio subsystem lets the two
// buffers still on their way reach the speaker before it closes the device, in milliseconds.
constexpr std::int64_t tailWaitMs(int bufferFrames, int rate)
{
    return std::int64_t{2} * bufferFrames * 1000 / rate + 1;
}

class AudioThread;
class AudioSubsystem;

// An output device the player opened, as it was opened.
struct OpenedDevice
{
    std::uint32_t id = 0;
    int rate = 0;
    int channels = 0;
    int bufferFrames = 0;
};

// Plays through the audio subsystem, which is started by the first play, not before. Every sound
// gets a device of its own, opened fresh, so it starts at once instead of behind the silence an
// idle device keeps sending. Every call that can wait on the sound server runs on a worker,
// and the user-interface thread waits for it at most as long as the sound lasts plus a margin.
class SdlSound : public Sound
{
public:
    SdlSound();
    // Closes the audio subsystem, waiting for that at most a moment.
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    void play(const QByteArray& image) override;

    // Plays samples already decoded; returns when they have been played, or when the sound
    // server has kept them waiting for longer than the sound lasts plus a margin.
    void playDecoded(DecodedSound sound);

private:
    std::optional<OpenedDevice> openDevice(int rate, int channels, std::uint64_t deadline);
    bool playToTheEnd(const OpenedDevice& device, const std::vector<std::int16_t>& samples,
                      std::uint64_t deadline);
    void closeDevice(const OpenedDevice& device, std::uint64_t deadline);
    bool runOnWorker(std::function<void()> call, std::uint64_t deadline);

    std::shared_ptr<AudioSubsystem> m_audio;
    std::unique_ptr<AudioThread> m_worker;
};

} // namespace platform
