/*
 * Times the Check recordings menu command against simply reading and decoding the same files, and
 * returns one benchmark row. Fifty distinct recordings are written to a temporary folder, and a
 * Session on the real player opens that folder. One untimed check runs first. Each of the 15 runs
 * then times the command until its window has rows, and after that decodes every file directly and
 * checks the sample total. A wrong count, or a message shown by the program, ends the process
 * through fail.
 */
#include "recordingcheck.h"

#include "panel/recordingsform.h"
#include "platform/sdlsound.h"
#include "recordings.h"
#include "session.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

// The row reports the median of these runs for each side.
constexpr int kRuns = 15;
constexpr double kSeconds = 5;

// Exits with status 1 instead of returning, so no half-measured row can reach the caller.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "parl_bench: %s\n", what);
    std::exit(1);
}

// 50 recordings of one child, each of its own content, as a real folder holds; their paths.
QStringList writeDistinctRecordings(const QString& folder, const wordlists::WordLists& lists)
{
    // Every file starts from the same tone image, and its last byte is set to the list number (1
    // to 50), so each file's content differs from the others.
    QByteArray image = toneImage(kSeconds);
    QStringList paths;
    for (int list = 1; list <= wordlists::MAXLISTNUM; ++list) {
        image[image.size() - 1] = static_cast<char>(list);
        // For example, list 7 gives folder/1_07_<first word of list 7>.wav, with the number padded
        // to two digits.
        const QString path = QStringLiteral("%1/1_%2_%3.wav")
                                 .arg(folder)
                                 .arg(list, 2, 10, QLatin1Char('0'))
                                 .arg(lists.word(list, 1));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
            fail("cannot write the recordings");
        paths.append(path);
    }
    return paths;
}

// Runs the command and waits for its window to show the findings; the time that took.
double checkInWindow(Session& session)
{
    QAction* command = session.mainWindow().findChild<QAction*>(QStringLiteral("BrowseCheckMenu"));
    panel::RecordingsForm* window = nullptr;
    // The timed span covers the trigger, finding the window and waiting for its table to fill.
    const double ms = millisecondsOf([&] {
        command->trigger();
        window = session.mainWindow().findChild<panel::RecordingsForm*>();
        // WaitForMoreEvents blocks until an event comes, so the wait does not spin. If no
        // RecordingsForm was found, the loop is skipped and the check below fails.
        while (window && window->table().rowCount() == 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
    if (!window || window->table().rowCount() != wordlists::MAXLISTNUM)
        fail("the Check recordings window did not show the 50 recordings");
    // Deleting the filled window keeps the next run's findChild from finding it again and ending
    // the wait at once.
    delete window;
    return ms;
}

// Adds up the decoded sample counts. A file that does not decode adds nothing, so the caller's
// total no longer matches.
std::size_t decodeEach(const QStringList& paths)
{
    std::size_t samples = 0;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail("cannot read a recording");
        if (const auto wave = platform::decodeWaveOnOriginalScale(file.readAll()))
            samples += wave->samples.size();
    }
    return samples;
}

} // namespace

Row recordingCheckRow(const QString& wordListFile, const wordlists::WordLists& lists)
{
    QTemporaryDir dir;
    const QStringList paths = writeDistinctRecordings(dir.path(), lists);
    platform::SdlSound player;
    Session session(wordListFile, dir.path(), player);
    if (!session.open())
        fail("the program did not open the folder");
    // Untimed, so that loading the decoder module stays out of every timed run.
    checkInWindow(session); // loads the decoder module
    // 22050 × 5 = 110250 samples per mono file, and × 50 files = 5512500.
    const std::size_t expected = static_cast<std::size_t>(kRate * kSeconds) * paths.size();
    Samples parl, base;
    for (int run = 0; run < kRuns; ++run) {
        parl.push_back(checkInWindow(session));
        std::size_t decoded = 0;
        base.push_back(millisecondsOf([&] { decoded = decodeEach(paths); }));
        if (decoded != expected)
            fail("the baseline did not decode every recording");
    }
    if (session.messagesShown() != 0)
        fail("the check showed a message");
    return {QStringLiteral("Check recordings, 50 x %1 s").arg(kSeconds),
            median(parl),
            QStringLiteral("reading and decoding the same files"),
            median(base),
            QStringLiteral("ms"),
            Row::Compare::Difference,
            50};
}

} // namespace bench
