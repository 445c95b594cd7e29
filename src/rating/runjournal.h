#pragma once

#include "platform/messages.h"
#include "rating/journal.h"
#include "rating/ratingrun.h"
#include "rating/waves.h"

#include <QObject>
#include <future>

namespace rating {

// The message for a journal or a record that cannot be written; rating goes on without it.
QString journalFailureMessage(const QString& reason);

// The header of a run just prepared: its recordings in grid order with their names and sizes.
// Their content hashes come from the journal, which takes them from the images.
JournalHeader runHeader(const QString& folder, const Waves& waves, const QString& wordListHash);

// The images Waves holds, in grid order.
QList<QByteArray> imagesOf(const Waves& waves);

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

    // Starts the journal of a new run. The recordings' content hashes are taken from the images
    // on a thread of their own, so Rate does not wait for them; the file is written at the
    // first pick.
    void begin(const JournalHeader& header, const QList<QByteArray>& images);

    // The journal of an interrupted run of the same recordings and word lists, when it holds at
    // least one pick. One that does not match or cannot be read is deleted without a word.
    std::optional<Journal> interrupted();

    // Goes on with the interrupted journal: its picks stay, and new ones are added to it.
    void resume(const Journal& journal);
    // The rater chose not to resume: the interrupted journal goes.
    void discardInterrupted();

    // The run has ended as the user chose: its journal goes.
    void end();

    // The run's header with the recordings' content hashes.
    const JournalHeader& header();

private:
    void keep(int row);
    bool ensureOpen();
    QString path() const;
    // Tells the user, once per run, that its picks cannot be kept.
    void reportFailure(const QString& reason);

    RatingRun& m_run;
    platform::Messages& m_messages;
    QString m_stateFolder;
    JournalHeader m_header;
    std::future<QStringList> m_hashes;
    std::optional<qint64> m_resumeAt;
    JournalFile m_file;
    bool m_reported = false;
};

} // namespace rating
