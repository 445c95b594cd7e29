/*
 * Builds two benchmark rows, each timing a PARL operation beside a plain baseline over repeated
 * runs and reporting the medians. The first copies a sample folder with app::copyFolderAsAWhole
 * and with a per-file copy synced by fdatasync, then checks that the copy holds the source's file
 * names. The second writes a rating file with an overlong Directory line, prints it to PDF through
 * results::printRatingFile, and times a QPainter drawing of the same lines. Any failed run ends
 * the process through fail; firstDayRows builds the copy row before the printout row.
 */
#include "firstday.h"

#include "app/samplecopy.h"
#include "platform/files.h"
#include "platform/qtprinter.h"
#include "results/printing.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

// An odd count, so median returns one middle sample rather than the mean of two.
constexpr int kRuns = 11;

// Ends the whole benchmark with status 1, so no table is printed once any check fails.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "parl_bench: %s\n", what);
    std::exit(1);
}

// The baseline copy: each file copied and synced to the disk, as the program's save routine does.
bool copyAndSync(const QString& from, const QString& to)
{
    // A false return from mkpath ends the copy before any file is touched.
    if (!QDir().mkpath(to))
        return false;
    // Only top-level files are copied and subfolders are skipped, which matches the name check in
    // sampleCopyRow.
    for (const QFileInfo& file : QDir(from).entryInfoList(QDir::Files)) {
        const QString target = to + u'/' + file.fileName();
        QFile copy(target);
        // QFile::copy refuses an existing target, so each run needs its own folder. The target is
        // reopened only to get a descriptor for fdatasync, and the short-circuit skips the open
        // when the copy failed.
        if (!QFile::copy(file.filePath(), target) || !copy.open(QIODevice::ReadWrite) ||
            ::fdatasync(copy.handle()) != 0)
            return false;
    }
    return true;
}

// Each run writes into fresh parl-N and base-N folders in one temporary directory, and both copies
// of a run are timed one after the other.
Row sampleCopyRow(const QString& sampleFolder)
{
    QTemporaryDir dir;
    Samples parl, base;
    for (int run = 0; run < kRuns; ++run) {
        const QString copy = dir.filePath(u"parl-%1"_s.arg(run));
        const QString baseline = dir.filePath(u"base-%1"_s.arg(run));
        bool copied = false;
        parl.push_back(
            millisecondsOf([&] { copied = app::copyFolderAsAWhole(sampleFolder, copy); }));
        bool baseCopied = false;
        base.push_back(millisecondsOf([&] { baseCopied = copyAndSync(sampleFolder, baseline); }));
        // Compares sorted file names only, not contents or sizes.
        if (!copied || !baseCopied ||
            QDir(copy).entryList(QDir::Files) != QDir(sampleFolder).entryList(QDir::Files))
            fail("the sample folder was not copied whole");
    }
    // With Ratio and bound 1.5, the row is met when PARL's median is at most 1.5 times the
    // baseline's.
    return {u"First Sample: copying the sample folder"_s,
            median(parl),
            u"copying its files, each synced"_s,
            median(base),
            u"ms"_s,
            Row::Compare::Ratio,
            1.5};
}

// Answers yes to every question and counts every shown message, so printing never waits and
// printoutRow can detect any message through shown.
class YesMessages : public platform::Messages
{
public:
    int shown = 0;
    void show(const QString&, Icon) override { ++shown; }
    bool askYesNo(const QString&) override { return true; }
};

// A rating file of the program's shape whose Directory line is 161 characters long.
QStringList ratingLines(const QString& folderPath)
{
    QStringList lines = {u"# Child's Name:    Sample Child"_s, u"* Intelligibility: 80%"_s,
                         u"Directory: "_s + folderPath,
                         u"File               Word Rating    Evaluation"_s};
    // All %1 take the same zero-padded number, e.g. row 7 gives "1_07_word.wav        07 word
    // C".
    for (int row = 1; row <= 50; ++row)
        lines.append(u"1_%1_word.wav        %1 word      C"_s.arg(row, 2, 10, QChar(u'0')));
    return lines;
}

// The baseline prints the same lines, each as it is, cut at the paper's edge.
bool printPlainly(const QStringList& lines, const QString& pdf)
{
    // With zero margins and an eight-space indent, drawText at a point never wraps, so the long
    // Directory line runs past the page's right edge.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(QFont(u"Courier New"_s, 10));
    // The first baseline sits one line spacing down so the first line's ascent stays on the page.
    const qreal spacing = painter.fontMetrics().lineSpacing();
    qreal baseline = spacing;
    for (const QString& line : lines) {
        painter.drawText(QPointF(0, baseline), QString(8, u' ') + line);
        baseline += spacing;
    }
    return painter.end();
}

Row printoutRow()
{
    QTemporaryDir dir;
    const QString folder =
        dir.path() + u"/Ratings/2026/Spring term/Child 017 - Surname, Given names/"_s;
    // Pads with 'x' so longFolder is exactly 150 characters: folder.size() + (149 - folder.size())
    // + 1. With "Directory: " in front, the line has 161 characters.
    const QString longFolder = folder + QString(150 - folder.size() - 1, u'x') + u'/';
    const QStringList lines = ratingLines(longFolder);
    const QString file = dir.filePath(u"Rater.prl"_s);
    // Written once; every run prints this same file.
    if (platform::saveTextLines(file, lines) != platform::SaveError::None)
        fail("cannot write the rating file");
    YesMessages messages;
    Samples parl, base;
    for (int run = 0; run < kRuns; ++run) {
        const QString pdf = dir.filePath(u"parl-%1.pdf"_s.arg(run));
        // A new printer per run, each with its own PDF name, so the existence check below sees
        // that run's output.
        platform::PdfPrinter printer(pdf);
        parl.push_back(
            millisecondsOf([&] { results::printRatingFile(messages, printer, file, nullptr); }));
        bool printed = false;
        base.push_back(millisecondsOf(
            [&] { printed = printPlainly(lines, dir.filePath(u"base-%1.pdf"_s.arg(run))); }));
        // PARL's run is judged by its PDF existing and no message shown; the baseline's run is
        // judged by its painter ending successfully.
        if (messages.shown != 0 || !printed || !QFile::exists(pdf))
            fail("a printout failed");
    }
    return {u"Printout, 150-character folder path"_s,
            median(parl),
            u"drawing its lines, the long one cut"_s,
            median(base),
            u"ms"_s,
            Row::Compare::Ratio,
            1.5};
}

} // namespace

std::vector<Row> firstDayRows(const QString& sampleFolder)
{
    return {sampleCopyRow(sampleFolder), printoutRow()};
}

} // namespace bench
