// Measures PARL beside a baseline for each figure, in the same run, and prints one table.
//
// Needs an X display (start-up is timed until the main window is mapped) and plays on SDL2's disk
// driver unless SDL_AUDIODRIVER names another. Every figure is the median of repeated runs.

#include "firstday.h"
#include "journal.h"
#include "measures.h"
#include "panel.h"
#include "platform/sdlsound.h"
#include "recordingcheck.h"
#include "recordings.h"
#include "saving.h"
#include "session.h"
#include "soundserver.h"
#include "startup.h"
#include "study.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <thread>

namespace {

using bench::Row;
using bench::Samples;

constexpr int kStartupRuns = 21;
constexpr int kPreparationRuns = 25;
constexpr int kFirstPlayRuns = 11;
constexpr int kMemoryRuns = 5;
constexpr double kMemoryRunSeconds = 60;

struct Setup
{
    QString parlProgram;
    QString wordListFile;
    wordlists::WordLists lists;
};

// Between two Plays a rater listens and picks a word, which takes far longer than the player's
// closing of the last sound's device; a Play pressed sooner would wait for that closing.
constexpr int kShortestPickMicroseconds = 300'000;

// A rater's pause, in which the program is idle and has handled whatever was waiting.
void idleLikeARater(int shortestMicroseconds = 0)
{
    static std::mt19937 generator(20260307);
    std::uniform_int_distribution<int> microseconds(shortestMicroseconds,
                                                    shortestMicroseconds + 50'000);
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds(generator)));
    QApplication::processEvents();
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

// Start-up time, and the resident memory when the main window is shown: the program's fixed
// cost before any recording is touched.
std::vector<Row> startupRows(const Setup& setup, const QString& praat)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("empty.praat"));
    QFile(script).open(QIODevice::WriteOnly);
    Samples parlMs, parlMiB, peerMs, peerMiB;
    for (int run = 0; run < kStartupRuns; ++run) {
        const auto parl =
            bench::timeUntilWindowShown(setup.parlProgram, QStringLiteral("PARL - Parlometer"));
        const auto peer = bench::timeToExit(praat, {QStringLiteral("--run"), script});
        if (!parl || !peer)
            fail("a start-up run failed (is there an X display, and was PARL built with its "
                 "word list file?)");
        parlMs.push_back(parl->milliseconds);
        parlMiB.push_back(parl->peakMiB);
        peerMs.push_back(peer->milliseconds);
        peerMiB.push_back(peer->peakMiB);
    }
    return {
        {QStringLiteral("Start-up to main window shown"), bench::median(parlMs),
         QStringLiteral("praat --run empty.praat"), bench::median(peerMs), QStringLiteral("ms"),
         Row::Compare::Ratio, 0.5},
        {QStringLiteral("Fixed cost: resident at start-up"), bench::median(parlMiB),
         QStringLiteral("praat --run empty.praat, peak resident"), bench::median(peerMiB),
         QStringLiteral("MiB"), Row::Compare::Ratio, 0.4},
    };
}

// The baseline holds every image at once, as the program does.
QList<QByteArray> readWhole(const QStringList& paths)
{
    QList<QByteArray> images;
    for (const QString& path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            images.append(file.readAll());
    }
    return images;
}

qint64 totalSize(const QList<QByteArray>& images)
{
    qint64 total = 0;
    for (const QByteArray& image : images)
        total += image.size();
    return total;
}

Row preparationRow(const Setup& setup, double seconds)
{
    QTemporaryDir dir;
    qint64 total = 0;
    const QString folder = folderOfRecordings(dir, setup, seconds, &total);
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.wav")}, QDir::Files))
        paths.append(folder + u'/' + name);

    platform::SdlSound player;
    bench::Session session(setup.wordListFile, folder, player);
    rating::RateForm* form = session.open() ? session.rate() : nullptr;
    if (!form)
        fail("the Rate command did not open the rating window");
    Samples parl, base;
    for (int run = 0; run < kPreparationRuns; ++run) {
        // Releasing the previous run's images is not part of either measure.
        form->UnloadWaves();
        parl.push_back(bench::millisecondsOf([form] { form->LoadFileList(); }));
        QList<QByteArray> images;
        base.push_back(bench::millisecondsOf([&] { images = readWhole(paths); }));
        if (totalSize(images) != total)
            fail("the baseline did not read every file");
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

Row laterPlayRow(const Setup& setup)
{
    QTemporaryDir dir;
    platform::SdlSound player;
    bench::Session session(setup.wordListFile, folderOfRecordings(dir, setup, 0), player);
    if (!session.open() || !session.rate())
        fail("the Rate command did not open the rating window");
    const platform::DecodedSound blip = decodedBlip();
    const double tail = bench::playTailMs(bench::kRate);
    session.clickPlay(); // opens the device
    session.pickFirstWord();
    Samples parl, base;
    for (int row = 2; row <= 50; ++row) {
        idleLikeARater(kShortestPickMicroseconds);
        parl.push_back(session.clickPlay() - tail);
        session.pickFirstWord();
        idleLikeARater(kShortestPickMicroseconds);
        base.push_back(bench::millisecondsOf([&] { player.playDecoded(blip); }) - tail);
    }
    return {QStringLiteral("Play latency, later Plays, disk driver"),
            bench::median(parl),
            QStringLiteral("decoded samples to the same device"),
            bench::median(base),
            QStringLiteral("ms"),
            Row::Compare::Difference,
            5};
}

// A figure of one rating run in a fresh process made like the program (parl_bench_program):
// the first Play loads the player module, and the peak is the run's alone.
double figureOfProgramRun(const QString& mode, const Setup& setup, const QString& folder)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The disk driver then plays a long recording as fast as it can.
    if (mode == u"peak")
        environment.insert(QStringLiteral("SDL_DISKAUDIODELAY"), QStringLiteral("0"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/parl_bench_program"),
                {mode, setup.wordListFile, folder});
    const bool finished = child.waitForFinished(120'000) &&
                          child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    bool isNumber = false;
    const double figure = child.readAllStandardOutput().trimmed().toDouble(&isNumber);
    if (!finished || !isNumber)
        fail("a run of parl_bench_program failed");
    return figure;
}

Row firstPlayRow(const Setup& setup)
{
    QTemporaryDir dir;
    const QString folder = folderOfRecordings(dir, setup, 0);
    const platform::DecodedSound blip = decodedBlip();
    const double tail = bench::playTailMs(bench::kRate);
    Samples parl, base;
    for (int run = 0; run < kFirstPlayRuns; ++run) {
        parl.push_back(figureOfProgramRun(QStringLiteral("first-play"), setup, folder));
        platform::SdlSound fresh;
        base.push_back(bench::millisecondsOf([&] { fresh.playDecoded(blip); }) - tail);
    }
    return {QStringLiteral("Play latency, first Play, disk driver"),
            bench::median(parl),
            QStringLiteral("decoded samples to a new device"),
            bench::median(base),
            QStringLiteral("ms"),
            Row::Compare::Difference,
            5};
}

// A whole run on recordings of one frame each costs what any run costs besides its recordings:
// the rating window, the sorting, the player and its libraries. The long run's peak is held
// against that, the files and one decoded recording.
std::vector<Row> memoryRows(const Setup& setup, double peerMiB)
{
    QTemporaryDir tinyDir;
    Samples tinyPeaks;
    const QString tinyFolder = folderOfRecordings(tinyDir, setup, 0);
    for (int run = 0; run < kMemoryRuns; ++run)
        tinyPeaks.push_back(figureOfProgramRun(QStringLiteral("peak"), setup, tinyFolder));
    const double fixed = bench::median(tinyPeaks);

    QTemporaryDir longDir;
    qint64 total = 0;
    const QString longFolder = folderOfRecordings(longDir, setup, kMemoryRunSeconds, &total);
    const double peak = figureOfProgramRun(QStringLiteral("peak"), setup, longFolder);
    const double mib = 1024.0 * 1024.0;
    const double decoded = bench::kRate * kMemoryRunSeconds * 2 / mib;
    return {
        {QStringLiteral("Fixed cost of a run: 50 x 1 frame"), fixed,
         QStringLiteral("praat --run empty.praat, peak resident"), peerMiB, QStringLiteral("MiB"),
         Row::Compare::Ratio, 0.4},
        {QStringLiteral("Peak resident, run of 50 x %1 s").arg(kMemoryRunSeconds), peak,
         QStringLiteral("files %1 + one decoded %2 + fixed %3")
             .arg(total / mib, 0, 'f', 1)
             .arg(decoded, 0, 'f', 1)
             .arg(fixed, 0, 'f', 1),
         total / mib + decoded + fixed, QStringLiteral("MiB"), Row::Compare::Ratio, 1.0},
    };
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

Row panelRowOrFail()
{
    const std::optional<Row> row = bench::panelRow();
    if (!row)
        fail("the panel of a folder of rating files could not be measured");
    return *row;
}

Row soundServerRowOrFail()
{
    const std::optional<Row> row = bench::soundServerRow();
    if (!row)
        fail("the private sound server, parec or paplay did not work (scripts/install-deps)");
    return *row;
}

} // namespace

int main(int argc, char** argv)
{
    // Measuring mode starts before Qt, so that the launcher stays small.
    if (argc > 2 && std::strcmp(argv[1], bench::kMeasureMode) == 0)
        return bench::measureRun(argv + 2);
    // The study tool's rows alone, or the panel's, need neither a display nor the peer.
    if (argc > 1 && std::strcmp(argv[1], "study") == 0) {
        QCoreApplication core(argc, argv);
        bench::printTable(bench::studyRows(QStringLiteral(PARL_STUDY_PROGRAM)));
        return 0;
    }
    // So does the Play row on a private sound server.
    if (argc > 1 && std::strcmp(argv[1], "sound-server") == 0) {
        QCoreApplication core(argc, argv);
        bench::printTable({soundServerRowOrFail()});
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "panel") == 0) {
        QCoreApplication core(argc, argv);
        bench::printTable({panelRowOrFail()});
        return 0;
    }
    // Rate's preparation rows alone, with and without the journal: the program's window, but
    // not the peer.
    const bool rateOnly = argc > 1 && std::strcmp(argv[1], "rate") == 0;
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", "/dev/null");
        // The driver takes a buffer every millisecond, so that the latencies are PARL's own,
        // not the wait for the driver's next buffer period.
        qputenv("SDL_DISKAUDIODELAY", "1");
    }
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    if (rateOnly)
        arguments.removeAt(1);

    const Setup setup = loadSetup(arguments);
    if (rateOnly) {
        std::vector<Row> rows;
        for (double seconds : {0.5, 5.0, 60.0})
            rows.push_back(preparationRow(setup, seconds));
        for (Row& row : bench::journalRows(setup.wordListFile, setup.lists))
            rows.push_back(row);
        bench::printTable(rows);
        return 0;
    }
    const QString praat = QStandardPaths::findExecutable(QStringLiteral("praat"));
    if (praat.isEmpty())
        fail("praat is not installed (scripts/install-deps --bench installs it)");
    std::vector<Row> rows = startupRows(setup, praat);
    const double peerMiB = rows[1].base;
    for (double seconds : {0.5, 5.0, 60.0})
        rows.push_back(preparationRow(setup, seconds));
    rows.push_back(bench::recordingCheckRow(setup.wordListFile, setup.lists));
    rows.push_back(soundServerRowOrFail());
    rows.push_back(firstPlayRow(setup));
    rows.push_back(laterPlayRow(setup));
    for (Row& row : memoryRows(setup, peerMiB))
        rows.push_back(row);
    rows.push_back(bench::ratingSaveRow());
    for (Row& row :
         bench::firstDayRows(QApplication::applicationDirPath() + QStringLiteral("/sample")))
        rows.push_back(row);
    for (Row& row : bench::studyRows(QStringLiteral(PARL_STUDY_PROGRAM)))
        rows.push_back(row);
    rows.push_back(panelRowOrFail());
    for (Row& row : bench::journalRows(setup.wordListFile, setup.lists))
        rows.push_back(row);
    std::printf(
        "Audio driver %s; medians of repeated runs, each baseline measured in the same run\n\n",
        qgetenv("SDL_AUDIODRIVER").constData());
    bench::printTable(rows);
    return 0;
}
