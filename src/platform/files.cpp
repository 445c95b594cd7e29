#include "files.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; undefined codes map to themselves.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b <= 0x9F ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b)));
    }
    return text;
}

// Decides the encoding from the file's first kScanLimit bytes: more than any text file this
// program reads, so a huge or endless file costs no more than that. A sequence cut off by the
// end of the file is not valid either: the decoder only holds it back, so a last ASCII byte
// shows it.
bool isValidUtf8(QIODevice& file)
{
    constexpr qint64 kPiece = 64 * 1024;
    constexpr qint64 kScanLimit = 8 * 1024 * 1024;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QByteArray piece(kPiece, Qt::Uninitialized);
    QList<QChar> decoded(utf8.requiredSpace(kPiece));
    qint64 scanned = 0;
    for (qint64 n;
         !utf8.hasError() && scanned < kScanLimit && (n = file.read(piece.data(), kPiece)) > 0;
         scanned += n)
        utf8.appendToBuffer(decoded.data(), QByteArrayView(piece.constData(), n));
    if (file.atEnd())
        utf8.appendToBuffer(decoded.data(), "\n");
    return !utf8.hasError();
}

// Drops a UTF-8 sequence that the cut of a long line split, so it cannot run into the next line.
void dropSplitSequence(QByteArray& bytes)
{
    qsizetype lead = bytes.size();
    while (lead > 0 && bytes.size() - lead < 3 && (uchar(bytes[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return;
    const auto first = uchar(bytes[lead - 1]);
    const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (bytes.size() - (lead - 1) < length)
        bytes.truncate(lead - 1);
}

// Opens path for reading only when it is a regular file. The check is made on the opened file,
// so nothing can swap it; opening does not wait, so a FIFO without a writer cannot hang.
bool openRegularFile(QFile& file, const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status = {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

// Made once per wildcard and thread: a listing of each of many folders then compiles nothing.
const QRegularExpression& wildcardExpression(const QString& wildcard)
{
    thread_local QHash<QString, QRegularExpression> expressions;
    auto found = expressions.constFind(wildcard);
    if (found == expressions.cend())
        found = expressions.insert(wildcard,
                                   QRegularExpression::fromWildcard(wildcard, Qt::CaseInsensitive));
    return *found;
}

bool isAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A listed name, decoded; an ASCII name, the usual one, is its own Latin-1 decoding, made far more
// cheaply than by the locale's decoder. Nothing for a name with a byte that is not UTF-8: it
// decodes to another name, of no file the program could open again, and a listing leaves it out,
// as QDir's does.
std::optional<QString> decodedName(std::string_view bytes, bool ascii)
{
    if (ascii)
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    QString decoded = QFile::decodeName(bytes.data());
    if (QFile::encodeName(decoded) != QByteArrayView(bytes.data(), qsizetype(bytes.size())))
        return std::nullopt;
    return decoded;
}

// The ending of a wildcard that is "*" and plain ASCII after it, such as "*.prl". An ASCII name
// matches it when it ends so, ignoring ASCII case: the only other characters that fold to ASCII
// letters lie beyond ASCII, so that is what the wildcard's caseless expression tells, without
// running it for each name.
std::optional<QByteArray> plainAsciiEnding(const QString& wildcard)
{
    if (!wildcard.startsWith(u'*'))
        return std::nullopt;
    const QStringView ending = QStringView(wildcard).mid(1);
    for (const QChar c : ending) {
        if (c.unicode() >= 0x80 || QStringView(u"*?[]\\").contains(c))
            return std::nullopt;
    }
    return ending.toLatin1();
}

bool endsWithIgnoringAsciiCase(std::string_view name, QByteArrayView ending)
{
    return name.size() >= std::size_t(ending.size()) &&
           QByteArrayView(name.data() + name.size() - ending.size(), ending.size())
                   .compare(ending, Qt::CaseInsensitive) == 0;
}

// A file as a folder's listing shows files: a regular file, or a link to anything but a folder;
// neither a folder, a broken link, nor a FIFO, socket or device.
bool isListedFile(DIR* dir, const dirent* entry)
{
    const unsigned char type = entryType(dir, entry);
    if (type != DT_LNK)
        return type == DT_REG;
    struct stat target;
    return fstatat(dirfd(dir), entry->d_name, &target, 0) == 0 && !S_ISDIR(target.st_mode);
}

// Where the next line end stands in text from from on, or text's size. memchr looks for its byte
// many bytes at a time, far faster than a look along the units; a unit that merely holds that
// byte is passed over.
qsizetype lineEndFrom(QStringView text, qsizetype from)
{
    const char* bytes = reinterpret_cast<const char*>(text.data());
    const std::size_t size = std::size_t(text.size()) * sizeof(QChar);
    for (std::size_t at = std::size_t(from) * sizeof(QChar); at < size; ++at) {
        const void* found = std::memchr(bytes + at, '\n', size - at);
        if (!found)
            break;
        at = std::size_t(static_cast<const char*>(found) - bytes);
        if (text[qsizetype(at / sizeof(QChar))] == u'\n')
            return qsizetype(at / sizeof(QChar));
    }
    return text.size();
}

} // namespace

bool FileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.exists();
}

unsigned char entryType(DIR* dir, const dirent* entry)
{
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type;
    struct stat status;
    if (fstatat(dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return DT_UNKNOWN;
    if (S_ISDIR(status.st_mode))
        return DT_DIR;
    if (S_ISLNK(status.st_mode))
        return DT_LNK;
    return S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
}

QStringList listMatchingFiles(const QString& folder, const QString& wildcard)
{
    // An empty folder is the current one, as for QDir.
    const Dir dir(opendir(folder.isEmpty() ? "." : QFile::encodeName(folder).constData()));
    if (!dir)
        return {};
    const QRegularExpression& pattern = wildcardExpression(wildcard);
    const std::optional<QByteArray> ending = plainAsciiEnding(wildcard);
    QStringList names;
    while (const dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string_view bytes(entry->d_name);
        const bool ascii = isAscii(bytes);
        const bool plain = ascii && ending;
        if (plain && !endsWithIgnoringAsciiCase(bytes, *ending))
            continue;
        std::optional<QString> name = decodedName(bytes, ascii);
        if (!name || (!plain && !pattern.match(*name).hasMatch()) ||
            !isListedFile(dir.get(), entry))
            continue;
        names.append(std::move(*name).trimmed());
    }
    return names;
}

int CountFiles(const QString& pattern)
{
    const qsizetype slash = pattern.lastIndexOf(u'/');
    return int(listMatchingFiles(pattern.left(slash + 1), pattern.mid(slash + 1)).size());
}

TextLineReader::TextLineReader(const QString& path) : m_file(path) {}

bool TextLineReader::open()
{
    if (!openRegularFile(m_file, m_file.fileName()))
        return false;
    m_windows1252 = !isValidUtf8(m_file);
    return m_file.seek(0);
}

std::optional<QString> TextLineReader::readLine()
{
    if (m_restToSkip && !skipRestOfLine())
        return std::nullopt;
    if (m_file.atEnd())
        return std::nullopt;
    // The count given to readLine holds room for its terminating zero.
    QByteArray bytes = m_file.readLine(kMaxLineBytes + 1);
    const bool ended = bytes.endsWith('\n');
    m_restToSkip = !ended && !m_file.atEnd();
    if (ended)
        bytes.chop(1);
    if (m_restToSkip && !m_windows1252)
        dropSplitSequence(bytes);
    // One decoder for the whole file, so a byte order mark is dropped at its start only.
    QString line = m_windows1252 ? decodeCp1252(bytes) : m_utf8.decode(bytes);
    // A last line without its line end that holds no text (a lone byte order mark) is no line.
    if (!ended && !m_restToSkip && line.isEmpty())
        return std::nullopt;
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

// Reads on in large pieces to the next line end, holding one piece at a time; false at the end
// of the file. A hole of a sparse file holds zero bytes only, so it is stepped over unread.
bool TextLineReader::skipRestOfLine()
{
    m_restToSkip = false;
    constexpr qint64 kPiece = 4 * 1024 * 1024;
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (;;) {
        const off_t data = lseek(m_file.handle(), m_file.pos(), SEEK_DATA);
        if (data < 0 || !m_file.seek(data))
            return false;
        const qint64 n = m_file.read(piece.data(), kPiece);
        if (n <= 0)
            return false;
        const auto* end = static_cast<const char*>(std::memchr(piece.constData(), '\n', n));
        if (end)
            return m_file.seek(data + (end - piece.constData()) + 1);
    }
}

std::optional<QStringList> readTextLines(const QString& path)
{
    TextLineReader reader(path);
    if (!reader.open())
        return std::nullopt;
    QStringList lines;
    while (std::optional<QString> line = reader.readLine())
        lines.append(std::move(*line));
    return lines;
}

QString decodeText(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // A sequence cut off by the end is held back, not an error: a last ASCII byte shows it. The
    // few characters that gives are decoded into room of their own rather than a new string.
    std::array<QChar, 8> end;
    utf8.appendToBuffer(end.data(), QByteArrayView("\n"));
    return utf8.hasError() ? decodeCp1252(bytes.toByteArray()) : text;
}

LineViews lineViews(QStringView text)
{
    LineViews lines;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = lineEndFrom(text, start);
        QStringView line = text.mid(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.append(line);
        start = end + 1;
    }
    return lines;
}

QStringList textLines(QByteArrayView bytes)
{
    const QString text = decodeText(bytes);
    QStringList lines;
    for (const QStringView line : lineViews(text))
        lines.append(line.toString());
    return lines;
}

} // namespace platform
