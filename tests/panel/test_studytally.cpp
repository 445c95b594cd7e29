/*
 * Checks how StudyTally combines one FolderPanel per child folder, each passed through add(), with
 * figures() read once all are added. The figures count children, files read, files refused and
 * distinct raters. They use a two-way ICC when every child has the same named raters, and
 * otherwise a one-way ICC whose k is the mean number of raters per child. folderOf builds each
 * panel from rater and percent pairs plus a count of set-aside files.
 */
#include "panel/study.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Shrout and Fleiss (1979), Table 2: 6 targets rated by judges A to D.
const std::vector<std::vector<int>> kShroutFleiss = {
    {9, 2, 5, 8}, {6, 1, 3, 2}, {8, 4, 6, 8}, {7, 1, 2, 6}, {10, 5, 6, 9}, {6, 2, 4, 7},
};
const QStringList kJudges = {u"A"_s, u"B"_s, u"C"_s, u"D"_s};

// Each pair becomes one rater file named after the rater plus .prl, with its percent as the
// rating. setAside appends that many refused entries named bad0.prl, bad1.prl and so on.
panel::FolderPanel folderOf(const QList<std::pair<QString, int>>& ratings, int setAside = 0)
{
    panel::FolderPanel folder;
    for (const auto& [rater, percent] : ratings) {
        results::RatingFileContent content;
        content.ratersName = rater;
        content.percent = percent;
        folder.raters.append({rater + u".prl"_s, content, false});
    }
    for (int i = 0; i < setAside; ++i)
        folder.setAside.append({u"bad%1.prl"_s.arg(i), u"refused"_s});
    return folder;
}

// Each child's judges in another order: the table is matched by name, not by file order.
TEST(StudyTallyTest, SameRatersByNameGiveTheTwoWayIcc)
{
    panel::StudyTally tally;
    for (std::size_t t = 0; t < kShroutFleiss.size(); ++t) {
        QList<std::pair<QString, int>> ratings;
        for (int j = 0; j < 4; ++j) {
            // Rotates the judges per target: for t = 1 the order is B, C, D, A, so matching by
            // file position instead of by name would mix the judges' columns.
            const int judge = (j + int(t)) % 4;
            ratings.append({kJudges[judge], kShroutFleiss[t][std::size_t(judge)]});
        }
        // Only the first child carries a refused file; with the two of the empty child that makes
        // filesRefused 3.
        tally.add(folderOf(ratings, t == 0 ? 1 : 0));
    }
    tally.add(folderOf({}, 2)); // every file refused: a child without ratings
    const panel::StudyFigures figures = tally.figures();
    // Seven children are the six rated ones plus the empty one; six children of four ratings give
    // 24 files read.
    EXPECT_EQ(figures.children, 7);
    EXPECT_EQ(figures.filesRead, 24);
    EXPECT_EQ(figures.filesRefused, 3);
    EXPECT_EQ(figures.distinctRaters, 4);
    ASSERT_TRUE(figures.reliability);
    EXPECT_TRUE(figures.reliability->sameRaters);
    EXPECT_EQ(figures.reliability->k, 4);
    // The single-rater and four-rater two-way figures for this table, to two places.
    EXPECT_NEAR(figures.reliability->single.value, 0.29, 0.005);
    EXPECT_NEAR(figures.reliability->average.value, 0.62, 0.005);
    // Means 6, 3, 6.5, 4, 7.5, 4.75: SD = sqrt(BMS / 4) = sqrt(11.2417 / 4) = 1.6764.
    ASSERT_TRUE(figures.sdOfMeans);
    EXPECT_NEAR(*figures.sdOfMeans, 1.6764, 5e-5);
    ASSERT_TRUE(figures.error);
    // The standard error is the SD of the child means times sqrt(1 − average ICC): 1.6764 ×
    // sqrt(0.379949) ≈ 1.033.
    EXPECT_NEAR(figures.error->sem, *figures.sdOfMeans * std::sqrt(1 - 0.620051), 1e-4);
}

// A missing rater, or one name twice in a child, is not the same raters: one-way over all.
TEST(StudyTallyTest, OtherwiseTheOneWayIccWithTheMeanNumberOfRaters)
{
    // k is the mean raters per child: five full children and one of three give (5 × 4 + 3) / 6 =
    // 23/6. A repeated name still counts as four ratings, so k stays 4.
    const struct
    {
        const char* name;
        QList<std::pair<QString, int>> odd;
        double k;
    } cases[] = {
        {"a rater missing", {{u"A"_s, 6}, {u"B"_s, 2}, {u"C"_s, 4}}, 23.0 / 6},
        {"a name twice", {{u"A"_s, 6}, {u"A"_s, 2}, {u"C"_s, 4}, {u"D"_s, 7}}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel::StudyTally tally;
        // The condition t + 1 < size uses the first five targets only, so the odd child is the
        // sixth.
        for (std::size_t t = 0; t + 1 < kShroutFleiss.size(); ++t) {
            QList<std::pair<QString, int>> ratings;
            for (int j = 0; j < 4; ++j)
                ratings.append({kJudges[j], kShroutFleiss[t][std::size_t(j)]});
            tally.add(folderOf(ratings));
        }
        tally.add(folderOf(c.odd));
        const panel::StudyFigures figures = tally.figures();
        ASSERT_TRUE(figures.reliability);
        EXPECT_FALSE(figures.reliability->sameRaters);
        EXPECT_DOUBLE_EQ(figures.reliability->k, c.k);
    }
}

} // namespace
