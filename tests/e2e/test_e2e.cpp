/*
 * Drives whole rating sessions through the program's real windows in the test process, with fakes
 * for messages, sound, folder picking and printing. Each test copies the sample recordings into a
 * temporary folder and starts a Run on it. It fires menu actions and clicks buttons found by
 * object name, then checks the status panels, the bytes of the files written, the sounds given to
 * the fake player and the log of messages and questions. The first test's steps must run in order:
 * identify, three Rate passes on one folder, and a printed PDF read back through pdftotext.
 */
#include "e2e/parlrun.h"
#include "support/permissions.h"
#include "support/qtest_main.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace e2e;

// Whole rating runs through the real windows; only the platform's edges are fakes.
class EndToEndTest : public QObject
{
    Q_OBJECT

    static QStringList pdfLines(const QString& pdf)
    {
        // pdftotext writes to standard output ("-") with -layout and a fixed pitch of 6, so each
        // printed line comes back as one text line with its columns kept. If the tool cannot be
        // started, the output is empty and the list comes back empty, which makes the caller's
        // size comparison fail.
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QStringLiteral("-fixed"), QStringLiteral("6"), pdf,
                    QStringLiteral("-")});
        text.waitForFinished();
        QStringList lines = QString::fromUtf8(text.readAllStandardOutput()).split(u'\n');
        // A trailing newline leaves an empty last element, and the form feed that ends a page
        // leaves a "\f" line; both are dropped so the count matches the file's lines.
        while (!lines.isEmpty() && (lines.last().isEmpty() || lines.last() == u'\f'))
            lines.removeLast();
        return lines;
    }

private slots:
    // The default locale is fixed to US English before any test, so locale-dependent text in the
    // windows and files reads the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void threeRatersInOneFolder()
    {
        QTemporaryDir dir;
        const QString folder = copySampleRecordings(dir.path());
        const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
        Run run(folder, pdf, dir.path());
        // Answers are taken in the order the questions come: the first "Print rating?" gets yes,
        // so the first rating is printed, and the second gets no.
        run.messages.answers = {true, false};
        QVERIFY(run.parl->start());

        run.trigger("BrowseBrowseMenu");
        QCOMPARE(run.main().panelText(1), folder);
        QCOMPARE(run.main().panelText(2), QStringLiteral("50 .wav files"));
        QCOMPARE(run.main().panelText(3), QStringLiteral("Child not identified."));
        QCOMPARE(run.main().panelText(4), QStringLiteral("0 raters"));

        identifyChild(run);
        // Compared byte for byte, including the CR LF line ends and the padding after each label
        // that lines up the values.
        QCOMPARE(readAll(folder + QStringLiteral("idinfo.txt")),
                 QByteArray("===== IDInfo =====\r\n"
                            "Child's Name:    Robin Example\r\n"
                            "Date of Birth:   02/29/2020\r\n"
                            "Examiner's Name: Dana Examiner\r\n"
                            "Date of Test:    03/01/2026\r\n"));
        QCOMPARE(run.main().panelText(3), QStringLiteral("idinfo.txt"));

        // First rater: every fifth pick wrong, saved and printed.
        run.trigger("RateMenu");
        QVERIFY(run.parl->rateForm() && run.parl->rateForm()->isVisible());
        // With rows numbered 1 to 50, rows 5, 10, …, 50 are picked wrong: 10 of 50. The
        // failing-disk test checks this same pattern as 80%.
        rateAllRows(run, [](int row) { return row % 5 == 0; });
        QCOMPARE(run.sound.played.size(), 50);
        // Index 6 is the seventh sound played, which belongs to row 7 and so to 1_07_ball.wav.
        QCOMPARE(run.sound.played[6], readAll(folder + QStringLiteral("1_07_ball.wav")));
        score(run);
        // The name is given with blanks around it, and the file is expected without them.
        saveRating(run, QStringLiteral(" First Rater "));
        const QString firstFile = folder + QStringLiteral("First Rater.prl");
        // The fixture holds @FOLDER@ where the rating file records the working folder. It is
        // replaced by the folder's path.
        const QByteArray expected = readAll(QStringLiteral(PARL_E2E_FIXTURES "/first_rater.prl"))
                                        .replace("@FOLDER@", folder.toUtf8());
        QCOMPARE(readAll(firstFile), expected);
        QCOMPARE(run.main().panelText(4), QStringLiteral("1 rater"));
        QVERIFY(!run.parl->rateForm()->isVisible());
        QVERIFY(run.parl->waves().entries().isEmpty() ||
                run.parl->waves().entries().last().Data.isEmpty());

        // Every line of the file, in order, at one indent. pdftotext drops trailing blanks and
        // the leading line of one blank, so those are checked against the printer's lines.
        const QStringList printed = pdfLines(pdf);
        // Splitting on CR LF leaves an empty element after the final line end. It is removed so
        // both lists have one element per line.
        QStringList fileLines = QString::fromUtf8(expected).split(QStringLiteral("\r\n"));
        fileLines.removeLast();
        QCOMPARE(printed.size(), fileLines.size());
        // The indent is the column of the '#' that starts the first printed line. For example, an
        // indent of 4 makes each expected line four blanks plus the file line, with trailing
        // blanks then chopped because pdftotext drops them.
        const qsizetype indent = printed.first().indexOf(u'#');
        QVERIFY(indent >= 0);
        for (qsizetype i = 0; i < fileLines.size(); ++i) {
            QString want = QString(indent, u' ') + fileLines[i];
            while (want.endsWith(u' '))
                want.chop(1);
            QCOMPARE(printed[i], want);
        }

        // Second rater: all right, not printed.
        run.trigger("RateMenu");
        // No row is picked wrong, so the score checked below is 100.
        rateAllRows(run, [](int) { return false; });
        score(run);
        QCOMPARE(child<QLabel>(&run.parl->resultsForm(), "IntelLabel")->text(),
                 QStringLiteral("100"));
        saveRating(run, QStringLiteral("Second"));
        QCOMPARE(run.main().panelText(4), QStringLiteral("2 raters"));
        QVERIFY(
            readAll(folder + QStringLiteral("Second.prl")).contains("* Intelligibility: 100%\r\n"));

        // Third rater gives up with the close box: nothing written, the next Rate starts afresh.
        run.trigger("RateMenu");
        // Play starts a row before the window is closed, so the close ends a rating in progress.
        // QTRY_VERIFY waits until the program has let go of the window.
        child<QPushButton>(run.parl->rateForm(), "PlayButton")->click();
        run.parl->rateForm()->close();
        QTRY_VERIFY(!run.parl->rateForm());
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.prl")}).size(), 2);
        run.trigger("RateMenu");
        QVERIFY(run.parl->rateForm()->isVisible());
        // Column 2 holds the picked word, so an empty cell in row 1 shows that the new window kept
        // nothing from the abandoned one.
        QCOMPARE(run.parl->rateForm()->gridModel().cell(1, 2), QString());

        const QStringList expectedLog = {
            QStringLiteral("show: ID info has been saved to file: \r\n") + folder +
                QStringLiteral("idinfo.txt"),
            QStringLiteral("show: Intelligibility score has been saved to file: \r\n") + firstFile,
            QStringLiteral("ask: Print rating?"),
            QStringLiteral("show: Intelligibility score has been saved to file: \r\n") + folder +
                QStringLiteral("Second.prl"),
            QStringLiteral("ask: Print rating?"),
        };
        // The abandoned third rating adds nothing to the log, and the identification message comes
        // first because Identify ran before any Rate.
        QCOMPARE(run.log, expectedLog);
    }

    void theShippedSampleRatesAtOnce()
    {
        QTemporaryDir programFolder;
        QVERIFY(QDir().mkpath(programFolder.filePath(QStringLiteral("sample"))));
        copySampleRecordings(programFolder.filePath(QStringLiteral("sample")));
        QFile::copy(QStringLiteral(PARL_SAMPLE_DIR "/idinfo.txt"),
                    programFolder.filePath(QStringLiteral("sample/idinfo.txt")));
        // No folder is given to the picker, because Sample finds its folder under the program
        // folder passed third.
        Run run(QString(), programFolder.filePath(QStringLiteral("p.pdf")), programFolder.path());
        QVERIFY(run.parl->start());
        run.trigger("BrowseSampleMenu");
        QCOMPARE(run.main().panelText(3), QStringLiteral("idinfo.txt"));
        run.trigger("RateMenu");
        // An empty log shows that Rate on the shipped sample raised no message and asked nothing.
        QVERIFY(run.log.isEmpty());
        QVERIFY(run.parl->rateForm()->isVisible());
        // There are 51 rows for 50 recordings, and 1_07_ball.wav sits in row 7, column 0.
        QCOMPARE(run.parl->rateForm()->gridModel().rowCount(), 51);
        QCOMPARE(run.parl->rateForm()->gridModel().cell(7, 0), QStringLiteral("1_07_ball.wav"));
    }

    // Installed, the sample folder cannot be written: Sample copies it to the user's data folder
    // once, and the whole run is saved there.
    void aReadOnlySampleIsRatedInTheUsersCopy()
    {
        QTemporaryDir dir;
        const QString installed = dir.filePath(QStringLiteral("opt/parl/sample"));
        QVERIFY(QDir().mkpath(installed));
        copySampleRecordings(installed);
        QVERIFY(QFile::copy(QStringLiteral(PARL_SAMPLE_DIR "/idinfo.txt"),
                            installed + QStringLiteral("/idinfo.txt")));
        // The listing is taken before the folder loses its write permission, and hidden files are
        // included. This lets the end of the test show that nothing at all was added there.
        const QStringList installedFiles = QDir(installed).entryList(QDir::Files | QDir::Hidden);
        // With only owner read and search rights, the folder can be listed and its files read, but
        // nothing can be created in it.
        QVERIFY(QFile::setPermissions(installed, QFile::ReadOwner | QFile::ExeOwner));
        permissions::PermissionChecksApply checks;
        const QString userData = dir.filePath(QStringLiteral("home/.local/share/parl"));
        Run run(QString(), dir.filePath(QStringLiteral("p.pdf")),
                dir.filePath(QStringLiteral("opt/parl")), QStringLiteral(PARL_WORDLISTS), userData);
        QVERIFY(run.parl->start());

        run.trigger("BrowseSampleMenu");
        const QString copy = userData + QStringLiteral("/sample/");
        // The copy path ends in "/sample/", so file names are appended to it directly.
        QCOMPARE(run.main().panelText(1), copy);
        QCOMPARE(run.main().panelText(2), QStringLiteral("50 .wav files"));
        QCOMPARE(run.main().panelText(3), QStringLiteral("idinfo.txt"));
        run.trigger("RateMenu");
        rateAllRows(run, [](int) { return false; });
        score(run);
        saveRating(run, QStringLiteral("Rater"));
        QVERIFY(readAll(copy + QStringLiteral("Rater.prl")).contains("* Intelligibility: 100%"));
        QCOMPARE(run.log, QStringList({QStringLiteral("show: Intelligibility score has been saved "
                                                      "to file: \r\n") +
                                           copy + QStringLiteral("Rater.prl"),
                                       QStringLiteral("ask: Print rating?")}));
        // Nothing was written into the installed folder, not even a hidden file.
        QCOMPARE(QDir(installed).entryList(QDir::Files | QDir::Hidden), installedFiles);

        // The next Sample goes back to the copy, with its rating.
        run.trigger("BrowseSampleMenu");
        QCOMPARE(run.main().panelText(1), copy);
        // The rater count shows that the second Sample reused the existing copy instead of making
        // a fresh one.
        QCOMPARE(run.main().panelText(4), QStringLiteral("1 rater"));
    }
};

PARL_QTEST_MAIN(EndToEndTest)
#include "test_e2e.moc"
