#include "journal.h"

#include "recordings.h"
#include "session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace bench {

namespace {

constexpr int kPreparationRuns = 25;

struct NoStatusLine : platform::StatusLine
{
    QString panelText(int) const override { return {}; }
    void setPanelText(int, const QString&) override {}
};

struct Silence : platform::Sound
{
    void play(const QByteArray&) override {}
};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "parl_bench: %s\n", what);
    std::exit(1);
}

// A folder of 50 recordings of the given length inside dir, ending in "/".
QString childFolder(const QTemporaryDir& dir, const wordlists::WordLists& lists, double seconds,
                    qint64* totalBytes)
{
    const QString folder = dir.filePath(QStringLiteral("child"));
    QDir().mkpath(folder);
    *totalBytes = writeChildFolder(folder, lists, seconds);
    if (*totalBytes < 0)
        fail("cannot write the recordings");
    return folder + u'/';
}

qint64 readEveryRecording(const QString& folder)
{
    QList<QByteArray> images;
    qint64 total = 0;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.wav")}, QDir::Files)) {
        QFile file(folder + name);
        if (file.open(QIODevice::ReadOnly))
            total += images.emplace_back(file.readAll()).size();
    }
    return total;
}

// The whole Rate command, journal included, against the bare read of the files.
Row preparationRow(const QString& wordListFile, const wordlists::WordLists& lists, double seconds)
{
    QTemporaryDir dir;
    qint64 total = 0;
    const QString folder = childFolder(dir, lists, seconds, &total);
    Silence silence;
    Session session(wordListFile, folder, silence);
    if (!session.open() || !session.rate())
        fail("the Rate command did not open the rating window");
    Samples parl, base;
    for (int run = 0; run < kPreparationRuns; ++run) {
        parl.push_back(millisecondsOf([&session] { session.rate(); }));
        qint64 read = 0;
        base.push_back(millisecondsOf([&] { read = readEveryRecording(folder); }));
        if (read != total)
            fail("the baseline did not read every file");
    }
    if (session.messagesShown() != 0)
        fail("Rate with its journal showed a message");
    return {QStringLiteral("Rate with journal, 50 x %1 s recordings").arg(seconds),
            median(parl),
            QStringLiteral("reading the 50 files into memory"),
            median(base),
            QStringLiteral("ms"),
            Row::Compare::Ratio,
            1.5};
}

// Times the pick of each of the 50 rows, each after its Play.
Samples pickTimes(rating::RateForm& form)
{
    auto* play = form.findChild<QPushButton*>(QStringLiteral("PlayButton"));
    Samples times;
    for (int row = 1; row <= 50; ++row) {
        play->click();
        QApplication::processEvents();
        times.push_back(millisecondsOf([&form] { pickFirstWord(form); }));
    }
    return times;
}

// A pick as it was before the journal: the rating window over a run that nobody journals.
Samples picksWithoutJournal(const QString& folder, const wordlists::WordLists& lists)
{
    NoStatusLine status;
    session::Session state(status);
    state.setWorkingFolder(folder);
    rating::Waves waves;
    rating::RatingRun run;
    PrintedMessages messages;
    Silence silence;
    rating::RateForm form(lists, waves, run, messages, silence, state);
    form.show();
    if (!form.LoadFileList() || messages.shown != 0)
        fail("the bare rating window did not load the recordings");
    return pickTimes(form);
}

// One line appended and synced, as a journal entry is, in the folder the journals go to.
Samples syncedAppends(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/append-baseline"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    if (fd < 0)
        fail("cannot open the append baseline's file");
    const QByteArray line(120, 'x');
    Samples times;
    for (int i = 0; i < 50; ++i) {
        times.push_back(millisecondsOf([&] {
            if (::write(fd, line.constData(), std::size_t(line.size())) != line.size() ||
                ::fdatasync(fd) != 0)
                fail("the append baseline could not write");
        }));
    }
    ::close(fd);
    ::unlink(path.constData());
    return times;
}

Row pickRow(const QString& wordListFile, const wordlists::WordLists& lists)
{
    QTemporaryDir dir;
    qint64 total = 0;
    const QString folder = childFolder(dir, lists, 0, &total);
    const double bare = median(picksWithoutJournal(folder, lists));
    // In the folder the journals go to, so both sync to the same disk.
    const double sync = median(syncedAppends(stateFolder()));
    Silence silence;
    Session session(wordListFile, folder, silence);
    rating::RateForm* form = session.open() ? session.rate() : nullptr;
    if (!form)
        fail("the Rate command did not open the rating window");
    const double journalled = median(pickTimes(*form));
    if (session.messagesShown() != 0)
        fail("a journalled pick showed a message");
    return {QStringLiteral("Pick to highlight, journal synced"),
            journalled,
            QStringLiteral("pick %1 + synced one-line append %2")
                .arg(bare, 0, 'f', 2)
                .arg(sync, 0, 'f', 2),
            bare + sync,
            QStringLiteral("ms"),
            Row::Compare::Difference,
            1.0};
}

} // namespace

std::vector<Row> journalRows(const QString& wordListFile, const wordlists::WordLists& lists)
{
    std::vector<Row> rows;
    for (double seconds : {0.5, 5.0})
        rows.push_back(preparationRow(wordListFile, lists, seconds));
    rows.push_back(pickRow(wordListFile, lists));
    return rows;
}

} // namespace bench
