/*
 * Builds a panel folder with testdata::makePanelFolder in a fresh temporary directory for each
 * test and checks what panel::summariseFolder makes of it. The checks cover which rating files
 * become raters and which are set aside with a reason, the spread and agreement figures against
 * values worked by hand, and per-recording counts of correct raters and other words heard. Two
 * tests rewrite or add a file first, to show that row order does not matter and that an
 * identification file supplies the child's details. The empty and single-rater cases show which
 * figures stay empty and how panel::figureLines prints them.
 */
#include "panel/folderpanel.h"
#include "panel/paneltext.h"
#include "panelfolder.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Flattens the figures into the values the panel shows, in figureLines order, so a test can
// compare every shown value, the '-' placeholders included, as one list.
QStringList shownValues(const panel::PanelFigures& figures)
{
    QStringList values;
    for (const panel::FigureLine& line : panel::figureLines(figures))
        values.append(line.value);
    return values;
}

class FolderPanel : public testing::Test
{
protected:
    // Runs before each test; ASSERT_TRUE ends the test before any summary is taken if the
    // directory or the panel files could not be made.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(testdata::makePanelFolder(folder()));
    }
    QString folder() const { return m_dir.path() + u'/'; }

private:
    // gtest builds a new fixture for each test and QTemporaryDir removes its directory on
    // destruction, so a file rewritten in one test never reaches another.
    QTemporaryDir m_dir;
};

TEST_F(FolderPanel, KeepsTheMajorityInCollationOrderAndSetsTheRestAsideWithTheirReason)
{
    const panel::FolderPanel summary = panel::summariseFolder(folder());
    QStringList raters;
    for (const panel::PanelRater& rater : summary.raters)
        raters.append(rater.fileName + u' ' + QString::number(rater.rating.percent));
    // Kept raters come in name order regardless of case: the lower-case file sorts between its
    // capitalised neighbours, not after them.
    EXPECT_EQ(raters, (QStringList{u"Anna.prl 96"_s, u"Ben.prl 94"_s, u"carla.prl 92"_s,
                                   u"Dan.prl 60"_s, u"Eve.prl 98"_s}));
    ASSERT_EQ(summary.setAside.size(), 2);
    EXPECT_EQ(summary.setAside[0].fileName, u"notes.prl"_s);
    EXPECT_EQ(summary.setAside[0].reason, u"line 1: expected \"# Child's Name:\" and its value"_s);
    EXPECT_EQ(summary.setAside[1].fileName, u"Zed.prl"_s);
    EXPECT_EQ(summary.setAside[1].reason,
              u"rates other recordings than the 5 rating files of the panel"_s);
    // No identification file is written in this fixture, so the child's details come from the
    // rating files.
    EXPECT_FALSE(summary.childFromIdInfo);
    EXPECT_EQ(summary.child, testdata::kPanelChild);
}

TEST_F(FolderPanel, FiguresWorkedByHand)
{
    const panel::PanelFigures figures = panel::summariseFolder(folder()).figures;
    // 96 94 92 60 98: mean 88, squares 64 + 36 + 16 + 784 + 100 = 1000, SD sqrt(250);
    // t(0.975, 4) = 2.776445 times sqrt(250 / 5).
    EXPECT_EQ(figures.spread.count, 5);
    EXPECT_DOUBLE_EQ(figures.spread.mean, 88);
    EXPECT_NEAR(*figures.spread.sd, 15.8114, 1e-4);
    EXPECT_EQ(figures.spread.lowest, 60);
    EXPECT_EQ(figures.spread.highest, 98);
    // The half-width 19.6324 is 2.776445 x sqrt(50) = 2.776445 x 7.07107.
    EXPECT_NEAR(*figures.spread.ciLow, 88 - 19.6324, 1e-3);
    EXPECT_NEAR(*figures.spread.ciHigh, 88 + 19.6324, 1e-3);

    // P_i: row 1 all wrong 1; rows 2 to 5 two against three 0.4; rows 6 to 20 four against one
    // 0.6; rows 21 to 50 1: P = (1 + 1.6 + 9 + 30) / 50 = 0.832. pi = 220 / 250 = 0.88.
    ASSERT_TRUE(figures.ac1 && figures.kappa);
    EXPECT_NEAR(figures.ac1->observed, 0.832, 1e-12);
    // AC1 = (0.832 - 0.2112) / (1 - 0.2112); kappa = (0.832 - 0.7888) / (1 - 0.7888).
    EXPECT_NEAR(*figures.ac1->coefficient, 0.6208 / 0.7888, 1e-12);
    // The same observed agreement gives a far lower kappa because its chance term 0.7888 = 0.88^2
    // + 0.12^2 is much larger than AC1's 2 x 0.88 x 0.12 = 0.2112.
    EXPECT_NEAR(*figures.kappa->coefficient, 0.0432 / 0.2112, 1e-12);
    // Words: row 1 bat 3 cat 2: 0.4; rows 2, 3 two alike 0.1; rows 4, 5 three alike 0.3;
    // rows 6 to 20 0.6; the rest 1: (0.4 + 0.2 + 0.6 + 9 + 30) / 50.
    ASSERT_TRUE(figures.wordAgreement);
    EXPECT_NEAR(*figures.wordAgreement, 40.2 / 50, 1e-12);
    // Threshold 12.738 at 88%: Dan is 35 below the others; Eve 12.5 above, within it.
    EXPECT_EQ(figures.flags, (QList<bool>{false, false, false, true, false}));
}

TEST_F(FolderPanel, RecordingsCountCorrectRatersAndTheWordsHeardInstead)
{
    const panel::FolderPanel summary = panel::summariseFolder(folder());
    ASSERT_EQ(summary.recordings.size(), 50);
    const panel::RecordingSummary& first = summary.recordings[0];
    EXPECT_EQ(first.file(), u"1_01_ball.wav"_s);
    EXPECT_EQ(first.wordNumber(), u"01"_s);
    EXPECT_EQ(first.target(), u"ball"_s);
    EXPECT_EQ(first.correct, 0);
    using Confusions = QList<std::pair<QString, int>>;
    // Other words heard are listed by count, most first; at equal counts, as in the second
    // recording, they go alphabetically.
    EXPECT_EQ(first.confusions, (Confusions{{u"bat"_s, 3}, {u"cat"_s, 2}}));
    EXPECT_EQ(summary.recordings[1].confusions,
              (Confusions{{u"wa"_s, 1}, {u"wb"_s, 1}, {u"wd"_s, 1}}));
    EXPECT_EQ(summary.recordings[5].correct, 4);
    EXPECT_EQ(summary.recordings[5].confusions, (Confusions{{u"dog"_s, 1}}));
    EXPECT_EQ(summary.recordings[49].correct, 5);
    // With every rater right, the confusion list is empty rather than holding zero counts.
    EXPECT_TRUE(summary.recordings[49].confusions.isEmpty());
}

// A rater whose rows come in another order is matched recording by recording.
TEST_F(FolderPanel, RowsInAnotherOrderCountForTheirRecordings)
{
    const panel::FolderPanel inOrder = panel::summariseFolder(folder());
    // Rewrites one rater's file with its rows in reversed order; if rows were matched by position,
    // the figures and per-recording counts compared below would move.
    QList<results::GridRow> rows =
        testdata::pickedGrid(testdata::picks({{1, u"bat"_s}, {2, u"wb"_s}, {3, u"wb"_s}}));
    std::reverse(rows.begin(), rows.end());
    ASSERT_TRUE(testdata::writeRating(folder(), u"Ben"_s, rows));

    const panel::FolderPanel reordered = panel::summariseFolder(folder());
    ASSERT_EQ(reordered.raters.size(), inOrder.raters.size());
    EXPECT_EQ(reordered.setAside.size(), inOrder.setAside.size());
    EXPECT_EQ(reordered.figures.ac1->observed, inOrder.figures.ac1->observed);
    EXPECT_EQ(reordered.figures.wordAgreement, inOrder.figures.wordAgreement);
    ASSERT_EQ(reordered.recordings.size(), inOrder.recordings.size());
    for (qsizetype i = 0; i < inOrder.recordings.size(); ++i) {
        EXPECT_EQ(reordered.recordings[i].file(), inOrder.recordings[i].file());
        EXPECT_EQ(reordered.recordings[i].correct, inOrder.recordings[i].correct);
        EXPECT_EQ(reordered.recordings[i].confusions, inOrder.recordings[i].confusions);
    }
}

TEST_F(FolderPanel, TheIdentificationFileComesBeforeTheRatingFiles)
{
    const identification::IDRecord fromFile{u"Ann Lee"_s, u"01/02/2019"_s, u"Eve Day"_s,
                                            u"03/05/2026"_s};
    // saveIDInfoFile reports no error with a false value, hence ASSERT_FALSE; the identification
    // file then sits beside the rating files.
    ASSERT_FALSE(identification::saveIDInfoFile(identification::idInfoPath(folder()), fromFile));
    const panel::FolderPanel summary = panel::summariseFolder(folder());
    // The identification record differs from kPanelChild, so this equality shows that the file's
    // details were used instead of those in the rating files.
    EXPECT_TRUE(summary.childFromIdInfo);
    EXPECT_EQ(summary.child, fromFile);
}

TEST(FolderPanelOfFew, OneRaterOrNoneLeavesTheFiguresThatNeedTwoEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u'/';
    const panel::FolderPanel none = panel::summariseFolder(folder);
    EXPECT_TRUE(none.raters.isEmpty());
    EXPECT_EQ(none.figures.spread.count, 0);
    EXPECT_FALSE(none.figures.kappa);
    EXPECT_EQ(shownValues(none.figures), (QStringList{u"0"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s,
                                                      u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s}));

    // pickedGrid with no picks writes a rating with nothing marked wrong, hence the mean of 100.
    ASSERT_TRUE(testdata::writeRating(folder, u"Solo"_s, testdata::pickedGrid({})));
    const panel::FolderPanel one = panel::summariseFolder(folder);
    ASSERT_EQ(one.raters.size(), 1);
    EXPECT_EQ(one.figures.spread.mean, 100);
    // A single rater has a mean and a range of 100.0 to 100.0, but no SD, interval or agreement
    // figure, since each of these needs at least two raters.
    EXPECT_FALSE(one.figures.spread.sd);
    EXPECT_FALSE(one.figures.ac1);
    EXPECT_FALSE(one.figures.kappa);
    EXPECT_FALSE(one.figures.wordAgreement);
    EXPECT_EQ(one.figures.flags, QList<bool>{false});
    EXPECT_EQ(shownValues(one.figures),
              (QStringList{u"1"_s, u"100.0"_s, u"-"_s, u"100.0 to 100.0"_s, u"-"_s, u"-"_s, u"-"_s,
                           u"-"_s, u"-"_s, u"-"_s}));
}

} // namespace
