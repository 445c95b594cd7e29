#pragma once

#include "platform/files.h"
#include "results/ratingfile.h"

#include <QDir>
#include <QString>

namespace studytree {

using namespace Qt::StringLiterals;

inline const identification::IDRecord kChildTemplate{u""_s, u"01/15/2019"_s, u"Dr Examiner"_s,
                                                     u"03/20/2024"_s};

inline QString fileNameOf(int row)
{
    return u"%1_%2_word%2.wav"_s.arg(row).arg(row, 2, 10, QChar(u'0'));
}

// A rater's 50 rows: the first correct ones heard right, the rest heard as "wrong".
inline QList<results::GridRow> rowsWithCorrect(int correct)
{
    QList<results::GridRow> rows;
    for (int row = 1; row <= 50; ++row) {
        const bool right = row <= correct;
        rows.append({fileNameOf(row), u"%1"_s.arg(row, 2, 10, QChar(u'0')),
                     right ? u"word%1"_s.arg(row, 2, 10, QChar(u'0')) : u"wrong"_s,
                     right ? u"C"_s : u"I"_s});
    }
    return rows;
}

// Writes rater's rating file of the child in folder (made if need be) with the writer the
// program saves with; percent must be even, 2 points per correct row.
inline bool writeRating(const QString& folder, const QString& child, const QString& rater,
                        int percent)
{
    if (!QDir().mkpath(folder))
        return false;
    identification::IDRecord record = kChildTemplate;
    record.childsName = child;
    const QString slashed = folder.endsWith(u'/') ? folder : folder + u'/';
    const results::RatingHeader header{record, rater, u"03/21/2024"_s, QString::number(percent)};
    return platform::saveTextLines(
               results::ratingFilePath(slashed, rater),
               results::ratingFileLines(header, slashed, rowsWithCorrect(percent / 2))) ==
           platform::SaveError::None;
}

} // namespace studytree
