#pragma once

#include "identification/idinfo.h"
#include "results/ratingfile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace results {

// What a rating file holds, read back: the writer's header and its 50 rows.
struct RatingFileContent
{
    identification::IDRecord child;
    QString ratersName;
    QString dateOfScoring;
    int percent = 0;
    // The Directory line as written, a Windows path included.
    QString folder;
    QList<GridRow> rows;

    bool operator==(const RatingFileContent&) const = default;
};

// The content, or why the file is not a rating file: the line and what was expected there.
struct RatingReadResult
{
    std::optional<RatingFileContent> content;
    QString refusal;
};

// The number of row lines a rating file holds: one per recording of a folder.
inline constexpr int kRatingRowCount = 50;

// A file larger than this is no rating file, whatever it holds: 50 rows of long names fit many
// times over, and nothing unbounded is ever read.
inline constexpr qint64 kMaxRatingFileBytes = 256 * 1024;

// Reads the lines of a rating file as the writer made them; refuses anything else.
RatingReadResult parseRatingLines(const QStringList& lines);

// Reads a regular file of at most kMaxRatingFileBytes, UTF-8 or Windows-1252, CR LF or LF, as
// the program's text file reader reads it. The texts of its rows that read the same as those of
// the same rows of earlier, a rating of the same folder, are shared with earlier, not copied.
RatingReadResult readRatingFile(const QString& path, const RatingFileContent* earlier = nullptr);

// The target word of a recording's file name: between its second "_" and its first ".".
QString targetWordOf(const QString& fileName);
// The same as a view into fileName, for writers that only copy it.
QStringView targetWordIn(QStringView fileName);

} // namespace results
