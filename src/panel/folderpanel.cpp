#include "folderpanel.h"

#include "platform/collation.h"
#include "platform/files.h"

#include <QHash>
#include <QMap>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace panel {

namespace {

// Each rating's row for each file name of the first rating, so raters are compared recording
// by recording even if their rows came in another order.
class AlignedRows
{
public:
    explicit AlignedRows(const QList<results::RatingFileContent>& ratings) : m_ratings(ratings)
    {
        for (const results::RatingFileContent& rating : ratings) {
            QHash<QString, qsizetype>& index = m_indexes.emplace_back();
            for (qsizetype i = 0; i < rating.rows.size(); ++i)
                index.insert(rating.rows[i][0], i);
        }
    }

    QStringList files() const
    {
        QStringList files;
        if (!m_ratings.isEmpty()) {
            for (const results::GridRow& row : m_ratings[0].rows)
                files.append(row[0]);
        }
        return files;
    }

    // Every rater's row of the file.
    QList<results::GridRow> rowsOf(const QString& file) const
    {
        QList<results::GridRow> rows;
        for (qsizetype r = 0; r < m_ratings.size(); ++r)
            rows.append(m_ratings[r].rows.value(m_indexes[r].value(file, -1)));
        return rows;
    }

private:
    const QList<results::RatingFileContent>& m_ratings;
    std::vector<QHash<QString, qsizetype>> m_indexes;
};

bool isCorrect(const results::GridRow& row)
{
    return row[3] == u"C"_s;
}

// Picks compare as the evaluation compares them, ignoring case; a row not rated picked nothing.
QString pickedWord(const results::GridRow& row)
{
    return row[3].isEmpty() ? QString() : row[2].toLower();
}

QMap<QString, int> pickCounts(const QList<results::GridRow>& rows)
{
    QMap<QString, int> counts;
    for (const results::GridRow& row : rows)
        ++counts[pickedWord(row)];
    return counts;
}

// Rows of different lengths are padded with zeros, which count no pair of raters.
CountTable padded(CountTable table)
{
    qsizetype width = 0;
    for (const QList<int>& row : table)
        width = std::max(width, row.size());
    for (QList<int>& row : table)
        row.resize(width, 0);
    return table;
}

QString recordingsKey(const results::RatingFileContent& rating)
{
    QStringList files;
    for (const results::GridRow& row : rating.rows)
        files.append(row[0]);
    files.sort();
    return files.join(u'\n');
}

// The files of the largest group rating the same recordings; of equal groups, the one whose
// first file comes first.
QList<qsizetype> majority(const QList<std::optional<results::RatingFileContent>>& read)
{
    QHash<QString, QList<qsizetype>> groups;
    QList<qsizetype> best;
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (read[i])
            groups[recordingsKey(*read[i])].append(i);
    }
    for (const QList<qsizetype>& group : std::as_const(groups)) {
        if (group.size() > best.size() || (group.size() == best.size() && group[0] < best[0]))
            best = group;
    }
    return best;
}

QString otherRecordingsReason(qsizetype panelSize)
{
    return u"rates other recordings than the "_s + QString::number(panelSize) +
           (panelSize == 1 ? u" rating file of the panel"_s : u" rating files of the panel"_s);
}

} // namespace

PanelFigures panelFigures(const QList<results::RatingFileContent>& ratings)
{
    QList<double> percents;
    for (const results::RatingFileContent& rating : ratings)
        percents.append(rating.percent);

    const AlignedRows aligned(ratings);
    CountTable correctness;
    CountTable picks;
    for (const QString& file : aligned.files()) {
        const QList<results::GridRow> rows = aligned.rowsOf(file);
        const int correct = int(std::count_if(rows.cbegin(), rows.cend(), isCorrect));
        correctness.append({correct, int(rows.size()) - correct});
        picks.append(pickCounts(rows).values());
    }
    return {spread(percents), gwetAC1(correctness), fleissKappa(correctness),
            observedAgreement(padded(picks)), flaggedRaters(percents, results::kRatingRowCount)};
}

QList<RecordingSummary> recordingSummaries(const QList<results::RatingFileContent>& ratings)
{
    const AlignedRows aligned(ratings);
    QList<RecordingSummary> summaries;
    for (const QString& file : aligned.files()) {
        const QList<results::GridRow> rows = aligned.rowsOf(file);
        RecordingSummary summary{file, rows[0][1], results::targetWordOf(file), 0, {}};
        QMap<QString, int> wrongPicks;
        for (const results::GridRow& row : rows) {
            if (isCorrect(row))
                ++summary.correct;
            else if (!row[3].isEmpty())
                ++wrongPicks[pickedWord(row)];
        }
        for (auto it = wrongPicks.cbegin(); it != wrongPicks.cend(); ++it)
            summary.confusions.append({it.key(), it.value()});
        std::stable_sort(summary.confusions.begin(), summary.confusions.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        summaries.append(std::move(summary));
    }
    return summaries;
}

FolderPanel summariseFolder(const QString& folder)
{
    FolderPanel panel;
    panel.folder = folder.endsWith(u'/') ? folder : folder + u'/';

    QStringList names = platform::listMatchingFiles(panel.folder, u"*.prl"_s);
    platform::sortLikeListBox(names);
    QList<std::optional<results::RatingFileContent>> read;
    QStringList refusals;
    for (const QString& name : std::as_const(names)) {
        results::RatingReadResult result = results::readRatingFile(panel.folder + name);
        read.append(std::move(result.content));
        refusals.append(result.refusal);
    }

    const QList<qsizetype> kept = majority(read);
    QList<results::RatingFileContent> ratings;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (kept.contains(i)) {
            panel.raters.append({names[i], *read[i], false});
            ratings.append(*read[i]);
        } else {
            panel.setAside.append(
                {names[i], read[i] ? otherRecordingsReason(kept.size()) : refusals[i]});
        }
    }

    panel.figures = panelFigures(ratings);
    for (qsizetype r = 0; r < panel.raters.size(); ++r)
        panel.raters[r].flagged = panel.figures.flags[r];
    panel.recordings = recordingSummaries(ratings);

    const identification::IDInfoReadResult idInfo =
        identification::readIDInfoFile(identification::idInfoPath(panel.folder));
    panel.childFromIdInfo = idInfo.record.has_value();
    if (idInfo.record)
        panel.child = *idInfo.record;
    else if (!ratings.isEmpty())
        panel.child = ratings[0].child;
    return panel;
}

} // namespace panel
