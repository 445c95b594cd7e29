#include "grid/response.h"

#include <gtest/gtest.h>

using namespace grid;

// Traced from the cases: the word is taken after the last underscore ("ice_cream" gives "cream")
// and cut at the first dot ("tooth.brush" gives "tooth"). It is lowercased, non-ASCII letters
// included. A name with no underscore uses its whole stem, and "3_12_.wav" gives an empty word.
TEST(Response, TargetWordOfFileName)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("17_07_ball.wav"), QStringLiteral("ball")},
        {QStringLiteral("17_07_Ball.WAV"), QStringLiteral("ball")},
        {QStringLiteral("3_12_ice_cream.wav"), QStringLiteral("cream")},
        {QStringLiteral("3_12_tooth.brush.wav"), QStringLiteral("tooth")},
        {QStringLiteral("3_12_.wav"), QString()},
        {QStringLiteral("3_12_sun"), QStringLiteral("sun")},
        {QStringLiteral("moon.wav"), QStringLiteral("moon")},
        {QStringLiteral("1_02_Ärmel.wav"), QStringLiteral("ärmel")},
    };
    for (const auto& [fileName, expected] : cases)
        EXPECT_EQ(targetWord(fileName), expected) << fileName.toStdString();
}

// A response must match the target word exactly but for case, with no trimming ("ball " is I). An
// empty response is C only when the target word is empty too.
TEST(Response, Evaluation)
{
    struct Case
    {
        QString response;
        QString fileName;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("Ball"), QStringLiteral("17_07_ball.wav"), QStringLiteral("C")},
        {QStringLiteral("Bell"), QStringLiteral("17_07_ball.wav"), QStringLiteral("I")},
        {QStringLiteral("BALL"), QStringLiteral("17_07_Ball.wav"), QStringLiteral("C")},
        {QStringLiteral("ball "), QStringLiteral("17_07_ball.wav"), QStringLiteral("I")},
        {QStringLiteral("balls"), QStringLiteral("17_07_ball.wav"), QStringLiteral("I")},
        {QString(), QStringLiteral("17_07_ball.wav"), QStringLiteral("I")},
        {QString(), QStringLiteral("17_07_.wav"), QStringLiteral("C")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(c.response, c.fileName), c.expected)
            << c.response.toStdString() << " for " << c.fileName.toStdString();
}

// Only spaces count as blank here: "   " is not rated, but a lone tab is.
TEST(Response, RatedMeansSomethingButBlanks)
{
    EXPECT_FALSE(isRated(QString()));
    EXPECT_FALSE(isRated(QStringLiteral("   ")));
    EXPECT_TRUE(isRated(QStringLiteral(" a ")));
    EXPECT_TRUE(isRated(QStringLiteral("\t")));
}
