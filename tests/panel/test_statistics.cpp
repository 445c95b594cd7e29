#include "panel/statistics.h"

#include <gtest/gtest.h>

namespace {

// Fleiss (1971): 10 subjects, 14 raters each, 5 categories, as the textbooks reproduce it.
const panel::CountTable kFleissExample = {
    {0, 0, 0, 0, 14}, {0, 2, 6, 4, 2}, {0, 0, 3, 5, 6}, {0, 3, 9, 2, 0}, {2, 2, 8, 1, 1},
    {7, 7, 0, 0, 0},  {3, 2, 6, 3, 0}, {2, 5, 3, 2, 2}, {6, 5, 2, 1, 0}, {0, 2, 2, 3, 7},
};

TEST(FleissKappa, MatchesThePublishedExample)
{
    const std::optional<panel::Agreement> kappa = panel::fleissKappa(kFleissExample);
    ASSERT_TRUE(kappa && kappa->coefficient);
    EXPECT_NEAR(kappa->observed, 0.378, 0.0005);
    EXPECT_NEAR(kappa->chance, 0.213, 0.0005);
    EXPECT_NEAR(*kappa->coefficient, 0.210, 0.0005);
}

// 3 raters, 4 recordings, columns (correct, not correct). By hand: P_i = 1, 1/3, 1, 1, so
// P = 5/6; pi = 8/12 = 2/3.
const panel::CountTable kSmallPanel = {{3, 0}, {2, 1}, {3, 0}, {0, 3}};

TEST(TwoCategoryAgreement, KappaAndAC1OfASmallPanelWorkedByHand)
{
    const std::optional<panel::Agreement> kappa = panel::fleissKappa(kSmallPanel);
    const std::optional<panel::Agreement> ac1 = panel::gwetAC1(kSmallPanel);
    ASSERT_TRUE(kappa && kappa->coefficient && ac1 && ac1->coefficient);
    EXPECT_NEAR(kappa->observed, 5.0 / 6, 1e-12);
    // Chance: (2/3)^2 + (1/3)^2 = 5/9; kappa = (5/6 - 5/9) / (4/9) = 5/8.
    EXPECT_NEAR(kappa->chance, 5.0 / 9, 1e-12);
    EXPECT_NEAR(*kappa->coefficient, 0.625, 1e-12);
    // Chance: 2 (2/3)(1/3) = 4/9; AC1 = (5/6 - 4/9) / (5/9) = 0.7.
    EXPECT_NEAR(ac1->chance, 4.0 / 9, 1e-12);
    EXPECT_NEAR(*ac1->coefficient, 0.7, 1e-12);
}

TEST(TwoCategoryAgreement, WithoutVariationKappaCannotBeComputedButAC1Can)
{
    const panel::CountTable allCorrect = {{4, 0}, {4, 0}, {4, 0}};
    const std::optional<panel::Agreement> kappa = panel::fleissKappa(allCorrect);
    ASSERT_TRUE(kappa);
    EXPECT_DOUBLE_EQ(kappa->observed, 1.0);
    EXPECT_FALSE(kappa->coefficient);
    const std::optional<panel::Agreement> ac1 = panel::gwetAC1(allCorrect);
    ASSERT_TRUE(ac1 && ac1->coefficient);
    EXPECT_DOUBLE_EQ(*ac1->coefficient, 1.0);
}

TEST(ObservedAgreement, NeedsTwoRatersAndTheSameNumberOnEverySubject)
{
    EXPECT_FALSE(panel::observedAgreement({}));
    EXPECT_FALSE(panel::observedAgreement({{1, 0}, {0, 1}}));
    EXPECT_FALSE(panel::observedAgreement({{2, 0}, {1, 2}}));
    EXPECT_FALSE(panel::fleissKappa({{1, 0}}));
    EXPECT_FALSE(panel::gwetAC1({{1, 0}}));
    // Categories may differ by subject when padded: 2 of 4 agree on one word, the rest alone.
    EXPECT_NEAR(*panel::observedAgreement({{2, 1, 1}, {4, 0, 0}}), (2.0 / 12 + 1) / 2, 1e-12);
}

TEST(TQuantile, MatchesPrintedTables)
{
    const std::pair<int, double> printed[] = {
        {1, 12.706}, {2, 4.303}, {4, 2.776}, {9, 2.262}, {30, 2.042}};
    for (const auto& [df, t] : printed)
        EXPECT_NEAR(panel::tQuantile975(df), t, 0.0005) << df;
}

TEST(Spread, FiguresWorkedByHand)
{
    // Mean 86; squares 36 + 4 + 4 + 36 = 80, SD sqrt(80/3); t(0.975, 3) = 3.18245.
    const panel::Spread s = panel::spread({80, 84, 88, 92});
    EXPECT_EQ(s.count, 4);
    EXPECT_DOUBLE_EQ(s.mean, 86);
    ASSERT_TRUE(s.sd && s.ciLow && s.ciHigh);
    EXPECT_NEAR(*s.sd, 5.16398, 1e-5);
    EXPECT_NEAR(*s.ciLow, 86 - 3.18245 * 5.16398 / 2, 1e-4);
    EXPECT_NEAR(*s.ciHigh, 86 + 3.18245 * 5.16398 / 2, 1e-4);
    EXPECT_EQ(s.lowest, 80);
    EXPECT_EQ(s.highest, 92);

    // Two raters: SD/sqrt(2) is 5, so the interval is 75 -+ 12.7062 x 5.
    const panel::Spread two = panel::spread({70, 80});
    EXPECT_NEAR(*two.ciLow, 75 - 63.531, 1e-3);
    EXPECT_NEAR(*two.ciHigh, 75 + 63.531, 1e-3);
}

TEST(Spread, OneValueHasNoSDAndNoInterval)
{
    const panel::Spread one = panel::spread({64});
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.mean, 64);
    EXPECT_EQ(one.lowest, 64);
    EXPECT_FALSE(one.sd);
    EXPECT_FALSE(one.ciLow);
    EXPECT_EQ(panel::spread({}).count, 0);
}

TEST(FlagRule, ThresholdsWorkedByHand)
{
    // p = 0.8: 1.96 sqrt(2) 100 sqrt(0.16 / 50) = 15.680.
    EXPECT_NEAR(panel::flagThreshold(80, 50), 15.680, 0.0005);
    EXPECT_DOUBLE_EQ(panel::flagThreshold(100, 50), 0);

    struct Case
    {
        QList<double> percents;
        QList<bool> flags;
    };
    const Case cases[] = {
        // M = 75, threshold 16.974: 60 is 20 below the others' 80.
        {{80, 80, 80, 60}, {false, false, false, true}},
        // M = 84, threshold 14.371: 72 is 18 below 90; each 90 only 9 above 81.
        {{90, 90, 72}, {false, false, true}},
        // M = 88, threshold 12.738: 60 is 35 below; 98 is 12.5 above 85.5, within it.
        {{96, 94, 92, 60, 98}, {false, false, false, true, false}},
        // Two raters are never flagged, however far apart.
        {{100, 20}, {false, false}},
        // Everybody at 100: no difference, no flag.
        {{100, 100, 100}, {false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panel::flaggedRaters(c.percents, 50), c.flags) << c.percents.size();
}

} // namespace
