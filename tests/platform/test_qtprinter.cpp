/*
 * Qt Test suite for PdfPrinter, which prints text lines into a PDF file: choosePrinter, then begin
 * with a job title, font family and point size, then printLine per line, then end. The pdfoutput
 * helpers read the file back to check page breaks, fixed-pitch layout, the font, the job title and
 * the width that fits. Two more tests check that offerWholePrintoutsOnly hides part-of-printout
 * choices in a QPrintDialog, and that printEveryPage clears page ranges and page sets from a
 * QPrinter.
 */
#include "pdfoutput.h"
#include "platform/qtprinter.h"
#include "support/qtest_main.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>

using namespace Qt::StringLiterals;

class TestQtPrinter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void continuesOnANewPageWhenOneIsFull();
    void printsAtFixedPitchKeepingInnerBlanks();
    void usesAFixedPitchFont();
    void aPrinterNotChosenPrintsNothing();
    void anOutputThatCannotBeOpenedFailsToBegin();
    void fitsTheColumnsOfThePrintableWidth();
    void namesTheJob();
    void theDialogOffersNoPageRangeOrPageSet();
    void pageRangesAndPageSetsAreTakenBack();

private:
    bool printLines(const QStringList& lines);

    // emplace in init destroys the previous QTemporaryDir, which removes its folder, and makes a
    // new one.
    std::optional<QTemporaryDir> m_dir; // a fresh folder for every test
    QString m_pdf;
};

void TestQtPrinter::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_pdf = m_dir->filePath(u"out.pdf"_s);
}

// Stops at the first step that fails, so false does not say which step it was; end() comes last to
// finish the file.
bool TestQtPrinter::printLines(const QStringList& lines)
{
    platform::PdfPrinter printer(m_pdf);
    if (!printer.choosePrinter(nullptr) || !printer.begin(u"job.prl"_s, u"Courier New"_s, 10))
        return false;
    for (const QString& line : lines) {
        if (!printer.printLine(line))
            return false;
    }
    return printer.end();
}

void TestQtPrinter::continuesOnANewPageWhenOneIsFull()
{
    QStringList lines;
    // 200 short lines are more than one page holds, so at least a second page is needed.
    for (int i = 1; i <= 200; ++i)
        lines.append(u"line %1"_s.arg(i));
    QVERIFY(printLines(lines));

    const QList<QStringList> pages = pdfoutput::pages(m_pdf);
    QVERIFY(pages.size() >= 2);
    QVERIFY(pages.first().size() > 40);
    QStringList printed;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // Every page but the last is filled alike.
        if (i < pages.size() - 1)
            QCOMPARE(pages.at(i).size(), pages.first().size());
        printed += pages.at(i);
    }
    // Joining the pages back must give every line once and in order, none lost or repeated at a
    // page break.
    QCOMPARE(printed, lines);
}

void TestQtPrinter::printsAtFixedPitchKeepingInnerBlanks()
{
    // Inner runs of blanks and a leading indent must survive. Ten i and ten W must reach the same
    // column, which a proportional font would not. Expected lines are stripped of trailing blanks
    // to match what pdftotext gives.
    const QStringList lines = {u"a                    b   "_s, u"        indented"_s,
                               u"iiiiiiiiii|"_s, u"WWWWWWWWWW|"_s};
    QVERIFY(printLines(lines));

    const QList<QStringList> pages = pdfoutput::pages(m_pdf);
    QCOMPARE(pages.size(), 1);
    QStringList expected;
    for (const QString& line : lines)
        expected.append(pdfoutput::withoutTrailingBlanks(line));
    QCOMPARE(pages.first(), expected);
}

void TestQtPrinter::usesAFixedPitchFont()
{
    QVERIFY(printLines({u"font"_s}));

    const QString fonts = pdfoutput::fonts(m_pdf);
    // The requested family may be substituted, so a Liberation Mono or a Courier font both pass.
    QVERIFY2(fonts.contains(u"LiberationMono"_s) || fonts.contains(u"Courier"_s),
             qPrintable(fonts));
}

void TestQtPrinter::aPrinterNotChosenPrintsNothing()
{
    // With false as the second argument, choosePrinter fails and no PDF file is created.
    platform::PdfPrinter printer(m_pdf, false);
    QVERIFY(!printer.choosePrinter(nullptr));
    QVERIFY(!QFile::exists(m_pdf));
}

void TestQtPrinter::anOutputThatCannotBeOpenedFailsToBegin()
{
    platform::PdfPrinter printer(m_dir->filePath(u"missing/out.pdf"_s));
    QVERIFY(printer.choosePrinter(nullptr));
    // begin fails because the output's folder does not exist, and after that printLine refuses
    // too.
    QVERIFY(!printer.begin(u"job.prl"_s, u"Courier New"_s, 10));
    QVERIFY(!printer.printLine(u" "_s));
}

// The widest line that fits reaches to within one column of the page's printable edge, which
// for the PDF printer, printing without margins, is the paper's edge.
void TestQtPrinter::fitsTheColumnsOfThePrintableWidth()
{
    platform::PdfPrinter printer(m_pdf);
    QVERIFY(printer.choosePrinter(nullptr));
    QVERIFY(printer.begin(u"job.prl"_s, u"Courier New"_s, 10));
    const QString wide(150, u'x');
    // fittingLength gives how many leading characters of the text fit the printable width.
    const qsizetype columns = printer.fittingLength(wide);
    // About 6 points a column across A4's 595 points.
    QVERIFY2(columns >= 95 && columns <= 99, qPrintable(QString::number(columns)));
    // The fitted prefix fits whole, shorter text is not cut, and an empty text gives 0.
    QCOMPARE(printer.fittingLength(wide.left(columns)), columns);
    QCOMPARE(printer.fittingLength(wide.left(12)), 12);
    QCOMPARE(printer.fittingLength(QString()), 0);
    QVERIFY(printer.printLine(wide.left(columns)));
    QVERIFY(printer.end());

    QCOMPARE(pdfoutput::pages(m_pdf), QList<QStringList>{{wide.left(columns)}});
    const auto measured = pdfoutput::firstPageWidthAndFirstWordRight(m_pdf);
    QVERIFY(measured);
    const auto [pageWidth, right] = *measured;
    // The column width is estimated from where the printed line ends: the line must end on the
    // page, yet one more column must pass the edge. For example, 99 columns ending at 594 points
    // give 6 points a column, and 600 passes 595.
    const double column = right / double(columns);
    QVERIFY2(right <= pageWidth && right + column > pageWidth,
             qPrintable(u"%1 of %2"_s.arg(right).arg(pageWidth)));
}

void TestQtPrinter::namesTheJob()
{
    platform::PdfPrinter printer(m_pdf);
    QVERIFY(printer.choosePrinter(nullptr));
    QVERIFY(printer.begin(u"Ann Example.prl"_s, u"Courier New"_s, 10));
    QVERIFY(printer.printLine(u"line"_s));
    QVERIFY(printer.end());

    const QString info = pdfoutput::toolOutput(u"pdfinfo"_s, {m_pdf});
    // pdfinfo's Title line must hold the job name exactly, blank and dot included.
    QVERIFY2(info.contains(QRegularExpression(u"^Title: +Ann Example\\.prl$"_s,
                                              QRegularExpression::MultilineOption)),
             qPrintable(info));
}

// Whatever printer the dialog shows, nothing in it chooses a part of the printout.
void TestQtPrinter::theDialogOffersNoPageRangeOrPageSet()
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    platform::offerWholePrintoutsOnly(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The choices sit under Options, shown on a click.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text().contains(u"Options"_s))
            button->click();
    }

    QStringList offered;
    // Collects every visible button label and combo entry. None may offer even or odd pages,
    // ranges, a selection, the current page or printing to a file.
    for (const QWidget* control : dialog.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&dialog))
            continue;
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            offered.append(button->text());
        if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
            for (int i = 0; i < combo->count(); ++i)
                offered.append(combo->itemText(i));
        }
    }
    const QString all = offered.join(u'|');
    for (const QString& choice :
         {u"Even"_s, u"Odd"_s, u"Pages"_s, u"Selection"_s, u"Current"_s, u"Print to File"_s})
        QVERIFY2(!all.contains(choice, Qt::CaseInsensitive), qPrintable(all));
    // A non-empty list shows the controls were found, so an empty search cannot pass the checks
    // above.
    QVERIFY(!offered.isEmpty());
    dialog.reject();
}

void TestQtPrinter::pageRangesAndPageSetsAreTakenBack()
{
    QPrinter printer;
    // The key under which Qt's print engine keeps the options it gives CUPS.
    const auto cupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    printer.printEngine()->setProperty(
        cupsOptions,
        QStringList{u"page-set"_s, u"even"_s, u"media"_s, u"A4"_s, u"page-ranges"_s, u"2-3"_s});
    // If the property is not kept, this build has no CUPS options to clear.
    if (printer.printEngine()->property(cupsOptions).toStringList().isEmpty())
        QSKIP("this Qt prints without CUPS, so no page set reaches a print server");
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);

    // page-set and page-ranges are removed with their values while media stays, and the print
    // range returns to all pages from page 0.
    platform::printEveryPage(printer);
    QCOMPARE(printer.printEngine()->property(cupsOptions).toStringList(),
             (QStringList{u"media"_s, u"A4"_s}));
    QCOMPARE(printer.printRange(), QPrinter::AllPages);
    QCOMPARE(printer.fromPage(), 0);
}

PARL_QTEST_MAIN(TestQtPrinter)
#include "test_qtprinter.moc"
