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
    // inFirstOrder tells, for each rater, whether its rows come in the first rater's order.
    AlignedRows(const QList<PanelRater>& raters, const QList<bool>& inFirstOrder)
        : m_first(raters.isEmpty() ? nullptr : &raters[0].rating.rows)
    {
        m_raters.reserve(std::size_t(raters.size()));
        for (qsizetype r = 0; r < raters.size(); ++r) {
            const results::RatingRows& rows = raters[r].rating.rows;
            m_raters.push_back(
                {rows.begin(), inFirstOrder[r] ? QHash<QStringView, qsizetype>() : indexOf(rows)});
        }
    }

    qsizetype recordingCount() const { return m_first ? m_first->size() : 0; }
    qsizetype raterCount() const { return qsizetype(m_raters.size()); }

    // The first rater's rows are in their own order.
    const results::RatingRows& firstRows() const { return *m_first; }

    const results::GridRowView& row(qsizetype rater, qsizetype recording) const
    {
        const Rater& rows = m_raters[std::size_t(rater)];
        if (rows.index.isEmpty())
            return rows.begin[recording];
        static const results::GridRowView kNone;
        const qsizetype i = rows.index.value((*m_first)[recording][0], -1);
        return i < 0 ? kNone : rows.begin[i];
    }

private:
    struct Rater
    {
        results::RatingRows::const_iterator begin;
        // Empty for rows in the first rater's order.
        QHash<QStringView, qsizetype> index;
    };

    static QHash<QStringView, qsizetype> indexOf(const results::RatingRows& rows)
    {
        QHash<QStringView, qsizetype> index;
        for (qsizetype i = 0; i < rows.size(); ++i)
            index.insert(rows[i][0], i);
        return index;
    }

    const results::RatingRows* m_first;
    std::vector<Rater> m_raters;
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

// The words picked for one recording, each with how many raters picked it and how many of those
// were marked wrong. A panel picks few distinct words for a recording, so a look along those
// found so far is enough; the room is kept from one recording to the next.
class WordTally
{
public:
    void clear()
    {
        m_words.clear();
        m_lowered.clear();
    }

    void add(const results::GridRowView& row)
    {
        // A row not rated picked nothing. A pick written as an earlier one is that one's word,
        // which spares lowering it again.
        const QStringView written = row[3].isEmpty() ? QStringView() : row[2];
        auto found = findWord(&Word::written, written);
        if (found == m_words.end()) {
            const QStringView word = lowered(written);
            found = findWord(&Word::word, word);
            if (found == m_words.end())
                found = m_words.insert(m_words.end(), {word, written, 0, 0});
        }
        ++found->count;
        found->wrong += !row[3].isEmpty() && !results::isMarkedCorrect(row);
    }

    // How many raters picked each word, in the order first picked.
    QList<int> counts() const
    {
        QList<int> counts;
        counts.reserve(qsizetype(m_words.size()));
        for (const Word& word : m_words)
            counts.append(word.count);
        return counts;
    }

    // The words picked by raters marked wrong, with how many: most first, then in the words'
    // order.
    QList<std::pair<QString, int>> wrongMostFirst()
    {
        const auto wrongEnd = std::partition(m_words.begin(), m_words.end(),
                                             [](const Word& word) { return word.wrong > 0; });
        std::sort(m_words.begin(), wrongEnd, [](const Word& a, const Word& b) {
            return a.wrong != b.wrong ? a.wrong > b.wrong : a.word < b.word;
        });
        QList<std::pair<QString, int>> wrong;
        wrong.reserve(wrongEnd - m_words.begin());
        for (auto word = m_words.begin(); word != wrongEnd; ++word)
            wrong.append({word->word.toString(), word->wrong});
        return wrong;
    }

private:
    struct Word
    {
        // As compared, lower-cased, and as the first rater who picked it wrote it.
        QStringView word;
        QStringView written;
        int count;
        int wrong;
    };

    std::vector<Word>::iterator findWord(QStringView Word::*text, QStringView wanted)
    {
        return std::find_if(m_words.begin(), m_words.end(), [text, wanted](const Word& word) {
            return results::sameText(word.*text, wanted);
        });
    }

    // Picks compare as the evaluation compares them, ignoring case. A lowered pick is viewed
    // where its string keeps it, which does not move as the strings' vector grows.
    QStringView lowered(QStringView pick)
    {
        if (isLowerAscii(pick))
            return pick;
        return m_lowered.emplace_back(pick.toString().toLower());
    }

    std::vector<Word> m_words;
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

enum class Recordings
{
    Other,
    SameOrder,
    OtherOrder
};

// Whether two ratings rate the same recordings, and in the same order; ratings of one panel list
// them in the same order as a rule, which is told without sorting.
Recordings recordingsOf(const results::RatingRows& a, const results::RatingRows& b)
{
    if (a.size() != b.size())
        return Recordings::Other;
    const auto sameFile = [](const results::GridRowView& x, const results::GridRowView& y) {
        return results::sameText(x[0], y[0]);
    };
    if (std::equal(a.begin(), a.end(), b.begin(), sameFile))
        return Recordings::SameOrder;
    return sortedFiles(a) == sortedFiles(b) ? Recordings::OtherOrder : Recordings::Other;
}

// The files of the largest group rating the same recordings; of equal groups, the one whose
// first file comes first. Each with whether its rows come in the order of the group's first.
QList<std::pair<qsizetype, bool>> majority(const QList<results::RatingReadResult>& read)
{
    QList<QList<std::pair<qsizetype, bool>>> groups;
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (!read[i].content)
            continue;
        Recordings recordings = Recordings::Other;
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& members) {
            recordings = recordingsOf(read[members[0].first].content->rows, read[i].content->rows);
            return recordings != Recordings::Other;
        });
        if (group == groups.end())
            groups.append({{i, true}});
        else
            group->append({i, recordings == Recordings::SameOrder});
    }
    QList<std::pair<qsizetype, bool>> best;
    // Groups stand in the order of their first files, so the first of the largest wins.
    for (const auto& group : std::as_const(groups)) {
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

PanelFigures panelFigures(const QList<PanelRater>& raters, const CountTable& correctness,
                          std::optional<double> wordAgreement)
{
    QList<double> percents;
    percents.reserve(raters.size());
    for (const PanelRater& rater : raters)
        percents.append(rater.rating.percent);
    return {spread(percents), gwetAC1(correctness), fleissKappa(correctness), wordAgreement,
            flaggedRaters(percents, results::kRatingRowCount)};
}

// The panel's figures and, for the whole panel, the table of its recordings, in one pass along
// the raters' rows: for each recording, how many raters heard it right and how many picked each
// distinct word.
void workOutFigures(FolderPanel& panel, const QList<bool>& inFirstOrder, PanelDetail detail)
{
    const AlignedRows aligned(panel.raters, inFirstOrder);
    const bool whole = detail == PanelDetail::Whole;
    CountTable correctness;
    CountTable picks;
    correctness.reserve(aligned.recordingCount());
    picks.reserve(whole ? aligned.recordingCount() : 0);
    panel.recordings.reserve(whole ? aligned.recordingCount() : 0);
    WordTally words;
    for (qsizetype i = 0; i < aligned.recordingCount(); ++i) {
        int correct = 0;
        words.clear();
        for (qsizetype r = 0; r < aligned.raterCount(); ++r) {
            const results::GridRowView& row = aligned.row(r, i);
            correct += results::isMarkedCorrect(row);
            if (whole)
                words.add(row);
        }
        correctness.append({correct, int(aligned.raterCount()) - correct});
        if (whole) {
            picks.append(words.counts());
            panel.recordings.append({aligned.firstRows(), i, correct, words.wrongMostFirst()});
        }
    }
    panel.figures =
        panelFigures(panel.raters, correctness,
                     whole ? observedAgreement(padded(std::move(picks))) : std::nullopt);
    for (qsizetype r = 0; r < panel.raters.size(); ++r)
        panel.raters[r].flagged = panel.figures.flags[r];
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
    // The first rating read lends its header's texts to the others. One path string serves every
    // file, its room kept.
    qsizetype firstRead = -1;
    QString path = panel.folder;
    for (const QString& name : std::as_const(names)) {
        path.truncate(panel.folder.size());
        path += name;
        read.append(
            results::readRatingFile(path, firstRead < 0 ? nullptr : &*read[firstRead].content));
        if (firstRead < 0 && read.back().content)
            firstRead = read.size() - 1;
    }

    const QList<std::pair<qsizetype, bool>> kept = majority(read);
    QList<bool> inFirstOrder;
    for (qsizetype i = 0, k = 0; i < names.size(); ++i) {
        // The panel's files come in the order read.
        if (k < kept.size() && kept[k].first == i) {
            panel.raters.append({std::move(names[i]), std::move(*read[i].content), false});
            inFirstOrder.append(kept[k++].second);
        } else {
            panel.setAside.append({std::move(names[i]), read[i].content
                                                            ? otherRecordingsReason(kept.size())
                                                            : std::move(read[i].refusal)});
        }
    }

    workOutFigures(panel, inFirstOrder, detail);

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
