/*
 * Checks that intelligibilityPercent gives two points per correct word and that RFormat with "##0"
 * pads to three characters, so 48 correct shows as " 96".
 */
#include "grid/rformat.h"
#include "grid/scoring.h"

#include <gtest/gtest.h>

using namespace grid;

TEST(Scoring, TwoPointsPerCorrectWordAsTheResultsWindowShowsThem)
{
    const std::pair<int, QString> cases[] = {
        {50, QStringLiteral("100")},
        {48, QStringLiteral(" 96")},
        {3, QStringLiteral("  6")},
        {0, QStringLiteral("  0")},
    };
    for (const auto& [correct, percentText] : cases)
        EXPECT_EQ(RFormat(intelligibilityPercent(correct), QStringLiteral("##0")), percentText);
}
