#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace rating {

// One recording of a run as rated so far.
struct RunRow
{
    QString fileName;
    QString wordNumber;
    QString response;
    // "C" or "I" once picked, empty before.
    QString evaluation;
    // Times the row has been played.
    int plays = 0;
    // Of the last pick: plays before it, milliseconds from the end of the last playing, when.
    int playsBeforePick = 0;
    qint64 responseMs = 0;
    QDateTime pickedAt;
};

struct PickOutcome
{
    int ratedCount;
    bool allRated;
    // The next unrated row after the one just rated, wrapping to row 1; the rated row itself
    // when no other row is unrated.
    int nextRow;
};

// A pick as kept for a restart.
struct RecordedPick
{
    int row = 0;
    QString response;
    int playsBeforePick = 0;
    qint64 responseMs = 0;
    QDateTime pickedAt;
};

// The rows of one rating run, numbered 1..rowCount() as the grid shows them, and what happens
// to them: plays and picks. It outlives the rating window, which is one of its views.
class RatingRun : public QObject
{
    Q_OBJECT

public:
    // Starts a run over these recordings, in grid order, with nothing rated.
    void start(const QStringList& fileNames);

    int rowCount() const { return int(m_rows.size()); }
    // Row k of 1..rowCount(); an empty row for any other k.
    RunRow row(int k) const;
    QStringList fileNames() const;

    // The playing of row k has just ended.
    void notePlayed(int k);

    // Writes the response and its evaluation into row k, recounts the rated rows and finds the
    // next unrated row after k. Listeners hear of it before this returns.
    PickOutcome pick(int k, const QString& response);

    // Replays picks kept from an interrupted run, without telling the listeners; the outcome of
    // the last one, or nothing when none applies to this run's rows.
    std::optional<PickOutcome> restore(const QList<RecordedPick>& picks);

    int ratedCount() const;
    bool allRated() const { return !m_rows.isEmpty() && ratedCount() == rowCount(); }
    // Rows evaluated exactly "C".
    int correctCount() const;

    // Each row's file name, word number, response and evaluation, as the rating file lists them.
    QList<std::array<QString, 4>> cells() const;

signals:
    void started();
    // Row k has just been given a response.
    void answerRecorded(int k);

private:
    bool isRow(int k) const { return k >= 1 && k <= rowCount(); }
    void apply(int k, const QString& response);
    PickOutcome outcomeAfter(int k) const;
    int nextUnratedRow(int k) const;

    QList<RunRow> m_rows;
    int m_lastPlayedRow = 0;
    QElapsedTimer m_sinceLastPlay;
};

} // namespace rating
