#include "runjournal.h"

#include "grid/response.h"
#include "platform/dates.h"

#include <QFile>
#include <QHash>
#include <algorithm>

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
        header.recordings.append({entry.FileName, entry.Size, contentHash(entry.Data)});
    }
    return header;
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

std::optional<Journal> RunJournal::interrupted(const JournalHeader& now)
{
    const QString path = journalPath(m_stateFolder, now.folder);
    if (!QFile::exists(path))
        return std::nullopt;
    std::optional<Journal> journal = readJournal(path);
    if (!journal || !journal->header.ratesTheSameAs(now)) {
        QFile::remove(path);
        return std::nullopt;
    }
    if (journal->picks.isEmpty())
        return std::nullopt;
    return journal;
}

void RunJournal::begin(const JournalHeader& header, const QList<RecordedPick>& kept)
{
    m_header = header;
    m_reported = false;
    QByteArray lines = journalHeaderLine(header);
    for (const RecordedPick& pick : kept)
        lines += journalPickLine(
            pick, grid::evaluate(pick.response, header.recordings.value(pick.row - 1).name));
    if (!m_file.create(journalPath(m_stateFolder, header.folder), lines))
        reportFailure(m_file.error());
}

void RunJournal::end()
{
    m_file.remove();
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
    const RunRow r = m_run.row(row);
    const RecordedPick pick{row, r.response, r.playsBeforePick, r.responseMs, r.pickedAt};
    if (!m_file.append(journalPickLine(pick, r.evaluation)))
        reportFailure(m_file.error());
}

} // namespace rating
