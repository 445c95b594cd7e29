#pragma once

#include "panel/folderpanel.h"

#include <QRectF>

class QColor;
class QFontMetricsF;
class QPainter;

namespace panel {

// The colour of a flagged rater, in the chart and wherever the rater is listed.
QColor flaggedColour();

// The height the chart needs with the painter's font: every length is a share of a text line,
// so it scales with the screen, the printer and the desktop's scale factor alike.
qreal panelChartHeight(const QFontMetricsF& metrics);

// Every rater's percentage as a point on a 0 to 100 axis with the mean and its confidence
// interval; under it a strip of the recordings shaded by the share of raters correct.
void paintPanelChart(QPainter& painter, const QRectF& area, const FolderPanel& panel);

} // namespace panel
