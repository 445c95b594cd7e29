#pragma once

#include "platform/messages.h"
#include "rating/journal.h"
#include "rating/ratingrun.h"
#include "rating/waves.h"

#include <QObject>

namespace rating {

// The message for a journal or a record that cannot be written; rating goes on without it.
QString journalFailureMessage(const QString& reason);

// The header of a run just prepared: its recordings as Waves holds them, in grid order.
JournalHeader runHeader(const QString& folder, const Waves& waves, const QString& wordListHash);

// The question that offers to resume an interrupted run. It names no recording and no answer.
QString resumeQuestion(const Journal& journal);

// Keeps a rating run's picks on disk as they are made, each synced before the pick returns, so
// that a run cut short by a crash can be resumed. The journal lives in the user's state folder,
// never in the shared working folder, and goes when the run ends as the user chose.
class RunJournal : public QObject
{
    Q_OBJECT

public:
    RunJournal(RatingRun& run, platform::Messages& messages, const QString& stateFolder);

    // The journal of an interrupted run of the same recordings and word lists, when it holds at
    // least one pick. One that does not match or cannot be read is deleted without a word.
    std::optional<Journal> interrupted(const JournalHeader& now);

    // Starts the journal of the run: its header, then the picks kept from an interrupted run.
    void begin(const JournalHeader& header, const QList<RecordedPick>& kept);

    // The run has ended as the user chose: its journal goes.
    void end();

    const JournalHeader& header() const { return m_header; }

    // Tells the user, once per run, that its picks cannot be kept.
    void reportFailure(const QString& reason);

private:
    void keep(int row);

    RatingRun& m_run;
    platform::Messages& m_messages;
    QString m_stateFolder;
    JournalHeader m_header;
    JournalFile m_file;
    bool m_reported = false;
};

} // namespace rating
