/*
 * Turns the panel's figures, raters, recordings, set-aside files and identification into label and
 * cell strings, so the window and its printout draw on one set of functions. Every number passes
 * through fixed, which prints a dash for a missing or non-finite value; percentText and
 * coefficientText only choose its decimals. figureLines derives the printed mean and flag
 * threshold from the Spread only when there are enough raters. Each column function returns titles
 * in the same order as the cells of the cell function beside it.
 */
#include "paneltext.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace panel {

namespace {

QString fixed(std::optional<double> value, int decimals)
{
    if (!value || !std::isfinite(*value))
        return u"-"_s;
    // Rounding can leave a negative zero, which would show as "-0.00".
    const double shown = *value == 0 ? 0 : *value;
    return QString::number(shown, 'f', decimals);
}

std::optional<double> coefficientOf(const std::optional<Agreement>& agreement)
{
    // The coefficient is already optional and is empty when it would be 0/0, so both a missing
    // agreement and an undefined coefficient print a dash.
    return agreement ? agreement->coefficient : std::nullopt;
}

std::optional<double> observedOf(const std::optional<Agreement>& agreement)
{
    return agreement ? std::optional<double>(agreement->observed) : std::nullopt;
}

QString rangeText(std::optional<double> low, std::optional<double> high)
{
    // Both ends are needed: a range with one end missing prints a single dash rather than half a
    // range.
    if (!low || !high)
        return u"-"_s;
    return percentText(low) + u" to "_s + percentText(high);
}

} // namespace

QString percentText(std::optional<double> value)
{
    return fixed(value, 1);
}

QString coefficientText(std::optional<double> value)
{
    return fixed(value, 2);
}

QList<FigureLine> figureLines(const PanelFigures& figures)
{
    const Spread& s = figures.spread;
    // An empty Spread still holds a mean, lowest and highest of 0, so "any" turns them into a dash
    // instead of a misleading 0.0.
    const bool any = s.count > 0;
    const std::optional<double> mean = any ? std::optional<double>(s.mean) : std::nullopt;
    // The threshold is shown only from 3 raters on, the count below which flaggedRaters flags
    // nobody.
    const std::optional<double> threshold =
        s.count >= 3 ? std::optional<double>(flagThreshold(s.mean, results::kRatingRowCount))
                     : std::nullopt;
    // SD and the interval are optional and print a dash below 2 raters. The first agreement line
    // is the observed agreement from the AC1 result, which does not depend on any chance model.
    return {
        {u"Raters"_s, QString::number(s.count)},
        {u"Mean %"_s, percentText(mean)},
        {u"SD"_s, percentText(s.sd)},
        {u"Lowest to highest"_s, any ? rangeText(s.lowest, s.highest) : u"-"_s},
        {u"95% confidence interval"_s, rangeText(s.ciLow, s.ciHigh)},
        {u"Flagged beyond"_s, threshold ? u"\u00b1"_s + percentText(threshold) : u"-"_s},
        {u"Agreement, correct or not"_s, coefficientText(observedOf(figures.ac1))},
        {u"Gwet's AC1"_s, coefficientText(coefficientOf(figures.ac1))},
        {u"Fleiss' kappa"_s, coefficientText(coefficientOf(figures.kappa))},
        {u"Agreement on the word picked"_s, coefficientText(figures.wordAgreement)},
    };
}

QStringList raterColumns()
{
    return {u"Rater"_s, u"Date of scoring"_s, u"Percent"_s, u"Flag"_s};
}

QStringList raterCells(const PanelRater& rater)
{
    return {rater.rating.ratersName, rater.rating.dateOfScoring, percentText(rater.rating.percent),
            rater.flagged ? u"flagged"_s : QString()};
}

QStringList recordingColumns()
{
    return {u"Row"_s, u"Word"_s, u"Target"_s, u"Correct"_s, u"Heard instead"_s};
}

QStringList recordingCells(int row, const RecordingSummary& recording, int raterCount)
{
    QStringList heard;
    // Each confusion prints as word (count), and an empty word as "(empty)" so it is not blank,
    // e.g. "tap (2), (empty) (1)".
    for (const auto& [word, count] : recording.confusions)
        heard.append((word.isEmpty() ? u"(empty)"_s : word) + u" ("_s + QString::number(count) +
                     u')');
    // The correct count is shown against raterCount, e.g. "3 of 4".
    return {QString::number(row), recording.wordNumber().toString(), recording.target().toString(),
            QString::number(recording.correct) + u" of "_s + QString::number(raterCount),
            heard.join(u", "_s)};
}

QStringList setAsideColumns()
{
    return {u"File"_s, u"Left out because"_s};
}

QStringList setAsideCells(const SetAside& file)
{
    return {file.fileName, file.reason};
}

QList<FigureLine> identificationLines(const FolderPanel& panel)
{
    return {{u"Child"_s, panel.child.childsName},
            {u"Date of birth"_s, panel.child.dateOfBirth},
            {u"Examiner"_s, panel.child.examinersName},
            {u"Date of test"_s, panel.child.dateOfTest}};
}

QString identificationSource(const FolderPanel& panel)
{
    if (panel.childFromIdInfo)
        return u"Identification from idinfo.txt"_s;
    // idinfo.txt takes precedence; otherwise the fields are attributed to the rating files only
    // when there is at least one rater.
    return panel.raters.isEmpty() ? u"Not identified"_s : u"Identification from the rating files"_s;
}

} // namespace panel
