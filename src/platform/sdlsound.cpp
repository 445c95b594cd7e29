#include "sdlsound.h"

#include "audiothread.h"

#include <QCoreApplication>
#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <sndfile.h>
#include <utility>

namespace platform {

namespace {

constexpr sf_count_t kReadFrames = 4096;
// How long a play waits beyond the sound's own length for a sound server that does not answer.
constexpr std::uint64_t kStallMs = 2000;
// How long the program's exit waits for the audio subsystem to close.
constexpr auto kExitWait = std::chrono::seconds(2);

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

bool waitFor(const std::atomic<bool>& done, std::uint64_t deadline)
{
    waitWhile([&] { return !done && SDL_GetTicks64() < deadline; });
    return done;
}

// A driver named in SDL_AUDIODRIVER is what the user asked for. Otherwise a driver other than
// SDL's first choice means the sound server was missing when the subsystem started.
bool fellBackFromTheSoundServer()
{
    const char* requested = SDL_getenv("SDL_AUDIODRIVER");
    const char* current = SDL_GetCurrentAudioDriver();
    return (requested == nullptr || *requested == '\0') && SDL_GetNumAudioDrivers() > 0 &&
           (current == nullptr || std::strcmp(current, SDL_GetAudioDriver(0)) != 0);
}

} // namespace

// The samples of one play, which the audio subsystem's thread takes buffer by buffer.
struct SoundFeed
{
    std::vector<std::int16_t> samples;
    std::size_t next = 0;
    // Set when a buffer is asked for after the last sample went: the buffer that held it has
    // then gone on to the output.
    std::atomic<bool> taken{false};

    static void SDLCALL fill(void* feed, Uint8* buffer, int bytes)
    {
        static_cast<SoundFeed*>(feed)->fill(reinterpret_cast<std::int16_t*>(buffer),
                                            static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
    }

    void fill(std::int16_t* buffer, std::size_t count)
    {
        if (next == samples.size() && !taken) {
            taken = true;
            // The device may take a while to close yet, and the next sound is decoded meanwhile.
            std::vector<std::int16_t>().swap(samples);
            next = 0;
        }
        const std::size_t copied = std::min(count, samples.size() - next);
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(next), copied, buffer);
        std::fill(buffer + copied, buffer + count, std::int16_t{0});
        next += copied;
    }
};

// Hands a device opened on a worker to the play that asked for it, or back to the worker to be
// closed when the play stopped waiting first.
class DeviceHandover
{
public:
    // On the worker: whether the play still waits for a device.
    bool isWanted() const { return m_state == kWaiting; }

    // On the worker: false when nobody waits for the device any more.
    bool give(const OpenedDevice& device)
    {
        m_device = device;
        int waiting = kWaiting;
        return m_state.compare_exchange_strong(waiting, kGiven);
    }

    // On the player, once it stops waiting: the device, if it came in time.
    std::optional<OpenedDevice> take()
    {
        int waiting = kWaiting;
        if (m_state.compare_exchange_strong(waiting, kGivenUp))
            return std::nullopt;
        return m_device;
    }

private:
    static constexpr int kWaiting = 0;
    static constexpr int kGiven = 1;
    static constexpr int kGivenUp = 2;
    std::atomic<int> m_state{kWaiting};
    OpenedDevice m_device;
};

// The audio subsystem as the workers use it. Devices open one at a time, and a device may close
// while the next one opens: closing waits two buffers' time for the last buffers to play, which a
// quick later play would otherwise wait for too. The subsystem is started again only once no
// device is closing, so a worker left behind in a call that waits on the server holds that back
// until the server answers.
class AudioSubsystem
{
public:
    // Converts sound for the output and plays it on a new device, which it hands over. A play
    // that stopped waiting gets no device, so nothing of it sounds when the server comes back.
    void play(DecodedSound sound, const std::shared_ptr<SoundFeed>& feed, DeviceHandover& handover)
    {
        const std::lock_guard opening(m_opening);
        if (!handover.isWanted() || !startOrRestart())
            return;
        const std::shared_lock running(m_running);
        const int rate = outputRate(sound.rate);
        if (rate != sound.rate) {
            std::optional<DecodedSound> converted = convertSound(sound, rate, sound.channels);
            if (!converted)
                return;
            sound = std::move(*converted);
        }
        feed->samples = std::move(sound.samples);
        SDL_AudioSpec request{};
        request.freq = rate;
        request.format = AUDIO_S16SYS;
        request.channels = static_cast<Uint8>(sound.channels);
        request.samples = static_cast<Uint16>(deviceBufferFrames(rate));
        request.callback = SoundFeed::fill;
        request.userdata = feed.get();
        // Where the output differs, the audio subsystem converts on the way.
        SDL_AudioSpec obtained{};
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &request, &obtained, 0);
        // The next play starts from scratch, so sound comes back when the server does.
        if (id == 0 || fellBackFromTheSoundServer())
            m_restart = true;
        if (id == 0)
            return;
        if (!handover.give({id, rate, request.samples})) {
            closeRunning(id);
            return;
        }
        // At once: a paused device sends silence, which the sound would have to wait behind.
        SDL_PauseAudioDevice(id, 0);
    }

    void close(SDL_AudioDeviceID id)
    {
        const std::shared_lock running(m_running);
        closeRunning(id);
    }

    void quit()
    {
        const std::lock_guard opening(m_opening);
        const std::unique_lock stopping(m_running);
        if (m_started)
            quitStopped();
    }

private:
    // With m_opening held.
    bool startOrRestart()
    {
        if (m_started && !m_restart)
            return true;
        const std::unique_lock restarting(m_running);
        if (m_started)
            quitStopped();
        m_restart = false;
        // SIGINT and SIGTERM keep ending the program instead of becoming events nobody reads.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME,
                    QCoreApplication::applicationName().toUtf8().constData());
        m_started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        return m_started;
    }

    // The rate of the output itself where the driver tells it: the sound is then resampled once,
    // whole and with a good filter, and the server passes it on as it is.
    static int outputRate(int soundRate)
    {
        SDL_AudioSpec output{};
        if (SDL_GetDefaultAudioInfo(nullptr, &output, 0) == 0 && output.freq > 0)
            return output.freq;
        return soundRate;
    }

    // With m_running shared.
    void closeRunning(SDL_AudioDeviceID id)
    {
        const bool lost = SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED;
        SDL_CloseAudioDevice(id);
        if (lost)
            m_restart = true;
    }

    // With m_opening held and m_running exclusive.
    void quitStopped()
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_started = false;
    }

    std::mutex m_opening;
    // Shared by devices opening and closing, exclusive while the subsystem starts or stops.
    std::shared_mutex m_running;
    bool m_started = false;
    std::atomic<bool> m_restart{false};
};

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

SdlSound::SdlSound()
    : m_audio(std::make_shared<AudioSubsystem>()), m_worker(std::make_unique<AudioThread>()),
      m_closer(std::make_unique<AudioThread>())
{
}

// Devices still closing go first, so none is closed after the subsystem has stopped.
SdlSound::~SdlSound()
{
    const auto deadline = std::chrono::steady_clock::now() + kExitWait;
    m_closer->finish(deadline);
    m_worker->post([audio = m_audio] { audio->quit(); });
    m_worker->finish(deadline);
}

void SdlSound::play(const QByteArray& image)
{
    if (std::optional<DecodedSound> sound = decodeWave(image))
        playDecoded(std::move(*sound));
}

void SdlSound::playDecoded(DecodedSound sound)
{
    if (sound.rate < 1 || sound.samples.empty() || !isPlayableChannelCount(sound.channels))
        return;
    const std::uint64_t deadline =
        SDL_GetTicks64() + static_cast<std::uint64_t>(durationMs(sound)) + kStallMs;
    auto feed = std::make_shared<SoundFeed>();
    const std::optional<OpenedDevice> device = startPlaying(std::move(sound), feed, deadline);
    if (!device)
        return;
    waitWhile([&] {
        return !feed->taken && SDL_GetAudioDeviceStatus(device->id) != SDL_AUDIO_STOPPED &&
               SDL_GetTicks64() < deadline;
    });
    // The audio subsystem keeps the device open until the buffers it holds have reached the
    // speaker, so closing can begin now, while the play waits for the end of the sound.
    closeDevice(*device, feed);
    if (feed->taken)
        waitForTheTail(*device);
    else if (SDL_GetTicks64() >= deadline)
        // A device stuck on a stalled server is left to its closer; the next closes on a fresh one.
        m_closer = std::make_unique<AudioThread>();
}

// Everything from converting the sound to starting the device runs on the worker, so that the
// device has the sound before its first buffer.
std::optional<OpenedDevice> SdlSound::startPlaying(DecodedSound sound,
                                                   const std::shared_ptr<SoundFeed>& feed,
                                                   std::uint64_t deadline)
{
    auto handover = std::make_shared<DeviceHandover>();
    runOnWorker(
        [audio = m_audio, handover, feed, sound = std::move(sound)]() mutable {
            audio->play(std::move(sound), feed, *handover);
        },
        deadline);
    return handover->take();
}

void SdlSound::waitForTheTail(const OpenedDevice& device)
{
    const std::uint64_t tailEnd =
        SDL_GetTicks64() + static_cast<std::uint64_t>(tailWaitMs(device.bufferFrames, device.rate));
    waitWhile([&] { return SDL_GetTicks64() < tailEnd; });
}

// Closing waits two buffers' time and for the audio subsystem's own thread, which may wait on
// the server, so it is left to a worker of its own; the next play's device opens meanwhile. The
// feed lives until the device has closed.
void SdlSound::closeDevice(const OpenedDevice& device, const std::shared_ptr<SoundFeed>& feed)
{
    m_closer->post([audio = m_audio, id = device.id, feed] { audio->close(id); });
}

// A worker still busy at the deadline is stuck on the server: it is left behind, and the next
// call gets a fresh one.
void SdlSound::runOnWorker(std::function<void()> call, std::uint64_t deadline)
{
    const std::shared_ptr<const std::atomic<bool>> done = m_worker->post(std::move(call));
    if (!waitFor(*done, deadline))
        m_worker = std::make_unique<AudioThread>();
}

} // namespace platform
