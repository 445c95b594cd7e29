#include "journal.h"

#include "recordings.h"
#include "session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <thread>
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

// Rate's preparation with the journal (the recordings' hashes, the journal's creation) against
// the bare read of the files.
Row preparationRow(const QString& wordListFile, const wordlists::WordLists& lists, double seconds)
{
    QTemporaryDir dir;
    qint64 total = 0;
    const QString folder = childFolder(dir, lists, seconds, &total);
    Silence silence;
    Session session(wordListFile, folder, silence);
    if (!session.open() || !session.rate())
        fail("the Rate command did not open the rating window");
    rating::RateForm& form = *session.app().rateForm();
    Samples parl, base;
    for (int run = 0; run < kPreparationRuns; ++run) {
        // A rater's pause, in which the last run's hashes are taken on the pool's thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Releasing the previous run's images is not part of either measure.
        form.UnloadWaves();
        parl.push_back(millisecondsOf([&] { session.app().prepareRun(form); }));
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

// Plays the form's current row and times the pick that follows.
double timedPick(rating::RateForm& form)
{
    form.findChild<QPushButton*>(QStringLiteral("PlayButton"))->click();
    QApplication::processEvents();
    return millisecondsOf([&form] { pickFirstWord(form); });
}

void requireAllRated(const rating::RateForm& form)
{
    if (form.findChild<QLabel*>(QStringLiteral("RatedLabel"))->text().trimmed() != u"50")
        fail("the picks did not rate every row");
}

// One line appended and synced at a time, as a journal entry is, beside the journals.
class SyncedAppends
{
public:
    explicit SyncedAppends(const QString& folder)
        : m_path(QFile::encodeName(folder + QStringLiteral("/append-baseline")))
    {
        m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
        if (m_fd < 0)
            fail("cannot open the append baseline's file");
    }
    ~SyncedAppends()
    {
        ::close(m_fd);
        ::unlink(m_path.constData());
    }
    SyncedAppends(const SyncedAppends&) = delete;
    SyncedAppends& operator=(const SyncedAppends&) = delete;

    double timedAppend()
    {
        static const QByteArray line(160, 'x');
        return millisecondsOf([this] {
            if (::write(m_fd, line.constData(), std::size_t(line.size())) != line.size() ||
                ::fdatasync(m_fd) != 0)
                fail("the append baseline could not write");
        });
    }

private:
    QByteArray m_path;
    int m_fd = -1;
};

// A journalled pick against a pick as it was before the journal (the rating window over a run
// that nobody journals) plus one synced append, taken in turn row by row, so that all three
// meet the same load on the disk.
Row pickRow(const QString& wordListFile, const wordlists::WordLists& lists)
{
    QTemporaryDir dir;
    qint64 total = 0;
    const QString folder = childFolder(dir, lists, 0, &total);
    Silence silence;

    NoStatusLine status;
    session::Session state(status);
    state.setWorkingFolder(folder);
    rating::Waves waves;
    rating::RatingRun bareRun;
    PrintedMessages messages;
    rating::RateForm bare(lists, waves, bareRun, messages, silence, state);
    bare.show();
    if (bare.LoadFileList() != rating::RateForm::Loading::Loaded || messages.shown != 0)
        fail("the bare rating window did not load the recordings");

    Session session(wordListFile, folder, silence);
    rating::RateForm* journalled = session.open() ? session.rate() : nullptr;
    if (!journalled)
        fail("the Rate command did not open the rating window");
    SyncedAppends appends(stateFolder());

    Samples withJournal, without, sync;
    for (int row = 1; row <= 50; ++row) {
        without.push_back(timedPick(bare));
        sync.push_back(appends.timedAppend());
        withJournal.push_back(timedPick(*journalled));
    }
    requireAllRated(bare);
    requireAllRated(*journalled);
    if (session.messagesShown() != 0)
        fail("a journalled pick showed a message");
    const double baseline = median(without) + median(sync);
    return {QStringLiteral("Pick to highlight, journal synced"),
            median(withJournal),
            QStringLiteral("pick %1 + synced one-line append %2")
                .arg(median(without), 0, 'f', 2)
                .arg(median(sync), 0, 'f', 2),
            baseline,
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
