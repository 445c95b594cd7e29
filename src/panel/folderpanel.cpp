#include "folderpanel.h"

#include "platform/collation.h"
#include "platform/files.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace panel {

namespace {

// Each rater's row of each recording of the first rater, so raters are compared recording by
// recording even if their rows came in another order. Rows in the first rater's order, the
// usual case, are taken by position without looking names up.
class AlignedRows
{
public:
    explicit AlignedRows(const QList<PanelRater>& raters) : m_raters(raters)
    {
        m_indexes.reserve(std::size_t(raters.size()));
        for (const PanelRater& rater : raters) {
            const results::RatingRows& rows = rater.rating.rows;
            m_indexes.push_back(sameOrder(rows) ? QHash<QStringView, qsizetype>() : indexOf(rows));
        }
    }

    qsizetype recordingCount() const { return m_raters.isEmpty() ? 0 : rowsOf(0).size(); }
    qsizetype raterCount() const { return m_raters.size(); }

    // The first rater's rows are in their own order.
    const results::RatingRows& firstRows() const { return rowsOf(0); }

    const results::GridRowView& row(qsizetype rater, qsizetype recording) const
    {
        const results::RatingRows& rows = rowsOf(rater);
        const QHash<QStringView, qsizetype>& index = m_indexes[std::size_t(rater)];
        if (index.isEmpty())
            return rows[recording];
        static const results::GridRowView kNone;
        const qsizetype i = index.value(rowsOf(0)[recording][0], -1);
        return i < 0 ? kNone : rows[i];
    }

private:
    const results::RatingRows& rowsOf(qsizetype rater) const { return m_raters[rater].rating.rows; }

    bool sameOrder(const results::RatingRows& rows) const
    {
        const results::RatingRows& first = rowsOf(0);
        return rows.size() == first.size() &&
               std::equal(rows.begin(), rows.end(), first.begin(), sameFile);
    }

    static bool sameFile(const results::GridRowView& a, const results::GridRowView& b)
    {
        return results::sameText(a[0], b[0]);
    }

    static QHash<QStringView, qsizetype> indexOf(const results::RatingRows& rows)
    {
        QHash<QStringView, qsizetype> index;
        for (qsizetype i = 0; i < rows.size(); ++i)
            index.insert(rows[i][0], i);
        return index;
    }

    const QList<PanelRater>& m_raters;
    std::vector<QHash<QStringView, qsizetype>> m_indexes;
};

// Whether toLower would give text back as it is: picks are lower-case ASCII as a rule, and telling
// that is far cheaper than Qt's look-up of every character's case.
bool isLowerAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 || (c.unicode() >= u'A' && c.unicode() <= u'Z'))
            return false;
    }
    return true;
}

// The words picked for one recording, each with how many raters picked it. A panel picks few
// distinct words for a recording, so a look along those found so far is enough; the room is kept
// from one recording to the next.
class WordTally
{
public:
    void clear()
    {
        m_counts.clear();
        m_lowered.clear();
    }

    void add(const results::GridRowView& row)
    {
        const QStringView word = pickedWord(row);
        const auto found =
            std::find_if(m_counts.begin(), m_counts.end(), [word](const auto& count) {
                return results::sameText(count.first, word);
            });
        if (found == m_counts.end())
            m_counts.emplace_back(word, 1);
        else
            ++found->second;
    }

    // In the order first picked.
    const std::vector<std::pair<QStringView, int>>& counts() const { return m_counts; }

    // Most first, then in the words' order.
    QList<std::pair<QString, int>> mostFirst()
    {
        std::sort(m_counts.begin(), m_counts.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        QList<std::pair<QString, int>> counts;
        counts.reserve(qsizetype(m_counts.size()));
        for (const auto& [word, count] : m_counts)
            counts.append({word.toString(), count});
        return counts;
    }

private:
    // Picks compare as the evaluation compares them, ignoring case; a row not rated picked
    // nothing. A lowered pick is viewed where its string keeps it, which does not move as the
    // strings' vector grows.
    QStringView pickedWord(const results::GridRowView& row)
    {
        if (row[3].isEmpty())
            return QStringView();
        if (isLowerAscii(row[2]))
            return row[2];
        return m_lowered.emplace_back(row[2].toString().toLower());
    }

    std::vector<std::pair<QStringView, int>> m_counts;
    std::vector<QString> m_lowered;
};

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

QList<QStringView> sortedFiles(const results::RatingRows& rows)
{
    QList<QStringView> files;
    for (const results::GridRowView& row : rows)
        files.append(row[0]);
    std::sort(files.begin(), files.end());
    return files;
}

// Whether two ratings rate the same recordings; ratings of one panel list them in the same
// order as a rule, which is told without sorting.
bool sameRecordings(const results::RatingRows& a, const results::RatingRows& b)
{
    if (a.size() != b.size())
        return false;
    const auto sameFile = [](const results::GridRowView& x, const results::GridRowView& y) {
        return results::sameText(x[0], y[0]);
    };
    return std::equal(a.begin(), a.end(), b.begin(), sameFile) || sortedFiles(a) == sortedFiles(b);
}

// The files of the largest group rating the same recordings; of equal groups, the one whose
// first file comes first.
QList<qsizetype> majority(const QList<results::RatingReadResult>& read)
{
    QList<QList<qsizetype>> groups;
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (!read[i].content)
            continue;
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& members) {
            return sameRecordings(read[members[0]].content->rows, read[i].content->rows);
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

// For each recording, how many raters heard it right and wrong and, for the whole panel, how many
// picked each distinct word; one pass along the raters' rows.
PanelFigures panelFigures(const QList<PanelRater>& raters, const AlignedRows& aligned,
                          PanelDetail detail)
{
    QList<double> percents;
    percents.reserve(raters.size());
    for (const PanelRater& rater : raters)
        percents.append(rater.rating.percent);

    CountTable correctness;
    CountTable picks;
    correctness.reserve(aligned.recordingCount());
    picks.reserve(detail == PanelDetail::Whole ? aligned.recordingCount() : 0);
    WordTally words;
    for (qsizetype i = 0; i < aligned.recordingCount(); ++i) {
        int correct = 0;
        words.clear();
        for (qsizetype r = 0; r < aligned.raterCount(); ++r) {
            const results::GridRowView& row = aligned.row(r, i);
            correct += results::isMarkedCorrect(row);
            if (detail == PanelDetail::Whole)
                words.add(row);
        }
        correctness.append({correct, int(aligned.raterCount()) - correct});
        if (detail == PanelDetail::Whole) {
            QList<int>& counts = picks.emplace_back();
            counts.reserve(qsizetype(words.counts().size()));
            for (const auto& [word, count] : words.counts())
                counts.append(count);
        }
    }
    const std::optional<double> wordAgreement =
        detail == PanelDetail::Whole ? observedAgreement(padded(std::move(picks))) : std::nullopt;
    return {spread(percents), gwetAC1(correctness), fleissKappa(correctness), wordAgreement,
            flaggedRaters(percents, results::kRatingRowCount)};
}

QList<RecordingSummary> recordingSummaries(const AlignedRows& aligned)
{
    QList<RecordingSummary> summaries;
    summaries.reserve(aligned.recordingCount());
    WordTally wrongPicks;
    for (qsizetype i = 0; i < aligned.recordingCount(); ++i) {
        RecordingSummary& summary = summaries.emplace_back();
        summary.rows = aligned.firstRows();
        summary.row = i;
        wrongPicks.clear();
        for (qsizetype r = 0; r < aligned.raterCount(); ++r) {
            const results::GridRowView& row = aligned.row(r, i);
            if (results::isMarkedCorrect(row))
                ++summary.correct;
            else if (!row[3].isEmpty())
                wrongPicks.add(row);
        }
        summary.confusions = wrongPicks.mostFirst();
    }
    return summaries;
}

} // namespace

FolderPanel summariseFolder(const QString& folder, PanelDetail detail)
{
    FolderPanel panel;
    panel.folder = folder.endsWith(u'/') ? folder : folder + u'/';

    QStringList names = platform::listMatchingFiles(panel.folder, u"*.prl"_s);
    platform::sortLikeListBox(names);
    QList<results::RatingReadResult> read;
    read.reserve(names.size());
    // The first rating read lends its header's texts to the others.
    qsizetype firstRead = -1;
    for (const QString& name : std::as_const(names)) {
        read.append(results::readRatingFile(panel.folder + name,
                                            firstRead < 0 ? nullptr : &*read[firstRead].content));
        if (firstRead < 0 && read.back().content)
            firstRead = read.size() - 1;
    }

    const QList<qsizetype> kept = majority(read);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (kept.contains(i)) {
            panel.raters.append({std::move(names[i]), std::move(*read[i].content), false});
        } else {
            panel.setAside.append({std::move(names[i]), read[i].content
                                                            ? otherRecordingsReason(kept.size())
                                                            : std::move(read[i].refusal)});
        }
    }

    const AlignedRows aligned(panel.raters);
    panel.figures = panelFigures(panel.raters, aligned, detail);
    if (detail == PanelDetail::Whole)
        panel.recordings = recordingSummaries(aligned);
    for (qsizetype r = 0; r < panel.raters.size(); ++r)
        panel.raters[r].flagged = panel.figures.flags[r];

    const identification::IDInfoReadResult idInfo =
        identification::readIDInfoFile(identification::idInfoPath(panel.folder));
    panel.childFromIdInfo = idInfo.record.has_value();
    if (idInfo.record)
        panel.child = *idInfo.record;
    else if (!panel.raters.isEmpty())
        panel.child = panel.raters[0].rating.child;
    return panel;
}

} // namespace panel
