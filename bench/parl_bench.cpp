// Measures PARL beside a baseline for each figure, in the same run, and prints one table.
//
// Needs an X display (start-up is timed until the main window is mapped) and plays on SDL2's disk
// driver unless SDL_AUDIODRIVER names another. Every figure is the median of repeated runs.

#include "measures.h"
#include "recordings.h"
#include "session.h"
#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <thread>

namespace {

using bench::Row;
using bench::Samples;

constexpr int kStartupRuns = 11;
constexpr int kPreparationRuns = 15;
constexpr int kFirstPlayRuns = 11;
constexpr int kDeviceBufferFrames = 512;
constexpr double kMemoryRunSeconds = 60;

struct Setup
{
    QString parlProgram;
    QString wordListFile;
    wordlists::WordLists lists;
};

// What play waits after the device took the last samples: two device buffers, rounded as the
// player rounds them.
double playTailMs()
{
    return std::floor(2.0 * kDeviceBufferFrames * 1000 / bench::kRate) + 1;
}

void idleLikeARater()
{
    static std::mt19937 generator(20260307);
    std::uniform_int_distribution<int> microseconds(0, 50'000);
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds(generator)));
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "parl_bench: %s\n", what);
    std::exit(1);
}

QString folderOfRecordings(const QTemporaryDir& dir, const Setup& setup, double seconds,
                           qint64* totalBytes = nullptr)
{
    const QString folder = dir.filePath(QStringLiteral("child"));
    QDir().mkpath(folder);
    const qint64 total = bench::writeChildFolder(folder, setup.lists, seconds);
    if (total < 0)
        fail("cannot write the recordings");
    if (totalBytes)
        *totalBytes = total;
    return folder;
}

std::vector<Row> startupRows(const Setup& setup)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("empty.praat"));
    QFile(script).open(QIODevice::WriteOnly);
    const QString praat = QStandardPaths::findExecutable(QStringLiteral("praat"));
    if (praat.isEmpty())
        fail("praat is not installed (scripts/install-deps --bench installs it)");

    Samples parlMs, parlMiB, peerMs, peerMiB;
    for (int run = 0; run < kStartupRuns; ++run) {
        const auto parl = bench::timeUntilWindowShown(setup.parlProgram);
        const auto peer = bench::timeToExit(praat, {QStringLiteral("--run"), script});
        if (!parl || !peer)
            fail("a start-up run failed (is there an X display?)");
        parlMs.push_back(parl->milliseconds);
        parlMiB.push_back(parl->peakMiB);
        peerMs.push_back(peer->milliseconds);
        peerMiB.push_back(peer->peakMiB);
    }
    return {
        {QStringLiteral("Start-up to main window shown"), bench::median(parlMs),
         QStringLiteral("praat --run empty.praat"), bench::median(peerMs), QStringLiteral("ms"),
         Row::Compare::Ratio, 0.5},
        {QStringLiteral("Fixed cost: peak resident at start-up"), bench::median(parlMiB),
         QStringLiteral("praat --run empty.praat, peak resident"), bench::median(peerMiB),
         QStringLiteral("MiB"), Row::Compare::Ratio, 0.4},
    };
}

qint64 readWhole(const QStringList& paths)
{
    qint64 bytes = 0;
    for (const QString& path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll().size();
    }
    return bytes;
}

Row preparationRow(const Setup& setup, double seconds)
{
    QTemporaryDir dir;
    qint64 total = 0;
    const QString folder = folderOfRecordings(dir, setup, seconds, &total);
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.wav")}, QDir::Files))
        paths.append(folder + u'/' + name);

    bench::Session session(setup.wordListFile, folder);
    rating::RateForm* form = session.open() ? session.rate() : nullptr;
    if (!form)
        fail("the Rate command did not open the rating window");
    Samples parl, base;
    for (int run = 0; run < kPreparationRuns; ++run) {
        parl.push_back(bench::millisecondsOf([form] { form->LoadFileList(); }));
        base.push_back(bench::millisecondsOf([&] {
            if (readWhole(paths) != total)
                fail("the baseline did not read every file");
        }));
    }
    if (session.messagesShown() != 0)
        fail("preparing the recordings showed a message");
    return {QStringLiteral("Rate preparation, 50 x %1 s recordings").arg(seconds),
            bench::median(parl),
            QStringLiteral("reading the 50 files into memory"),
            bench::median(base),
            QStringLiteral("ms"),
            Row::Compare::Ratio,
            1.5};
}

platform::DecodedSound decodedBlip()
{
    std::optional<platform::DecodedSound> blip = platform::decodeWave(bench::toneImage(0));
    if (!blip)
        fail("the one-frame recording does not decode");
    return *blip;
}

// A one-frame recording leaves the player's queue the moment the device takes it, so the time
// until play returns, less its fixed wait for the last buffers, is the start latency.
Row laterPlayRow(const Setup& setup)
{
    QTemporaryDir dir;
    bench::Session session(setup.wordListFile, folderOfRecordings(dir, setup, 0));
    if (!session.open() || !session.rate())
        fail("the Rate command did not open the rating window");
    const platform::DecodedSound blip = decodedBlip();
    session.clickPlay(); // opens the device
    session.pickFirstWord();
    Samples parl, base;
    for (int row = 2; row <= 50; ++row) {
        idleLikeARater();
        parl.push_back(session.clickPlay() - playTailMs());
        session.pickFirstWord();
        idleLikeARater();
        base.push_back(bench::millisecondsOf([&] { session.sound().player.playDecoded(blip); }) -
                       playTailMs());
    }
    return {QStringLiteral("Play latency, later Plays"),
            bench::median(parl),
            QStringLiteral("decoded samples to the same device"),
            bench::median(base),
            QStringLiteral("ms"),
            Row::Compare::Difference,
            5};
}

Row firstPlayRow(const Setup& setup)
{
    QTemporaryDir dir;
    const QString folder = folderOfRecordings(dir, setup, 0);
    const platform::DecodedSound blip = decodedBlip();
    Samples parl, base;
    for (int run = 0; run < kFirstPlayRuns; ++run) {
        bench::Session session(setup.wordListFile, folder);
        if (!session.open() || !session.rate())
            fail("the Rate command did not open the rating window");
        parl.push_back(session.clickPlay() - playTailMs());
        platform::SdlSound fresh;
        base.push_back(bench::millisecondsOf([&] { fresh.playDecoded(blip); }) - playTailMs());
    }
    return {QStringLiteral("Play latency, first Play (audio starts)"),
            bench::median(parl),
            QStringLiteral("decoded samples to a new device"),
            bench::median(base),
            QStringLiteral("ms"),
            Row::Compare::Difference,
            5};
}

// One rating run in a process of its own, so that its peak is not an earlier measure's:
// prints the peak resident memory after start-up and after Rate and one Play.
int memoryRun(const QString& wordListFile, const QString& folder)
{
    bench::Session session(wordListFile, folder);
    if (!session.open())
        return 1;
    const double fixed = bench::peakResidentMiB();
    if (!session.rate())
        return 1;
    session.clickPlay();
    std::printf("%f %f\n", fixed, bench::peakResidentMiB());
    return session.messagesShown() == 0 ? 0 : 1;
}

Row peakMemoryRow(const Setup& setup)
{
    QTemporaryDir dir;
    qint64 total = 0;
    const QString folder = folderOfRecordings(dir, setup, kMemoryRunSeconds, &total);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The disk driver then plays the minute as fast as it can.
    environment.insert(QStringLiteral("SDL_DISKAUDIODELAY"), QStringLiteral("0"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QApplication::applicationFilePath(),
                {QStringLiteral("--memory-run"), setup.wordListFile, folder});
    const QList<QByteArray> figures = child.waitForFinished(120'000) && child.exitCode() == 0
                                          ? child.readAllStandardOutput().trimmed().split(' ')
                                          : QList<QByteArray>();
    if (figures.size() != 2)
        fail("the memory run failed");
    const double mib = 1024.0 * 1024.0;
    const double decoded = bench::kRate * kMemoryRunSeconds * 2 / mib;
    const double limit = total / mib + decoded + figures[0].toDouble();
    return {QStringLiteral("Peak resident, Rate and Play of 50 x %1 s").arg(kMemoryRunSeconds),
            figures[1].toDouble(),
            QStringLiteral("files %1 + one decoded %2 + fixed %3")
                .arg(total / mib, 0, 'f', 1)
                .arg(decoded, 0, 'f', 1)
                .arg(figures[0].toDouble(), 0, 'f', 1),
            limit,
            QStringLiteral("MiB"),
            Row::Compare::Ratio,
            1.0};
}

Setup loadSetup(const QStringList& arguments)
{
    Setup setup{arguments.value(1, QStringLiteral(PARL_PROGRAM)),
                arguments.value(2, QStringLiteral(PARL_WORDLISTS)),
                {}};
    bench::PrintedMessages messages;
    if (!wordlists::LoadWordLists(setup.wordListFile, setup.lists, messages).ok)
        fail("cannot read the word list file");
    return setup;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    }
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.value(1) == u"--memory-run")
        return memoryRun(arguments.value(2), arguments.value(3));

    const Setup setup = loadSetup(arguments);
    std::vector<Row> rows = startupRows(setup);
    for (double seconds : {0.5, 5.0, 60.0})
        rows.push_back(preparationRow(setup, seconds));
    rows.push_back(firstPlayRow(setup));
    rows.push_back(laterPlayRow(setup));
    rows.push_back(peakMemoryRow(setup));
    std::printf(
        "Audio driver %s; medians of repeated runs, each baseline measured in the same run\n\n",
        qgetenv("SDL_AUDIODRIVER").constData());
    bench::printTable(rows);
    return 0;
}
