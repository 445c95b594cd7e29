#include "runjournal.h"

#include "grid/response.h"
#include "platform/dates.h"

#include <QFile>
#include <QHash>
#include <QThreadPool>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace rating {

QString journalFailureMessage(const QString& reason)
{
    return u"Picks of this run cannot be kept for a restart: "_s + u"\r\n"_s + reason;
}

JournalHeader runHeader(const QString& folder, const Waves& waves, const QString& wordListHash)
{
    JournalHeader header{
        QStringLiteral(PARL_VERSION), folder, {}, wordListHash, QDateTime::currentDateTime()};
    for (qsizetype k = 1; k < waves.entries().size(); ++k) {
        const WaveEntry& entry = waves.entries()[k];
        header.recordings.append({entry.FileName, entry.Size, {}});
    }
    return header;
}

QList<QByteArray> imagesOf(const Waves& waves)
{
    QList<QByteArray> images;
    for (qsizetype k = 1; k < waves.entries().size(); ++k)
        images.append(waves.entries()[k].Data);
    return images;
}

QString resumeQuestion(const Journal& journal)
{
    QHash<int, QString> responses;
    for (const RecordedPick& pick : journal.picks)
        responses[pick.row] = pick.response;
    const auto rated = std::count_if(responses.cbegin(), responses.cend(), grid::isRated);
    const QDateTime last = journal.picks.constLast().pickedAt.toLocalTime();
    return u"Resume the interrupted rating of this folder?"_s + u"\r\n"_s + QString::number(rated) +
           u" of "_s + QString::number(journal.header.recordings.size()) +
           u" recordings were rated, the last on "_s + platform::formatDateMmDdYyyy(last.date()) +
           u' ' + last.toString(u"HH:mm"_s);
}

RunJournal::RunJournal(RatingRun& run, platform::Messages& messages, const QString& stateFolder)
    : m_run(run), m_messages(messages), m_stateFolder(stateFolder)
{
    connect(&m_run, &RatingRun::answerRecorded, this, &RunJournal::keep);
}

QString RunJournal::path() const
{
    return journalPath(m_stateFolder, m_header.folder);
}

void RunJournal::begin(const JournalHeader& header, const QList<QByteArray>& images)
{
    end();
    m_header = header;
    m_reported = false;
    m_resumeAt.reset();
    // The copies share the images' bytes, which stay alive while they are hashed. The pool's
    // thread outlives the run, so Rate does not pay for starting one, and the task refers to
    // nothing of this object, so it may outlive it.
    auto task = std::make_shared<std::packaged_task<QStringList()>>([images] {
        QStringList hashes;
        for (const QByteArray& image : images)
            hashes.append(contentHash(image));
        return hashes;
    });
    m_hashes = task->get_future();
    QThreadPool::globalInstance()->start([task] { (*task)(); });
}

const JournalHeader& RunJournal::header()
{
    if (m_hashes.valid()) {
        const QStringList hashes = m_hashes.get();
        for (qsizetype i = 0; i < m_header.recordings.size(); ++i)
            m_header.recordings[i].hash = hashes.value(i);
    }
    return m_header;
}

std::optional<Journal> RunJournal::interrupted()
{
    if (!QFile::exists(path()))
        return std::nullopt;
    std::optional<Journal> journal = readJournal(path());
    if (!journal || !journal->header.ratesTheSameAs(header())) {
        QFile::remove(path());
        return std::nullopt;
    }
    if (journal->picks.isEmpty())
        return std::nullopt;
    return journal;
}

void RunJournal::resume(const Journal& journal)
{
    m_header.startedAt = journal.header.startedAt;
    m_resumeAt = journal.wholeLinesBytes;
}

void RunJournal::discardInterrupted()
{
    QFile::remove(path());
}

void RunJournal::end()
{
    // Hashes still being taken are of no use now; the task owns its copies and ends alone.
    m_hashes = {};
    // A resumed journal is on the disk before this process wrote to it.
    if (m_resumeAt && !m_file.isOpen())
        QFile::remove(path());
    m_file.remove();
    m_resumeAt.reset();
}

// The file is opened at the first pick of the run: a new journal starts with its header, an
// interrupted one loses only a last line cut short.
bool RunJournal::ensureOpen()
{
    if (m_file.isOpen())
        return true;
    if (m_resumeAt)
        return m_file.openAt(path(), *m_resumeAt);
    return m_file.create(path(), journalHeaderLine(header()));
}

void RunJournal::reportFailure(const QString& reason)
{
    if (m_reported)
        return;
    m_reported = true;
    m_messages.show(journalFailureMessage(reason), platform::Messages::Icon::None);
}

void RunJournal::keep(int row)
{
    if (m_reported)
        return;
    const RunRow r = m_run.row(row);
    const RecordedPick pick{row, r.response, r.playsBeforePick, r.responseMs, r.pickedAt};
    if (!ensureOpen() || !m_file.append(journalPickLine(pick, r.evaluation)))
        reportFailure(m_file.error());
}

} // namespace rating
