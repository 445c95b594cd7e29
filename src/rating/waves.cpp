#include "waves.h"

#include "rating/wavesloader.h"

#include <QEventLoop>
#include <QTimer>
#include <chrono>

using namespace std::chrono_literals;

namespace rating {

namespace {

// Reading shorter than this shows no progress.
constexpr auto kPatience = 500ms;
// A load done within this handles no event meanwhile: a pause of one frame, which no one sees.
// A longer one gets more readers: the share answers slowly, or the files are large.
constexpr auto kBrief = 16ms;

// Waits for the loader with the window kept painting. Until progress shows, input waits, as it
// did when reading held this thread; then the progress window takes it. False on Cancel.
bool waitForLoader(WavesLoader& loader, ReadingProgress* progress)
{
    QEventLoop loop;
    QObject::connect(&loader, &WavesLoader::finished, &loop, &QEventLoop::quit);
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, &loop, &QEventLoop::quit);
    patience.start(kPatience);
    loader.start();
    if (loader.waitBriefly(kBrief))
        return true;
    loader.addReaders();
    while (!loader.isFinished() && (patience.isActive() || !progress))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (loader.isFinished())
        return true;

    bool cancelled = false;
    QObject::connect(&loader, &WavesLoader::progressed, &loop,
                     [progress](int filesRead) { progress->setRead(filesRead); });
    QObject::connect(&loader, &WavesLoader::finished, &loop, [progress] { progress->close(); });
    progress->open(loader.fileCount(), [&cancelled, &loop] {
        cancelled = true;
        loop.quit();
    });
    // The program's progress window returns from open only when done; a test's returns at once.
    while (!loader.isFinished() && !cancelled)
        loop.exec();
    if (cancelled)
        loader.abandon();
    else
        progress->close();
    return !cancelled;
}

} // namespace

bool Waves::LoadWaves(const QString& folder, const QStringList& fileNames,
                      platform::Messages& messages, ReadingProgress* progress)
{
    WavesLoader loader(folder, fileNames);
    if (!waitForLoader(loader, progress))
        return false;
    WavesLoader::Result result = loader.takeResult();
    m_entries = std::move(result.entries);
    if (result.failure)
        messages.show(*result.failure, platform::Messages::Icon::Critical);
    return true;
}

void Waves::UnloadWaves()
{
    for (WaveEntry& entry : m_entries)
        entry = WaveEntry();
}

QByteArray Waves::image(int k) const
{
    return k >= 0 && k < m_entries.size() ? m_entries[k].Data : QByteArray();
}

} // namespace rating
