#pragma once

#include "recordingcheck.h"

#include <QObject>
#include <atomic>
#include <memory>

class QThread;

namespace panel {

// Runs the recording check on a thread of its own, so the windows keep working while it reads.
// Its signals arrive on the thread that made the job.
class RecordingCheckJob : public QObject
{
    Q_OBJECT

public:
    // wordLists and decoder must outlive the job.
    RecordingCheckJob(QString folder, const wordlists::WordLists& wordLists,
                      const platform::WaveDecoder& decoder, QObject* parent = nullptr);
    // Stops the check and waits for its thread, which ends after the recording it is reading.
    ~RecordingCheckJob() override;

    void start();
    // No finished() follows.
    void cancel();

signals:
    void progressed(int checked, int total);
    void finished(const panel::RecordingCheck& check);

private:
    void run();

    QString m_folder;
    const wordlists::WordLists& m_wordLists;
    const platform::WaveDecoder& m_decoder;
    std::atomic_bool m_cancelled{false};
    std::unique_ptr<QThread> m_thread;
};

} // namespace panel
