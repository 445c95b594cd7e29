/*
 * Holds the rows of one rating run and changes them as recordings are played and picked. start
 * must come first: it builds one row per file name and clears the play timer. notePlayed counts a
 * play and restarts the timer that each pick reads for its response time. pick and restore both
 * write through apply and report through outcomeAfter, but only pick stamps the time and tells
 * listeners through answerRecorded.
 */
#include "ratingrun.h"

#include "grid/response.h"
#include "rating/wavfilename.h"

#include <algorithm>

namespace rating {

void RatingRun::start(const QStringList& fileNames)
{
    m_rows.clear();
    // The word number comes from the name; response and evaluation start empty and every count at
    // zero.
    for (const QString& name : fileNames)
        m_rows.append({name, wordNumberText(name), {}, {}, 0, 0, 0, {}});
    m_lastPlayedRow = 0;
    // An invalid timer makes a pick that comes before any play record 0 ms.
    m_sinceLastPlay.invalidate();
    emit started();
}

RunRow RatingRun::row(int k) const
{
    // Rows are numbered from 1, so row k is stored at index k - 1.
    return isRow(k) ? m_rows[k - 1] : RunRow{};
}

QStringList RatingRun::fileNames() const
{
    QStringList names;
    for (const RunRow& r : m_rows)
        names.append(r.fileName);
    return names;
}

void RatingRun::notePlayed(int k)
{
    if (!isRow(k))
        return;
    ++m_rows[k - 1].plays;
    m_lastPlayedRow = k;
    m_sinceLastPlay.start();
}

PickOutcome RatingRun::pick(int k, const QString& response)
{
    // A row outside the run changes nothing, and the outcome stays on k.
    if (!isRow(k))
        return {ratedCount(), allRated(), k};
    RunRow& r = m_rows[k - 1];
    r.playsBeforePick = r.plays;
    // The timer restarts on every play of any row, so this is the time since the last playing,
    // which may be another row's.
    r.responseMs = m_sinceLastPlay.isValid() ? m_sinceLastPlay.elapsed() : 0;
    r.pickedAt = QDateTime::currentDateTime();
    apply(k, response);
    emit answerRecorded(k);
    return outcomeAfter(k);
}

std::optional<PickOutcome> RatingRun::restore(const QList<RecordedPick>& picks)
{
    std::optional<PickOutcome> outcome;
    for (const RecordedPick& p : picks) {
        if (!isRow(p.row))
            continue;
        RunRow& r = m_rows[p.row - 1];
        r.playsBeforePick = p.playsBeforePick;
        // plays is not kept in the record, so it is raised to at least the plays before the pick.
        r.plays = std::max(r.plays, p.playsBeforePick);
        r.responseMs = p.responseMs;
        r.pickedAt = p.pickedAt;
        apply(p.row, p.response);
        // Picks for rows outside the run are skipped, and only the outcome of the last applied
        // pick is returned.
        outcome = outcomeAfter(p.row);
    }
    return outcome;
}

void RatingRun::apply(int k, const QString& response)
{
    RunRow& r = m_rows[k - 1];
    r.response = response;
    r.evaluation = grid::evaluate(response, r.fileName);
}

int RatingRun::ratedCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(),
                             [](const RunRow& r) { return grid::isRated(r.response); }));
}

int RatingRun::correctCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(),
                             [](const RunRow& r) { return r.evaluation == u"C"; }));
}

PickOutcome RatingRun::outcomeAfter(int k) const
{
    const int rated = ratedCount();
    return {rated, rated == rowCount(), nextUnratedRow(k)};
}

// Walks down from row k, wrapping to row 1, for at most one round of the rows.
int RatingRun::nextUnratedRow(int k) const
{
    int r = k;
    for (int step = 0; step < rowCount(); ++step) {
        // With 3 rows and k = 3, r goes 1, 2, 3; if all are rated, the loop ends after one full
        // round on k itself.
        r = r + 1 > rowCount() ? 1 : r + 1;
        if (!grid::isRated(m_rows[r - 1].response))
            break;
    }
    return r;
}

QList<std::array<QString, 4>> RatingRun::cells() const
{
    QList<std::array<QString, 4>> cells;
    for (const RunRow& r : m_rows)
        cells.append({r.fileName, r.wordNumber, r.response, r.evaluation});
    return cells;
}

} // namespace rating
