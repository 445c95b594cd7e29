#include "csvexport.h"

#include "platform/files.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace panel {

namespace {

// A record of 50 rows is a few KiB; anything far larger is not one.
constexpr qint64 kMaxRunRecordBytes = 1024 * 1024;

const QString kRunsFolder = u".parl/runs/"_s;

QString jsonText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    return QString();
}

// The record's rows and the SHA-256 of its rating file, or nothing when any line is not JSON or
// it has no closing line.
std::optional<std::pair<QString, QHash<int, RunRow>>> readRunRecord(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxRunRecordBytes)
        return std::nullopt;
    const std::optional<QStringList> lines = platform::readTextLines(path);
    if (!lines)
        return std::nullopt;
    QString sha256;
    QHash<int, RunRow> rows;
    for (const QString& line : *lines) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
        if (!document.isObject())
            return std::nullopt;
        const QJsonObject object = document.object();
        if (object.contains(u"rating_file_sha256"_s))
            sha256 = object.value(u"rating_file_sha256"_s).toString().toLower();
        else if (object.value(u"row"_s).isDouble())
            rows.insert(object.value(u"row"_s).toInt(),
                        {jsonText(object.value(u"file"_s)), jsonText(object.value(u"plays"_s)),
                         jsonText(object.value(u"response_ms"_s)),
                         jsonText(object.value(u"picked_at"_s))});
    }
    if (sha256.isEmpty())
        return std::nullopt;
    return std::pair{sha256, rows};
}

QString sha256Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

constexpr bool needsQuotes(QChar c)
{
    return c == u',' || c == u'"' || c == u'\r' || c == u'\n';
}

// The ASCII characters a field can hold as they are, as a table: one look per character.
constexpr std::array<bool, 0x80> kPlainAscii = [] {
    std::array<bool, 0x80> plain{};
    for (char16_t c = 0; c < 0x80; ++c)
        plain[c] = !needsQuotes(QChar(c));
    return plain;
}();

QByteArray quotedUtf8(QStringView text)
{
    QByteArray quoted = "\"";
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype quote = text.indexOf(u'"', start);
        if (quote < 0)
            quote = text.size();
        quoted += text.mid(start, quote - start).toUtf8();
        quoted += quote < text.size() ? "\"\"" : "\"";
        start = quote + 1;
    }
    return quoted;
}

// Writes CSV through a cursor into an array grown in large steps and cut to what was written at
// the end, so that each of the many short fields of a study costs no call into the array.
class CsvWriter
{
public:
    // A field, after a comma unless it begins the line. One pass copies a plain ASCII field, the
    // usual case; anything else is written again, converted and quoted as it needs.
    void field(QStringView text)
    {
        const qsizetype start = m_end;
        const bool separated = std::exchange(m_lineBegun, true);
        char* out = room(qsizetype(separated) + text.size());
        if (separated)
            *out++ = ',';
        for (const QChar c : text) {
            if (c.unicode() >= 0x80 || !kPlainAscii[c.unicode()]) {
                m_end = start + qsizetype(separated);
                bytes(std::any_of(text.begin(), text.end(), needsQuotes) ? quotedUtf8(text)
                                                                         : text.toUtf8());
                return;
            }
            *out++ = char(c.unicode());
        }
    }

    void fields(std::initializer_list<QStringView> texts)
    {
        for (const QStringView text : texts)
            field(text);
    }

    // A field of a whole number, as QString::number writes it.
    void number(qint64 value)
    {
        separate();
        char digits[24];
        const char* end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        bytes(QByteArrayView(digits, end - digits));
    }

    // Fields already written, such as those every row of a rating file begins with.
    void written(QByteArrayView fields)
    {
        separate();
        bytes(fields);
    }

    // Room for total bytes in all, made at once rather than in steps.
    void reserve(qsizetype total)
    {
        if (total > m_out.size()) {
            m_out.resize(total);
            m_data = m_out.data();
        }
    }

    // Where the next byte goes; what lies before it was written, and may be written again.
    qsizetype position() const { return m_end; }

    // Fields written earlier at [begin, end), their leading comma included, written again.
    void writtenAgain(qsizetype begin, qsizetype end)
    {
        char* out = room(end - begin);
        std::copy(m_data + begin, m_data + end, out);
        m_lineBegun = true;
    }

    void endLine()
    {
        bytes("\r\n");
        m_lineBegun = false;
    }

    QByteArray take() &&
    {
        m_out.truncate(m_end);
        return std::move(m_out);
    }

private:
    void separate()
    {
        if (std::exchange(m_lineBegun, true))
            *room(1) = ',';
    }

    void bytes(QByteArrayView bytes) { std::copy(bytes.begin(), bytes.end(), room(bytes.size())); }

    char* room(qsizetype count)
    {
        if (m_end + count > m_out.size()) {
            m_out.resize(std::max(m_end + count, 2 * m_out.size() + 256));
            m_data = m_out.data();
        }
        char* at = m_data + m_end;
        m_end += count;
        return at;
    }

    QByteArray m_out;
    // The array's bytes, held while it is not resized.
    char* m_data = nullptr;
    qsizetype m_end = 0;
    bool m_lineBegun = false;
};

// A recording's fields (file, word number, target word) where an earlier row of the same number
// wrote them: the raters of a folder rate the same recordings, so their rows copy those bytes
// rather than write the same texts again. The views are of the panel's ratings, which outlive the
// export.
struct WrittenRecording
{
    QStringView file;
    QStringView wordNumber;
    qsizetype begin = 0;
    qsizetype end = 0;
};

void writeRecording(CsvWriter& csv, const results::GridRowView& row, WrittenRecording& earlier)
{
    if (!earlier.file.isEmpty() && row[0] == earlier.file && row[1] == earlier.wordNumber) {
        csv.writtenAgain(earlier.begin, earlier.end);
        return;
    }
    const qsizetype begin = csv.position();
    csv.fields({row[0], row[1], results::targetWordIn(row[0])});
    earlier = {row[0], row[1], begin, csv.position()};
}

QString correctField(QStringView evaluation)
{
    if (evaluation == u"C"_s)
        return u"1"_s;
    return evaluation == u"I"_s ? u"0"_s : QString();
}

// The digits of text as a number; nothing when any is no ASCII digit.
std::optional<int> digitsValue(QStringView text)
{
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// A date written mm/dd/yyyy. Dates as the program writes them, two, two and four digits, are
// read directly: a study reads two for every child, and QDate::fromString parses its format
// anew on each call. Anything else is left to QDate::fromString, which is lenient about it.
QDate dateOf(const QString& text)
{
    if (text.size() == 10 && text[2] == u'/' && text[5] == u'/') {
        const std::optional<int> month = digitsValue(QStringView(text).first(2));
        const std::optional<int> day = digitsValue(QStringView(text).sliced(3, 2));
        const std::optional<int> year = digitsValue(QStringView(text).sliced(6));
        if (month && day && year)
            return QDate(*year, *month, *day);
    }
    return QDate::fromString(text, u"MM/dd/yyyy"_s);
}

QString ageField(const identification::IDRecord& child)
{
    const std::optional<int> months = ageInMonths(child.dateOfBirth, child.dateOfTest);
    return months ? QString::number(*months) : QString();
}

// The raters of a child write the same dates, so a folder's age is as a rule worked out once.
class AgeFields
{
public:
    const QString& of(const identification::IDRecord& child)
    {
        if (!m_known || child.dateOfBirth != m_birth || child.dateOfTest != m_test) {
            m_birth = child.dateOfBirth;
            m_test = child.dateOfTest;
            m_field = ageField(child);
            m_known = true;
        }
        return m_field;
    }

private:
    bool m_known = false;
    QString m_birth;
    QString m_test;
    QString m_field;
};

} // namespace

QByteArray csvHeaderLine()
{
    return "child,date_of_birth,examiner,date_of_test,age_months,rater,date_of_scoring,percent,"
           "folder,rating_file,row,file,word_number,target,response,correct,plays,response_ms,"
           "picked_at\r\n";
}

QByteArray csvLine(const QStringList& fields)
{
    CsvWriter line;
    for (const QString& field : fields)
        line.field(field);
    line.endLine();
    return std::move(line).take();
}

std::optional<int> ageInMonths(const QString& dateOfBirth, const QString& dateOfTest)
{
    const QDate birth = dateOf(dateOfBirth.trimmed());
    const QDate test = dateOf(dateOfTest.trimmed());
    if (!birth.isValid() || !test.isValid() || test < birth)
        return std::nullopt;
    // A month is complete on the day of the month of the birth, or on the month's last day when
    // that day does not exist in it.
    int months = (test.year() - birth.year()) * 12 + test.month() - birth.month();
    if (test.day() < birth.day() && test.day() < test.daysInMonth())
        --months;
    return months;
}

RunRecords readRunRecords(const QString& folder)
{
    const QString runs = folder + kRunsFolder;
    RunRecords records;
    for (const QString& name : platform::listMatchingFiles(runs, u"*.jsonl"_s)) {
        if (auto record = readRunRecord(runs + name))
            records.insert(record->first, std::move(record->second));
    }
    return records;
}

QByteArray folderCsvRows(const FolderPanel& panel)
{
    const RunRecords records = readRunRecords(panel.folder);
    const QString absoluteFolder = QDir::cleanPath(QDir(panel.folder).absolutePath());
    CsvWriter csv;
    AgeFields ages;
    QList<WrittenRecording> recordings;
    for (const PanelRater& rater : panel.raters) {
        const results::RatingFileContent& rating = rater.rating;
        // A folder without records, the usual case, has no file to hash.
        const QHash<int, RunRow> run =
            records.isEmpty()
                ? QHash<int, RunRow>()
                : records.value(sha256Of(panel.folder + rater.fileName), QHash<int, RunRow>());
        // The fields of the rating file, the same on each of its rows, are made once.
        CsvWriter commonFields;
        commonFields.fields({rating.child.childsName, rating.child.dateOfBirth,
                             rating.child.examinersName, rating.child.dateOfTest,
                             ages.of(rating.child), rating.ratersName, rating.dateOfScoring});
        commonFields.number(rating.percent);
        commonFields.fields({absoluteFolder, rater.fileName});
        const QByteArray common = std::move(commonFields).take();
        for (qsizetype i = 0; i < rating.rows.size(); ++i) {
            const results::GridRowView& row = rating.rows[i];
            RunRow kept = run.value(int(i + 1));
            // A record row of another recording is no record of this one.
            if (!kept.file.isEmpty() && kept.file != row[0])
                kept = RunRow();
            csv.written(common);
            csv.number(i + 1);
            if (recordings.size() <= i)
                recordings.resize(i + 1);
            writeRecording(csv, row, recordings[i]);
            csv.fields({row[2], correctField(row[3]), kept.plays, kept.responseMs, kept.pickedAt});
            csv.endLine();
        }
        // The other raters' rows take about as much room as the first one's.
        if (&rater == &panel.raters.front())
            csv.reserve(csv.position() * panel.raters.size() * 9 / 8);
    }
    return std::move(csv).take();
}

QByteArray folderCsv(const FolderPanel& panel, CsvFlavour flavour)
{
    const QByteArray bom = flavour == CsvFlavour::Excel ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    return bom + csvHeaderLine() + folderCsvRows(panel);
}

} // namespace panel
