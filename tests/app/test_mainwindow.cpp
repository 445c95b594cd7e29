/*
 * Qt tests of the main window and the About box of a ParlApp whose services are all fakes. Each
 * test writes its own word list file into a temporary folder, which also serves as the program
 * folder. Fixture builds the ParlApp without starting it, so each test calls start and then checks
 * the window, actions and messages that result. The tests cover the menus and empty panels, a
 * failed word list load, the Sample, Browse and Help commands, and the About box's text, placement
 * and layout. The layout cases include text that outgrows its designed block and a wide font.
 */
#include "app/parlapp.h"
#include "platform/twips.h"
#include "support/fakes.h"
#include "support/qtest_main.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

class MainWindowTest : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        fakes::RecordingMessages messages;
        fakes::PreparedFolderPicker picker;
        fakes::RecordingHelpViewer help;
        fakes::FixedClock clock;
        fakes::ShowOnlyModal modal;
        fakes::RecordingSound sound;
        fakes::RecordingPrinter printer;
        fakes::NoDecoder decoder;
        fakes::PreparedSaveFilePicker saveFilePicker;
        std::unique_ptr<app::ParlApp> parl;

        // The fakes are declared before parl, so the references held by Services point at members
        // that already exist. parl, declared last, is also destroyed first.
        Fixture(const QString& wordListFile, const QString& programFolder)
            : parl(std::make_unique<app::ParlApp>(
                  app::Services{messages, picker, help, clock, modal, sound, printer, decoder,
                                saveFilePicker},
                  app::Paths{wordListFile, programFolder}))
        {
        }
    };

    QTemporaryDir m_dir;

    // Every call writes to the same file name, so a test's list replaces any file written earlier.
    QString writeWordLists(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("wordlists.txt"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // Actions are found by object name; a name with no match returns a null pointer.
    static QAction* action(app::MainWindow& window, const char* name)
    {
        return window.findChild<QAction*>(QString::fromLatin1(name));
    }

private slots:
    void startsWithMenusAndFourEmptyPanels()
    {
        // Reading list number 2 records two items per list. Because that count is not zero, the
        // loader sets the 2557-twip outer height checked below.
        Fixture f(writeWordLists("1\r\nball\r\nbell\r\n2\r\ncat\r\nhat\r\n"), m_dir.path());
        QVERIFY(f.parl->start());
        app::MainWindow& window = f.parl->mainWindow();
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("PARL - Parlometer"));
        QVERIFY(!window.windowIcon().isNull());
        const QList<QPair<const char*, QString>> captions = {
            {"BrowseBrowseMenu", QStringLiteral("&Browse")},
            {"BrowseSampleMenu", QStringLiteral("&Sample")},
            {"BrowseExitMenu", QStringLiteral("E&xit")},
            {"IdentifyMenu", QStringLiteral("&Identify")},
            {"RateMenu", QStringLiteral("&Rate")},
            {"HelpHelpMenu", QStringLiteral("&Help")},
            {"HelpAboutMenu", QStringLiteral("&About")},
        };
        for (const auto& [name, caption] : captions) {
            QAction* a = action(window, name);
            QVERIFY2(a, name);
            QCOMPARE(a->text(), caption);
        }
        QVERIFY(!action(window, "IdentifyMenu")->isEnabled());
        QVERIFY(!action(window, "RateMenu")->isEnabled());
        for (int panel = 1; panel <= 4; ++panel)
            QCOMPARE(window.panelText(panel), QString());
        // The loader sets the outer height; the frame the platform adds is a few pixels at most.
        QVERIFY(qAbs(window.frameGeometry().height() - platform::twipsToPixels(2557)) <= 8);
        QVERIFY(f.messages.shown.isEmpty());
    }

    void failedWordListLoadEndsBeforeAnyWindow()
    {
        // The word list file does not exist, so start fails at the open. It shows exactly one
        // critical message and leaves the main window hidden.
        Fixture f(m_dir.filePath(QStringLiteral("missing.txt")), m_dir.path());
        QVERIFY(!f.parl->start());
        QVERIFY(!f.parl->mainWindow().isVisible());
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].icon, platform::Messages::Icon::Critical);
        QVERIFY(f.messages.shown[0].text.startsWith(QStringLiteral("Can't open WordLists file '")));
    }

    void sampleMakesTheProgramsSampleFolderCurrent()
    {
        Fixture f(writeWordLists("1\r\nball\r\n"), m_dir.path());
        QVERIFY(f.parl->start());
        action(f.parl->mainWindow(), "BrowseSampleMenu")->trigger();
        // The sample folder is the program folder's sample subfolder with a trailing slash. Once a
        // folder is current, Identify and Rate both become enabled.
        QCOMPARE(f.parl->mainWindow().panelText(1), m_dir.path() + QStringLiteral("/sample/"));
        QVERIFY(action(f.parl->mainWindow(), "IdentifyMenu")->isEnabled());
        QVERIFY(action(f.parl->mainWindow(), "RateMenu")->isEnabled());
    }

    void cancelledBrowseChangesNothing()
    {
        Fixture f(writeWordLists("1\r\nball\r\n"), m_dir.path());
        QVERIFY(f.parl->start());
        // No folder is prepared in the picker, so the browse is cancelled. The picker is asked
        // once, and the folder panel and Rate stay as they were.
        action(f.parl->mainWindow(), "BrowseBrowseMenu")->trigger();
        QCOMPARE(f.picker.calls, 1);
        QCOMPARE(f.parl->mainWindow().panelText(1), QString());
        QVERIFY(!action(f.parl->mainWindow(), "RateMenu")->isEnabled());
    }

    void helpOpensTheHelpFileBesideTheProgram()
    {
        Fixture f(writeWordLists("1\r\nball\r\n"), m_dir.path());
        QVERIFY(f.parl->start());
        action(f.parl->mainWindow(), "HelpHelpMenu")->trigger();
        // The help file is parl.html in the program folder.
        QCOMPARE(f.help.opened, QStringList{m_dir.path() + QStringLiteral("/parl.html")});
    }

    void aboutShowsNineLinesAndKeepsItsPlace()
    {
        Fixture f(writeWordLists("1\r\nball\r\n2\r\nbell\r\n"), m_dir.path());
        QVERIFY(f.parl->start());
        action(f.parl->mainWindow(), "HelpAboutMenu")->trigger();
        app::AboutBox* box = f.parl->aboutBox();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("PARL - About"));
        const QStringList lines = app::AboutBox::text().split(QStringLiteral("\r\n"));
        // Splitting on CR LF leaves an empty tenth piece after the last terminator.
        QCOMPARE(lines.size(), 10); // nine lines, each followed by CR LF
        QCOMPARE(lines.first(), QStringLiteral("PARL v 1"));
        QCOMPARE(lines[1], QStringLiteral("  "));
        QCOMPARE(lines[7], QStringLiteral("  "));
        QCOMPARE(lines[8], QStringLiteral("Oct 4, 2001"));

        // The main window is lower than the box, so the box goes to the top of the screen.
        QCOMPARE(box->y(), 0);
        QCOMPARE(box->x(), platform::twipsToPixels(1965));
        // The first position is saved before the box is closed, so the reopened box can be
        // compared with it.
        const QPoint first = box->pos();
        box->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        QVERIFY(!box->isVisible());
        // The main window is made 9000 twips high, taller than before, yet the box reopens at its
        // first position.
        f.parl->mainWindow().resize(f.parl->mainWindow().width(), platform::twipsToPixels(9000));
        action(f.parl->mainWindow(), "HelpAboutMenu")->trigger();
        QCOMPARE(box->pos(), first);
    }

    void aboutKeepsItsDesignedLayoutWhereTheTextFits_data()
    {
        QTest::addColumn<QSize>("grownBy");
        QTest::newRow("text smaller than the block") << QSize(0, 0);
        QTest::newRow("text wider") << QSize(40, 0);
        QTest::newRow("text taller") << QSize(0, 30);
        // An odd extra width of 41 checks the halving: the OK button moves 20 pixels right and the
        // full 30 down.
        QTest::newRow("text wider and taller") << QSize(41, 30);
    }

    void aboutKeepsItsDesignedLayoutWhereTheTextFits()
    {
        QFETCH(QSize, grownBy);
        const QRect designedBlock = platform::twipsToPixels(360, 840, 4095, 2175);
        const QRect designedOk = platform::twipsToPixels(2040, 3120, 735, 375);
        // A null grownBy selects text of 100 by 50 pixels, smaller than the block. Otherwise the
        // text is the block's size plus grownBy. The box and text block grow by grownBy, and the
        // picture stays fixed.
        const app::AboutLayout layout =
            app::aboutLayout(grownBy.isNull() ? QSize(100, 50) : designedBlock.size() + grownBy);

        QCOMPARE(layout.box, platform::twipsToPixels(0, 0, 4680, 3705).size() + grownBy);
        QCOMPARE(layout.picture, platform::twipsToPixels(360, 240, 480, 480));
        QCOMPARE(layout.textBlock, QRect(designedBlock.topLeft(), designedBlock.size() + grownBy));
        QCOMPARE(layout.okButton, designedOk.translated(grownBy.width() / 2, grownBy.height()));
    }

    void aboutShowsEveryLineWholeInAnyFont_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("the desktop's") << QString();
        QTest::newRow("a wide one") << QStringLiteral("DejaVu Sans Mono");
    }

    void aboutShowsEveryLineWholeInAnyFont()
    {
        QFETCH(QString, family);
        const QFont desktop = QApplication::font();
        // An empty family keeps the desktop font.
        if (!family.isEmpty())
            QApplication::setFont(QFont(family, desktop.pointSize()));
        app::AboutBox box;
        // The desktop font is restored as soon as the box is built, so later tests start from it.
        QApplication::setFont(desktop);
        box.show();

        const auto* block = box.findChild<QLabel*>(QStringLiteral("AboutText"));
        const QRect room = block->contentsRect();
        const QFontMetrics metrics(block->font());
        // The label holds nine lines separated by LF.
        const QStringList lines = block->text().split(u'\n');
        QCOMPARE(lines.size(), 9);
        // Each line must fit the label's width on its own, so no line is wrapped or cut.
        for (const QString& line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= room.width(), qPrintable(line));
        // The rectangle needed by the whole text, in the label's alignment, must lie inside the
        // contents rectangle. The failure message gives the needed and available heights.
        const QRect needed = metrics.boundingRect(room, int(block->alignment()), block->text());
        QVERIFY2(room.contains(needed),
                 qPrintable(QStringLiteral("%1 in %2").arg(needed.height()).arg(room.height())));
        const QRect ok = box.findChild<QPushButton*>(QStringLiteral("OKButton"))->geometry();
        // The OK button sits wholly below the text block, and both lie within the box.
        QVERIFY(ok.top() > block->geometry().bottom());
        QVERIFY(box.rect().contains(ok) && box.rect().contains(block->geometry()));
    }
};

PARL_QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
