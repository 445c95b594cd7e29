/*
 * Drives panel::PanelForm under QtTest on the summary of a panel folder built once in
 * initTestCase. Fakes stand in for the message box, the save-file picker and the printer, so each
 * test can read back what the form asked of them. Tests find the shown figures and tables by
 * object name, click the CSV, print and PDF buttons, and compare the written file, PDF text or
 * messages with fixed expectations. The last test starts the whole ParlApp to check that the Panel
 * menu opens the form only after a working folder has been browsed.
 */
#include "app/parlapp.h"
#include "panel/csvexport.h"
#include "panel/folderpanel.h"
#include "panel/panelform.h"
#include "panelfolder.h"
#include "platform/pdfoutput.h"
#include "platform/qtprinter.h"
#include "support/fakes.h"
#include "support/qtest_main.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

// QtTest runs every private slot on one instance, so the folder made in initTestCase is shared and
// only the fakes are reset between tests.
class PanelFormTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    fakes::RecordingMessages m_messages;
    fakes::PreparedSaveFilePicker m_picker;

    QString folder() const { return m_dir.path() + u"/kid 17/"_s; }

    // Summarises the folder afresh for each form and shows it so its child widgets can be found;
    // the caller supplies either a recording fake or a real PDF printer.
    std::unique_ptr<panel::PanelForm> openForm(platform::Printer& printer)
    {
        auto form = std::make_unique<panel::PanelForm>(
            panel::summariseFolder(folder()), panel::PanelServices{m_messages, printer, m_picker});
        form->show();
        return form;
    }

    static QStringList tableRow(QTableWidget* table, int row)
    {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells.append(table->item(row, c)->text());
        return cells;
    }

    // Runs pdftotext with -layout, writing to standard output, so the PDF's text can be searched
    // for expected words.
    static QString pdfText(const QString& pdf)
    {
        return pdfoutput::toolOutput(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkdir(u"kid 17"_s));
        QVERIFY(testdata::makePanelFolder(folder()));
    }

    // Clearing the message log and replacing the picker drops any choice left by an earlier test;
    // a fresh picker returns no choice, which the form treats as a cancel.
    void init()
    {
        m_messages.shown.clear();
        m_picker = fakes::PreparedSaveFilePicker();
    }

    void showsTheFiguresWorkedByHand()
    {
        fakes::RecordingPrinter printer;
        const auto form = openForm(printer);
        QCOMPARE(form->windowTitle(), u"PARL - Panel"_s);
        // Figure0 to Figure9 follow figureLines order, and the rounded values follow the
        // hand-worked ones. AC1 0.6208 / 0.7888 = 0.787 shows as 0.79, kappa 0.0432 / 0.2112 =
        // 0.205 as 0.20, word agreement 40.2 / 50 = 0.804 as 0.80, and the ±12.7 entry is the
        // 12.738 flag threshold.
        const QStringList expected = {
            u"5"_s,          u"88.0"_s, u"15.8"_s, u"60.0 to 98.0"_s, u"68.4 to 107.6"_s,
            u"\u00b112.7"_s, u"0.83"_s, u"0.79"_s, u"0.20"_s,         u"0.80"_s};
        for (int i = 0; i < expected.size(); ++i) {
            const auto* value = form->findChild<QLabel*>(u"Figure"_s + QString::number(i));
            QVERIFY(value);
            QCOMPARE(value->text(), expected[i]);
        }
        QCOMPARE(form->findChild<QLabel*>(u"Identification0"_s)->text(),
                 testdata::kPanelChild.childsName);
    }

    void listsRatersRecordingsAndTheFilesLeftOut()
    {
        fakes::RecordingPrinter printer;
        const auto form = openForm(printer);
        auto* raters = form->findChild<QTableWidget*>(u"RatersTable"_s);
        QVERIFY(raters);
        QCOMPARE(raters->rowCount(), 5);
        // Rater columns are the name without its suffix, the scoring date, the percent with one
        // decimal, and a mark that stays empty unless the rater is flagged.
        QCOMPARE(tableRow(raters, 0), (QStringList{u"Anna"_s, u"03/07/2026"_s, u"96.0"_s, u""_s}));
        QCOMPARE(tableRow(raters, 2), (QStringList{u"carla"_s, u"03/07/2026"_s, u"92.0"_s, u""_s}));
        // Only the rater 35 points below the others carries the mark.
        QCOMPARE(tableRow(raters, 3),
                 (QStringList{u"Dan"_s, u"03/07/2026"_s, u"60.0"_s, u"flagged"_s}));

        auto* recordings = form->findChild<QTableWidget*>(u"RecordingsTable"_s);
        QCOMPARE(recordings->rowCount(), 50);
        // Recording columns are the row, the word number, the target, the number of correct raters
        // out of all raters, and then the other words heard with their counts.
        QCOMPARE(tableRow(recordings, 0),
                 (QStringList{u"1"_s, u"01"_s, u"ball"_s, u"0 of 5"_s, u"bat (3), cat (2)"_s}));
        QCOMPARE(tableRow(recordings, 5),
                 (QStringList{u"6"_s, u"06"_s, u"tree"_s, u"4 of 5"_s, u"dog (1)"_s}));

        auto* setAside = form->findChild<QTableWidget*>(u"SetAsideTable"_s);
        QCOMPARE(setAside->rowCount(), 2);
        QCOMPARE(
            tableRow(setAside, 0),
            (QStringList{u"notes.prl"_s, u"line 1: expected \"# Child's Name:\" and its value"_s}));
        QCOMPARE(tableRow(setAside, 1),
                 (QStringList{u"Zed.prl"_s,
                              u"rates other recordings than the 5 rating files of the panel"_s}));
    }

    void exportsTheCsvForExcelWithItsSuffix()
    {
        fakes::RecordingPrinter printer;
        const auto form = openForm(printer);
        const QString chosen = m_dir.filePath(u"out/panel"_s);
        QVERIFY(QDir(m_dir.path()).mkpath(u"out"_s));
        // The chosen name has no suffix; the form adds .csv and writes the flavour that the picked
        // filter names.
        m_picker.choice = {chosen, u"CSV for Excel (*.csv)"_s};
        form->findChild<QPushButton*>(u"CsvButton"_s)->click();

        QCOMPARE(m_picker.offered, (QStringList{u"CSV (*.csv)"_s, u"CSV for Excel (*.csv)"_s}));
        QFile file(chosen + u".csv"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes, panel::folderCsv(form->panel(), panel::CsvFlavour::Excel));
        QCOMPARE(m_messages.shown,
                 (QList<fakes::Message>{
                     {u"The panel has been exported to file: \r\n"_s + chosen + u".csv"_s,
                      platform::Messages::Icon::None}}));
    }

    void aCancelledOrFailedSaveIsSaidSo()
    {
        fakes::RecordingPrinter printer;
        const auto form = openForm(printer);
        // A fresh picker returns no choice, so nothing is written and nothing is said.
        form->findChild<QPushButton*>(u"CsvButton"_s)->click();
        QVERIFY(m_messages.shown.isEmpty());

        // The parent directory does not exist, so the file cannot be created; the form reports
        // this as Critical and leaves no file behind.
        const QString nowhere = m_dir.filePath(u"missing/panel.csv"_s);
        m_picker.choice = {nowhere, u"CSV (*.csv)"_s};
        form->findChild<QPushButton*>(u"CsvButton"_s)->click();
        QCOMPARE(m_messages.shown, (QList<fakes::Message>{{u"Can't create file: \r\n"_s + nowhere,
                                                           platform::Messages::Icon::Critical}}));
        QVERIFY(!QFile::exists(nowhere));
    }

    void printsAndSavesTheSummaryAsPdf()
    {
        const QString printed = m_dir.filePath(u"printed.pdf"_s);
        platform::PdfPrinter printer(printed);
        const auto form = openForm(printer);
        form->findChild<QPushButton*>(u"PrintButton"_s)->click();
        QVERIFY(m_messages.shown.isEmpty());

        const QString saved = m_dir.filePath(u"saved.pdf"_s);
        m_picker.choice = {saved, u"PDF (*.pdf)"_s};
        form->findChild<QPushButton*>(u"PdfButton"_s)->click();
        QCOMPARE(m_messages.shown.size(), 1);
        QCOMPARE(m_messages.shown[0].text,
                 u"The panel summary has been saved to file: \r\n"_s + saved);

        // The printed and the saved PDF must hold the same pieces: the title, the child's name in
        // last-first form with nickname, figures, the flagged rater, a confusion list, a set-aside
        // file and a later target word.
        for (const QString& pdf : {printed, saved}) {
            const QString text = pdfText(pdf);
            for (const QString& expected :
                 {u"PARL - Panel summary"_s, u"Lee, Ann \"Annie\""_s, u"88.0"_s, u"68.4 to 107.6"_s,
                  u"Dan"_s, u"bat (3), cat (2)"_s, u"Zed.prl"_s, u"snake"_s})
                QVERIFY2(text.contains(expected), qPrintable(pdf + u": "_s + expected));
        }
    }

    void aPrinterThatTakesLinesOnlyCannotPrintIt()
    {
        fakes::RecordingPrinter printer;
        const auto form = openForm(printer);
        // RecordingPrinter takes lines only, so once its dialog is accepted the form cannot print
        // the summary and says so; with chosen set to false the dialog is cancelled and no message
        // follows.
        form->findChild<QPushButton*>(u"PrintButton"_s)->click();
        QCOMPARE(printer.dialogs, 1);
        QCOMPARE(m_messages.shown, (QList<fakes::Message>{{u"Can't print the panel summary."_s,
                                                           platform::Messages::Icon::Critical}}));
        m_messages.shown.clear();
        printer.chosen = false;
        form->findChild<QPushButton*>(u"PrintButton"_s)->click();
        QVERIFY(m_messages.shown.isEmpty());
    }

    void theMainWindowOpensItForTheWorkingFolderOnly()
    {
        const QString wordLists = m_dir.filePath(u"wordlists.txt"_s);
        // The app is given a minimal word list file and the temporary directory as its two paths.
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
                          {wordLists, m_dir.path()});
        QVERIFY(parl.start());
        const QList<QAction*> menus = parl.mainWindow().menuBar()->actions();
        QStringList captions;
        for (const QAction* menu : menus)
            captions.append(menu->text());
        QCOMPARE(captions,
                 (QStringList{u"&Browse"_s, u"&Identify"_s, u"&Rate"_s, u"&Panel"_s, u"&Help"_s}));
        auto* panelMenu = parl.mainWindow().findChild<QMenu*>(u"PanelMenu"_s);
        QVERIFY(panelMenu && !panelMenu->isEnabled());

        folderPicker.folder = folder();
        parl.browse();
        QVERIFY(panelMenu->isEnabled());
        // The action shows the app's panel form through the modal fake exactly once, summarised
        // from the browsed folder's five raters.
        parl.mainWindow().findChild<QAction*>(u"PanelFolderMenu"_s)->trigger();
        QCOMPARE(modal.shownWindows.size(), 1);
        QCOMPARE(modal.shownWindows[0], parl.panelForm());
        QCOMPARE(parl.panelForm()->windowTitle(), u"PARL - Panel"_s);
        QCOMPARE(parl.panelForm()->panel().raters.size(), 5);
    }
};

PARL_QTEST_MAIN(PanelFormTest)
#include "test_panelform.moc"
