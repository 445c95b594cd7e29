/*
 * Tests results::printRatingFile against a fake Messages and a RecordingPrinter. SetUp writes a
 * small rating file by hand, and print() calls the function on it. On a yes to "Print rating?",
 * the printer dialog is shown and a Courier New 10 point document begun. A blank line is printed
 * first, then each file line indented by eight blanks, and lines wider than printer.columns wrap
 * at the indent. A failure to read the file back or at any printer step gives one message, while
 * declining or cancelling gives none.
 */
#include "results/printing.h"
#include "support/fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PrintingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(u"Ann.prl"_s);
        // Written by hand, with LF alone on the last line, to show the file is read back.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first two lines end in CRLF and the last in LF alone; no printed line may keep
        // either ending.
        file.write("# Child's Name:    Ann\r\n1_01_ball.wav        01           \r\nlast\n");
    }

    void print() { results::printRatingFile(messages, printer, path, nullptr); }

    QTemporaryDir dir;
    QString path;
    fakes::RecordingMessages messages;
    fakes::RecordingPrinter printer;
};

TEST_F(PrintingTest, YesPrintsABlankLineThenTheFileIndented)
{
    // One queued answer: yes to the print question.
    messages.answers = {true};
    print();

    EXPECT_EQ(messages.questions, QStringList{u"Print rating?"_s});
    EXPECT_EQ(printer.fontFamily, u"Courier New"_s);
    EXPECT_EQ(printer.pointSize, 10);
    // The blank first line is a single space. Each file line is indented by eight blanks, and
    // trailing blanks stay, as on the second line.
    const QStringList expected = {
        u" "_s,
        u"        # Child's Name:    Ann"_s,
        u"        1_01_ball.wav        01           "_s,
        u"        last"_s,
    };
    EXPECT_EQ(printer.lines, expected);
    EXPECT_EQ(printer.ended, 1);
    EXPECT_EQ(printer.jobName, u"Ann.prl"_s);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// columns is the page width in characters; printed lists the lines expected after the blank first
// line.
struct WideLine
{
    const char* name;
    qsizetype columns;
    QString line;
    QStringList printed;
};

class WideLines : public PrintingTest, public testing::WithParamInterface<WideLine>
{
};

// A line wider than the page goes on at the indent on the next printed lines; nothing is cut.
TEST_P(WideLines, GoOnAtTheIndent)
{
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is replaced by the case's single line, ending in CRLF.
        file.write(GetParam().line.toUtf8() + "\r\n");
    }
    messages.answers = {true};
    printer.columns = GetParam().columns;
    print();

    EXPECT_EQ(printer.lines, QStringList{u" "_s} + GetParam().printed);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Eight columns go to the indent, so each line holds columns - 8 characters. With 20 columns, 12
// remain: "Directory: /" fills them and "ab/" goes on the next line. With 12 columns, "0123456789"
// prints as 0123, 4567, 89. In PairNotSplit, 4 UTF-16 units would cut the surrogate pair, so "abc"
// prints alone.
INSTANTIATE_TEST_SUITE_P(
    Pages, WideLines,
    testing::Values(
        WideLine{"JustFits", 22, u"Directory: /a/"_s, {u"        Directory: /a/"_s}},
        WideLine{
            "OneOver", 20, u"Directory: /ab/"_s, {u"        Directory: /"_s, u"        ab/"_s}},
        WideLine{"ThreeLines",
                 12,
                 u"0123456789"_s,
                 {u"        0123"_s, u"        4567"_s, u"        89"_s}},
        WideLine{"BlanksKept", 12, u"ab  cd  "_s, {u"        ab  "_s, u"        cd  "_s}},
        // A page narrower than the indent still prints a character a line.
        WideLine{
            "NarrowerThanTheIndent", 5, u"abc"_s, {u"        a"_s, u"        b"_s, u"        c"_s}},
        // The two halves of a character outside the first plane stay together.
        WideLine{
            "PairNotSplit", 12, u"abc\U0001F600d"_s, {u"        abc"_s, u"        \U0001F600d"_s}}),
    [](const auto& info) { return std::string(info.param.name); });

// No answer is queued, and the test expects neither the dialog nor a document.
TEST_F(PrintingTest, NoPrintsNothing)
{
    print();

    EXPECT_EQ(messages.questions, QStringList{u"Print rating?"_s});
    EXPECT_EQ(printer.dialogs, 0);
    EXPECT_EQ(printer.documents, 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(PrintingTest, CancellingTheDialogPrintsNothingAndSaysNothing)
{
    messages.answers = {true};
    // The dialog reports that no printer was chosen, as if cancelled.
    printer.chosen = false;
    print();

    EXPECT_EQ(printer.dialogs, 1);
    EXPECT_EQ(printer.documents, 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(PrintingTest, AFileThatCannotBeReadBackIsReported)
{
    // The file is removed after SetUp, so reading it back fails after the yes.
    ASSERT_TRUE(QFile::remove(path));
    messages.answers = {true};
    print();

    const QList<fakes::Message> expected = {
        {u"Can't print rating file: \r\n"_s + path, platform::Messages::Icon::None}};
    EXPECT_EQ(messages.shown, expected);
    EXPECT_EQ(printer.documents, 0);
}

// failingLine is the index of the printed line that fails; -1 goes with a begin that fails before
// any line.
struct PrinterFailure
{
    const char* name;
    bool beginSucceeds;
    qsizetype failingLine;
};

class FailingPrinter : public PrintingTest, public testing::WithParamInterface<PrinterFailure>
{
};

TEST_P(FailingPrinter, IsReportedOnce)
{
    messages.answers = {true};
    printer.beginSucceeds = GetParam().beginSucceeds;
    printer.failingLine = GetParam().failingLine;
    print();

    const QList<fakes::Message> expected = {
        {u"Can't write to printer."_s, platform::Messages::Icon::None}};
    EXPECT_EQ(messages.shown, expected);
    // After any failed step the document is never ended, and only one message is shown.
    EXPECT_EQ(printer.ended, 0);
}

TEST_F(PrintingTest, AJobThePrintSystemRefusedIsReported)
{
    messages.answers = {true};
    // All four lines (the blank plus three) reach the printer; only the final end fails, and that
    // failure is reported.
    printer.endSucceeds = false;
    print();

    const QList<fakes::Message> expected = {
        {u"Can't write to printer."_s, platform::Messages::Icon::None}};
    EXPECT_EQ(messages.shown, expected);
    EXPECT_EQ(printer.lines.size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Steps, FailingPrinter,
                         testing::Values(PrinterFailure{"Begin", false, -1},
                                         PrinterFailure{"BlankFirstLine", true, 0},
                                         PrinterFailure{"LaterLine", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
