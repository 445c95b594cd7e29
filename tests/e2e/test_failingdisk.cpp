/*
 * Checks that saving a rating file or idinfo.txt through the real windows recovers when a single
 * step of the storage's save sequence fails. The failing step's message must appear, the earlier
 * file and the history folder must stay as they were, and no .tmp file may be left. A save after
 * the storage heals must then work. initTestCase builds one shared run: Ann's rating is saved, and
 * a second rating waits scored in the results window. Each data row names the steps to fail.
 * failingdisk::inChildFailing runs the body with those steps failing and returns the lines the
 * body collected, which are compared as one list.
 */
#include "parlrun.h"
#include "support/failingdisk.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace e2e;
using namespace Qt::StringLiterals;
using Icon = platform::Messages::Icon;

namespace {

QStringList plainMessages(const Run& run)
{
    // A message shown with any icon is labelled "other", so it cannot match the plain messages
    // expected.
    QStringList texts;
    for (const fakes::Message& message : run.messages.shown)
        texts.append((message.icon == Icon::None ? u"plain: "_s : u"other: "_s) + message.text);
    return texts;
}

QStringList entriesOf(const QString& folder)
{
    // Hidden and system entries are listed too, so a leftover dot-file counts. Sorting by name
    // makes the lists comparable.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Saving through the real windows on storage whose steps fail: the message of the failing step
// is shown, the earlier file stays byte for byte, no temporary file is left, the window is as
// after any failure; and once the storage works again, Save works.
class FailingDiskTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_folder = m_dir.filePath(u"kid"_s);
        QVERIFY(QDir().mkpath(m_folder));
        // The folder returned ends in a separator, so later paths append file names to it
        // directly.
        m_folder = copySampleRecordings(m_folder);
        QVERIFY(QFile::copy(QStringLiteral(PARL_SAMPLE_DIR "/idinfo.txt"), idFile()));

        m_run = std::make_unique<Run>(m_folder, m_dir.filePath(u"print.pdf"_s), m_dir.path());
        QVERIFY(m_run->parl->start());
        m_run->trigger("BrowseBrowseMenu");
        m_run->trigger("RateMenu");
        rateAllRows(*m_run, [](int row) { return row % 5 == 0; });
        score(*m_run);
        saveRating(*m_run, u"Ann"_s);
        // Rows 5, 10, …, 50 wrong is 10 of 50, so 40 right out of 50 gives 80%.
        QVERIFY(readAll(ratingFile()).contains("* Intelligibility: 80%\r\n"));
        // A second rating waits in the results window for each failing Save.
        m_run->trigger("RateMenu");
        rateAllRows(*m_run, [](int) { return false; });
        score(*m_run);
        QVERIFY(m_run->parl->resultsForm().isVisible());
    }

    void savingTheRatingFileFails_data() { failingSteps(u"rating file"_s); }

    void savingTheRatingFileFails()
    {
        QFETCH(QString, steps);
        QFETCH(QString, failure);
        // Taken per row, because the previous row's healed save replaced Ann.prl.
        const QByteArray earlier = readAll(ratingFile());
        const QStringList kept = entriesOf(historyFolder());

        const QStringList report = failingdisk::inChildFailing(m_folder, steps, [&] {
            m_run->messages.shown.clear();
            m_run->messages.questions.clear();
            saveRating(*m_run, u"Ann"_s);
            QStringList seen = plainMessages(*m_run) + m_run->messages.questions;
            seen << onDisk(ratingFile(), earlier);
            seen << (entriesOf(historyFolder()) == kept ? u"history unchanged"_s
                                                        : u"history changed"_s);
            // After the failed save the count still shows Ann's earlier file as the one rater.
            seen << m_run->main().panelText(4);
            seen << (child<QPushButton>(m_run->parl->rateForm(), "ScoreButton")->isEnabled()
                         ? u"Score enabled"_s
                         : u"Score disabled"_s);
            failingdisk::heal();
            m_run->messages.shown.clear();
            // Score is run again before the healed save, because after the failure the results
            // window no longer stands open on the rating.
            score(*m_run);
            saveRating(*m_run, u"Ann"_s);
            seen << plainMessages(*m_run) << m_run->messages.questions;
            seen << (readAll(ratingFile()).contains("* Intelligibility: 100%\r\n")
                         ? u"new rating saved"_s
                         : u"new rating missing"_s);
            // A successful save over Ann.prl adds exactly one entry to the history folder. This
            // tells that the replaced file was kept there.
            seen << (entriesOf(historyFolder()).size() == kept.size() + 1 ? u"earlier one kept"_s
                                                                          : u"earlier one lost"_s);
            return seen;
        });

        const QStringList expected = {
            u"plain: "_s + failure + u"\r\n"_s + ratingFile(),
            u"earlier file intact, no temporary file"_s,
            u"history unchanged"_s,
            u"1 rater"_s,
            u"Score enabled"_s,
            u"plain: Intelligibility score has been saved to file: \r\n"_s + ratingFile(),
            u"Print rating?"_s,
            u"new rating saved"_s,
            u"earlier one kept"_s,
        };
        QCOMPARE(report, expected);
    }

    void savingIdInfoFails_data() { failingSteps(u"IDInfo file"_s); }

    void savingIdInfoFails()
    {
        QFETCH(QString, steps);
        QFETCH(QString, failure);
        const QByteArray earlier = readAll(idFile());
        const QStringList fields = {u"Next Child"_s, u"06/06/2021"_s, u"Dr. Next"_s,
                                    u"03/07/2026"_s};

        // Each row makes a fresh Run on the same folder, so the Identify window starts from the
        // file on disk rather than from an earlier row.
        Run run(m_folder, m_dir.filePath(u"print.pdf"_s), m_dir.path());
        QVERIFY(run.parl->start());
        run.trigger("BrowseBrowseMenu");

        const QStringList report = failingdisk::inChildFailing(m_folder, steps, [&] {
            run.trigger("IdentifyMenu");
            QWidget* form = &run.parl->idForm();
            const char* names[] = {"ChildsNameText", "DOBText", "ExaminersNameText", "DOTText"};
            for (int i = 0; i < 4; ++i)
                child<QLineEdit>(form, names[i])->setText(fields[i]);
            run.messages.shown.clear();
            child<QPushButton>(form, "SaveButton")->click();
            QStringList seen = plainMessages(run);
            seen << onDisk(idFile(), earlier);
            // After a failure the window stays open with its fields, so the same Save can be
            // clicked again once the storage heals.
            seen << (form->isVisible() ? u"window open"_s : u"window closed"_s);
            failingdisk::heal();
            run.messages.shown.clear();
            child<QPushButton>(form, "SaveButton")->click();
            seen << plainMessages(run);
            seen << (form->isVisible() ? u"window open"_s : u"window closed"_s);
            seen << (readAll(idFile()).contains("Child's Name:    Next Child\r\n")
                         ? u"new child saved"_s
                         : u"new child missing"_s);
            return seen;
        });

        const QStringList expected = {
            u"plain: "_s + failure + u"\r\n"_s + idFile(),
            u"earlier file intact, no temporary file"_s,
            u"window open"_s,
            u"plain: ID info has been saved to file: \r\n"_s + idFile(),
            u"window closed"_s,
            u"new child saved"_s,
        };
        QCOMPARE(report, expected);
    }

private:
    QString idFile() const { return m_folder + u"idinfo.txt"_s; }
    QString ratingFile() const { return m_folder + u"Ann.prl"_s; }
    // m_folder ends in a separator, so these are plain concatenations.
    QString historyFolder() const { return m_folder + u".parl/replaced"_s; }

    QString onDisk(const QString& file, const QByteArray& earlier) const
    {
        // The earlier bytes are checked first, so a changed file is reported even if a temporary
        // file was left too.
        if (readAll(file) != earlier)
            return u"earlier file changed"_s;
        // Any name in the working folder containing ".tmp" counts as a leftover.
        if (!entriesOf(m_folder).filter(u".tmp"_s).isEmpty())
            return u"temporary file left"_s;
        return u"earlier file intact, no temporary file"_s;
    }

    // Each step that can fail, on storage that can swap two names in one rename and on storage
    // that cannot (as most network shares), with the message it gives.
    static void failingSteps(const QString& file)
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("failure");
        // Only the exact text "rating file" selects the rating messages; any other text gets the
        // IDInfo ones.
        const bool rating = file == u"rating file"_s;
        const QString create =
            rating ? u"Can't open rating file: "_s : u"Can't create IDinfo file: "_s;
        const QString write =
            rating ? u"Can't write to rating file: "_s : u"Can't write to IDInfo file: "_s;
        // There are two storages and six steps, so twelve rows, named for example "write" or
        // "noswap,rename". Only a row ending in "create" expects the create/open message; the
        // other five steps expect the write message.
        for (const QString& storage : {QString(), u"noswap,"_s}) {
            for (const char* step :
                 {"create", "write", "fdatasync", "close", "rename", "dirsync"}) {
                const QString steps = storage + QString::fromLatin1(step);
                QTest::newRow(qPrintable(steps))
                    << steps << (steps.endsWith(u"create"_s) ? create : write);
            }
        }
        // The earlier rating file cannot be kept, so it is not replaced.
        if (rating)
            QTest::newRow("link") << u"link"_s << create;
    }

    // Members are destroyed in reverse order, so m_run goes before the temporary folder it works
    // in is removed.
    QTemporaryDir m_dir;
    QString m_folder;
    // Built in initTestCase rather than here, so it starts after m_dir and m_folder are set up and
    // can be shared by all rows.
    std::unique_ptr<Run> m_run;
};

int main(int argc, char** argv)
{
    // Called first, before the platform variables are set and QApplication is made.
    failingdisk::preloadShim(argv);
    // The offscreen platform lets the windows open without a display, and unsetting the platform
    // theme keeps the desktop's theme out of the run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication app(argc, argv);
    FailingDiskTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_failingdisk.moc"
