/*
 * Runs the parl-study program as a separate process on trees of child folders written with
 * studytree::writeRating. It checks the exit code, the CSV written to standard output or to a
 * file, and the lines printed on standard error. Expected CSV rows and AC1 values are worked out
 * here from the rule the writer follows: a rater with percent p has rows 1 to p / 2 of 50 right
 * and the rest wrong. The tests cover the same raters for every child (two-way figures), different
 * raters (one-way figures in a summary CSV), and usage and root errors.
 */
#include "panel/studytree.h"
#include "support/permissions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using studytree::writeRating;

namespace {

// exitCode stays -1 when the run times out or ends abnormally; errLines holds standard error split
// at newlines.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QStringList errLines;
};

// Runs the real tool; with permissionChecks, root's bypass of permission bits is gone in it.
ToolRun runStudyTool(const QStringList& arguments, bool permissionChecks = false)
{
    QProcess process;
    // The modifier runs in the child between fork and exec; if the bypass cannot be dropped, the
    // child leaves through _exit with 99, which the caller takes as a reason to skip.
    if (permissionChecks) {
        process.setChildProcessModifier([] {
            if (!permissions::dropPermissionBypassBeforeExec())
                _exit(99);
        });
    }
    process.start(QStringLiteral(PARL_STUDY_PROGRAM), arguments);
    ToolRun run;
    if (!process.waitForFinished(60'000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.errLines = QString::fromUtf8(process.readAllStandardError()).split(u'\n');
    // Output ending with a newline leaves an empty last piece; removing it means an empty stderr
    // gives an empty list, since splitting an empty string yields one empty piece.
    if (run.errLines.last().isEmpty())
        run.errLines.removeLast();
    return run;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Rating
{
    QString rater;
    int percent;
};

struct Child
{
    QString folder; // below the root
    QString name;
    QList<Rating> ratings; // in file name order
};

// The CSV rows of one child as the panel export defines them, worked out from what was written.
QString expectedRows(const QString& root, const Child& child)
{
    QString rows;
    const QString folder = root + u'/' + child.folder;
    for (const Rating& rating : child.ratings) {
        for (int row = 1; row <= 50; ++row) {
            // Integer division: percent 44 gives rows 1 to 22 right and rows 23 to 50 wrong.
            const bool right = row <= rating.percent / 2;
            const QString number = u"%1"_s.arg(row, 2, 10, QChar(u'0'));
            // Fields follow kCsvHeader order; the response is the target when right and 'wrong'
            // otherwise, and plays, response_ms and picked_at are expected empty.
            rows += QStringList{child.name,
                                u"01/15/2019"_s,
                                u"Dr Examiner"_s,
                                u"03/20/2024"_s,
                                u"62"_s,
                                rating.rater,
                                u"03/21/2024"_s,
                                QString::number(rating.percent),
                                folder,
                                rating.rater + u".prl"_s,
                                QString::number(row),
                                studytree::fileNameOf(row),
                                number,
                                u"word"_s + number,
                                right ? u"word"_s + number : u"wrong"_s,
                                right ? u"1"_s : u"0"_s,
                                {},
                                {},
                                {}}
                        .join(u',') +
                    u"\r\n"_s;
        }
    }
    return rows;
}

const QString kCsvHeader =
    u"child,date_of_birth,examiner,date_of_test,age_months,rater,date_of_scoring,percent,"
    "folder,rating_file,row,file,word_number,target,response,correct,plays,response_ms,"
    "picked_at\r\n"_s;

// Gwet's AC1 of raters whose first percent/2 rows are correct, from the panel's formulas.
double ac1Of(const QList<Rating>& ratings)
{
    const double n = double(ratings.size());
    double agreement = 0, correct = 0;
    for (int row = 1; row <= 50; ++row) {
        double n1 = 0;
        for (const Rating& rating : ratings)
            n1 += row <= rating.percent / 2 ? 1 : 0;
        // For each row, this is the share of ordered rater pairs that agree: n1(n1-1) pairs among
        // those right plus (n-n1)(n-n1-1) among those wrong, over n(n-1), averaged over the 50
        // rows. For 60, 70 and 80, rows 1-30 and 41-50 give 1 and rows 31-40 give 2/6, so
        // agreement is (40 + 10/3) / 50 = 0.8667.
        agreement += (n1 * (n1 - 1) + (n - n1) * (n - n1 - 1)) / (n * (n - 1)) / 50;
        correct += n1;
    }
    const double pi = correct / (50 * n);
    // Chance agreement is 2 pi (1 - pi); for 60, 70 and 80, pi = 105 / 150 = 0.7 gives 0.42, so
    // AC1 = (0.8667 - 0.42) / 0.58 = 0.77, the value the per-child line prints.
    const double chance = 2 * pi * (1 - pi);
    return (agreement - chance) / (1 - chance);
}

bool writeChildren(const QString& root, const QList<Child>& children)
{
    for (const Child& child : children) {
        for (const Rating& rating : child.ratings) {
            if (!writeRating(root + u'/' + child.folder, child.name, rating.rater, rating.percent))
                return false;
        }
    }
    return true;
}

class ParlStudyTest : public ::testing::Test
{
protected:
    QString root() const { return m_dir.path(); }
    QTemporaryDir m_dir;
};

// Three children with the same three raters, in the order of their paths; beside them a file
// that is no rating file, the program's hidden folder, a link back up the tree and a folder
// that cannot be read.
TEST_F(ParlStudyTest, SameRatersGiveTheTwoWayFigures)
{
    const QList<Child> children = {
        {u"clinic A/child01"_s, u"Kid One"_s, {{u"Ann"_s, 60}, {u"Ben"_s, 70}, {u"Cy"_s, 80}}},
        {u"clinic A/child02"_s, u"Kid Two"_s, {{u"Ann"_s, 40}, {u"Ben"_s, 44}, {u"Cy"_s, 50}}},
        {u"Clinic B/child03"_s, u"Kid Three"_s, {{u"Ann"_s, 90}, {u"Ben"_s, 86}, {u"Cy"_s, 94}}},
    };
    ASSERT_TRUE(writeChildren(root(), children));
    // A rating inside the hidden .parl folder must be skipped: it appears neither in the CSV nor
    // among the nine files read.
    ASSERT_TRUE(writeRating(root() + u"/.parl/old"_s, u"Hidden"_s, u"Ann"_s, 10));
    ASSERT_TRUE(writeRating(root() + u"/locked/child04"_s, u"Locked"_s, u"Ann"_s, 10));
    // An upper-case .PRL suffix still counts as a rating file, so this text is refused with a
    // reason rather than ignored.
    ASSERT_TRUE(platform::saveBytes(root() + u"/Clinic B/child03/notes.PRL"_s,
                                    "not a rating\r\n") == platform::SaveError::None);
    // This link points back to the root; each child must still appear only once in the output, so
    // the walk must not loop through the link.
    ASSERT_TRUE(QFile::link(root(), root() + u"/Clinic B/up"_s));
    // Write permission alone means the folder cannot be listed, and permissionChecks keeps this in
    // force even for root.
    ASSERT_TRUE(QFile::setPermissions(root() + u"/locked"_s, QFile::WriteOwner));

    const ToolRun run = runStudyTool({root()}, true);
    // Permissions are restored before any assertion, so an early return cannot leave a folder that
    // the temporary directory cannot remove.
    QFile::setPermissions(root() + u"/locked"_s,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (run.exitCode == 99)
        GTEST_SKIP() << "root cannot give up its permission bypass for a child process here";

    // Exit code 1 rather than 0: the output is still complete, but a file was refused and a folder
    // could not be read.
    EXPECT_EQ(run.exitCode, 1);
    QString csv = kCsvHeader;
    for (const Child& child : children)
        csv += expectedRows(root(), child);
    // Children come in path order without regard to case: clinic A precedes Clinic B, although
    // upper case sorts first by byte value.
    EXPECT_EQ(run.out, csv);

    // Refusals first, as met, then one line per child, then the figures.
    const QStringList err = run.errLines;
    ASSERT_GE(err.size(), 2);
    EXPECT_EQ(err[0], u"parl-study: %1/locked: cannot be read: Permission denied"_s.arg(root()));
    // For 60, 70 and 80 the per-child line gives mean 70, sample SD sqrt(200 / 2) = 10, and AC1
    // 0.77 from ac1Of with two decimals.
    EXPECT_TRUE(err.contains(u"%1  Kid One  raters 3  mean 70.0  SD 10.0  lowest 60.0  "
                             "highest 80.0  AC1 %2"_s.arg(root() + u"/clinic A/child01"_s)
                                 .arg(ac1Of(children[0].ratings), 0, 'f', 2)));
    // Only the refused file is fixed, not the wording of the reason; the root is escaped because a
    // temporary path may hold regex metacharacters.
    const qsizetype refusal =
        err.indexOf(QRegularExpression(u"^parl-study: %1/Clinic B/child03/notes\\.PRL: .+"_s.arg(
            QRegularExpression::escape(root()))));
    EXPECT_GE(refusal, 0) << run.errLines.join(u'\n').toStdString();

    // The intervals were worked from the mean squares (BMS 1548.444, JMS 101.778, EMS 19.778)
    // with the formulas of McGraw and Wong; SD of the means 70, 44.667 and 90 is 22.719, so
    // SEM = 22.719 x sqrt(1 - 0.9701) = 3.93 and SDC95 = 1.96 x sqrt(2) x 3.93 = 10.89.
    const qsizetype figures = err.indexOf(u"children: 3"_s);
    ASSERT_GE(figures, 0);
    // The nine files read are three raters for each of three children; the hidden and locked files
    // are not counted, notes.PRL is the one refusal, and the locked folder is the one unreadable
    // folder.
    EXPECT_EQ(err.mid(figures),
              QStringList({u"children: 3"_s, u"rating files read: 9"_s, u"files refused: 1"_s,
                           u"folders that could not be read: 1"_s, u"distinct raters: 3"_s,
                           u"ICC(2,1), two-way random, absolute agreement: 0.92 (95% CI 0.44 to "
                           "1.00)"_s,
                           u"ICC(2,k), k = 3: 0.97 (95% CI 0.70 to 1.00)"_s,
                           u"SD of the children's means: 22.7"_s,
                           u"SEM of a child's mean: 3.9 percentage points"_s,
                           u"SDC95: 10.9 percentage points"_s}));
}

QList<QStringList> csvRecords(const QByteArray& bytes)
{
    QList<QStringList> records;
    // Fields are split at every comma; the empty piece after the final CRLF becomes a record
    // holding one empty string.
    for (const QString& line : QString::fromUtf8(bytes).split(u"\r\n"_s))
        records.append(line.split(u','));
    return records;
}

// Different raters: the one-way figures with k the mean number of raters, written as CSV.
TEST_F(ParlStudyTest, DifferentRatersGiveTheOneWayFiguresAsCsv)
{
    const QList<Child> children = {
        {u"a"_s, u"Kid A"_s, {{u"Ann"_s, 60}, {u"Ben"_s, 70}}},
        {u"b"_s, u"Kid B"_s, {{u"Ann"_s, 40}, {u"Dee"_s, 50}, {u"Eve"_s, 54}}},
        {u"b/c"_s, u"Kid C"_s, {{u"Fay"_s, 90}}},
    };
    ASSERT_TRUE(writeChildren(root(), children));
    const QString out = root() + u"/.parl/study.csv"_s;
    const QString summary = root() + u"/.parl/summary.csv"_s;
    QDir().mkpath(root() + u"/.parl"_s);

    const ToolRun run =
        runStudyTool({u"--excel"_s, u"--summary"_s, summary, u"--output"_s, out, root()});
    // With --output the CSV goes to the file, leaving standard output empty; with no refusals the
    // exit code is 0.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.errLines.isEmpty()) << run.errLines.join(u'\n').toStdString();

    QString csv = kCsvHeader;
    for (const Child& child : children)
        csv += expectedRows(root(), child);
    // The --excel output is the same CSV with three bytes placed before it.
    EXPECT_EQ(readAll(out), "\xEF\xBB\xBF" + csv.toUtf8());

    const QList<QStringList> records = csvRecords(readAll(summary));
    // The 18 records are the header, three children, a blank separator, the figures header, eleven
    // figures, and the empty piece after the last line end.
    ASSERT_EQ(records.size(), 18);
    EXPECT_EQ(records[0].join(u','), u"folder,child,raters,mean,sd,lowest,highest,ac1,flagged"_s);
    ASSERT_EQ(records[2].size(), 9);
    // For the second child, the mean is (40 + 50 + 54) / 3 = 48 and the sample SD is sqrt((64 + 4
    // + 36) / 2) = sqrt(52); the child with one rater leaves sd and ac1 empty.
    EXPECT_EQ(records[2].mid(0, 4), QStringList({root() + u"/b"_s, u"Kid B"_s, u"3"_s, u"48"_s}));
    EXPECT_NEAR(records[2][4].toDouble(), std::sqrt(52.0), 1e-9);
    EXPECT_EQ(records[2].mid(5, 2), QStringList({u"40"_s, u"54"_s}));
    EXPECT_NEAR(records[2][7].toDouble(), ac1Of(children[1].ratings), 1e-9);
    EXPECT_EQ(
        records[3].mid(0, 8),
        QStringList({root() + u"/b/c"_s, u"Kid C"_s, u"1"_s, u"90"_s, {}, u"90"_s, u"90"_s, {}}));
    EXPECT_EQ(records[4], QStringList{QString()});
    EXPECT_EQ(records[5].join(u','), u"figure,value,lower,upper"_s);

    // Groups {60, 70}, {40, 50, 54}, {90}: BMS = 4138/6, WMS = 154/3, k = 2, so ICC(1,1) =
    // 638.33/741 and ICC(1,k) = 638.33/689.67; the bounds from F = 13.435 on 2 and 3 degrees of
    // freedom. The children's means 65, 48 and 90 have SD 21.127.
    const struct
    {
        QString figure;
        double value, lower, upper;
    } expected[] = {
        {u"children"_s, 3, NAN, NAN},
        {u"rating_files_read"_s, 6, NAN, NAN},
        {u"files_refused"_s, 0, NAN, NAN},
        {u"folders_unreadable"_s, 0, NAN, NAN},
        {u"distinct_raters"_s, 5, NAN, NAN},
        {u"raters_per_child"_s, 2, NAN, NAN},
        {u"icc1_1"_s, 0.861448493, -0.088504574, 0.996206308},
        {u"icc1_k"_s, 0.925567907, -0.194196419, 0.998099549},
        {u"sd_of_means"_s, 21.126602503, NAN, NAN},
        {u"sem"_s, 5.763811594, NAN, NAN},
        {u"sdc95"_s, 15.976470632, NAN, NAN},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Figures start at record 6, after the child table, the blank line and the figures header;
        // a bound expected as NaN must be an empty field.
        const QStringList& record = records[qsizetype(6 + i)];
        SCOPED_TRACE(expected[i].figure.toStdString());
        ASSERT_EQ(record.size(), 4);
        EXPECT_EQ(record[0], expected[i].figure);
        EXPECT_NEAR(record[1].toDouble(), expected[i].value, 1e-8);
        for (int bound : {2, 3}) {
            const double want = bound == 2 ? expected[i].lower : expected[i].upper;
            if (std::isnan(want))
                EXPECT_TRUE(record[bound].isEmpty());
            else
                EXPECT_NEAR(record[bound].toDouble(), want, 1e-8);
        }
    }
    EXPECT_EQ(records[17], QStringList{QString()}); // the last line's end
}

TEST_F(ParlStudyTest, UsageAndRootErrors)
{
    ASSERT_TRUE(platform::saveBytes(root() + u"/file"_s, "x") == platform::SaveError::None);
    const QString usage = u"Usage: parl-study [--output FILE] [--excel] [--summary FILE] ROOT"_s;
    const struct
    {
        QStringList arguments;
        QString firstLine;
    } cases[] = {
        {{}, u"parl-study: no ROOT given"_s},
        {{u"--bogus"_s, root()}, u"parl-study: unknown option --bogus"_s},
        {{root(), root()}, u"parl-study: only one ROOT, please"_s},
        {{root(), u"--output"_s}, u"parl-study: --output needs a file name"_s},
        {{root() + u"/missing"_s},
         u"parl-study: %1/missing: cannot be read: No such file or directory"_s.arg(root())},
        {{root() + u"/file"_s},
         u"parl-study: %1/file: cannot be read: Not a directory"_s.arg(root())},
        {{u"--output"_s, root() + u"/missing/out.csv"_s, root()},
         u"parl-study: cannot write %1/missing/out.csv"_s.arg(root())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ToolRun run = runStudyTool(c.arguments);
        // Every usage or root error ends with exit code 2 and names the problem on the first
        // stderr line, while --help exits with 0 and prints the usage to standard output.
        EXPECT_EQ(run.exitCode, 2);
        ASSERT_FALSE(run.errLines.isEmpty());
        EXPECT_EQ(run.errLines[0], c.firstLine);
    }
    const ToolRun help = runStudyTool({u"--help"_s});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(usage + u'\n'));
    EXPECT_TRUE(help.errLines.isEmpty());
}

} // namespace
