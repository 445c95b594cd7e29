#include "folderpanel.h"

#include "platform/collation.h"
#include "platform/files.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace panel {

namespace {

// Each rating's row of each recording of the first rating, so raters are compared recording by
// recording even if their rows came in another order. Rows in the first rating's order, the
// usual case, are taken by position without looking names up.
class AlignedRows
{
public:
    explicit AlignedRows(const QList<results::RatingFileContent>& ratings) : m_ratings(ratings)
    {
        for (const results::RatingFileContent& rating : ratings)
            m_indexes.push_back(sameOrder(rating) ? QHash<QString, qsizetype>() : indexOf(rating));
    }

    qsizetype recordingCount() const { return m_ratings.isEmpty() ? 0 : m_ratings[0].rows.size(); }
    qsizetype raterCount() const { return m_ratings.size(); }

    const results::GridRow& row(qsizetype rater, qsizetype recording) const
    {
        const QList<results::GridRow>& rows = m_ratings[rater].rows;
        if (m_indexes[rater].isEmpty())
            return rows[recording];
        static const results::GridRow kNone;
        const qsizetype i = m_indexes[rater].value(m_ratings[0].rows[recording][0], -1);
        return i < 0 ? kNone : rows[i];
    }

private:
    bool sameOrder(const results::RatingFileContent& rating) const
    {
        const QList<results::GridRow>& first = m_ratings[0].rows;
        if (rating.rows.size() != first.size())
            return false;
        for (qsizetype i = 0; i < first.size(); ++i) {
            if (rating.rows[i][0] != first[i][0])
                return false;
        }
        return true;
    }

    static QHash<QString, qsizetype> indexOf(const results::RatingFileContent& rating)
    {
        QHash<QString, qsizetype> index;
        for (qsizetype i = 0; i < rating.rows.size(); ++i)
            index.insert(rating.rows[i][0], i);
        return index;
    }

    const QList<results::RatingFileContent>& m_ratings;
    std::vector<QHash<QString, qsizetype>> m_indexes;
};

bool isCorrect(const results::GridRow& row)
{
    return row[3].size() == 1 && row[3][0] == u'C';
}

// Whether toLower would give text back as it is: picks are lower-case ASCII as a rule, and telling
// that is far cheaper than Qt's look-up of every character's case.
bool isLowerAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x80 && (c.unicode() < u'A' || c.unicode() > u'Z');
    });
}

// Picks compare as the evaluation compares them, ignoring case; a row not rated picked nothing.
QString pickedWord(const results::GridRow& row)
{
    if (row[3].isEmpty())
        return QString();
    return isLowerAscii(row[2]) ? row[2] : row[2].toLower();
}

// How many times each word stands in words, most first, then in the words' order. A panel
// picks few distinct words for a recording, so a look along the few found so far is enough.
QList<std::pair<QString, int>> wordCounts(const QStringList& words)
{
    QList<std::pair<QString, int>> counts;
    for (const QString& word : words) {
        const auto found = std::find_if(counts.begin(), counts.end(),
                                        [&word](const auto& count) { return count.first == word; });
        if (found == counts.end())
            counts.append({word, 1});
        else
            ++found->second;
    }
    std::sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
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

QStringList sortedFiles(const results::RatingFileContent& rating)
{
    QStringList files;
    for (const results::GridRow& row : rating.rows)
        files.append(row[0]);
    files.sort();
    return files;
}

// Whether two ratings rate the same recordings; ratings of one panel list them in the same
// order as a rule, which is told without sorting.
bool sameRecordings(const results::RatingFileContent& a, const results::RatingFileContent& b)
{
    if (a.rows.size() != b.rows.size())
        return false;
    const auto sameFile = [](const results::GridRow& x, const results::GridRow& y) {
        return x[0] == y[0];
    };
    return std::equal(a.rows.begin(), a.rows.end(), b.rows.begin(), sameFile) ||
           sortedFiles(a) == sortedFiles(b);
}

// The files of the largest group rating the same recordings; of equal groups, the one whose
// first file comes first.
QList<qsizetype> majority(const QList<std::optional<results::RatingFileContent>>& read)
{
    QList<QList<qsizetype>> groups;
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (!read[i])
            continue;
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& members) {
            return sameRecordings(*read[members[0]], *read[i]);
        });
        if (group == groups.end())
            groups.append(QList<qsizetype>{i});
        else
            group->append(i);
    }
    QList<qsizetype> best;
    // Groups stand in the order of their first files, so the first of the largest wins.
    for (const QList<qsizetype>& group : std::as_const(groups)) {
        if (group.size() > best.size())
            best = group;
    }
    return best;
}

QString otherRecordingsReason(qsizetype panelSize)
{
    return u"rates other recordings than the "_s + QString::number(panelSize) +
           (panelSize == 1 ? u" rating file of the panel"_s : u" rating files of the panel"_s);
}

// How many raters picked each distinct word, per recording.
CountTable pickCounts(const AlignedRows& aligned)
{
    CountTable picks;
    for (qsizetype i = 0; i < aligned.recordingCount(); ++i) {
        QStringList words;
        words.reserve(aligned.raterCount());
        for (qsizetype r = 0; r < aligned.raterCount(); ++r)
            words.append(pickedWord(aligned.row(r, i)));
        QList<int>& counts = picks.emplace_back();
        for (const auto& [word, count] : wordCounts(words))
            counts.append(count);
    }
    return picks;
}

} // namespace

PanelFigures panelFigures(const QList<results::RatingFileContent>& ratings, PanelDetail detail)
{
    QList<double> percents;
    for (const results::RatingFileContent& rating : ratings)
        percents.append(rating.percent);

    const AlignedRows aligned(ratings);
    CountTable correctness;
    for (qsizetype i = 0; i < aligned.recordingCount(); ++i) {
        int correct = 0;
        for (qsizetype r = 0; r < aligned.raterCount(); ++r)
            correct += isCorrect(aligned.row(r, i));
        correctness.append({correct, int(aligned.raterCount()) - correct});
    }
    const std::optional<double> wordAgreement = detail == PanelDetail::Whole
                                                    ? observedAgreement(padded(pickCounts(aligned)))
                                                    : std::nullopt;
    return {spread(percents), gwetAC1(correctness), fleissKappa(correctness), wordAgreement,
            flaggedRaters(percents, results::kRatingRowCount)};
}

QList<RecordingSummary> recordingSummaries(const QList<results::RatingFileContent>& ratings)
{
    const AlignedRows aligned(ratings);
    QList<RecordingSummary> summaries;
    for (qsizetype i = 0; i < aligned.recordingCount(); ++i) {
        const results::GridRow& first = aligned.row(0, i);
        RecordingSummary summary{first[0], first[1], results::targetWordOf(first[0]), 0, {}};
        QStringList wrongPicks;
        for (qsizetype r = 0; r < aligned.raterCount(); ++r) {
            const results::GridRow& row = aligned.row(r, i);
            if (isCorrect(row))
                ++summary.correct;
            else if (!row[3].isEmpty())
                wrongPicks.append(pickedWord(row));
        }
        summary.confusions = wordCounts(wrongPicks);
        summaries.append(std::move(summary));
    }
    return summaries;
}

FolderPanel summariseFolder(const QString& folder, PanelDetail detail)
{
    FolderPanel panel;
    panel.folder = folder.endsWith(u'/') ? folder : folder + u'/';

    QStringList names = platform::listMatchingFiles(panel.folder, u"*.prl"_s);
    platform::sortLikeListBox(names);
    QList<std::optional<results::RatingFileContent>> read;
    QStringList refusals;
    // The first rating read lends its texts to the others.
    std::optional<results::RatingFileContent> first;
    for (const QString& name : std::as_const(names)) {
        results::RatingReadResult result =
            results::readRatingFile(panel.folder + name, first ? &*first : nullptr);
        if (!first)
            first = result.content;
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

    panel.figures = panelFigures(ratings, detail);
    for (qsizetype r = 0; r < panel.raters.size(); ++r)
        panel.raters[r].flagged = panel.figures.flags[r];
    if (detail == PanelDetail::Whole)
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
