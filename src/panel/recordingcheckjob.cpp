/*
 * Runs checkRecordings on a QThread that start creates, and hands progress and the result back
 * through queued calls on the job, so they arrive on the job's thread. m_cancelled is the state
 * the threads share: cancel sets it, the progress callback returns its negation to stop the check,
 * and the queued finish checks it again before emitting.
 */
#include "recordingcheckjob.h"

#include <QThread>

namespace panel {

RecordingCheckJob::RecordingCheckJob(QString folder, const wordlists::WordLists& wordLists,
                                     const platform::WaveDecoder& decoder, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_wordLists(wordLists), m_decoder(decoder)
{
}

RecordingCheckJob::~RecordingCheckJob()
{
    // Cancelling before the wait lets the thread end after the file it is reading rather than
    // after the whole folder.
    cancel();
    if (m_thread)
        m_thread->wait();
}

void RecordingCheckJob::start()
{
    // A second start does nothing while the job holds a thread.
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->start();
}

void RecordingCheckJob::cancel()
{
    m_cancelled = true;
}

// Results are handed over as queued calls on this object, so none arrives once it is gone.
void RecordingCheckJob::run()
{
    const auto progress = [this](int checked, int total) {
        QMetaObject::invokeMethod(
            this, [this, checked, total] { emit progressed(checked, total); },
            Qt::QueuedConnection);
        return !m_cancelled;
    };
    std::optional<RecordingCheck> check =
        checkRecordings(m_folder, m_wordLists, m_decoder, progress);
    if (!check)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, check = std::move(*check)] {
            if (!m_cancelled)
                emit finished(check);
        },
        Qt::QueuedConnection);
}

} // namespace panel
