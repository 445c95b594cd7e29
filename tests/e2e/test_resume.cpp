/*
 * Checks that a rating run cut short by a kill, or left with its rate form open, leaves a journal
 * under the state folder, and that the next Rate offers to resume it and ends with the same rating
 * file as a run that was never stopped. initTestCase makes that reference file once through the
 * child program; init then deletes the rating file, the .parl folder and the state folder before
 * each test. Child runs get XDG_STATE_HOME through startChild, and runs inside this process get it
 * through qputenv, so both kinds write journals where journals() looks. Results are read from the
 * child's output lines, the journal listing and the run records.
 */
#include "e2e/parlrun.h"
#include "rating/journal.h"
#include "support/qtest_main.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace e2e;
using namespace Qt::StringLiterals;

// Runs cut short and resumed. The kills go to the program in a process of its own (ratingchild),
// so nothing of the killed run survives but what it put on the disk.
class ResumeTest : public QObject
{
    Q_OBJECT

    struct Child
    {
        // The child's standard output, split at newlines with empty lines dropped.
        QStringList lines;
        int exitCode = -1;
    };

    // Holds the recordings folder "kid", the state folder and print.pdf, and is removed with the
    // test object.
    QTemporaryDir m_dir;
    // The path copySampleRecordings returns; names such as "Rater.prl" are appended to it
    // directly, so it ends in a separator.
    QString m_folder;
    // The XDG_STATE_HOME of every run; journals land in its "parl" subfolder.
    QString m_state;
    // The reference rating file is kept in memory because init deletes the file on disk before
    // each test.
    QByteArray m_uninterrupted;

    // The QProcess is parented to the test object and is not waited on here; callers wait and then
    // deleteLater it.
    QProcess* startChild(const QStringList& args)
    {
        auto* process = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_STATE_HOME"_s, m_state);
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(PARL_RATING_CHILD), QStringList{m_folder} + args);
        return process;
    }

    static QStringList linesOf(QProcess* process)
    {
        return QString::fromUtf8(process->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The output is read whether or not the child finished within the 60 s; the callers' check
    // that exitCode is 0 is what catches a child that hangs.
    Child runChild(const QStringList& args)
    {
        QProcess* process = startChild(args);
        process->waitForFinished(60000);
        Child child{linesOf(process), process->exitCode()};
        process->deleteLater();
        return child;
    }

    // Starts a run that stops after `picks` picks, and kills it once it reported `killAfter`.
    void killDuringRun(int picks, int killAfter)
    {
        QProcess* process = startChild({QString::number(picks), u""_s});
        QString seen;
        const QString wanted = u"picked %1"_s.arg(killAfter);
        // seen is checked before each wait, so nothing more is awaited once "picked N" has
        // arrived; 30 s without output also ends the loop.
        while (!seen.contains(wanted) && process->waitForReadyRead(30000))
            seen += QString::fromUtf8(process->readAllStandardOutput());
        QVERIFY2(seen.contains(wanted), qPrintable(seen));
        // On Unix kill sends SIGKILL, so the child cannot tidy up, and CrashExit shows that it was
        // killed rather than finishing.
        process->kill();
        QVERIFY(process->waitForFinished(30000));
        QCOMPARE(process->exitStatus(), QProcess::CrashExit);
        process->deleteLater();
    }

    QStringList journals() const
    {
        // Hidden files are listed too, so a journal whose name starts with a dot still counts.
        return QDir(m_state + u"/parl"_s).entryList(QDir::Files | QDir::Hidden);
    }

    QStringList records() const { return QDir(m_folder + u".parl/runs"_s).entryList(QDir::Files); }

    // The folder as it was before any rating: no rating file, no record.
    // Picks n rows in place, each right after Play: the target, or item 2 on every seventh row.
    static void pickRows(Run& run, int n)
    {
        QDialog* window = run.parl->rateForm();
        auto* words = child<QListWidget>(window, "WordListList");
        for (int i = 0; i < n; ++i) {
            child<QPushButton>(window, "PlayButton")->click();
            QVERIFY(words->isVisible());
            // The row is read from the grid after Play. For 50 rows, rows 7, 14, ..., 49 get item
            // 2: seven wrong picks and 43 right ones, which matches the 86% the reference file
            // holds.
            const int row = run.parl->rateForm()->gridModel().row();
            pickSampleWord(words, row, row % 7 == 0);
        }
    }

    std::unique_ptr<Run> startRun()
    {
        auto run = std::make_unique<Run>(m_folder, m_dir.filePath(u"print.pdf"_s), m_dir.path());
        run->parl->start();
        run->trigger("BrowseBrowseMenu");
        return run;
    }

    // A run of this process that ends without its windows being closed, as a crash ends it.
    void leaveInterruptedRun(int picks)
    {
        // No score, no save and no close: only the picks are made, so the journal they wrote is
        // what the next startRun finds.
        auto run = startRun();
        run->trigger("RateMenu");
        pickRows(*run, picks);
    }

    static QString ratedText(Run& run)
    {
        return child<QLabel>(run.parl->rateForm(), "RatedLabel")->text().trimmed();
    }

    void forgetRatings()
    {
        // Removing the whole .parl folder also removes the run records, so records() counts only
        // what the current test saves.
        QFile::remove(m_folder + u"Rater.prl"_s);
        QDir(m_folder + u".parl"_s).removeRecursively();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(m_dir.filePath(u"kid"_s)));
        m_folder = copySampleRecordings(m_dir.filePath(u"kid"_s));
        QVERIFY(
            QFile::copy(QStringLiteral(PARL_SAMPLE_DIR "/idinfo.txt"), m_folder + u"idinfo.txt"_s));
        // The state path is set before any run starts, because the reference run below already
        // writes to it.
        m_state = m_dir.filePath(u"state"_s);
        // Runs of this process keep their journals where those of the child processes go.
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state));

        // The reference run makes 50 picks for rater "Rater"; "rated 0" as its first line shows
        // that it started with nothing to resume.
        const Child whole = runChild({u"50"_s, u"no"_s, u"Rater"_s});
        QCOMPARE(whole.exitCode, 0);
        QCOMPARE(whole.lines.value(0), u"rated 0"_s);
        m_uninterrupted = readAll(m_folder + u"Rater.prl"_s);
        QVERIFY(m_uninterrupted.contains("* Intelligibility: 86%"));
    }

    void init()
    {
        forgetRatings();
        QDir(m_state).removeRecursively();
    }

    void aSaveLeavesNoJournalAndARecordOfTheRatingFile()
    {
        QVERIFY(journals().isEmpty());
        const Child whole = runChild({u"50"_s, u"no"_s, u"Rater"_s});
        QCOMPARE(whole.exitCode, 0);
        QVERIFY(journals().isEmpty());
        QCOMPARE(QDir(m_folder).entryList({u"*.prl"_s}), QStringList{u"Rater.prl"_s});
        QCOMPARE(records().size(), 1);

        QFile record(m_folder + u".parl/runs/"_s + records().first());
        QVERIFY(record.open(QIODevice::ReadOnly));
        // The 52 lines are one line before the rows, the 50 row lines (indexes 1 to 50) and the
        // closing line.
        const QList<QByteArray> lines = record.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), 52);
        const QJsonObject closing = QJsonDocument::fromJson(lines.last()).object();
        QCOMPARE(closing[u"rater"].toString(), u"Rater"_s);
        QCOMPARE(closing[u"percent"].toInt(), 86);
        // toHex gives lower-case hex, so the record must hold the SHA-256 of the saved file in
        // lower case.
        QCOMPARE(
            closing[u"rating_file_sha256"].toString().toLatin1(),
            QCryptographicHash::hash(readAll(m_folder + u"Rater.prl"_s), QCryptographicHash::Sha256)
                .toHex());
        // Every row as the rating file lists it, each played once before its pick.
        const QString ratingFile = QString::fromUtf8(readAll(m_folder + u"Rater.prl"_s));
        for (int k = 1; k <= 50; ++k) {
            const QJsonObject row = QJsonDocument::fromJson(lines[k]).object();
            QCOMPARE(row[u"row"].toInt(), k);
            QCOMPARE(row[u"plays"].toInt(), 1);
            // This rebuilds a row of the rating file: the file name padded to 21 characters
            // (1_07_ball.wav, 13 characters, gets 8 spaces), then the word number, a space, the
            // response padded to 10 characters and the evaluation.
            QVERIFY(ratingFile.contains(
                row[u"file"].toString().leftJustified(21) + row[u"word_number"].toString() + u' ' +
                row[u"response"].toString().leftJustified(10) + row[u"evaluation"].toString()));
        }
    }

    void aKilledRunResumesToTheSameRatingFile_data()
    {
        QTest::addColumn<int>("picks");
        QTest::addColumn<int>("killAfter");
        // Where picks equals killAfter, the child has made its last pick before the kill, so the
        // journal is complete up to that count.
        QTest::newRow("after the first pick") << 1 << 1;
        QTest::newRow("after 20 picks") << 20 << 20;
        QTest::newRow("one pick short of the end") << 49 << 49;
        // Killed while it goes on picking, so the kill may land in the middle of an append.
        QTest::newRow("while picking") << 50 << 3;
        QTest::newRow("while picking, later") << 50 << 30;
    }

    void aKilledRunResumesToTheSameRatingFile()
    {
        QFETCH(int, picks);
        QFETCH(int, killAfter);
        killDuringRun(picks, killAfter);
        QCOMPARE(journals().size(), 1);
        const std::optional<rating::Journal> journal =
            rating::readJournal(m_state + u"/parl/"_s + journals().first());
        QVERIFY(journal.has_value());
        // The count is at least killAfter, not exactly killAfter, because the child may journal
        // further picks between printing and the kill.
        QVERIFY(journal->picks.size() >= killAfter);

        const Child resumed = runChild({u"50"_s, u"yes,no"_s, u"Rater"_s});
        QCOMPARE(resumed.exitCode, 0);
        // The expected text uses the journal's count. If a kill after "picked 3" found 5 picks,
        // the question says 5 of 50 and the resumed child prints 45 "picked" lines.
        const QString rated = QString::number(journal->picks.size());
        const QDateTime last = journal->picks.last().pickedAt.toLocalTime();
        QCOMPARE(resumed.lines.value(0),
                 u"ask: Resume the interrupted rating of this folder?\\r\\n"_s + rated +
                     u" of 50 recordings were rated, the last on "_s +
                     last.toString(u"MM/dd/yyyy HH:mm"_s));
        QCOMPARE(resumed.lines.value(1), u"rated "_s + rated);
        QCOMPARE(resumed.lines.filter(u"picked"_s).size(), 50 - journal->picks.size());
        QCOMPARE(readAll(m_folder + u"Rater.prl"_s), m_uninterrupted);
        QVERIFY(journals().isEmpty());
    }

    void yesShowsTheRunAsItWas_data()
    {
        QTest::addColumn<int>("picks");
        QTest::addColumn<bool>("scoreEnabled");
        QTest::addColumn<int>("highlighted");
        // After 20 picks the highlight sits on the next row, 21; after all 50 it stays on row 50,
        // and Score is enabled only then.
        QTest::newRow("20 rated") << 20 << false << 21;
        QTest::newRow("all rated") << 50 << true << 50;
    }

    void yesShowsTheRunAsItWas()
    {
        QFETCH(int, picks);
        QFETCH(bool, scoreEnabled);
        QFETCH(int, highlighted);
        leaveInterruptedRun(picks);
        auto run = startRun();
        run->messages.answers = {true};
        run->trigger("RateMenu");
        QCOMPARE(run->messages.questions.size(), 1);
        // The resume question must not name any recording file.
        QVERIFY(!run->messages.questions.first().contains(u".wav"_s));
        QCOMPARE(ratedText(*run), QString::number(picks));
        QCOMPARE(child<QPushButton>(run->parl->rateForm(), "ScoreButton")->isEnabled(),
                 scoreEnabled);
        const grid::GridModel& grid = run->parl->rateForm()->gridModel();
        QCOMPARE(grid.selStartRow(), highlighted);
        // Row 7 was given item 2 of its list, a wrong pick.
        QCOMPARE(grid.cell(7, grid::kRatingColumn), u"bell"_s);
        QCOMPARE(grid.cell(7, grid::kEvalColumn), u"I"_s);
        QCOMPARE(run->parl->run().ratedCount(), picks);
    }

    void theCloseBoxEndsTheRunAndTheNextRateAsksNothing()
    {
        auto run = startRun();
        run->trigger("RateMenu");
        pickRows(*run, 5);
        QCOMPARE(journals().size(), 1);
        // The form is deleted later rather than at once, so QTRY_VERIFY polls until rateForm()
        // returns null.
        run->parl->rateForm()->close();
        QTRY_VERIFY(!run->parl->rateForm());
        QVERIFY(journals().isEmpty());
        run->trigger("RateMenu");
        QVERIFY(run->messages.questions.isEmpty());
        QCOMPARE(ratedText(*run), u"0"_s);
    }

    void aJournalOfOtherRecordingsIsDiscardedWithoutAQuestion()
    {
        leaveInterruptedRun(3);
        // The same size, one byte changed.
        QFile changed(m_folder + u"1_07_ball.wav"_s);
        QVERIFY(changed.open(QIODevice::ReadWrite));
        QByteArray bytes = changed.readAll();
        const QByteArray original = bytes;
        // XOR with 1 flips the lowest bit of the last byte, so the file keeps its size while its
        // content differs.
        bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 1);
        QVERIFY(changed.seek(0) && changed.write(bytes) == bytes.size());
        changed.close();
        auto run = startRun();
        run->messages.answers = {true};
        run->trigger("RateMenu");
        // The recording is restored before any check, because a failed QVERIFY returns at once and
        // would leave the sample changed for the tests that follow.
        QVERIFY(changed.open(QIODevice::WriteOnly) && changed.write(original) == original.size());
        QVERIFY(run->messages.questions.isEmpty());
        QCOMPARE(ratedText(*run), u"0"_s);
        QVERIFY2(journals().isEmpty(), "the old journal is gone; the new one waits for a pick");
    }

    void anUnwritableStateFolderIsReportedOnceAndRatingGoesOn()
    {
        QVERIFY(QDir().mkpath(m_state));
        // A plain file named "parl" in the state folder stands where the journal folder has to go.
        QFile blocker(m_state + u"/parl"_s);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto run = startRun();
        run->messages.answers = {false};
        run->trigger("RateMenu");
        pickRows(*run, 50);
        score(*run);
        saveRating(*run, u"Rater"_s);
        QCOMPARE(readAll(m_folder + u"Rater.prl"_s), m_uninterrupted);
        const QStringList notes = run->log.filter(u"Picks of this run cannot be kept"_s);
        QCOMPARE(notes.size(), 1);
        QVERIFY(notes.first().startsWith(
            u"show: Picks of this run cannot be kept for a restart: \r\n"_s));
        QCOMPARE(records().size(), 1);
        // Only the blocker file is removed here; init clears the rest of the state folder.
        QFile::remove(m_state + u"/parl"_s);
    }

    void aRecordThatCannotBeWrittenLeavesTheRatingFileSaved()
    {
        // A plain file named ".parl" stands in the way of the run records.
        QFile blocker(m_folder + u".parl"_s);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto run = startRun();
        run->trigger("RateMenu");
        pickRows(*run, 50);
        score(*run);
        saveRating(*run, u"Rater"_s);
        // The blocker is removed before the checks, since a failed QCOMPARE would return and leave
        // it behind.
        QFile::remove(m_folder + u".parl"_s);
        QCOMPARE(readAll(m_folder + u"Rater.prl"_s), m_uninterrupted);
        // The record failure is reported with the same text the journal failure uses, and only
        // once.
        QCOMPARE(run->log.filter(u"Picks of this run cannot be kept for a restart: \r\n"_s).size(),
                 1);
        QCOMPARE(run->main().panelText(4), u"1 rater"_s);
        QVERIFY(journals().isEmpty());
    }

    void noStartsTheRunEmpty()
    {
        killDuringRun(10, 10);
        QProcess* fresh = startChild({u"0"_s, u"no"_s});
        QString seen;
        // The child started with 0 picks prints "waiting" and does not exit on its own, so it is
        // read until then and killed.
        while (!seen.contains(u"waiting"_s) && fresh->waitForReadyRead(30000))
            seen += QString::fromUtf8(fresh->readAllStandardOutput());
        fresh->kill();
        fresh->waitForFinished(30000);
        const QStringList lines = seen.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.value(0).startsWith(u"ask: Resume the interrupted rating"_s),
                 qPrintable(seen));
        QCOMPARE(lines.value(1), u"rated 0"_s);
        // The old journal is gone; the new run's is written at its first pick.
        QVERIFY(journals().isEmpty());
    }
};

PARL_QTEST_MAIN(ResumeTest)
#include "test_resume.moc"
