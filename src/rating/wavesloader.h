#pragma once

#include "rating/waves.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

namespace rating {

// Reads recordings whole on reader threads, several at a time once reading takes a while, so that a
// slow or dead share never holds up the user-interface thread. It reports on that thread, by its
// signals. Reading stops at the first file that cannot be read, as a load one file after the other
// would.
class WavesLoader : public QObject
{
    Q_OBJECT

public:
    // Several reads in flight hide the latency of a network share.
    static constexpr int kReadsInFlight = 4;

    // Reads folder + each of fileNames (grid rows 1..n, trimmed) as entries 1..n.
    WavesLoader(const QString& folder, const QStringList& fileNames);
    // Abandons what is still being read.
    ~WavesLoader() override;
    WavesLoader(const WavesLoader&) = delete;
    WavesLoader& operator=(const WavesLoader&) = delete;

    // Starts one reader: on a local disk it is done before more threads would pay off.
    void start();
    // Waits for the readers without handling events, up to limit; true when they are done.
    bool waitBriefly(std::chrono::milliseconds limit);
    // Adds readers up to kReadsInFlight, for a read that is taking a while.
    void addReaders();
    bool isFinished() const { return m_finished; }
    int fileCount() const { return m_fileCount; }

    struct Result
    {
        // Entry 0 and the entries after a failing one are empty; the failing one keeps what
        // its read got.
        QList<WaveEntry> entries;
        // The message of the first file that could not be read.
        std::optional<QString> failure;
    };
    // Once finished: takes what was read.
    Result takeResult();

    // Stops reading and releases what was read. A read still under way is left to its thread,
    // which drops what it gets and touches nothing of this object.
    void abandon();

signals:
    void progressed(int filesRead);
    void finished();

private:
    struct Shared;
    static void work(std::shared_ptr<Shared> shared);
    void startReaders(int count);
    void takeNews();

    std::shared_ptr<Shared> m_shared;
    int m_fileCount = 0;
    bool m_finished = false;
};

} // namespace rating
