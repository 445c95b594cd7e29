/*
 * Tests the study view. runStudyInBackground reads rating files under a root into children and
 * problems, or gives a reason when the root cannot be read. StudyForm shows the children in a
 * table with agreement and reliability labels, exports a CSV through the save-file picker, and
 * opens a child's folder through a callback. ParlApp's Panel menu reaches both windows. init gives
 * each test a fresh root with three children, two raters each, and one junk .prl file that must be
 * refused.
 */
#include "app/parlapp.h"
#include "panel/studyform.h"
#include "panel/studytree.h"
#include "support/fakes.h"
#include "support/qtest_main.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using studytree::writeRating;

class TestStudyForm : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test. emplace replaces the previous QTemporaryDir, whose destructor
    // removes its folder, so no test sees files from another.
    void init()
    {
        m_dir.emplace();
        const struct
        {
            QString folder, child, rater;
            int percent;
        } ratings[] = {
            {u"site/b"_s, u"Kid B"_s, u"Ann"_s, 40}, {u"site/b"_s, u"Kid B"_s, u"Ben"_s, 50},
            {u"site/A"_s, u"Kid A"_s, u"Ann"_s, 60}, {u"site/A"_s, u"Kid A"_s, u"Ben"_s, 70},
            {u"c"_s, u"Kid C"_s, u"Ann"_s, 90},      {u"c"_s, u"Kid C"_s, u"Ben"_s, 84},
        };
        // Each child gets ratings from Ann and Ben. Kid A's are 60 and 70, which the reliability
        // figures below depend on.
        for (const auto& r : ratings)
            QVERIFY(writeRating(root() + u'/' + r.folder, r.child, r.rater, r.percent));
        // This junk file sits beside Kid C's ratings. It must be refused, giving exactly one
        // problem while the two good files in that folder still count.
        QVERIFY(platform::saveBytes(root() + u"/c/junk.prl"_s, "junk\r\n") ==
                platform::SaveError::None);
    }

    void runsTheStudyAndShowsItsChildren()
    {
        QString reason;
        std::optional<panel::StudyResult> result =
            panel::runStudyInBackground(root(), nullptr, &reason);
        QVERIFY(result);
        QCOMPARE(result->children.size(), 3);
        QCOMPARE(result->problems.size(), 1);
        // A problem names the refused file by its full path, followed by a colon and the reason.
        QVERIFY(result->problems[0].startsWith(root() + u"/c/junk.prl: "_s));

        QStringList opened;
        // The third argument is the open callback. Here it records each folder the form asks to
        // open.
        panel::StudyForm form(
            *result, {m_messages, m_picker, [&](const QString& folder) { opened.append(folder); }});
        form.show();
        QCOMPARE(form.windowTitle(), u"PARL - Study"_s);
        auto* table = form.findChild<QTableWidget*>(u"StudyChildren"_s);
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 3);
        // Rows come out sorted by folder. The columns run folder, child, rater count, mean, SD and
        // range. For Kid C, 90 and 84 give a mean of 87 and a sample SD of sqrt(18) = 4.2.
        const QList<QStringList> expected = {
            {u"c"_s, u"Kid C"_s, u"2"_s, u"87.0"_s, u"4.2"_s, u"84.0 - 90.0"_s},
            {u"site/A"_s, u"Kid A"_s, u"2"_s, u"65.0"_s, u"7.1"_s, u"60.0 - 70.0"_s},
            {u"site/b"_s, u"Kid B"_s, u"2"_s, u"45.0"_s, u"7.1"_s, u"40.0 - 50.0"_s},
        };
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < expected[r].size(); ++c)
                QCOMPARE(table->item(r, c)->text(), expected[r][c]);
        }
        // Kid A: rows 1-30 agree right, 31-35 split, 36-50 agree wrong: P = 45/50 = 0.9,
        // pi = 65/100, chance 2 x 0.65 x 0.35 = 0.455, AC1 = 0.445/0.545 = 0.82.
        QCOMPARE(table->item(1, 6)->text(), u"0.82"_s);

        // Same two raters for every child: the two-way figures of the table (Ann, Ben) =
        // (90, 84), (60, 70), (40, 50), whose means 87, 65 and 45 have SD 21.008.
        QCOMPARE(form.findChild<QLabel*>(u"StudyCounts"_s)->text(),
                 u"children: 3\nrating files read: 6\nfiles refused: 1\n"
                 "folders that could not be read: 0\ndistinct raters: 2"_s);
        // Worked from the mean squares BMS 882.67, JMS 32.67, EMS 42.67 with the formulas of
        // McGraw and Wong; SEM = 21.008 x sqrt(1 - 0.9553) = 4.44, SDC95 = 2.7719 x 4.44.
        QCOMPARE(form.findChild<QLabel*>(u"StudyReliability"_s)->text(),
                 u"ICC(2,1), two-way random, absolute agreement: 0.91 (95% CI 0.12 to 1.00)\n"
                 "ICC(2,k), k = 2: 0.96 (95% CI 0.21 to 1.00)\n"
                 "SD of the children's means: 21.0\n"
                 "SEM of a child's mean: 4.4 percentage points\n"
                 "SDC95: 12.3 percentage points"_s);
        // Exactly one entry is left out here, matching the single refused file counted in
        // StudyCounts.
        QCOMPARE(form.findChild<QListWidget*>(u"StudyLeftOut"_s)->count(), 1);

        // A double-click as a mouse makes it: a click, then the second press.
        const QPoint cell = table->visualItemRect(table->item(2, 1)).center();
        // The plain click comes first because Qt's double-click event expects a press just before
        // it. Without it the double-click would not open the child.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        // The callback gets the child's folder as an absolute path under the root, without a
        // trailing slash.
        QCOMPARE(opened, QStringList{root() + u"/site/b"_s});
    }

    // The picker returns a path without an extension, so the form must append ".csv". Choosing the
    // Excel filter adds leading bytes before the header.
    void exportsTheStudyCsv()
    {
        const std::optional<panel::StudyResult> result =
            panel::runStudyInBackground(root(), nullptr, nullptr);
        QVERIFY(result);
        panel::StudyForm form(*result, {m_messages, m_picker, nullptr});
        const QString path = root() + u"/out/study"_s;
        QDir().mkpath(root() + u"/out"_s);
        m_picker.choice = {path, u"CSV for Excel (*.csv)"_s};
        form.findChild<QPushButton*>(u"ExportCsvButton"_s)->click();
        QCOMPARE(m_picker.offered, QStringList({u"CSV (*.csv)"_s, u"CSV for Excel (*.csv)"_s}));
        QFile csv(path + u".csv"_s);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        QVERIFY(lines[0].startsWith("\xEF\xBB\xBF"
                                    "child,date_of_birth,"));
        // The header, 50 rows for each of the 6 rating files, and nothing after the last CR LF.
        QCOMPARE(lines.size(), 1 + 300 + 1);
        QVERIFY(lines[1].startsWith("Kid C,"));
        QVERIFY(lines[300].startsWith("Kid B,"));
        QCOMPARE(m_messages.shown.size(), 1);
        QCOMPARE(m_messages.shown[0].text,
                 u"The study has been exported to file: \r\n"_s + path + u".csv"_s);

        // The chosen folder does not exist, so the file cannot be created. The form reports this
        // with a Critical message instead of writing anything.
        m_picker.choice = {root() + u"/missing/study.csv"_s, u"CSV (*.csv)"_s};
        form.exportCsv();
        QCOMPARE(m_messages.shown.last().text,
                 u"Can't create file: \r\n"_s + root() + u"/missing/study.csv"_s);
        QCOMPARE(m_messages.shown.last().icon, platform::Messages::Icon::Critical);
    }

    void rootThatCannotBeReadGivesNothing()
    {
        QString reason;
        QVERIFY(!panel::runStudyInBackground(root() + u"/none"_s, nullptr, &reason));
        // The reason is the system's error text, which the caller can show as is.
        QCOMPARE(reason, u"No such file or directory"_s);
    }

    // Builds ParlApp from fakes and a one-list word-list file. The Panel menu must offer Folder
    // and Study. Study opens a modal StudyForm parented to the main window. openChild(1) opens
    // site/A's panel, whose folder ends in a slash. A study of an unreadable root shows one
    // message and no new window.
    void panelMenuOpensTheStudyAndItsChildrensPanels()
    {
        const QString wordLists = root() + u"/wordlists.txt"_s;
        QVERIFY(platform::saveBytes(wordLists, "1\r\nball\r\nbell\r\n") ==
                platform::SaveError::None);
        fakes::PreparedFolderPicker folderPicker;
        fakes::RecordingHelpViewer help;
        fakes::FixedClock clock;
        fakes::ShowOnlyModal modal;
        fakes::RecordingSound sound;
        fakes::RecordingPrinter printer;
        fakes::NoDecoder decoder;
        app::ParlApp parl(
            {m_messages, folderPicker, help, clock, modal, sound, printer, decoder, m_picker},
                          {wordLists, root()});
        QVERIFY(parl.start());
        folderPicker.folder = root() + u"/c"_s;
        // Browsing to a child folder first gives the main window its Panel menu, which the check
        // below reads.
        parl.browse();
        QStringList commands;
        for (const QAction* action : parl.mainWindow().findChild<QMenu*>(u"PanelMenu"_s)->actions())
            commands.append(action->text());
        QCOMPARE(commands, (QStringList{u"&Folder"_s, u"&Study..."_s}));

        folderPicker.folder = root();
        parl.mainWindow().findChild<QAction*>(u"PanelStudyMenu"_s)->trigger();
        QCOMPARE(modal.shownWindows.size(), 1);
        QCOMPARE(modal.shownWindows[0], parl.studyForm());
        QCOMPARE(parl.studyForm()->result().children.size(), 3);
        QCOMPARE(parl.studyForm()->parent(), &parl.mainWindow());

        parl.studyForm()->openChild(1);
        QCOMPARE(modal.shownWindows.size(), 2);
        QCOMPARE(modal.shownWindows[1], parl.panelForm());
        QCOMPARE(parl.panelForm()->panel().folder, root() + u"/site/A/"_s);

        folderPicker.folder = root() + u"/none"_s;
        m_messages.shown.clear();
        // This time the failure comes from the fake picker choosing a missing folder, so the
        // window count stays at 2.
        parl.study();
        QCOMPARE(modal.shownWindows.size(), 2);
        QCOMPARE(m_messages.shown.size(), 1);
        QCOMPARE(m_messages.shown[0].text,
                 u"Can't read folder: \r\n%1/none\r\nNo such file or directory"_s.arg(root()));
    }

private:
    QString root() const { return m_dir->path(); }

    // Optional so that init can replace it with a fresh directory before each test.
    std::optional<QTemporaryDir> m_dir;
    fakes::RecordingMessages m_messages;
    fakes::PreparedSaveFilePicker m_picker;
};

PARL_QTEST_MAIN(TestStudyForm)
#include "test_studyform.moc"
