/*
 * Converts lengths between twips and pixels at the primary screen's logical vertical resolution,
 * which each call reads afresh, rounding to the nearest whole number.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace platform {

namespace {

constexpr double kTwipsPerInch = 1440.0;

double logicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

int twipsToPixels(int twips)
{
    // At 96 dpi, 1440 twips give 96 pixels and 15 twips give exactly 1.
    return int(std::lround(twips * logicalDpi() / kTwipsPerInch));
}

int pixelsToTwips(int pixels)
{
    return int(std::lround(pixels * kTwipsPerInch / logicalDpi()));
}

QRect twipsToPixels(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

} // namespace platform
