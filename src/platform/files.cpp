#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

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

// Checks the whole file in pieces, so its size does not matter. A sequence cut off by the end of
// the file is not valid either: the decoder only holds it back, so a last ASCII byte shows it.
bool isValidUtf8(QIODevice& file)
{
    constexpr qint64 kPiece = 64 * 1024;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QByteArray piece(kPiece, Qt::Uninitialized);
    QList<QChar> decoded(utf8.requiredSpace(kPiece));
    for (qint64 n; !utf8.hasError() && (n = file.read(piece.data(), kPiece)) > 0;)
        utf8.appendToBuffer(decoded.data(), QByteArrayView(piece.constData(), n));
    utf8.appendToBuffer(decoded.data(), "\n");
    return !utf8.hasError();
}

} // namespace

bool FileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.exists();
}

QStringList listMatchingFiles(const QString& folder, const QString& wildcard)
{
    // Without QDir::Hidden names starting with "." are left out; without QDir::System so are
    // broken links; QDir::Files keeps links to regular files.
    const QStringList names =
        QDir(folder).entryList({wildcard}, QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    QStringList trimmed;
    trimmed.reserve(names.size());
    for (const QString& name : names)
        trimmed.append(name.trimmed());
    return trimmed;
}

int CountFiles(const QString& pattern)
{
    const qsizetype slash = pattern.lastIndexOf(u'/');
    return int(listMatchingFiles(pattern.left(slash + 1), pattern.mid(slash + 1)).size());
}

TextLineReader::TextLineReader(const QString& path) : m_file(path) {}

bool TextLineReader::open()
{
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_windows1252 = !isValidUtf8(m_file);
    return m_file.seek(0);
}

std::optional<QString> TextLineReader::readLine()
{
    if (m_file.atEnd())
        return std::nullopt;
    QByteArray bytes = m_file.readLine();
    const bool ended = bytes.endsWith('\n');
    if (ended)
        bytes.chop(1);
    // One decoder for the whole file, so a byte order mark is dropped at its start only.
    QString line = m_windows1252 ? decodeCp1252(bytes) : m_utf8.decode(bytes);
    // A last line without its line end that holds no text (a lone byte order mark) is no line.
    if (!ended && line.isEmpty())
        return std::nullopt;
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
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
    // A sequence cut off by the end is held back, not an error: a last ASCII byte shows it.
    const QString end = utf8.decode(QByteArrayView("\n"));
    return utf8.hasError() ? decodeCp1252(bytes.toByteArray()) : text;
}

QList<QStringView> lineViews(const QString& text)
{
    QList<QStringView> lines;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(start, end - start);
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
