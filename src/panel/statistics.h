#pragma once

#include <QList>
#include <optional>

// Figures of a panel of raters as plain functions over plain tables.
namespace panel {

// The spread of the raters' percentages.
struct Spread
{
    int count = 0;
    double mean = 0;
    // Nothing with fewer than 2 values.
    std::optional<double> sd;
    double lowest = 0;
    double highest = 0;
    // The 95% confidence interval of the mean, from Student's t; nothing with fewer than 2.
    std::optional<double> ciLow;
    std::optional<double> ciHigh;
};

// Empty values give a count of 0 and nothing else.
Spread spread(const QList<double>& values);

// The 0.975 quantile of Student's t with degrees of freedom df (at least 1).
double tQuantile975(int df);

// A count table: one row per subject, one column per category, each cell the number of raters
// who put that subject in that category. Every row sums to the same number of raters.
using CountTable = QList<QList<int>>;

struct Agreement
{
    // The mean over subjects of the share of rater pairs that agree.
    double observed = 0;
    // The agreement expected by chance under the coefficient's model.
    double chance = 0;
    // Nothing when the coefficient is 0/0: every rating fell in one category.
    std::optional<double> coefficient;
};

// The mean over subjects of [sum of n_ij (n_ij - 1)] / [n (n - 1)], for rows of any categories
// and any number n >= 2 of raters each. Nothing for no subjects or fewer than 2 raters.
std::optional<double> observedAgreement(const CountTable& counts);

// Fleiss' kappa (1971): chance is the sum of the squared category shares.
std::optional<Agreement> fleissKappa(const CountTable& counts);

// Gwet's AC1 (2008): chance is the sum of p_k (1 - p_k) over the q categories, over q - 1.
std::optional<Agreement> gwetAC1(const CountTable& counts);

// The difference beyond which one rater's percentage differs from the mean of the others by
// more than two raters of the panel's mean percentage would differ by chance, at 95%, over
// itemCount items.
double flagThreshold(double meanPercent, int itemCount);

// For each percentage, whether it differs from the mean of the others by more than
// flagThreshold; nobody is flagged with fewer than 3 raters.
QList<bool> flaggedRaters(const QList<double>& percents, int itemCount);

} // namespace panel
