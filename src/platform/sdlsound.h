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

// The frames of one device buffer at rate: the smallest power of two that lasts kDeviceBufferMs.
// The device asks a sound server for that much buffering. Asked for 23 ms, a server let a third
// of the words run dry, with gaps of silence inside them; asked for 85 ms, it still did now and
// then while the machine was busy, and asked for 170 ms, a stall of a shared machine still left
// a gap of 50 or 100 ms in one run of 200 words out of three.
inline constexpr int kDeviceBufferMs = 320;
constexpr int deviceBufferFrames(int rate)
{
    int frames = 256;
    while (frames < 32768 && std::int64_t{frames} * 1000 < std::int64_t{rate} * kDeviceBufferMs)
        frames *= 2;
    return frames;
}

// What a play waits after the device took the last samples, in milliseconds: the buffer still
// on its way to the speaker, and a margin for the server to pass it on.
constexpr std::int64_t tailWaitMs(int bufferFrames, int rate)
{
    return std::int64_t{bufferFrames} * 1000 / rate + 30;
}

class AudioThread;
class AudioSubsystem;

struct SoundFeed;

// An output device the player opened, as it was opened.
struct OpenedDevice
{
    std::uint32_t id = 0;
    int rate = 0;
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
    std::optional<OpenedDevice> startPlaying(DecodedSound sound,
                                             const std::shared_ptr<SoundFeed>& feed,
                                             std::uint64_t deadline);
    void waitForTheTail(const OpenedDevice& device);
    void closeDevice(const OpenedDevice& device, const std::shared_ptr<SoundFeed>& feed);
    void runOnWorker(std::function<void()> call, std::uint64_t deadline);

    std::shared_ptr<AudioSubsystem> m_audio;
    // Opens devices and starts and stops the audio subsystem.
    std::unique_ptr<AudioThread> m_worker;
    // Closes devices, each after its last buffers have played.
    std::unique_ptr<AudioThread> m_closer;
};

} // namespace platform
