/*
 * Builds the record of a finished run as JSON Lines and writes it next to the rating file.
 * runRecord puts the journal's header line first, then one line per grid row, then the closing
 * line. saveRunRecord hashes the rating file as it reads back from disk, makes the runs folder,
 * and only then writes the record. Each step that fails returns its reason and stops the steps
 * after it.
 */
#include "runrecord.h"

#include "platform/files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace rating {

namespace {

QByteArray jsonLine(const QJsonObject& object)
{
    // Compact output keeps each object on a single line. The appended '\n' ends every line, the
    // last one included.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray rowLine(int k, const RunRow& r)
{
    return jsonLine(
        {{u"row"_s, k},
         {u"file"_s, r.fileName},
         {u"word_number"_s, r.wordNumber},
         {u"response"_s, r.response},
         {u"evaluation"_s, r.evaluation},
         {u"plays"_s, r.playsBeforePick},
         {u"response_ms"_s, r.responseMs},
         {u"picked_at"_s, r.pickedAt.isValid() ? isoTimeWithOffset(r.pickedAt) : QString()}});
}

std::optional<QByteArray> sha256Hex(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The file is streamed into the hash rather than loaded whole; failing to open or read it
    // gives nullopt.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return std::nullopt;
    return hash.result().toHex();
}

} // namespace

QByteArray runRecord(const JournalHeader& header, const RatingRun& run, const RunEnding& ending)
{
    QByteArray record = journalHeaderLine(header);
    // Rows start at 1 because grid row 0 is the heading; the row number written is k itself.
    for (int k = 1; k <= run.rowCount(); ++k)
        record += rowLine(k, run.row(k));
    record +=
        jsonLine({{u"rater"_s, ending.ratersName},
                  {u"percent"_s, ending.percent},
                  {u"scored_at"_s, isoTimeWithOffset(ending.scoredAt)},
                  {u"rating_file"_s, ending.ratingFileName},
                  {u"rating_file_sha256"_s, QString::fromLatin1(ending.ratingFileSha256Hex)}});
    return record;
}

QString runRecordPath(const QString& workingFolder, const QString& ratersName,
                      const QDateTime& scoredAt)
{
    // workingFolder must already end in "/". The time uses dots rather than colons, giving for
    // example "<folder>.parl/runs/Ann <yyyy-MM-dd HH.mm.ss>.jsonl".
    return workingFolder + u".parl/runs/"_s + ratersName.trimmed() + u' ' +
           scoredAt.toString(u"yyyy-MM-dd HH.mm.ss"_s) + u".jsonl"_s;
}

std::optional<QString> saveRunRecord(const JournalHeader& header, const RatingRun& run,
                                     const QString& ratingFile, const QString& ratersName,
                                     int percent, const QDateTime& scoredAt)
{
    const QFileInfo rating(ratingFile);
    // QFileInfo::path gives the rating file's folder without a trailing slash, so one is added.
    const QString path = runRecordPath(rating.path() + u'/', ratersName, scoredAt);
    const std::optional<QByteArray> sha256 = sha256Hex(ratingFile);
    // The rating file is hashed first, so a rating file that cannot be read leaves no folder
    // behind.
    if (!sha256)
        return ratingFile + u": the rating file cannot be read back."_s;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return QFileInfo(path).path() + u": the folder cannot be made."_s;
    const RunEnding ending{ratersName.trimmed(), percent, scoredAt, rating.fileName(), *sha256};
    if (platform::saveBytes(path, runRecord(header, run, ending)) != platform::SaveError::None)
        return path + u": the record cannot be written."_s;
    return std::nullopt;
}

} // namespace rating
