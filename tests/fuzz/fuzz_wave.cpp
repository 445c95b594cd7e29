/*
 * Decodes each input twice: once as the player decodes it and once on its original scale as the
 * recording check does. Both must accept or refuse together and agree on sample count, channels
 * and rate. An accepted sound is measured, must hold whole frames, and is converted to 44100 Hz
 * stereo when the result stays at or under 2^20 frames.
 */
#include "fuzzsupport.h"
#include "panel/recordingcheck.h"
#include "platform/sdlsound.h"

#include <QByteArray>

namespace {

// The format every conversion is asked for.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
// Conversion is tried only where it stays quick, so the fuzzer keeps its pace.
constexpr std::size_t kMaxConvertedFrames = 1 << 20;

// For example, 3 samples in 2 channels fail here, and so do a rate or channel count of 0.
bool isWholeFrames(const platform::DecodedSound& sound)
{
    return sound.rate > 0 && sound.channels > 0 && !sound.samples.empty() &&
           sound.samples.size() % static_cast<std::size_t>(sound.channels) == 0;
}

bool isQuickToConvert(const platform::DecodedSound& sound)
{
    // The division is by channels and rate, which are nonzero only because the caller checks
    // isWholeFrames before this function.
    const std::size_t frames = sound.samples.size() / static_cast<std::size_t>(sound.channels);
    // This estimates the frames after resampling. A sound of 1,000,000 frames at 22050 Hz becomes
    // 2,000,000, which is more than 1,048,576, so it is not converted; the same sound at 44100 Hz
    // is converted.
    return frames * kOutputRate / static_cast<std::size_t>(sound.rate) <= kMaxConvertedFrames;
}

void checkConversion(const platform::DecodedSound& sound)
{
    const std::optional<platform::DecodedSound> converted =
        platform::convertSound(sound, kOutputRate, kOutputChannels);
    // A conversion that gives nothing is not checked further.
    if (!converted)
        return;
    fuzz::require(converted->rate == kOutputRate && converted->channels == kOutputChannels,
                  "a converted sound has the asked format");
    fuzz::require(converted->samples.size() % kOutputChannels == 0,
                  "a converted sound holds whole frames");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray image =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<platform::DecodedSound> sound = platform::decodeWave(image);
    // The recording check must judge exactly what the player would play.
    const std::optional<platform::DecodedWave> wave = platform::decodeWaveOnOriginalScale(image);
    fuzz::require(sound.has_value() == wave.has_value(),
                  "the check decodes what the player decodes, and nothing else");
    if (!sound)
        return 0;
    fuzz::require(wave->samples.size() == sound->samples.size() &&
                      wave->format.channels == sound->channels && wave->format.rate == sound->rate,
                  "the check sees as many samples as the player plays");
    // Its result is not used; the call only makes the measurement run on every input that decodes.
    panel::measureSound(*wave);
    fuzz::require(isWholeFrames(*sound), "a decoded sound holds whole frames of a real format");
    if (isQuickToConvert(*sound))
        checkConversion(*sound);
    return 0;
}
