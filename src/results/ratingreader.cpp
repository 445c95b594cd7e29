#include "ratingreader.h"

#include "platform/files.h"

#include <QStringEncoder>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace results {

namespace {

// The labels of lines 1 to 8; the writer pads them with blanks to column 20, which is not
// required here, since files edited by hand lose them.
const std::array<QString, 8> kLabels = {
    u"# Child's Name:"_s, u"# Date of Birth:"_s,   u"# Examiner's Name:"_s, u"# Date of Test:"_s,
    u"# Rater's Name:"_s, u"# Date of Scoring:"_s, u"* Intelligibility:"_s, u"Directory:"_s,
};
constexpr qsizetype kPercentLine = 6;
constexpr qsizetype kFolderLine = 7;
constexpr qsizetype kFirstRowLine = 10;

constexpr qsizetype kFileWidth = 21;
constexpr qsizetype kResponseWidth = 10;

const QString kColumnsLine = u"File               Word Rating    Evaluation"_s;
const QString kDashesLine(44, u'-');

class Refusal
{
public:
    Refusal(qsizetype index, QString expected) : m_line(index + 1), m_expected(std::move(expected))
    {
    }
    RatingReadResult result(bool fileEnded) const
    {
        QString text = u"line "_s + QString::number(m_line) + u": expected "_s + m_expected;
        if (fileEnded)
            text += u", but the file ends before it"_s;
        return {std::nullopt, text};
    }

private:
    qsizetype m_line;
    QString m_expected;
};

RatingReadResult refused(const QString& reason)
{
    return {std::nullopt, reason};
}

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// The whole number of one to three digits before "%", 0 to 100.
std::optional<int> percentOf(const QString& value)
{
    const QStringView digits = QStringView(value).chopped(value.endsWith(u'%') ? 1 : 0);
    if (!value.endsWith(u'%') || digits.isEmpty() || digits.size() > 3)
        return std::nullopt;
    int percent = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        percent = percent * 10 + (c.unicode() - u'0');
    }
    return percent <= 100 ? std::optional<int>(percent) : std::nullopt;
}

// Where a UTF-16 unit stands first in text from from on, -1 when nowhere: a plain look along the
// short texts of a rating file, for the many looks for "_" and "." in its names.
qsizetype indexOfUnit(QStringView text, char16_t unit, qsizetype from = 0)
{
    const auto found = std::find(text.begin() + std::min(from, text.size()), text.end(), unit);
    return found == text.end() ? -1 : found - text.begin();
}

bool startsWithText(QStringView text, QStringView start)
{
    return text.size() >= start.size() && sameText(text.first(start.size()), start);
}

std::optional<QStringView> labelledValue(QStringView line, const QString& label)
{
    if (!startsWithText(line, label))
        return std::nullopt;
    return line.mid(label.size()).trimmed();
}

// The values of lines 1 to 8 of earlier, a rating of the same folder, where it has one.
std::array<const QString*, 8> earlierValues(const RatingFileContent* earlier)
{
    if (!earlier)
        return {};
    return {&earlier->child.childsName,
            &earlier->child.dateOfBirth,
            &earlier->child.examinersName,
            &earlier->child.dateOfTest,
            &earlier->ratersName,
            &earlier->dateOfScoring,
            nullptr,
            &earlier->folder};
}

// A header value, shared with the same one of an earlier rating when it reads the same: the
// raters of one folder write the same child, examiner, dates and folder.
QString sharedValue(QStringView value, const QString* earlier)
{
    return earlier && sameText(*earlier, value) ? *earlier : value.toString();
}

// The small tests of each row's characters are plain loops: the standard algorithms cost several
// times as much here, and a panel tests thousands of rows.
bool isBlank(QStringView text)
{
    for (const QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

// ".wav" in any case. No other character folds to these letters, so ASCII is enough.
bool isWavSuffix(QStringView text)
{
    constexpr char16_t kLower[] = u".wav";
    if (text.size() != 4)
        return false;
    for (qsizetype i = 0; i < 4; ++i) {
        const char16_t u = text[i].unicode();
        if (u != kLower[i] && !(u >= u'A' && u <= u'Z' && u + 32 == kLower[i]))
            return false;
    }
    return true;
}

// Where the word number begins after a file name that ends at end: the name is padded to its
// column, or written whole and followed by one blank.
std::optional<qsizetype> wordColumn(QStringView line, qsizetype end)
{
    if (end <= kFileWidth) {
        if (line.size() < kFileWidth || !isBlank(line.sliced(end, kFileWidth - end)))
            return std::nullopt;
        return kFileWidth;
    }
    if (end >= line.size() || line[end] != u' ')
        return std::nullopt;
    return end + 1;
}

enum class Rest
{
    Parsed,
    NoFileName,
    BadRating
};

// What follows the word number: its blank, the response padded to its column or written whole
// and followed by one blank, and the evaluation; blanks alone for a row not rated.
Rest parseRating(QStringView tail, GridRowView& row)
{
    if (isBlank(tail))
        return Rest::Parsed;
    if (!tail.startsWith(u' ') || tail.size() < 2)
        return Rest::BadRating;
    const QStringView evaluation = tail.last(1);
    if (evaluation[0] != u'C' && evaluation[0] != u'I')
        return Rest::BadRating;
    QStringView response = tail.sliced(1, tail.size() - 2);
    if (response.size() == kResponseWidth) {
        while (response.endsWith(u' '))
            response.chop(1);
    } else if (response.size() > kResponseWidth + 1 && response.endsWith(u' ') &&
               !response.chopped(1).endsWith(u' ')) {
        response.chop(1);
    } else {
        return Rest::BadRating;
    }
    row[2] = response;
    row[3] = evaluation;
    return Rest::Parsed;
}

// A name may hold blanks, so every ".wav" is tried as the end of the name; the name that the
// layout around it confirms is the one the writer wrote. A recording's name holds exactly two
// "_", its word number between them; they are counted in the same one look along the line.
Rest parseRowLine(QStringView line, GridRowView& row)
{
    Rest outcome = Rest::NoFileName;
    std::array<qsizetype, 2> underscores{};
    qsizetype underscoreCount = 0;
    for (qsizetype dot = 0; dot < line.size(); ++dot) {
        const char16_t unit = line[dot].unicode();
        if (unit == u'_' && underscoreCount++ < 2)
            underscores[std::size_t(underscoreCount - 1)] = dot;
        // Views are sliced unchecked where the looks before have bounded them: a row is cut some
        // ten times, and the checked cuts cost more than the looks.
        const qsizetype end = dot + 4;
        if (unit != u'.' || underscoreCount != 2 || end > line.size() ||
            !isWavSuffix(line.sliced(dot, 4)))
            continue;
        const QStringView word =
            line.sliced(underscores[0] + 1, underscores[1] - underscores[0] - 1);
        const std::optional<qsizetype> column = wordColumn(line, end);
        if (!column || !startsWithText(line.sliced(*column), word))
            continue;
        // The evaluation's cells are set only by a rating that parses, so they stay empty here.
        row[0] = line.first(end);
        row[1] = word;
        outcome = parseRating(line.sliced(*column + word.size()), row);
        if (outcome == Rest::Parsed)
            return outcome;
    }
    return outcome;
}

// The lines are views into text, which the rows read keep.
RatingReadResult parseLineViews(const platform::LineViews& lines, const QString& text,
                                const RatingFileContent* earlier)
{
    std::array<QString, 8> values;
    const std::array<const QString*, 8> earlierValue = earlierValues(earlier);
    for (qsizetype i = 0; i < qsizetype(kLabels.size()); ++i) {
        const std::optional<QStringView> value =
            i < lines.size() ? labelledValue(lines[i], kLabels[i]) : std::nullopt;
        if (!value)
            return Refusal(i, quoted(kLabels[i]) + u" and its value"_s).result(i >= lines.size());
        values[i] = sharedValue(*value, earlierValue[std::size_t(i)]);
    }
    const std::optional<int> percent = percentOf(values[kPercentLine]);
    if (!percent)
        return Refusal(kPercentLine, u"a percentage from 0% to 100%"_s).result(false);
    if (lines.size() <= 8 || lines[8].trimmed() != kColumnsLine)
        return Refusal(8, quoted(kColumnsLine)).result(lines.size() <= 8);
    if (lines.size() <= 9 || lines[9].trimmed() != kDashesLine)
        return Refusal(9, u"a line of 44 \"-\""_s).result(lines.size() <= 9);

    QList<GridRowView> rows(kRatingRowCount);
    for (qsizetype i = kFirstRowLine; i < kFirstRowLine + kRatingRowCount; ++i) {
        const auto rowText = [i] {
            return u"row "_s + QString::number(i - kFirstRowLine + 1) + u" of 50"_s;
        };
        if (i >= lines.size())
            return Refusal(i, rowText()).result(true);
        switch (parseRowLine(lines[i], rows[i - kFirstRowLine])) {
        case Rest::Parsed:
            break;
        case Rest::NoFileName:
            return Refusal(i, rowText() + u": a recording's file name (\".wav\") padded to 21 "
                                          u"characters, then its word number"_s)
                .result(false);
        case Rest::BadRating:
            return Refusal(i, rowText() + u": the response padded to 10 characters, then \"C\" or "
                                          u"\"I\", or blanks alone for a row not rated"_s)
                .result(false);
        }
    }
    for (qsizetype i = kFirstRowLine + kRatingRowCount; i < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty())
            return Refusal(i, u"the end of the file after 50 rows"_s).result(false);
    }

    const auto correct = std::count_if(rows.cbegin(), rows.cend(), isMarkedCorrect);
    if (*percent != 2 * correct) {
        return Refusal(kPercentLine, QString::number(2 * correct) + u"%, twice the "_s +
                                         QString::number(correct) + u" rows marked \"C\", not "_s +
                                         values[kPercentLine])
            .result(false);
    }
    // Moved, not copied: each copy of a string costs an atomic count, dear beside the rest.
    return {RatingFileContent{{std::move(values[0]), std::move(values[1]), std::move(values[2]),
                               std::move(values[3])},
                              std::move(values[4]),
                              std::move(values[5]),
                              *percent,
                              std::move(values[kFolderLine]),
                              RatingRows(text, std::move(rows))},
            QString()};
}

// A path as QFile::encodeName gives it, ended by a zero, in room of its own rather than an array
// allocated for each file.
using EncodedPath = QVarLengthArray<char, 1024>;

EncodedPath encodedPath(const QString& path)
{
    QStringEncoder encoder(QStringEncoder::System, QStringEncoder::Flag::Stateless);
    EncodedPath name(encoder.requiredSpace(path.size()) + 1);
    *encoder.appendToBuffer(name.data(), path) = '\0';
    return name;
}

// Room for a file's bytes in place: a rating file fits, so reading one costs no allocation.
using FileBytes = QVarLengthArray<char, 8 * 1024>;

// Reads a regular file whole in one piece, a byte beyond kMaxRatingFileBytes at most, so a file
// that grows while it is read is still refused, never held whole. Plain system calls, the path
// looked up once: a study reads thousands of files, and a QFileInfo and a QFile would ask the file
// system twice as often. Opening does not wait, so a FIFO cannot hang; the opened file is checked.
// Empty, or why the file cannot be read.
QString readBounded(const QString& path, FileBytes& bytes)
{
    const EncodedPath name = encodedPath(path);
    struct stat status;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const bool regular = stat(name.constData(), &status) == 0 && S_ISREG(status.st_mode);
        return regular ? u"the file cannot be opened"_s : u"not a regular file"_s;
    }
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return u"not a regular file"_s;
    }
    bytes.resize(std::min<qint64>(status.st_size, kMaxRatingFileBytes) + 1);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, std::size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    bytes.resize(got);
    return QString();
}

} // namespace

RatingRows::RatingRows(QString text, QList<GridRowView> rows)
    : m_text(std::move(text)), m_rows(std::move(rows))
{
}

RatingRows::RatingRows(const QList<GridRow>& rows)
{
    for (const GridRow& row : rows) {
        for (const QString& cell : row)
            m_text += cell;
    }
    qsizetype at = 0;
    for (const GridRow& row : rows) {
        GridRowView& view = m_rows.emplace_back();
        for (std::size_t column = 0; column < row.size(); ++column) {
            view[column] = QStringView(m_text).mid(at, row[column].size());
            at += row[column].size();
        }
    }
}

QList<GridRow> RatingRows::gridRows() const
{
    QList<GridRow> rows;
    rows.reserve(m_rows.size());
    for (const GridRowView& view : m_rows) {
        rows.append(
            {view[0].toString(), view[1].toString(), view[2].toString(), view[3].toString()});
    }
    return rows;
}

RatingReadResult parseRatingLines(const QStringList& lines)
{
    // One text for the rows to view, each line where it stands in it.
    const QString text = lines.join(QString());
    platform::LineViews views;
    views.reserve(lines.size());
    qsizetype at = 0;
    for (const QString& line : lines) {
        views.append(QStringView(text).mid(at, line.size()));
        at += line.size();
    }
    return parseLineViews(views, text, nullptr);
}

RatingReadResult readRatingFile(const QString& path, const RatingFileContent* earlier)
{
    FileBytes bytes;
    if (const QString refusal = readBounded(path, bytes); !refusal.isEmpty())
        return refused(refusal);
    if (bytes.size() > kMaxRatingFileBytes)
        return refused(u"larger than "_s + QString::number(kMaxRatingFileBytes / 1024) +
                       u" KiB, far more than a rating file holds"_s);
    const QString text = platform::decodeText(QByteArrayView(bytes.data(), bytes.size()));
    return parseLineViews(platform::lineViews(text), text, earlier);
}

QStringView targetWordIn(QStringView fileName)
{
    const qsizetype first = indexOfUnit(fileName, u'_');
    const qsizetype second = first < 0 ? -1 : indexOfUnit(fileName, u'_', first + 1);
    const qsizetype dot = indexOfUnit(fileName, u'.');
    if (second < 0 || dot < second)
        return QStringView();
    return fileName.mid(second + 1, dot - second - 1);
}

QString targetWordOf(const QString& fileName)
{
    return targetWordIn(fileName).toString();
}

} // namespace results
