#include "panel/icc.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using panel::Icc;

// Shrout and Fleiss (1979), Table 2: 6 targets rated by 4 judges.
const panel::RatingTable kShroutFleiss = {
    {9, 2, 5, 8}, {6, 1, 3, 2}, {8, 4, 6, 8}, {7, 1, 2, 6}, {10, 5, 6, 9}, {6, 2, 4, 7},
};

void expectIcc(const char* name, const Icc& icc, double published, double lower, double upper)
{
    SCOPED_TRACE(name);
    EXPECT_NEAR(icc.value, published, 0.005);
    EXPECT_NEAR(icc.lower, lower, 5e-5);
    EXPECT_NEAR(icc.upper, upper, 5e-5);
}

// The coefficients as published; the intervals worked from the mean squares (BMS 11.2417,
// WMS 6.2639, JMS 32.4861, EMS 1.0194) with the F formulas of McGraw and Wong, the F points
// found by bisection on the regularized incomplete beta function, apart from Boost.
TEST(IccTest, ShroutFleissExample)
{
    const auto set = panel::intraclassCorrelations(kShroutFleiss);
    ASSERT_TRUE(set);
    expectIcc("ICC(1,1)", set->one1, 0.17, -0.13293, 0.72256);
    expectIcc("ICC(2,1)", set->two1, 0.29, 0.01879, 0.76108);
    expectIcc("ICC(3,1)", set->three1, 0.71, 0.34246, 0.94586);
    expectIcc("ICC(1,4)", set->oneK, 0.44, -0.88444, 0.91242);
    expectIcc("ICC(2,4)", set->twoK, 0.62, 0.07114, 0.92723);
    expectIcc("ICC(3,4)", set->threeK, 0.91, 0.67567, 0.98589);
    // Exact ratios of the mean squares, beyond the published two decimals.
    EXPECT_NEAR(set->two1.value, 368.0 / 1270.0, 1e-12);
    EXPECT_NEAR(set->three1.value, 0.714840714840714, 1e-12);
}

TEST(IccTest, TablesWithoutDefinedCoefficientsGiveNothing)
{
    const struct
    {
        const char* name;
        panel::RatingTable table;
    } cases[] = {
        {"one target", {{1, 2, 3}}},
        {"one judge", {{1}, {2}, {3}}},
        {"ragged", {{1, 2}, {3}}},
        {"all equal", {{5, 5}, {5, 5}}},
        {"judges agree perfectly", {{1, 1}, {4, 4}, {7, 7}}},
        {"targets all alike", {{1, 3}, {1, 3}, {1, 3}}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(panel::intraclassCorrelations(c.table)) << c.name;
}

// Groups {1,3}, {5,7,9}, {4,6}: grand mean 5, BMS = 30/2 = 15, WMS = 12/4 = 3, k = 7/3, so
// ICC(1,1) = 12/19 and ICC(1,k) = 12/15. F = 5 on 2 and 4 degrees of freedom; F.975(2,4) =
// 10.6491 and F.975(4,2) = 39.2484 (tables) give the interval.
TEST(IccTest, OneWayWithUnequalGroups)
{
    const auto icc = panel::oneWayIcc({{1, 3}, {5, 7, 9}, {4, 6}});
    ASSERT_TRUE(icc);
    EXPECT_DOUBLE_EQ(icc->k, 7.0 / 3.0);
    expectIcc("ICC(1,1)", icc->single, 12.0 / 19.0, -0.29424, 0.98819);
    expectIcc("ICC(1,k)", icc->average, 0.8, -1.12982, 0.99490);
    EXPECT_NEAR(icc->single.value, 12.0 / 19.0, 1e-12);
}

TEST(IccTest, OneWayOnEqualGroupsIsTheTableForm)
{
    const auto table = panel::intraclassCorrelations(kShroutFleiss);
    const auto groups = panel::oneWayIcc(kShroutFleiss);
    ASSERT_TRUE(table && groups);
    EXPECT_DOUBLE_EQ(groups->k, 4);
    EXPECT_NEAR(groups->single.value, table->one1.value, 1e-12);
    EXPECT_NEAR(groups->average.lower, table->oneK.lower, 1e-12);
}

TEST(IccTest, OneWayWithoutDefinedCoefficientsGivesNothing)
{
    EXPECT_FALSE(panel::oneWayIcc({{1, 2, 3}}));         // one target
    EXPECT_FALSE(panel::oneWayIcc({{1}, {2}, {3}}));     // nobody rated twice
    EXPECT_FALSE(panel::oneWayIcc({{1, 2}, {}}));        // a target without ratings
    EXPECT_FALSE(panel::oneWayIcc({{4, 4}, {4, 4, 4}})); // no variation
}

// SD 10 and ICC 0.75: SEM = 10 x 0.5 = 5, SDC95 = 1.96 x 1.41421 x 5 = 13.8593.
TEST(IccTest, MeasurementError)
{
    const auto error = panel::measurementError(10, 0.75);
    EXPECT_DOUBLE_EQ(error.sem, 5);
    EXPECT_NEAR(error.sdc95, 13.8593, 5e-5);
}

} // namespace
