/*
 * Tests rating::RatingRun directly with GoogleTest, without a window, on synthetic recording
 * names. A parameter table checks that a pick writes only that row's response and evaluation,
 * recounts the rated rows, signals answerRecorded once and chooses the next unrated row, wrapping
 * past the end. Other tests cover the correct count, reset by start, the play counters and timing
 * of a pick, and restore, which replays saved picks without signals.
 */
#include "rating/ratingrun.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <set>

using namespace Qt::StringLiterals;
using rating::PickOutcome;
using rating::RatingRun;

namespace {

// Recordings whose names carry the target word "wordN"; row 17 is "ball".
QStringList recordingNames(int count = 50)
{
    // E.g. r = 3 gives "1_03_word3.wav".
    QStringList names;
    for (int r = 1; r <= count; ++r)
        names.append(u"1_%1_word%2.wav"_s.arg(r, 2, 10, QChar(u'0')).arg(r));
    if (count >= 17)
        names[16] = u"17_07_ball.wav"_s;
    return names;
}

// One pick scenario: rows first rated with "earlier", the row and word picked, and the outcome
// expected.
struct PickCase
{
    const char* name;
    std::set<int> ratedBefore;
    int row;
    QString picked;
    QString expectedEval;
    int expectedCount;
    bool expectedAllRated;
    int expectedNext;
};

// GoogleTest prints a parameter through this function, so failures show the case name.
void PrintTo(const PickCase& c, std::ostream* os)
{
    *os << c.name;
}

std::set<int> allRowsBut(int row)
{
    std::set<int> rows;
    for (int r = 1; r <= 50; ++r)
        if (r != row)
            rows.insert(r);
    return rows;
}

std::set<int> rowsUpTo(int last)
{
    std::set<int> rows;
    for (int r = 1; r <= last; ++r)
        rows.insert(r);
    return rows;
}

class Pick : public ::testing::TestWithParam<PickCase>
{
};

TEST_P(Pick, WritesTheRowRecountsAndFindsTheNextUnratedRow)
{
    // The spy is created after the earlier picks, so only the pick under test is counted. Cells
    // are 0-based, hence row - 1; columns 2 and 3 are the response and the evaluation.
    const PickCase& c = GetParam();
    RatingRun run;
    run.start(recordingNames());
    for (int r : c.ratedBefore)
        run.pick(r, u"earlier"_s);
    auto expectedCells = run.cells();
    expectedCells[c.row - 1][2] = c.picked;
    expectedCells[c.row - 1][3] = c.expectedEval;
    QSignalSpy answers(&run, &RatingRun::answerRecorded);

    const PickOutcome outcome = run.pick(c.row, c.picked);

    EXPECT_EQ(outcome.ratedCount, c.expectedCount);
    EXPECT_EQ(outcome.allRated, c.expectedAllRated);
    EXPECT_EQ(run.allRated(), c.expectedAllRated);
    EXPECT_EQ(outcome.nextRow, c.expectedNext);
    EXPECT_EQ(run.cells(), expectedCells) << "only the picked row's response changes";
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0][0].toInt(), c.row);
}

const PickCase kPicks[] = {
    {"MatchingWordIsCorrect", {}, 17, u"Ball"_s, u"C"_s, 1, false, 18},
    {"OtherWordIsIncorrect", {}, 17, u"Bell"_s, u"I"_s, 1, false, 18},
    {"SkipsRatedRowsBelow", {1, 2, 3, 4, 6, 7}, 5, u"x"_s, u"I"_s, 7, false, 8},
    {"WrapsFromLastRow", {1, 2}, 50, u"word50"_s, u"C"_s, 3, false, 3},
    {"LastUnratedRowStays", allRowsBut(20), 20, u"Word20"_s, u"C"_s, 50, true, 20},
    {"RerateKeepsCount", rowsUpTo(10), 4, u"word4"_s, u"C"_s, 10, false, 11},
    {"EmptyPickLeavesRowUnrated", {}, 5, QString(), u"I"_s, 0, false, 6},
    {"BlankPickLeavesRowUnrated", {6}, 5, u"  "_s, u"I"_s, 1, false, 7},
    {"EmptyPickOnOnlyUnratedRowStays", allRowsBut(9), 9, QString(), u"I"_s, 49, false, 9},
};

INSTANTIATE_TEST_SUITE_P(Cases, Pick, ::testing::ValuesIn(kPicks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RatingRun, CountsOnlyExactlyCorrectRows)
{
    for (const int correct : {50, 48, 3, 0}) {
        RatingRun run;
        run.start(recordingNames());
        // Spread the correct rows over the run so that the first and last rows both matter.
        for (int r = 1; r <= 50; ++r) {
            // Integer division steps exactly `correct` times over rows 1 to 50; for 3, the correct
            // rows are 17, 34 and 50. The correct word is the name's text between the second '_'
            // and the '.', e.g. "word3" or "ball".
            const bool isCorrect = (r - 1) * correct / 50 != r * correct / 50;
            run.pick(r, isCorrect ? run.row(r).fileName.section(u'_', 2).section(u'.', 0, 0)
                                  : u"wrong"_s);
        }
        EXPECT_EQ(run.correctCount(), correct);
    }
}

TEST(RatingRun, StartsEmptyWithEveryRowInOrder)
{
    RatingRun run;
    run.start(recordingNames());
    run.pick(3, u"word3"_s);
    // A new start discards the earlier pick; the word column takes the second name part as
    // written, so "01" stays padded and "2" does not.
    run.start({u"1_01_cup.wav"_s, u"1_2_dog.wav"_s});
    using Cells = std::array<QString, 4>;
    const QList<Cells> expected = {Cells{u"1_01_cup.wav"_s, u"01"_s, {}, {}},
                                   Cells{u"1_2_dog.wav"_s, u"2"_s, {}, {}}};
    EXPECT_EQ(run.cells(), expected);
    EXPECT_EQ(run.ratedCount(), 0);
    EXPECT_FALSE(run.allRated());
}

TEST(RatingRun, PickKeepsPlaysBeforeItAndWhen)
{
    RatingRun run;
    run.start(recordingNames());
    // Two plays before the pick and one after give playsBeforePick 2 and plays 3.
    run.notePlayed(4);
    run.notePlayed(4);
    const QDateTime before = QDateTime::currentDateTime();
    run.pick(4, u"word4"_s);
    run.notePlayed(4);
    const rating::RunRow row = run.row(4);
    EXPECT_EQ(row.playsBeforePick, 2);
    EXPECT_EQ(row.plays, 3);
    EXPECT_GE(row.responseMs, 0);
    EXPECT_GE(row.pickedAt, before);
    EXPECT_EQ(run.row(5).plays, 0);
}

TEST(RatingRun, RestoreReplaysPicksQuietlyAndIgnoresRowsOutsideTheRun)
{
    RatingRun run;
    run.start(recordingNames());
    QSignalSpy answers(&run, &RatingRun::answerRecorded);
    const QDateTime at(QDate(2026, 3, 7), QTime(10, 15));
    // Row 51 lies outside the run and is skipped; row 3 appears twice and its later entry wins,
    // making "again" with "I". Rows 3 and 5 give a count of 2, and no answerRecorded signal is
    // sent.
    const std::optional<PickOutcome> outcome = run.restore({{3, u"word3"_s, 1, 900, at},
                                                            {51, u"x"_s, 0, 0, at},
                                                            {5, u"no"_s, 2, 10, at},
                                                            {3, u"again"_s, 2, 50, at}});
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->ratedCount, 2);
    EXPECT_EQ(outcome->nextRow, 4) << "the row after the last pick that applied";
    EXPECT_EQ(run.row(3).response, u"again"_s);
    EXPECT_EQ(run.row(3).evaluation, u"I"_s);
    EXPECT_EQ(run.row(5).playsBeforePick, 2);
    EXPECT_TRUE(answers.isEmpty());
    // With no picks to restore, no outcome is returned.
    EXPECT_FALSE(run.restore({}).has_value());
}

} // namespace
