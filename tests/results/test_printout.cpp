/*
 * Prints a saved rating file through platform::PdfPrinter and reads the PDF back with the
 * pdfoutput helpers. saveAndOfferPrinting builds a session on m_folder, and RatingSave saves a
 * rating by "Bob" with "100", writing Bob.prl and offering to print it. The tests compare the
 * PDF's text with the saved file's lines indented by eight blanks. They also check the blank first
 * line through the line positions, the monospace font, and that declining, cancelling or an
 * unreadable file leaves no PDF.
 */
#include "platform/files.h"
#include "platform/pdfoutput.h"
#include "platform/qtprinter.h"
#include "ratedgrid.h"
#include "results/printing.h"
#include "results/ratingsave.h"
#include "session/session.h"
#include "support/fakes.h"
#include "support/qtest_main.h"

#include <QDir>
#include <QTemporaryDir>
#include <optional>

using namespace Qt::StringLiterals;

// The printout of a saved rating file, printed to PDF and read back.
class TestPrintout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void printsTheSavedFileIndentedUnderABlankLine();
    void declinedPrintingLeavesNoPrintout_data();
    void declinedPrintingLeavesNoPrintout();
    void aFileThatCannotBeReadBackLeavesNoPrintout();
    void aLongFolderPathPrintsEveryCharacter();

private:
    void saveAndOfferPrinting(platform::Printer& printer);

    std::optional<QTemporaryDir> m_dir; // a fresh folder for every test
    QString m_folder;
    QString m_pdf;
    fakes::RecordingMessages m_messages;
};

void TestPrintout::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path() + u"/kid/"_s;
    QVERIFY(QDir().mkpath(m_folder));
    m_pdf = m_dir->filePath(u"printout.pdf"_s);
    // Clears the answers, questions and messages left by the previous test.
    m_messages = {};
}

void TestPrintout::saveAndOfferPrinting(platform::Printer& printer)
{
    fakes::MemoryStatusLine status;
    session::Session session(status);
    session.setWorkingFolder(m_folder);
    const fakes::FixedClock clock;
    const results::RatingRunHooks run{
        [] {
            return identification::IDRecord{u"Ann"_s, u"1/2/2019"_s, u"Eve"_s, u"3/4/2026"_s};
        },
        [] { return testdata::ratedGrid(); }, [] {}, [] {}, [] {}};
    // The RatingSave temporary lives until the end of the full expression, so save() runs on a
    // complete object.
    results::RatingSave(
        {m_messages, printer, session, clock}, run, [] {}, nullptr)
        .save(u"Bob"_s, u"100"_s);
}

void TestPrintout::printsTheSavedFileIndentedUnderABlankLine()
{
    m_messages.answers = {true};
    platform::PdfPrinter printer(m_pdf);
    saveAndOfferPrinting(printer);

    const std::optional<QStringList> fileLines = platform::readTextLines(m_folder + u"Bob.prl"_s);
    QVERIFY(fileLines);
    // The 60 lines are the 10 header lines plus 50 grid rows.
    QCOMPARE(fileLines->size(), 60);
    QStringList expected;
    for (const QString& line : *fileLines)
        expected.append(pdfoutput::withoutTrailingBlanks(u"        "_s + line));
    const QList<QStringList> pages = pdfoutput::pages(m_pdf);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first(), expected);

    // The tool does not show the blank first line, but the first text line sits one line
    // spacing below the top of the page, where the blank line is.
    const QList<double> tops = pdfoutput::firstPageLineTops(m_pdf);
    QCOMPARE(tops.size(), 60);
    // The spacing comes from the first two line tops; 10 point text should give between 10 and 13
    // points.
    const double lineSpacing = tops.at(1) - tops.at(0);
    QVERIFY(lineSpacing > 10 && lineSpacing < 13);
    // The first text line sits about one line spacing below the top, within 0.5, which is where
    // the blank line would push it.
    QVERIFY2(qAbs(tops.first() - lineSpacing) < 0.5, qPrintable(QString::number(tops.first())));

    const QString fonts = pdfoutput::fonts(m_pdf);
    // Either name is accepted, because a system without Courier New can substitute Liberation
    // Mono.
    QVERIFY2(fonts.contains(u"LiberationMono"_s) || fonts.contains(u"Courier"_s),
             qPrintable(fonts));
    // The one message is the notice that the file was saved.
    QCOMPARE(m_messages.shown.size(), 1);
}

void TestPrintout::declinedPrintingLeavesNoPrintout_data()
{
    QTest::addColumn<bool>("printAnswer");
    QTest::addColumn<bool>("printerChosen");
    // One row answers No; the other answers yes, but the dialog then chooses no printer.
    QTest::newRow("No") << false << true;
    QTest::newRow("dialog cancelled") << true << false;
}

void TestPrintout::declinedPrintingLeavesNoPrintout()
{
    QFETCH(bool, printAnswer);
    QFETCH(bool, printerChosen);
    m_messages.answers = {printAnswer};
    platform::PdfPrinter printer(m_pdf, printerChosen);
    saveAndOfferPrinting(printer);

    QVERIFY(!QFile::exists(m_pdf));
    QVERIFY(platform::FileExists(m_folder + u"Bob.prl"_s));
    QCOMPARE(m_messages.questions, QStringList{u"Print rating?"_s});
    // In both rows the file is still saved, the question is asked once, and only the saved message
    // appears.
    QCOMPARE(m_messages.shown.size(), 1);
}

void TestPrintout::aFileThatCannotBeReadBackLeavesNoPrintout()
{
    m_messages.answers = {true};
    platform::PdfPrinter printer(m_pdf);
    const QString missing = m_folder + u"Nobody.prl"_s;
    results::printRatingFile(m_messages, printer, missing, nullptr);

    QCOMPARE(m_messages.shown, (QList<fakes::Message>{{u"Can't print rating file: \r\n"_s + missing,
                                                       platform::Messages::Icon::None}}));
    QVERIFY(!QFile::exists(m_pdf));
}

// A Directory line wider than the page goes on at the indent on the next printed line.
void TestPrintout::aLongFolderPathPrintsEveryCharacter()
{
    const QString parent =
        m_dir->path() + u"/Ratings/2026/Spring term/Child 017 - Surname, Given names/"_s;
    // The x padding makes the folder exactly 150 characters: the parent's length, plus 150 -
    // parent.size() - 1 x's, plus the closing '/'.
    m_folder = parent + QString(150 - parent.size() - 1, u'x') + u'/';
    QCOMPARE(m_folder.size(), 150);
    QVERIFY(QDir().mkpath(m_folder));
    qsizetype columns = 0;
    {
        // A separate PDF with the same font measures how many characters fit on one printed line.
        platform::PdfPrinter measure(m_dir->filePath(u"measure.pdf"_s));
        QVERIFY(measure.choosePrinter(nullptr) && measure.begin({}, u"Courier New"_s, 10));
        columns = measure.fittingLength(QString(200, u'x'));
        QVERIFY(measure.end());
    }
    // More than 18 columns leaves room past the eight-blank indent, and fewer than 150 forces the
    // Directory line to wrap.
    QVERIFY(columns > 8 + 10 && columns < 150);

    m_messages.answers = {true};
    platform::PdfPrinter printer(m_pdf);
    saveAndOfferPrinting(printer);

    const std::optional<QStringList> fileLines = platform::readTextLines(m_folder + u"Bob.prl"_s);
    QVERIFY(fileLines);
    QStringList expected;
    for (const QString& line : *fileLines) {
        QString rest = line;
        // Each piece takes columns - 8 characters, and do-while keeps one line for an empty one.
        // For example, with 90 columns the 161-character Directory line splits into 82 and 79.
        do {
            expected.append(
                pdfoutput::withoutTrailingBlanks(u"        "_s + rest.left(columns - 8)));
            rest = rest.mid(columns - 8);
        } while (!rest.isEmpty());
    }
    // Only the Directory line wraps, and onto exactly two printed lines.
    QCOMPARE(expected.size(), fileLines->size() + 1);
    const QList<QStringList> pages = pdfoutput::pages(m_pdf);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first(), expected);
}

PARL_QTEST_MAIN(TestPrintout)
#include "test_printout.moc"
