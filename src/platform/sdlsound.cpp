#include "sdlsound.h"

#include <QCoreApplication>
#include <SDL.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sndfile.h>
#include <utility>

namespace platform {

namespace {

constexpr sf_count_t kReadFrames = 4096;
constexpr std::int64_t kStallMs = 2000;
// How far ahead of the device the samples are handed over: enough to ride out a slow repaint.
constexpr int kQueueAheadMs = 250;

// libsndfile reads the image through these callbacks, as if it were a file.
struct MemoryImage
{
    const QByteArray& bytes;
    sf_count_t position = 0;
};

MemoryImage& imageOf(void* user)
{
    return *static_cast<MemoryImage*>(user);
}

sf_count_t imageLength(void* user)
{
    return imageOf(user).bytes.size();
}

sf_count_t seekImage(sf_count_t offset, int whence, void* user)
{
    MemoryImage& image = imageOf(user);
    const sf_count_t base = whence == SEEK_CUR   ? image.position
                            : whence == SEEK_END ? image.bytes.size()
                                                 : 0;
    if (base + offset < 0)
        return -1;
    image.position = base + offset;
    return image.position;
}

sf_count_t readImage(void* destination, sf_count_t count, void* user)
{
    MemoryImage& image = imageOf(user);
    const sf_count_t available = std::max<sf_count_t>(image.bytes.size() - image.position, 0);
    const sf_count_t length = std::clamp<sf_count_t>(count, 0, available);
    if (length > 0)
        std::memcpy(destination, image.bytes.constData() + image.position, length);
    image.position += length;
    return length;
}

sf_count_t writeNothing(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t tellImage(void* user)
{
    return imageOf(user).position;
}

using SoundFile = std::unique_ptr<SNDFILE, decltype(&sf_close)>;

// Every WAVE form: RIFF and its big-endian twin RIFX (both reported as WAV, the byte order
// apart), WAVE_FORMAT_EXTENSIBLE, and RF64, which field recorders write even for short files.
bool isWave(const SF_INFO& info)
{
    const int container = info.format & SF_FORMAT_TYPEMASK;
    return container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX ||
           container == SF_FORMAT_RF64;
}

bool isFloatingPoint(const SF_INFO& info)
{
    const int encoding = info.format & SF_FORMAT_SUBMASK;
    return encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE;
}

// Floating-point samples are full scale at 1.0, the same scale libsndfile reads 16-bit data at.
std::int16_t toInt16(float sample)
{
    if (std::isnan(sample))
        return 0;
    return static_cast<std::int16_t>(
        std::lrint(std::clamp(sample * 32768.0f, -32768.0f, 32767.0f)));
}

// Room for the frames the header announces, so a long recording is not copied as it grows; a
// header that claims more than the image can hold gets no more than that.
std::size_t expectedSamples(const SF_INFO& info, qsizetype imageBytes)
{
    // No encoding packs a sample into less than four bits.
    const auto mostSamples = static_cast<sf_count_t>(imageBytes) * 2;
    return static_cast<std::size_t>(
        std::clamp<sf_count_t>(info.frames, 0, mostSamples / info.channels) * info.channels);
}

// Reads every frame block by block through readBlock(destination, frames), which returns the
// frames it read.
template <typename Sample, typename ReadBlock>
std::vector<Sample> readAllFrames(const SF_INFO& info, qsizetype imageBytes, ReadBlock readBlock)
{
    const auto blockSamples = static_cast<std::size_t>(kReadFrames * info.channels);
    std::vector<Sample> samples;
    samples.reserve(expectedSamples(info, imageBytes) + blockSamples);
    sf_count_t frames = 0;
    do {
        const std::size_t offset = samples.size();
        samples.resize(offset + blockSamples);
        frames = std::max<sf_count_t>(readBlock(samples.data() + offset, kReadFrames), 0);
        samples.resize(offset + static_cast<std::size_t>(frames * info.channels));
    } while (frames == kReadFrames);
    return samples;
}

// Integer encodings are read as 16-bit by libsndfile itself; floating point would come out as
// near silence that way, so it is scaled here.
std::vector<std::int16_t> read16Bit(SNDFILE* file, const SF_INFO& info, qsizetype imageBytes)
{
    if (!isFloatingPoint(info)) {
        return readAllFrames<std::int16_t>(info, imageBytes,
                                           [file](std::int16_t* block, sf_count_t frames) {
                                               return sf_readf_short(file, block, frames);
                                           });
    }
    std::vector<float> floats(static_cast<std::size_t>(kReadFrames * info.channels));
    return readAllFrames<std::int16_t>(
        info, imageBytes, [&](std::int16_t* block, sf_count_t frames) {
            const sf_count_t read =
                std::max<sf_count_t>(sf_readf_float(file, floats.data(), frames), 0);
            std::transform(floats.begin(), floats.begin() + read * info.channels, block, toInt16);
            return read;
        });
}

// libsndfile scales integer encodings to full scale 1.0 and leaves floating point as stored.
std::vector<float> readOnOriginalScale(SNDFILE* file, const SF_INFO& info, qsizetype imageBytes)
{
    return readAllFrames<float>(info, imageBytes, [file](float* block, sf_count_t frames) {
        return sf_readf_float(file, block, frames);
    });
}

constexpr float kFullScale16 = 32767.0f / 32768.0f;

// The encodings a clinic meets, in plain words, each with the largest magnitude it decodes to.
WaveFormat formatOf(const SF_INFO& info)
{
    struct Known
    {
        int encoding;
        const char* name;
        float fullScale;
    };
    static constexpr Known known[] = {
        {SF_FORMAT_PCM_U8, "PCM 8-bit", 127.0f / 128.0f},
        {SF_FORMAT_PCM_S8, "PCM 8-bit", 127.0f / 128.0f},
        {SF_FORMAT_PCM_16, "PCM 16-bit", kFullScale16},
        {SF_FORMAT_PCM_24, "PCM 24-bit", 8388607.0f / 8388608.0f},
        {SF_FORMAT_PCM_32, "PCM 32-bit", static_cast<float>(2147483647.0 / 2147483648.0)},
        {SF_FORMAT_FLOAT, "IEEE float 32-bit", kFullScale16},
        {SF_FORMAT_DOUBLE, "IEEE float 64-bit", kFullScale16},
        {SF_FORMAT_ALAW, "A-law", 32256.0f / 32768.0f},
        {SF_FORMAT_ULAW, "mu-law", 32124.0f / 32768.0f},
        {SF_FORMAT_IMA_ADPCM, "IMA ADPCM", kFullScale16},
        {SF_FORMAT_MS_ADPCM, "MS ADPCM", kFullScale16},
        {SF_FORMAT_GSM610, "GSM 6.10", kFullScale16},
    };
    const int encoding = info.format & SF_FORMAT_SUBMASK;
    WaveFormat format{info.samplerate, info.channels, {}, kFullScale16};
    const auto* match = std::find_if(std::begin(known), std::end(known),
                                     [encoding](const Known& k) { return k.encoding == encoding; });
    if (match != std::end(known)) {
        format.encoding = QString::fromLatin1(match->name);
        format.fullScale = match->fullScale;
        return format;
    }
    // Rarer encodings decode to 16 bits; libsndfile names them.
    SF_FORMAT_INFO described{};
    described.format = encoding;
    format.encoding = sf_command(nullptr, SFC_GET_FORMAT_INFO, &described, sizeof described) == 0
                          ? QString::fromUtf8(described.name)
                          : QStringLiteral("encoding %1").arg(encoding, 0, 16);
    return format;
}

// Opens image as the player accepts it: a WAVE sound with channels and a rate. Null otherwise.
SoundFile openWave(MemoryImage& memory, SF_INFO& info)
{
    SF_VIRTUAL_IO io{imageLength, seekImage, readImage, writeNothing, tellImage};
    SoundFile file(sf_open_virtual(&io, SFM_READ, &info, &memory), sf_close);
    if (file && (!isWave(info) || info.channels < 1 || info.samplerate < 1))
        file.reset();
    return file;
}

// The audio subsystem takes up to eight channels.
bool isPlayableChannelCount(int channels)
{
    return channels >= 1 && channels <= 8;
}

std::int64_t durationMs(const DecodedSound& sound)
{
    const auto frames = static_cast<std::int64_t>(sound.samples.size()) / sound.channels;
    return frames * 1000 / sound.rate;
}

// Keeps the windows painting while a sound plays; user input waits until it has ended.
template <typename Condition> void waitWhile(Condition busy)
{
    while (busy()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        SDL_Delay(2);
    }
}

} // namespace

std::optional<DecodedSound> decodeWave(const QByteArray& image)
{
    MemoryImage memory{image};
    SF_INFO info{};
    const SoundFile file = openWave(memory, info);
    if (!file)
        return std::nullopt;
    DecodedSound sound{info.samplerate, info.channels, read16Bit(file.get(), info, image.size())};
    if (sound.samples.empty())
        return std::nullopt;
    return sound;
}

std::optional<DecodedWave> decodeWaveOnOriginalScale(const QByteArray& image)
{
    MemoryImage memory{image};
    SF_INFO info{};
    const SoundFile file = openWave(memory, info);
    if (!file)
        return std::nullopt;
    DecodedWave wave{formatOf(info), readOnOriginalScale(file.get(), info, image.size())};
    if (wave.samples.empty())
        return std::nullopt;
    return wave;
}

std::optional<DecodedWave> SndfileWaveDecoder::decode(const QByteArray& image) const
{
    return decodeWaveOnOriginalScale(image);
}

// The whole sound is converted in one go: a streaming resampler keeps back its tail.
std::optional<DecodedSound> convertSound(const DecodedSound& sound, int rate, int channels)
{
    if (!isPlayableChannelCount(sound.channels) || !isPlayableChannelCount(channels))
        return std::nullopt;
    SDL_AudioCVT conversion;
    if (SDL_BuildAudioCVT(&conversion, AUDIO_S16SYS, static_cast<Uint8>(sound.channels), sound.rate,
                          AUDIO_S16SYS, static_cast<Uint8>(channels), rate) < 0)
        return std::nullopt;
    const std::size_t bytes = sound.samples.size() * sizeof(std::int16_t);
    if (bytes > INT_MAX / static_cast<std::size_t>(conversion.len_mult))
        return std::nullopt;
    std::vector<std::int16_t> converted(sound.samples.size() *
                                        static_cast<std::size_t>(conversion.len_mult));
    std::copy(sound.samples.begin(), sound.samples.end(), converted.begin());
    conversion.buf = reinterpret_cast<Uint8*>(converted.data());
    conversion.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&conversion) != 0)
        return std::nullopt;
    converted.resize(static_cast<std::size_t>(conversion.len_cvt) / sizeof(std::int16_t));
    return DecodedSound{rate, channels, std::move(converted)};
}

SdlSound::~SdlSound()
{
    closeDevice();
    if (m_audioStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::play(const QByteArray& image)
{
    if (std::optional<DecodedSound> sound = decodeWave(image))
        playDecoded(std::move(*sound));
}

void SdlSound::playDecoded(DecodedSound decoded)
{
    if (decoded.rate < 1 || decoded.samples.empty() || !isPlayableChannelCount(decoded.channels) ||
        !startAudio() || !openDevice({decoded.rate, decoded.channels}))
        return;
    std::optional<DecodedSound> sound = std::move(decoded);
    if (m_output != Format{sound->rate, sound->channels})
        sound = convertSound(*sound, m_output.rate, m_output.channels);
    if (!sound)
        return;
    playSamples(sound->samples, durationMs(*sound));
}

// The samples go to the device a little ahead of what it plays, not all at once, so that the
// audio subsystem never holds a second copy of a long recording.
void SdlSound::playSamples(const std::vector<std::int16_t>& samples, std::int64_t soundMs)
{
    const auto channels = static_cast<std::size_t>(m_output.channels);
    const std::size_t ahead =
        std::max(static_cast<std::size_t>(m_output.rate) * channels * kQueueAheadMs / 1000,
                 static_cast<std::size_t>(m_bufferFrames) * channels);
    std::size_t next = 0;
    bool failed = false;
    const auto topUp = [&] {
        while (!failed && next < samples.size() &&
               SDL_GetQueuedAudioSize(m_device) < ahead * sizeof(std::int16_t)) {
            const std::size_t count = std::min(ahead, samples.size() - next);
            failed = SDL_QueueAudio(m_device, samples.data() + next,
                                    static_cast<Uint32>(count * sizeof(std::int16_t))) != 0;
            next += count;
        }
        return !failed && next < samples.size();
    };
    topUp();
    if (failed)
        return;
    // A paused device sends silence, so the sound starts the moment it is queued.
    SDL_PauseAudioDevice(m_device, 0);
    waitUntilPlayed(soundMs, topUp);
}

bool SdlSound::startAudio()
{
    if (m_audioStarted)
        return true;
    // SIGINT and SIGTERM keep ending the program instead of becoming events nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME,
                QCoreApplication::applicationName().toUtf8().constData());
    m_audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return m_audioStarted;
}

bool SdlSound::openDevice(Format wanted)
{
    if (m_device != 0 && m_wanted == wanted &&
        SDL_GetAudioDeviceStatus(m_device) != SDL_AUDIO_STOPPED)
        return true;
    closeDevice();
    SDL_AudioSpec request{};
    request.freq = wanted.rate;
    request.format = AUDIO_S16SYS;
    request.channels = static_cast<Uint8>(wanted.channels);
    request.samples = kDeviceBufferFrames;
    SDL_AudioSpec obtained{};
    m_device =
        SDL_OpenAudioDevice(nullptr, 0, &request, &obtained,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (m_device == 0)
        return false;
    m_wanted = wanted;
    m_output = {obtained.freq, obtained.channels};
    m_bufferFrames = obtained.samples;
    return true;
}

void SdlSound::closeDevice()
{
    if (m_device == 0)
        return;
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
}

void SdlSound::waitUntilPlayed(std::int64_t soundMs, const std::function<bool()>& topUp)
{
    const Uint64 giveUp = SDL_GetTicks64() + static_cast<Uint64>(soundMs + kStallMs);
    bool samplesLeft = true;
    waitWhile([&] {
        samplesLeft = topUp() || SDL_GetQueuedAudioSize(m_device) > 0;
        return samplesLeft && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_PLAYING &&
               SDL_GetTicks64() < giveUp;
    });
    // A device that stalled or went away drops the rest; the next play opens a new one.
    if (samplesLeft) {
        closeDevice();
        return;
    }
    // The device still holds up to two buffers on their way to the speaker.
    const Uint64 tailEnd =
        SDL_GetTicks64() + static_cast<Uint64>(tailWaitMs(m_bufferFrames, m_output.rate));
    waitWhile([&] { return SDL_GetTicks64() < tailEnd; });
}

} // namespace platform
