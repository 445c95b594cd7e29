#pragma once

#include <optional>
#include <vector>

namespace panel {

// A complete table of ratings: one row per target (a child), one column per judge (a rater).
using RatingTable = std::vector<std::vector<double>>;

// An intraclass correlation with its 95% confidence interval.
struct Icc
{
    double value = 0;
    double lower = 0;
    double upper = 0;
};

// The intraclass correlations of Shrout and Fleiss (1979) for one table, single and average
// measures, with the confidence intervals of McGraw and Wong (1996). The two-way forms are of
// absolute agreement (case 2) and of consistency with fixed judges (case 3).
struct IccSet
{
    Icc one1, oneK;
    Icc two1, twoK;
    Icc three1, threeK;
};

// The intraclass correlations of a table of at least 2 targets and 2 judges, every cell filled;
// nothing when the table is smaller, ragged, or its mean squares leave a coefficient undefined
// (no variation at all).
std::optional<IccSet> intraclassCorrelations(const RatingTable& table);

// One-way ICC(1,1) and ICC(1,k) when the targets were rated by different numbers of judges:
// each row holds that target's ratings, at least 2 targets and every row at least 1 rating. k is
// the mean number of ratings per target, the figure a study reports; the intervals take the same
// k. Nothing when the figures are undefined (fewer than 2 targets, no replication, no variation).
struct OneWayIcc
{
    Icc single;
    Icc average;
    double k = 0;
};
std::optional<OneWayIcc> oneWayIcc(const RatingTable& groups);

// The standard error of measurement and the smallest detectable change (95%), in the units of sd.
struct MeasurementError
{
    double sem = 0;
    double sdc95 = 0;
};
MeasurementError measurementError(double sd, double icc);

} // namespace panel
