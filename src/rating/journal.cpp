/*
 * Writes and reads a run journal in JSON lines: a header line naming the folder, its recordings
 * with sizes and hashes, and the word list hash, then one line per pick. parseJournal rebuilds it
 * and refuses the whole journal if any complete line is malformed, while a torn last line is
 * dropped. JournalFile appends through a raw descriptor and syncs after each pick. A failed write
 * keeps the reason and closes the descriptor, so every later append fails until create or openAt
 * succeeds.
 */
#include "journal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <unistd.h>
#include <xxhash.h>

using namespace Qt::StringLiterals;

namespace rating {

namespace {

// headerFrom refuses any header whose format differs from this.
constexpr int kFormatVersion = 1;
// A run of 50 rows with a header of 50 names stays far below both, however often it re-picks.
constexpr qint64 kMaxLineBytes = 64 * 1024;
constexpr qint64 kMaxJournalBytes = 8 * 1024 * 1024;
// Sizes and times beyond this cannot come from a real run and would not survive a double.
constexpr qint64 kMaxExactInteger = qint64(1) << 53;

// Compact output holds no newline inside, so each object fills exactly one LF-ended line.
QByteArray jsonLine(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Oversized lines are refused before they are parsed, and so is any valid JSON that is not an
// object.
std::optional<QJsonObject> jsonObject(QByteArrayView line)
{
    if (line.size() > kMaxLineBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The range test runs before the cast, so qint64(d) never sees a value out of range; 3.0 passes,
// while 2.5 fails because qint64(2.5) is 2.
bool isWholeNumber(const QJsonValue& value, qint64 min, qint64 max)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    return d >= double(min) && d <= double(max) && d == double(qint64(d));
}

std::optional<JournalRecording> recordingFrom(const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    if (!o[u"name"].isString() || !o[u"hash"].isString() ||
        !isWholeNumber(o[u"size"], 0, kMaxExactInteger))
        return std::nullopt;
    // Any keys other than name, size and hash are ignored.
    return JournalRecording{o[u"name"].toString(), qint64(o[u"size"].toDouble()),
                            o[u"hash"].toString()};
}

std::optional<JournalHeader> headerFrom(const QJsonObject& o)
{
    if (o[u"format"].toInt(-1) != kFormatVersion || !o[u"recordings"].isArray() ||
        !o[u"folder"].isString() || !o[u"word_list_hash"].isString())
        return std::nullopt;
    // program_version and started_at are not checked: when absent, they come back as an empty
    // string and an invalid time.
    JournalHeader header{o[u"program_version"].toString(),
                         o[u"folder"].toString(),
                         {},
                         o[u"word_list_hash"].toString(),
                         QDateTime::fromString(o[u"started_at"].toString(), Qt::ISODateWithMs)};
    for (const QJsonValue& value : o[u"recordings"].toArray()) {
        const std::optional<JournalRecording> recording = recordingFrom(value);
        // One bad recording refuses the whole header.
        if (!recording)
            return std::nullopt;
        header.recordings.append(*recording);
    }
    return header;
}

std::optional<RecordedPick> pickFrom(const QJsonObject& o, int rowCount)
{
    const QDateTime pickedAt = QDateTime::fromString(o[u"picked_at"].toString(), Qt::ISODateWithMs);
    // Rows count from 1 up to the number of recordings, so with 3 recordings a row of 4 is
    // refused; evaluation is written but never read back.
    if (!isWholeNumber(o[u"row"], 1, rowCount) || !o[u"response"].isString() ||
        !isWholeNumber(o[u"plays"], 0, std::numeric_limits<int>::max()) ||
        !isWholeNumber(o[u"response_ms"], 0, kMaxExactInteger) || !pickedAt.isValid())
        return std::nullopt;
    return RecordedPick{o[u"row"].toInt(), o[u"response"].toString(), o[u"plays"].toInt(),
                        qint64(o[u"response_ms"].toDouble()), pickedAt};
}

QString hashText(XXH64_hash_t hash)
{
    // Always 16 lowercase hex digits, zero padded: a hash of 0xab gives "00000000000000ab".
    return u"%1"_s.arg(quint64(hash), 16, 16, QChar(u'0'));
}

} // namespace

QString contentHash(QByteArrayView bytes)
{
    return hashText(XXH3_64bits(bytes.data(), std::size_t(bytes.size())));
}

QString wordListsHash(const wordlists::WordLists& lists)
{
    // The table joins the item count and every word slot of every list with LFs, so changing any
    // word, or the count, changes the hash.
    QByteArray table = QByteArray::number(lists.itemsPerList());
    for (int list = 1; list <= wordlists::MAXLISTNUM; ++list) {
        for (int item = 1; item <= wordlists::MAXITEMNUM; ++item)
            table += '\n' + lists.word(list, item).toUtf8();
    }
    return contentHash(table);
}

QString stateFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is not a state folder; the default one is used instead.
    const QString base = QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + u"/.local/state"_s;
    return base + u"/parl"_s;
}

QString journalPath(const QString& stateFolder, const QString& workingFolder)
{
    const QByteArray digest =
        QCryptographicHash::hash(workingFolder.toUtf8(), QCryptographicHash::Sha256).toHex();
    // The first 32 hex digits of the SHA-256 of the folder's UTF-8 path, so a given folder always
    // maps to the same journal file.
    return stateFolder + u"/run-"_s + QString::fromLatin1(digest.left(32)) + u".jsonl"_s;
}

QString isoTimeWithOffset(const QDateTime& time)
{
    // Turning the time into a fixed offset makes the string carry an explicit offset such as
    // +02:00.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QByteArray journalHeaderLine(const JournalHeader& header)
{
    QJsonArray recordings;
    for (const JournalRecording& r : header.recordings)
        recordings.append(
            QJsonObject{{u"name"_s, r.name}, {u"size"_s, r.size}, {u"hash"_s, r.hash}});
    return jsonLine({{u"format"_s, kFormatVersion},
                     {u"program_version"_s, header.programVersion},
                     {u"folder"_s, header.folder},
                     {u"recordings"_s, recordings},
                     {u"word_list_hash"_s, header.wordListHash},
                     {u"started_at"_s, isoTimeWithOffset(header.startedAt)}});
}

QByteArray journalPickLine(const RecordedPick& pick, const QString& evaluation)
{
    return jsonLine({{u"row"_s, pick.row},
                     {u"response"_s, pick.response},
                     {u"evaluation"_s, evaluation},
                     {u"picked_at"_s, isoTimeWithOffset(pick.pickedAt)},
                     {u"plays"_s, pick.playsBeforePick},
                     {u"response_ms"_s, pick.responseMs}});
}

std::optional<Journal> parseJournal(QByteArrayView bytes)
{
    // Empty when the bytes are too large or hold no LF, when the header is bad, or when any whole
    // line fails.
    if (bytes.size() > kMaxJournalBytes)
        return std::nullopt;
    // Only lines ended by LF count: a crash can cut the last one short, and that one is left out.
    const qsizetype end = bytes.lastIndexOf('\n');
    if (end < 0)
        return std::nullopt;
    Journal journal;
    // Counts the bytes up to and including the last LF: the length openAt can cut the file back
    // to, so that the torn tail goes away.
    journal.wholeLinesBytes = end + 1;
    qsizetype start = 0;
    bool first = true;
    // Each pass takes one LF-ended line; an empty line is a JSON parse error and refuses the
    // journal.
    while (start <= end) {
        const qsizetype lineEnd = bytes.indexOf('\n', start);
        const std::optional<QJsonObject> object = jsonObject(bytes.sliced(start, lineEnd - start));
        start = lineEnd + 1;
        if (!object)
            return std::nullopt;
        if (first) {
            const std::optional<JournalHeader> header = headerFrom(*object);
            if (!header)
                return std::nullopt;
            journal.header = *header;
            first = false;
            continue;
        }
        const std::optional<RecordedPick> pick =
            pickFrom(*object, int(journal.header.recordings.size()));
        if (!pick)
            return std::nullopt;
        journal.picks.append(*pick);
    }
    return journal;
}

std::optional<Journal> readJournal(const QString& path)
{
    const QFileInfo info(path);
    // Refuses directories and missing paths before opening.
    if (!info.isFile() || info.size() > kMaxJournalBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read one byte past the limit, so a file that grew since it was looked at is still refused.
    return parseJournal(file.read(kMaxJournalBytes + 1));
}

JournalFile::~JournalFile()
{
    close();
}

bool JournalFile::create(const QString& path, const QByteArray& lines)
{
    // Any earlier descriptor is closed first; an existing file at path is truncated to nothing.
    close();
    m_path = path;
    m_error.clear();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        m_error = u"The folder "_s + QFileInfo(path).absolutePath() + u" cannot be made."_s;
        return false;
    }
    // The 0600 mode applies only when the file is newly created; O_APPEND sends every write to the
    // current end.
    m_fd = ::open(QFile::encodeName(path).constData(),
                  O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return fail();
    // No sync here: the first pick's sync takes the header to the disk with it.
    return writeAll(lines);
}

bool JournalFile::openAt(const QString& path, qint64 length)
{
    close();
    m_path = path;
    m_error.clear();
    // Without O_CREAT the file must already exist; it is cut to length, and appends then continue
    // from there.
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (m_fd < 0 || ::ftruncate(m_fd, length) != 0)
        return fail();
    return true;
}

bool JournalFile::append(const QByteArray& line)
{
    // An earlier failure's reason is kept in preference to the generic message.
    if (m_fd < 0) {
        if (m_error.isEmpty())
            m_error = u"The journal is not open."_s;
        return false;
    }
    // The line counts as written only after fdatasync succeeds; a failed sync closes the file like
    // a failed write.
    return writeAll(line) && (::fdatasync(m_fd) == 0 || fail());
}

bool JournalFile::writeAll(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // Loops over short writes and retries writes interrupted by a signal.
        const ssize_t n = ::write(m_fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail();
        done += n;
    }
    return true;
}

// Keeps the reason and closes the file: a journal with a gap in it would resume wrongly.
bool JournalFile::fail()
{
    m_error = m_path + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
    close();
    return false;
}

void JournalFile::close()
{
    // Calling this twice is harmless; the path and error are kept for fail and remove.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void JournalFile::remove()
{
    // Deletes the file and forgets both path and error, so later appends report that the journal
    // is not open.
    close();
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
    m_error.clear();
}

} // namespace rating
