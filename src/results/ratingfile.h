#pragma once

#include "identification/idinfo.h"
#include "platform/files.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace results {

// The four cells of a grid row in column order: file name, word number, response, evaluation.
using GridRow = std::array<QString, 4>;

struct RatingHeader
{
    identification::IDRecord child;
    QString ratersName;
    QString dateOfScoring;
    // The percentage text as the results window shows it, leading blanks and all.
    QString intelText;
};

// Every line of a rating file, without line ends.
QStringList ratingFileLines(const RatingHeader& header, const QString& folder,
                            const QList<GridRow>& rows);

// The working folder, the rater's name and ".prl", the name taken as written but for its blanks.
QString ratingFilePath(const QString& folder, const QString& ratersName);

// False for a rater's name (trimmed) that some file system would read as a path or refuse, that
// would make a hidden rating file, or whose rating file name, with what a save adds to it for its
// temporary file or for keeping the file it replaces, would not fit a file name; so a rating
// file can never land outside the working folder, unseen, or half saved.
bool isPlainFileName(const QString& name);

// Where a Save keeps the rating file it replaces: the working folder's hidden history, under the
// rater's name and the time of the replacement.
platform::ReplacedCopy replacedRatingFile(const QString& folder, const QString& ratersName,
                                          const QDateTime& when);

} // namespace results
