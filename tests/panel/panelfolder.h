#pragma once

#include "platform/files.h"
#include "ratedgrid.h"
#include "results/ratingfile.h"
#include "results/ratingreader.h"

#include <QMap>
#include <QString>

// A folder of five raters of one child, worked by hand, beside a file that is no rating and the
// rating of another child's recordings.
namespace testdata {

using namespace Qt::StringLiterals;

inline const identification::IDRecord kPanelChild{u"Lee, Ann \"Annie\""_s, u"01/02/2019"_s,
                                                  u"Eve"_s, u"03/04/2026"_s};

// The recordings of ratedGrid(), renamed to another child's when childNumber is given, with
// every row picked right but for wrongPicks (row number from 1, the word picked).
inline QList<results::GridRow> pickedGrid(const QMap<int, QString>& wrongPicks,
                                          const QString& childNumber = QString())
{
    QList<results::GridRow> rows = ratedGrid();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        results::GridRow& row = rows[i];
        if (!childNumber.isEmpty())
            row[0] = childNumber + row[0].mid(row[0].indexOf(u'_'));
        const int number = int(i + 1);
        row[2] = wrongPicks.value(number, results::targetWordOf(row[0]));
        row[3] = wrongPicks.contains(number) ? u"I"_s : u"C"_s;
    }
    return rows;
}

inline bool writeRating(const QString& folder, const QString& rater,
                        const QList<results::GridRow>& rows)
{
    const auto correct = std::count_if(rows.cbegin(), rows.cend(),
                                       [](const results::GridRow& row) { return row[3] == u"C"; });
    const QStringList lines = results::ratingFileLines(
        {kPanelChild, rater, u"03/07/2026"_s, QString::number(2 * correct)}, folder, rows);
    return platform::saveTextLines(results::ratingFilePath(folder, rater), lines) ==
           platform::SaveError::None;
}

inline QMap<int, QString> picks(std::initializer_list<std::pair<int, QString>> list)
{
    QMap<int, QString> map;
    for (const auto& [row, word] : list)
        map.insert(row, word);
    return map;
}

// Percentages 96, 94, 92, 60 and 98. Row 1 is heard wrong by all (bat 3, cat 2); rows 2 to 5
// by two or three raters, each picking a word of their own; rows 6 to 20 by Dan alone ("dog").
inline bool makePanelFolder(const QString& folder)
{
    QMap<int, QString> dan = picks({{1, u"cat"_s}});
    for (int row = 2; row <= 5; ++row)
        dan.insert(row, u"wd"_s);
    for (int row = 6; row <= 20; ++row)
        dan.insert(row, u"dog"_s);
    return writeRating(folder, u"Anna"_s, pickedGrid(picks({{1, u"bat"_s}, {2, u"wa"_s}}))) &&
           writeRating(folder, u"Ben"_s,
                       pickedGrid(picks({{1, u"bat"_s}, {2, u"wb"_s}, {3, u"wb"_s}}))) &&
           writeRating(
               folder, u"carla"_s,
               pickedGrid(picks({{1, u"bat"_s}, {3, u"wc"_s}, {4, u"wc"_s}, {5, u"wc"_s}}))) &&
           writeRating(folder, u"Dan"_s, pickedGrid(dan)) &&
           writeRating(folder, u"Eve"_s, pickedGrid(picks({{1, u"Cat"_s}}))) &&
           writeRating(folder, u"Zed"_s, pickedGrid({}, u"9"_s)) &&
           platform::saveBytes(folder + u"notes.prl"_s, "shopping list\r\n") ==
               platform::SaveError::None;
}

} // namespace testdata
