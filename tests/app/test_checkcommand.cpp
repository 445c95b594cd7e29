/*
 * Drives the Browse menu's Check recordings command through a whole ParlApp built on fakes, with
 * the real sound-file decoder and a temporary folder as program folder. init builds and starts a
 * fresh ParlApp on the shipped word lists before each test, and cleanup destroys it. One test
 * checks where the command sits in the menu and that it is disabled until a folder is browsed. The
 * other plants two recordings and reads the findings shown in the recordings window.
 */
#include "app/parlapp.h"
#include "panel/recordingsform.h"
#include "panel/wavefiles.h"
#include "platform/sdlsound.h"
#include "support/fakes.h"
#include "support/qtest_main.h"

#include <QAction>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

// The Browse menu's Check recordings command through the whole program, on the player's decoder.
class CheckCommandTest : public QObject
{
    Q_OBJECT

    fakes::RecordingMessages m_messages;
    fakes::PreparedFolderPicker m_picker;
    fakes::RecordingHelpViewer m_help;
    fakes::FixedClock m_clock;
    fakes::ShowOnlyModal m_modal;
    fakes::RecordingSound m_sound;
    fakes::RecordingPrinter m_printer;
    platform::SndfileWaveDecoder m_decoder;
    QTemporaryDir m_dir;
    fakes::PreparedSaveFilePicker m_saveFilePicker;
    std::unique_ptr<app::ParlApp> m_parl;

    // The action is looked up by object name on each call, so it always belongs to the ParlApp
    // that init built last.
    QAction* checkCommand()
    {
        return m_parl->mainWindow().findChild<QAction*>(u"BrowseCheckMenu"_s);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The modal fake outlives each test, so its record of shown windows is cleared to keep
        // earlier windows out of this test's count.
        m_modal.shownWindows.clear();
        m_parl = std::make_unique<app::ParlApp>(
            app::Services{m_messages, m_picker, m_help, m_clock, m_modal, m_sound, m_printer,
                          m_decoder, m_saveFilePicker},
            app::Paths{QStringLiteral(PARL_WORDLISTS), m_dir.path()});
        // If start fails, for example because the word lists can't be read, the test fails here
        // before any of its own steps run.
        QVERIFY(m_parl->start());
    }

    void cleanup() { m_parl.reset(); }

    void followsSampleInTheBrowseMenuAndWaitsForAFolder()
    {
        const auto* browse = m_parl->mainWindow().findChild<QMenu*>(u"BrowseMenu"_s);
        const QList<QAction*> actions = browse->actions();
        const qsizetype sample =
            actions.indexOf(m_parl->mainWindow().findChild<QAction*>(u"BrowseSampleMenu"_s));
        // The action listed right after Sample must be Check.
        QCOMPARE(actions.value(sample + 1), checkCommand());
        QCOMPARE(checkCommand()->text(), u"&Check recordings"_s);
        QVERIFY(!checkCommand()->isEnabled());
        m_picker.folder = m_dir.path();
        m_parl->browse();
        QVERIFY(checkCommand()->isEnabled());
    }

    void opensTheRecordingsWindowOfTheWorkingFolderOverTheMainWindow()
    {
        const QString folder = m_dir.filePath(u"child"_s);
        QVERIFY(QDir().mkpath(folder));
        // A planted fault the shipped word lists see: "cat" is in list 1, not in list 2.
        QVERIFY(wavefiles::writePcm16(folder + u"/1_01_cat.wav"_s, wavefiles::cleanTone(1)));
        QVERIFY(wavefiles::writePcm16(folder + u"/1_02_cat.wav"_s, wavefiles::cleanTone(2)));
        m_picker.folder = folder;
        m_parl->browse();
        checkCommand()->trigger();

        // Exactly one window was handed to the modal service, and it must be the recordings window
        // owned by the main window.
        QCOMPARE(m_modal.shownWindows.size(), 1);
        auto* window = qobject_cast<panel::RecordingsForm*>(m_modal.shownWindows[0]);
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), &m_parl->mainWindow());
        QCOMPARE(window->windowTitle(), u"PARL - Recordings"_s);
        // QTRY_COMPARE polls until the summary matches, so findings that arrive after trigger
        // returns are still seen.
        QTRY_COMPARE(window->summaryText(),
                     u"Too few .wav files in directory: 2 recordings, 1 with findings"_s);
        // Column 9 holds a row's finding: it is empty for the first recording and holds the list
        // mismatch for the second.
        QCOMPARE(window->table().item(0, 9)->text(), QString());
        QCOMPARE(window->table().item(1, 9)->text(),
                 u"The target \"cat\" is not among the words of list 2, this row's list."_s);
        // The findings appear in the window only; the message service receives nothing.
        QVERIFY(m_messages.shown.isEmpty());
    }
};

PARL_QTEST_MAIN(CheckCommandTest)
#include "test_checkcommand.moc"
