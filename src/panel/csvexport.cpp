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

bool needsQuotes(QChar c)
{
    return c == u',' || c == u'"' || c == u'\r' || c == u'\n';
}

void appendQuoted(QByteArray& line, QStringView text)
{
    line += '"';
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype quote = text.indexOf(u'"', start);
        if (quote < 0)
            quote = text.size();
        line += text.mid(start, quote - start).toUtf8();
        line += quote < text.size() ? "\"\"" : "\"";
        start = quote + 1;
    }
}

// Bytes copied onto the end of out with no more than a resize, for the many short pieces of a CSV.
void appendBytes(QByteArray& out, QByteArrayView bytes)
{
    const qsizetype at = out.size();
    out.resize(at + bytes.size());
    std::copy(bytes.begin(), bytes.end(), out.begin() + at);
}

// A field after a comma when separated. One pass copies a plain ASCII field, the usual case, into
// room made at once; anything else starts over.
void appendField(QByteArray& line, QStringView text, bool separated)
{
    const qsizetype at = line.size();
    line.resize(at + qsizetype(separated) + text.size());
    char* out = line.data() + at;
    if (separated)
        *out++ = ',';
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 || needsQuotes(c)) {
            line.truncate(at + qsizetype(separated));
            if (std::any_of(text.begin(), text.end(), needsQuotes))
                appendQuoted(line, text);
            else
                line += text.toUtf8();
            return;
        }
        *out++ = char(c.unicode());
    }
}

QString correctField(const QString& evaluation)
{
    if (evaluation == u"C"_s)
        return u"1"_s;
    return evaluation == u"I"_s ? u"0"_s : QString();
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

void appendCsvFields(QByteArray& line, std::initializer_list<QStringView> fields)
{
    bool separated = false;
    for (const QStringView field : fields)
        appendField(line, field, std::exchange(separated, true));
}

QByteArray csvLine(const QStringList& fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i)
        appendField(line, fields[i], i > 0);
    appendBytes(line, "\r\n");
    return line;
}

std::optional<int> ageInMonths(const QString& dateOfBirth, const QString& dateOfTest)
{
    const QDate birth = QDate::fromString(dateOfBirth.trimmed(), u"MM/dd/yyyy"_s);
    const QDate test = QDate::fromString(dateOfTest.trimmed(), u"MM/dd/yyyy"_s);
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
    QByteArray csv;
    AgeFields ages;
    for (const PanelRater& rater : panel.raters) {
        const results::RatingFileContent& rating = rater.rating;
        // A folder without records, the usual case, has no file to hash.
        const QHash<int, RunRow> run =
            records.isEmpty()
                ? QHash<int, RunRow>()
                : records.value(sha256Of(panel.folder + rater.fileName), QHash<int, RunRow>());
        // The fields of the rating file, the same on each of its rows, are made once.
        QByteArray common;
        appendCsvFields(
            common,
            {QStringView(rating.child.childsName), QStringView(rating.child.dateOfBirth),
             QStringView(rating.child.examinersName), QStringView(rating.child.dateOfTest),
             QStringView(ages.of(rating.child)), QStringView(rating.ratersName),
             QStringView(rating.dateOfScoring), QStringView(QString::number(rating.percent)),
             QStringView(absoluteFolder), QStringView(rater.fileName)});
        appendBytes(common, ",");
        for (qsizetype i = 0; i < rating.rows.size(); ++i) {
            const results::GridRow& row = rating.rows[i];
            RunRow kept = run.value(int(i + 1));
            // A record row of another recording is no record of this one.
            if (!kept.file.isEmpty() && kept.file != row[0])
                kept = RunRow();
            appendBytes(csv, common);
            appendCsvFields(csv, {QStringView(QString::number(i + 1)), QStringView(row[0]),
                                  QStringView(row[1]), results::targetWordIn(row[0]),
                                  QStringView(row[2]), QStringView(correctField(row[3])),
                                  QStringView(kept.plays), QStringView(kept.responseMs),
                                  QStringView(kept.pickedAt)});
            appendBytes(csv, "\r\n");
        }
    }
    return csv;
}

QByteArray folderCsv(const FolderPanel& panel, CsvFlavour flavour)
{
    const QByteArray bom = flavour == CsvFlavour::Excel ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    return bom + csvHeaderLine() + folderCsvRows(panel);
}

} // namespace panel
