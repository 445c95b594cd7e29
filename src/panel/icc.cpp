/*
 * Works out intraclass correlations with 95% intervals from a table of ratings, one row per target
 * and one column per judge, a one-way correlation from groups of possibly unequal size, and the
 * measurement error an ICC implies. The two-way path splits the table's sums of squares into mean
 * squares, builds single-measure ICCs and their bounds from F ratios and F quantiles, then
 * average-measure ones by Spearman-Brown. Small, ragged or spreadless input, and any non-finite
 * result, give nothing.
 */
#include "icc.h"

#include <boost/math/distributions/fisher_f.hpp>
#include <cmath>
#include <numeric>

namespace panel {

namespace {

// Each tail of the two-sided 95% interval.
constexpr double kTail = 0.025;

// The upper 2.5% point of the F distribution; infinite degrees of freedom are not asked for.
double upperF(double df1, double df2)
{
    const boost::math::fisher_f_distribution<double> f(df1, df2);
    return boost::math::quantile(boost::math::complement(f, kTail));
}

double mean(const std::vector<double>& values)
{
    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

double squared(double x)
{
    return x * x;
}

bool isFinite(const Icc& icc)
{
    return std::isfinite(icc.value) && std::isfinite(icc.lower) && std::isfinite(icc.upper);
}

// The average of k measures from single-measure bounds (Spearman-Brown); for every case of
// McGraw and Wong this gives exactly their average-measure interval.
double spearmanBrown(double single, double k)
{
    // Example: a single-measure bound of 0.5 with k = 2 gives 2 * 0.5 / (1 + 0.5), about 0.667.
    return k * single / (1 + (k - 1) * single);
}

Icc averageOf(const Icc& single, double k, double value)
{
    return {value, spearmanBrown(single.lower, k), spearmanBrown(single.upper, k)};
}

// ICC(1,1) or ICC(3,1) from the F ratio of its test, with k judges.
Icc fromFRatio(double value, double f, double df1, double df2, double k)
{
    // Example: F = 4 with k = 3 gives the estimate (4 - 1) / (4 + 2) = 0.5; the bounds put F
    // divided and multiplied by the F points into that same form.
    const double lowF = f / upperF(df1, df2);
    const double highF = f * upperF(df2, df1);
    return {value, (lowF - 1) / (lowF + k - 1), (highF - 1) / (highF + k - 1)};
}

struct MeanSquares
{
    double targets = 0; // between targets (BMS)
    double within = 0;  // within targets (WMS)
    double judges = 0;  // between judges (JMS)
    double error = 0;   // residual (EMS)
};

MeanSquares meanSquares(const RatingTable& table)
{
    // Callers only pass tables isComplete accepted, so front() exists and every row holds k
    // values.
    const auto n = double(table.size());
    const auto k = double(table.front().size());
    double sum = 0;
    for (const auto& row : table)
        sum += std::accumulate(row.begin(), row.end(), 0.0);
    const double grand = sum / (n * k);

    double total = 0, rows = 0, columns = 0;
    for (const auto& row : table) {
        rows += k * squared(mean(row) - grand);
        for (double x : row)
            total += squared(x - grand);
    }
    for (std::size_t j = 0; j < table.front().size(); ++j) {
        double column = 0;
        for (const auto& row : table)
            column += row[j];
        columns += n * squared(column / n - grand);
    }
    // Degrees of freedom are n - 1 for targets, n(k - 1) within, k - 1 for judges and (n - 1)(k -
    // 1) for the rest; 3 targets and 2 judges give 2, 3, 1 and 2.
    return {rows / (n - 1), (total - rows) / (n * (k - 1)), columns / (k - 1),
            (total - rows - columns) / ((n - 1) * (k - 1))};
}

// ICC(2,1), absolute agreement, with the interval of McGraw and Wong for case 2A: a
// Satterthwaite approximation of the degrees of freedom of the denominator.
Icc agreementSingle(const MeanSquares& ms, double n, double k)
{
    const double value = (ms.targets - ms.error) /
                         (ms.targets + (k - 1) * ms.error + k * (ms.judges - ms.error) / n);
    const double a = k * value / (n * (1 - value));
    const double b = 1 + k * value * (n - 1) / (n * (1 - value));
    // v weighs the judge and error mean squares by a and b, so it is usually not a whole number,
    // which the F distribution takes.
    const double v =
        squared(a * ms.judges + b * ms.error) /
        (squared(a * ms.judges) / (k - 1) + squared(b * ms.error) / ((n - 1) * (k - 1)));
    const double fLow = upperF(n - 1, v);
    const double fHigh = upperF(v, n - 1);
    const double judgesAndError = k * ms.judges + (k * n - k - n) * ms.error;
    return {value, n * (ms.targets - fLow * ms.error) / (fLow * judgesAndError + n * ms.targets),
            n * (fHigh * ms.targets - ms.error) / (judgesAndError + n * fHigh * ms.targets)};
}

bool isComplete(const RatingTable& table)
{
    // At least two targets and two judges, every row as long as the first, so no mean square
    // divides by zero degrees of freedom.
    if (table.size() < 2 || table.front().size() < 2)
        return false;
    for (const auto& row : table) {
        if (row.size() != table.front().size())
            return false;
    }
    return true;
}

} // namespace

std::optional<IccSet> intraclassCorrelations(const RatingTable& table)
{
    if (!isComplete(table))
        return std::nullopt;
    const auto n = double(table.size());
    const auto k = double(table.front().size());
    const MeanSquares ms = meanSquares(table);
    // A table without spread, such as every judge giving every target one value, gives a zero mean
    // square; the negated test also turns away NaN.
    if (!(ms.targets > 0 && ms.within > 0 && ms.error > 0))
        return std::nullopt;

    IccSet set;
    set.one1 = fromFRatio((ms.targets - ms.within) / (ms.targets + (k - 1) * ms.within),
                          ms.targets / ms.within, n - 1, n * (k - 1), k);
    set.oneK = averageOf(set.one1, k, (ms.targets - ms.within) / ms.targets);
    set.two1 = agreementSingle(ms, n, k);
    set.twoK =
        averageOf(set.two1, k, (ms.targets - ms.error) / (ms.targets + (ms.judges - ms.error) / n));
    set.three1 = fromFRatio((ms.targets - ms.error) / (ms.targets + (k - 1) * ms.error),
                            ms.targets / ms.error, n - 1, (n - 1) * (k - 1), k);
    set.threeK = averageOf(set.three1, k, (ms.targets - ms.error) / ms.targets);
    for (const Icc* icc : {&set.one1, &set.oneK, &set.two1, &set.twoK, &set.three1, &set.threeK}) {
        if (!isFinite(*icc))
            return std::nullopt;
    }
    return set;
}

std::optional<OneWayIcc> oneWayIcc(const RatingTable& groups)
{
    const auto g = double(groups.size());
    double count = 0, sum = 0;
    for (const auto& group : groups) {
        if (group.empty())
            return std::nullopt;
        count += double(group.size());
        sum += std::accumulate(group.begin(), group.end(), 0.0);
    }
    // count <= g means every group holds one value, leaving no degrees of freedom within groups.
    if (g < 2 || count <= g)
        return std::nullopt;
    const double grand = sum / count;
    double between = 0, within = 0;
    for (const auto& group : groups) {
        const double m = mean(group);
        between += double(group.size()) * squared(m - grand);
        for (double x : group)
            within += squared(x - m);
    }
    const double bms = between / (g - 1);
    const double wms = within / (count - g);
    if (!(bms > 0 && wms > 0))
        return std::nullopt;

    OneWayIcc icc;
    // k is the mean group size: groups of 2 and 3 values give k = 2.5 and degrees of freedom 1 and
    // 3.
    icc.k = count / g;
    icc.single =
        fromFRatio((bms - wms) / (bms + (icc.k - 1) * wms), bms / wms, g - 1, count - g, icc.k);
    icc.average = averageOf(icc.single, icc.k, (bms - wms) / bms);
    if (!isFinite(icc.single) || !isFinite(icc.average))
        return std::nullopt;
    return icc;
}

MeasurementError measurementError(double sd, double icc)
{
    const double sem = sd * std::sqrt(1 - icc);
    // Example: sd 10 and icc 0.91 give a SEM of 3 and a second figure of 1.96 * sqrt(2) * 3, about
    // 8.3.
    return {sem, 1.96 * std::sqrt(2.0) * sem};
}

} // namespace panel
