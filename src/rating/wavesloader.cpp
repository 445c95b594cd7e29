#include "wavesloader.h"

#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rating {

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(50);

enum class ReadOutcome
{
    Read,
    NoLength,
    NoMemory,
    NoOpen,
    NoBytes
};

// A buffer of size bytes, filled by the read that follows; false when it cannot be had.
bool allocate(QByteArray& buffer, qint64 size)
{
    try {
        buffer = QByteArray(size, Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        buffer.clear();
        return false;
    }
    return buffer.size() == size;
}

// What the read did not fill holds zeros, never stale memory. Zeroing only that part spares a
// pass over every recording.
void zeroFrom(QByteArray& buffer, qint64 filled)
{
    const qint64 from = std::clamp<qint64>(filled, 0, buffer.size());
    std::fill(buffer.begin() + from, buffer.end(), '\0');
}

// Reads from fd until size bytes are in or the file ends; what it got, or -1 when the first read
// failed. Plain system calls: a QFile would make this thread known to Qt, which costs more than
// reading a small recording.
qint64 readUpTo(int fd, char* data, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, size_t(size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return got > 0 ? got : n;
        got += n;
    }
    return got;
}

// What a recording that cannot be opened leaves in entry: its length and zeros, when it is a
// file at all.
ReadOutcome unopenedRecording(WaveEntry& entry, const QString& path)
{
    if (!platform::FileExists(path))
        return ReadOutcome::NoLength;
    entry.Size = QFileInfo(path).size();
    if (!allocate(entry.Data, entry.Size))
        return ReadOutcome::NoMemory;
    zeroFrom(entry.Data, 0);
    return ReadOutcome::NoOpen;
}

// Reads path whole into entry, as far as it gets. The file is opened first and its kind and
// length taken from the open file, so a recording costs one lookup of its path; opening does
// not wait, so a FIFO cannot hang the reader.
ReadOutcome readRecording(WaveEntry& entry, const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return unopenedRecording(entry, path);
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return ReadOutcome::NoLength;
    }
    entry.Size = status.st_size;
    if (!allocate(entry.Data, entry.Size)) {
        ::close(fd);
        return ReadOutcome::NoMemory;
    }
    const qint64 read = readUpTo(fd, entry.Data.data(), entry.Size);
    ::close(fd);
    zeroFrom(entry.Data, read);
    return read > 0 ? ReadOutcome::Read : ReadOutcome::NoBytes;
}

QString failureMessage(ReadOutcome outcome, const QString& path)
{
    switch (outcome) {
    case ReadOutcome::NoLength:
        return u"Can't open WAV file: \r\n"_s + path;
    case ReadOutcome::NoMemory:
        return u"Can't allocate memory"_s;
    case ReadOutcome::NoOpen:
        return u"Can't open WAV file:\r\n"_s + path;
    case ReadOutcome::NoBytes:
    case ReadOutcome::Read:
        break;
    }
    return u"Error reading WAV file\r\n"_s + path;
}

} // namespace

// What the loader and its reader threads share. A reader holds it as long as it runs, so a
// reader stuck on a dead share never refers to a loader that is gone.
struct WavesLoader::Shared
{
    std::mutex mutex;
    // Signalled when the last reader leaves.
    std::condition_variable done;
    QString folder;
    QList<WaveEntry> entries;
    QList<ReadOutcome> outcomes;
    // The next row to read, and the first row that failed (entries.size() while none has).
    qsizetype next = 1;
    qsizetype firstFailure = 0;
    int filesRead = 0;
    int readersStarted = 0;
    int readersLeft = 0;
    bool newsPosted = false;
    std::chrono::steady_clock::time_point lastNews;
    // Null once the loader is abandoned: nothing is reported or kept any more.
    WavesLoader* owner = nullptr;
};

WavesLoader::WavesLoader(const QString& folder, const QStringList& fileNames)
    : m_shared(std::make_shared<Shared>()), m_fileCount(int(fileNames.size()))
{
    m_shared->folder = folder;
    m_shared->entries = QList<WaveEntry>(fileNames.size() + 1);
    m_shared->outcomes = QList<ReadOutcome>(fileNames.size() + 1, ReadOutcome::Read);
    for (qsizetype k = 1; k < m_shared->entries.size(); ++k)
        m_shared->entries[k].FileName = fileNames[k - 1].trimmed();
    m_shared->firstFailure = m_shared->entries.size();
}

WavesLoader::~WavesLoader()
{
    abandon();
}

void WavesLoader::start()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->owner = this;
    }
    startReaders(1);
}

void WavesLoader::addReaders()
{
    startReaders(kReadsInFlight - 1);
}

void WavesLoader::startReaders(int count)
{
    {
        const std::lock_guard lock(m_shared->mutex);
        // A load whose readers have all left is over, and an abandoned one needs none.
        if (!m_shared->owner || (m_shared->readersStarted > 0 && m_shared->readersLeft == 0))
            return;
        m_shared->readersStarted += count;
        m_shared->readersLeft += count;
    }
    for (int started = 0; started < count; ++started) {
        try {
            std::thread(work, m_shared).detach();
        } catch (const std::system_error&) {
            // No thread to be had: this one reads, in place of those that did not start.
            {
                const std::lock_guard lock(m_shared->mutex);
                m_shared->readersLeft -= count - started - 1;
            }
            work(m_shared);
            return;
        }
    }
}

void WavesLoader::work(std::shared_ptr<Shared> shared)
{
    // Posted while the lock is held, so an abandoning loader never gets news after it let go.
    // Progress is posted a few times a second at most: each post wakes the waiting thread.
    const auto postNews = [&shared](bool always) {
        const auto now = std::chrono::steady_clock::now();
        if (shared->owner && !shared->newsPosted &&
            (always || now - shared->lastNews >= kProgressInterval)) {
            shared->lastNews = now;
            shared->newsPosted = true;
            QMetaObject::invokeMethod(
                shared->owner, [owner = shared->owner] { owner->takeNews(); },
                Qt::QueuedConnection);
        }
    };
    for (;;) {
        WaveEntry entry;
        qsizetype k = 0;
        {
            const std::lock_guard lock(shared->mutex);
            k = shared->next;
            if (!shared->owner || k >= shared->firstFailure)
                break;
            ++shared->next;
            entry.FileName = shared->entries[k].FileName;
        }
        const ReadOutcome outcome = readRecording(entry, shared->folder + entry.FileName);
        const std::lock_guard lock(shared->mutex);
        if (!shared->owner)
            break;
        shared->entries[k] = std::move(entry);
        shared->outcomes[k] = outcome;
        if (outcome != ReadOutcome::Read)
            shared->firstFailure = std::min(shared->firstFailure, k);
        ++shared->filesRead;
        postNews(false);
    }
    const std::lock_guard lock(shared->mutex);
    if (--shared->readersLeft == 0) {
        postNews(true);
        shared->done.notify_all();
    }
}

bool WavesLoader::waitBriefly(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_shared->mutex);
    const bool done =
        m_shared->done.wait_for(lock, limit, [this] { return m_shared->readersLeft == 0; });
    lock.unlock();
    if (done)
        takeNews();
    return done;
}

void WavesLoader::takeNews()
{
    int filesRead = 0;
    bool done = false;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->newsPosted = false;
        filesRead = m_shared->filesRead;
        done = m_shared->readersLeft == 0;
    }
    emit progressed(filesRead);
    if (done && !m_finished) {
        m_finished = true;
        emit finished();
    }
}

WavesLoader::Result WavesLoader::takeResult()
{
    const std::lock_guard lock(m_shared->mutex);
    Result result{std::move(m_shared->entries), std::nullopt};
    const qsizetype failed = m_shared->firstFailure;
    if (failed < result.entries.size()) {
        result.failure = failureMessage(m_shared->outcomes[failed],
                                        m_shared->folder + result.entries[failed].FileName);
        // Rows read past the failure, by reads already under way, are not kept.
        for (qsizetype k = failed + 1; k < result.entries.size(); ++k)
            result.entries[k] = WaveEntry();
    }
    return result;
}

void WavesLoader::abandon()
{
    QList<WaveEntry> released;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->owner = nullptr;
        released = std::move(m_shared->entries);
    }
}

} // namespace rating
