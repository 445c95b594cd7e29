#pragma once

#include "rating/journal.h"
#include "rating/ratingrun.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace rating {

// The record of a finished run, kept beside its rating file in the working folder's hidden
// ".parl/runs/" as "<rater> <yyyy-MM-dd HH.mm.ss>.jsonl": what the rating file cannot hold.
// One JSON object per line:
// - the journal's header: format, program_version, folder, recordings (name, size, hash in
//   grid order), word_list_hash, started_at;
// - one line per row as finally rated: row, file, word_number, response, evaluation, plays
//   (playings before the final pick), response_ms (from the end of the last playing to that
//   pick), picked_at (ISO 8601 with offset; empty when the row was never picked);
// - the closing line: rater, percent, scored_at, rating_file (its name), rating_file_sha256
//   (of the bytes written).
struct RunEnding
{
    QString ratersName;
    int percent = 0;
    QDateTime scoredAt;
    QString ratingFileName;
    QByteArray ratingFileSha256Hex;
};

QByteArray runRecord(const JournalHeader& header, const RatingRun& run, const RunEnding& ending);

QString runRecordPath(const QString& workingFolder, const QString& ratersName,
                      const QDateTime& scoredAt);

// Writes the record of the run whose rating file is ratingFile; the reason when it could not.
std::optional<QString> saveRunRecord(const JournalHeader& header, const RatingRun& run,
                                     const QString& ratingFile, const QString& ratersName,
                                     int percent, const QDateTime& scoredAt);

} // namespace rating
