/*
 * Computes the panel's spread of percentages, the agreement between raters from a count table, and
 * the rule for flagging an outlying rater. observedAgreement validates the table and gives the raw
 * agreement. fleissKappa and gwetAC1 each add their own chance model and share beyondChance for
 * the coefficient. tQuantile975 keeps the small quantiles it has worked out across calls and
 * threads.
 */
#include "statistics.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <numeric>

namespace panel {

namespace {

// Chance agreements this close to 1 leave a coefficient of 0/0.
constexpr double kNoVariation = 1e-12;

int raterCount(const CountTable& counts)
{
    // Reads the first row only; isCountTable checks every other row against it.
    return counts.isEmpty() ? 0 : std::accumulate(counts[0].cbegin(), counts[0].cend(), 0);
}

// At least two raters, the same number on every subject, the same categories on every row.
bool isCountTable(const CountTable& counts)
{
    const int raters = raterCount(counts);
    return raters >= 2 && std::all_of(counts.cbegin(), counts.cend(), [&](const QList<int>& row) {
               return row.size() == counts[0].size() &&
                      std::accumulate(row.cbegin(), row.cend(), 0) == raters;
           });
}

// The share of all ratings that fell in each category.
QList<double> categoryShares(const CountTable& counts)
{
    // Only reached after isCountTable has passed, so the first row exists.
    QList<double> shares(counts[0].size(), 0.0);
    for (const QList<int>& row : counts) {
        for (qsizetype j = 0; j < row.size(); ++j)
            shares[j] += row[j];
    }
    // For example, 10 subjects with 4 raters give 40 ratings, so the shares sum to 1.
    const double ratings = double(counts.size()) * raterCount(counts);
    for (double& share : shares)
        share /= ratings;
    return shares;
}

Agreement beyondChance(double observed, double chance)
{
    Agreement agreement{observed, chance, std::nullopt};
    // For example, observed 0.8 with chance 0.6 gives (0.8 - 0.6) / 0.4 = 0.5.
    if (1.0 - chance > kNoVariation)
        agreement.coefficient = (observed - chance) / (1.0 - chance);
    return agreement;
}

} // namespace

Spread spread(const QList<double>& values)
{
    Spread s;
    s.count = int(values.size());
    if (values.isEmpty())
        return s;
    s.mean = std::accumulate(values.cbegin(), values.cend(), 0.0) / s.count;
    const auto [lowest, highest] = std::minmax_element(values.cbegin(), values.cend());
    s.lowest = *lowest;
    s.highest = *highest;
    if (s.count < 2)
        return s;
    double squares = 0;
    for (const double v : values)
        squares += (v - s.mean) * (v - s.mean);
    // This is the sample SD over n - 1. For example, 70, 80 and 90 give a mean of 80, squares of
    // 200, an SD of 10, a t quantile of about 4.303 for 2 df, a half-width of about 24.84, and an
    // interval of about 55.16 to 104.84.
    s.sd = std::sqrt(squares / (s.count - 1));
    const double halfWidth = tQuantile975(s.count - 1) * *s.sd / std::sqrt(double(s.count));
    s.ciLow = s.mean - halfWidth;
    s.ciHigh = s.mean + halfWidth;
    return s;
}

double tQuantile975(int df)
{
    // Panels of a few raters ask for the same few quantiles again and again, each costing some
    // microseconds of the distribution's series, so those are kept once worked out; 0 is none yet.
    static std::array<std::atomic<double>, 64> kept{};
    const auto quantile = [df] {
        return boost::math::quantile(boost::math::students_t(df), 0.975);
    };
    // Degrees of freedom past the table are worked out on every call.
    if (df >= int(kept.size()))
        return quantile();
    std::atomic<double>& known = kept[std::size_t(df)];
    // Relaxed order is enough: a slot holds either 0 or its quantile, and two threads working out
    // the same slot store the same value.
    double q = known.load(std::memory_order_relaxed);
    if (q == 0) {
        q = quantile();
        known.store(q, std::memory_order_relaxed);
    }
    return q;
}

std::optional<double> observedAgreement(const CountTable& counts)
{
    if (!isCountTable(counts))
        return std::nullopt;
    const int raters = raterCount(counts);
    double sum = 0;
    for (const QList<int>& row : counts) {
        int pairs = 0;
        for (const int n : row)
            pairs += n * (n - 1);
        // For example, a row [3, 1] with 4 raters gives 3·2 + 1·0 = 6 agreeing ordered pairs out
        // of 12, or 0.5.
        sum += double(pairs) / (double(raters) * (raters - 1));
    }
    return sum / double(counts.size());
}

std::optional<Agreement> fleissKappa(const CountTable& counts)
{
    const std::optional<double> observed = observedAgreement(counts);
    if (!observed)
        return std::nullopt;
    double chance = 0;
    // For example, shares 0.75 and 0.25 give a chance of 0.5625 + 0.0625 = 0.625.
    for (const double p : categoryShares(counts))
        chance += p * p;
    return beyondChance(*observed, chance);
}

std::optional<Agreement> gwetAC1(const CountTable& counts)
{
    const std::optional<double> observed = observedAgreement(counts);
    // At least two categories are needed, because the chance is divided by q - 1.
    if (!observed || counts[0].size() < 2)
        return std::nullopt;
    double chance = 0;
    for (const double p : categoryShares(counts))
        chance += p * (1.0 - p);
    return beyondChance(*observed, chance / double(counts[0].size() - 1));
}

double flagThreshold(double meanPercent, int itemCount)
{
    // The clamp keeps the square root's argument non-negative for means outside 0 to 100. For
    // example, a mean of 80 over 50 items gives 1.96·√2·100·√(0.16/50), about 15.7 points.
    const double p = std::clamp(meanPercent / 100.0, 0.0, 1.0);
    return 1.96 * std::sqrt(2.0) * 100.0 * std::sqrt(p * (1.0 - p) / itemCount);
}

QList<bool> flaggedRaters(const QList<double>& percents, int itemCount)
{
    QList<bool> flags(percents.size(), false);
    const qsizetype n = percents.size();
    if (n < 3)
        return flags;
    const double total = std::accumulate(percents.cbegin(), percents.cend(), 0.0);
    const double threshold = flagThreshold(total / double(n), itemCount);
    for (qsizetype r = 0; r < n; ++r) {
        // Each rater is compared with the mean of the others. For example, with 70, 80 and 90 the
        // rater at 90 is compared with 75, a difference of 15.
        const double othersMean = (total - percents[r]) / double(n - 1);
        flags[r] = std::abs(percents[r] - othersMean) > threshold;
    }
    return flags;
}

} // namespace panel
