/*
 * Paints the panel chart in three bands stacked down the given area: the raters' percentages on a
 * 0 to 100 axis, a legend, and a strip of recordings shaded by the share of raters correct. Every
 * length is a multiple of the line height h of the painter's font on its device, so the same code
 * draws on a widget and on a printed page. paintPanelChart fixes the axis ends and the top of each
 * band, then hands them to paintRaters, paintLegend and paintRecordings. These share only the
 * painter, whose state paintPanelChart saves before the bands and restores after them.
 */
#include "panelchart.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace panel {

namespace {

// The chart's height in text lines: the recording numbers have their baseline at 7.0 + 1.5 + 2.6 =
// 11.1 lines, leaving half a line below them for descenders.
constexpr qreal kLinesHigh = 11.6;

const QColor kInk(0x20, 0x20, 0x20);
const QColor kGrid(0xb0, 0xb0, 0xb0);
const QColor kRater(0x3a, 0x3a, 0x3a);
const QColor kFlagged(0xd9, 0x5f, 0x02);
const QColor kMean(0x08, 0x45, 0x94);
const QColor kInterval(0xc6, 0xdb, 0xef);
const QColor kNone(0xf7, 0xfb, 0xff);
const QColor kAll(0x08, 0x30, 0x6b);

// Blends each colour channel in a straight line from kNone at share 0 to kAll at share 1, rounding
// to the nearest integer; for red at share 0.5, 247 + (8 - 247) * 0.5 = 127.5 rounds to 128.
QColor shade(qreal share)
{
    const auto mix = [share](int from, int to) {
        return int(std::lround(from + (to - from) * share));
    };
    return QColor(mix(kNone.red(), kAll.red()), mix(kNone.green(), kAll.green()),
                  mix(kNone.blue(), kAll.blue()));
}

// Positions along the 0 to 100 axis.
class Axis
{
public:
    Axis(qreal left, qreal right) : m_left(left), m_right(right) {}
    qreal x(double percent) const
    {
        // The percentage is clamped, so a value outside 0 to 100 lands on the nearer end; with
        // left 10 and right 110, 25 percent gives 35.
        return m_left + (m_right - m_left) * std::clamp(percent, 0.0, 100.0) / 100.0;
    }
    qreal left() const { return m_left; }
    qreal right() const { return m_right; }

private:
    qreal m_left;
    qreal m_right;
};

void drawCentred(QPainter& p, qreal x, qreal baseline, const QString& text)
{
    // Measured with the painter's font on the painter's device, so the width matches what is drawn
    // at the printer's resolution as well as on screen.
    const qreal width = QFontMetricsF(p.font(), p.device()).horizontalAdvance(text);
    p.drawText(QPointF(x - width / 2, baseline), text);
}

void drawTitle(QPainter& p, QPointF at, const QString& text)
{
    QFont bold = p.font();
    bold.setBold(true);
    p.save();
    p.setFont(bold);
    p.setPen(kInk);
    p.drawText(at, text);
    p.restore();
}

QPen linePen(const QColor& color, qreal width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void drawDot(QPainter& p, QPointF centre, qreal radius, const QColor& fill)
{
    // A white outline a quarter of the radius wide keeps stacked or touching dots apart.
    p.setPen(linePen(Qt::white, radius / 4));
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
}

// x is advanced past the swatch, the text and a gap of one line, so successive calls lay the keys
// out left to right.
void drawLegendKey(QPainter& p, qreal& x, qreal y, qreal h, const QColor& fill, const QString& text,
                   bool band)
{
    if (band) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRect(QRectF(x, y - 0.7 * h, 0.9 * h, 0.7 * h));
    } else {
        drawDot(p, QPointF(x + 0.45 * h, y - 0.35 * h), 0.32 * h, fill);
    }
    p.setPen(kInk);
    p.drawText(QPointF(x + 1.2 * h, y), text);
    x += 1.2 * h + QFontMetricsF(p.font(), p.device()).horizontalAdvance(text) + h;
}

void paintRaters(QPainter& p, const Axis& axis, qreal top, qreal h, const FolderPanel& panel)
{
    const Spread& s = panel.figures.spread;
    // The axis lies 4.2 lines below the band's top, leaving room above it for the title, the mean
    // label and the stacked dots.
    const qreal axisY = top + 4.2 * h;
    drawTitle(p, QPointF(axis.left() - 1.5 * h, top + h),
              u"Raters' percentages (N = "_s + QString::number(s.count) + u')');

    // The interval is drawn first and only when both ends are known; the axis, the mean line and
    // the dots are then painted over it.
    if (s.ciLow && s.ciHigh) {
        p.setPen(Qt::NoPen);
        p.setBrush(kInterval);
        p.drawRect(
            QRectF(QPointF(axis.x(*s.ciLow), axisY - 2.4 * h), QPointF(axis.x(*s.ciHigh), axisY)));
    }
    // Axis and its ticks every 10.
    p.setPen(linePen(kInk, h / 14));
    p.drawLine(QPointF(axis.left(), axisY), QPointF(axis.right(), axisY));
    for (int percent = 0; percent <= 100; percent += 10) {
        const qreal x = axis.x(percent);
        p.setPen(linePen(kInk, h / 14));
        p.drawLine(QPointF(x, axisY), QPointF(x, axisY + 0.3 * h));
        drawCentred(p, x, axisY + 1.2 * h, QString::number(percent));
    }
    // With no raters counted, no mean line is drawn.
    if (s.count > 0) {
        const qreal x = axis.x(s.mean);
        p.setPen(linePen(kMean, h / 7));
        p.drawLine(QPointF(x, axisY - 2.6 * h), QPointF(x, axisY));
        p.setPen(kMean);
        drawCentred(p, x, axisY - 2.8 * h, u"mean "_s + QString::number(s.mean, 'f', 1));
    }
    // Raters on the same percentage stack upwards.
    QHash<int, int> stacked;
    for (const PanelRater& rater : panel.raters) {
        // The count of raters already drawn at this percentage sets the height: the first dot sits
        // 0.55 lines above the axis, the second 1.15 and the third 1.75.
        const int level = stacked[rater.rating.percent]++;
        const QPointF centre(axis.x(rater.rating.percent), axisY - (0.55 + 0.6 * level) * h);
        drawDot(p, centre, 0.32 * h, rater.flagged ? kFlagged : kRater);
    }
}

void paintLegend(QPainter& p, const Axis& axis, qreal baseline, qreal h)
{
    qreal x = axis.left();
    drawLegendKey(p, x, baseline, h, kRater, u"rater"_s, false);
    drawLegendKey(p, x, baseline, h, kFlagged, u"flagged rater"_s, false);
    drawLegendKey(p, x, baseline, h, kMean, u"mean"_s, true);
    drawLegendKey(p, x, baseline, h, kInterval, u"95% confidence interval"_s, true);
}

// The strip is divided into equal cells across the axis width, one per recording, in the order of
// panel.recordings.
void paintRecordings(QPainter& p, const Axis& axis, qreal top, qreal h, const FolderPanel& panel)
{
    drawTitle(p, QPointF(axis.left() - 1.5 * h, top + h),
              u"Recordings, shaded by the share of raters correct"_s);
    const qreal stripTop = top + 1.5 * h;
    // Flooring the count at 1 keeps the cell width finite when there are no recordings; the loop
    // then draws no cells, only the frame.
    const qreal count = std::max<qsizetype>(panel.recordings.size(), 1);
    const qreal cell = (axis.right() - axis.left()) / count;
    const int raters = panel.figures.spread.count;
    p.setPen(linePen(Qt::white, h / 20));
    for (qsizetype i = 0; i < panel.recordings.size(); ++i) {
        // The share is the recording's correct count over the spread's rater count, for example 7
        // of 10 giving 0.7; with no raters every cell is the lightest shade.
        const qreal share = raters > 0 ? qreal(panel.recordings[i].correct) / raters : 0;
        p.setBrush(shade(share));
        p.drawRect(QRectF(axis.left() + i * cell, stripTop, cell, 1.6 * h));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(linePen(kGrid, h / 20));
    p.drawRect(QRectF(axis.left(), stripTop, axis.right() - axis.left(), 1.6 * h));
    p.setPen(kInk);
    for (qsizetype i = 0; i < panel.recordings.size(); ++i) {
        // Labels the first cell and every tenth one: 1, 10, 20 and so on, since i = 9 gives 10.
        if (i == 0 || (i + 1) % 10 == 0)
            drawCentred(p, axis.left() + (i + 0.5) * cell, stripTop + 2.6 * h,
                        QString::number(i + 1));
    }
    // A key of the shades beside the title, at the strip's right end.
    const qreal keyWidth = 6 * h;
    const qreal keyLeft = axis.right() - keyWidth;
    const qreal keyTop = top + 0.3 * h;
    QLinearGradient gradient(QPointF(keyLeft, 0), QPointF(axis.right(), 0));
    gradient.setColorAt(0, kNone);
    gradient.setColorAt(1, kAll);
    p.setPen(linePen(kGrid, h / 20));
    p.setBrush(gradient);
    p.drawRect(QRectF(keyLeft, keyTop, keyWidth, 0.7 * h));
    p.setPen(kInk);
    const QFontMetricsF metrics(p.font(), p.device());
    // The label is placed right-aligned against the key's left edge; its measured width includes a
    // trailing space, which serves as the gap.
    p.drawText(QPointF(keyLeft - metrics.horizontalAdvance(u"none correct "_s), keyTop + 0.7 * h),
               u"none correct"_s);
    p.drawText(QPointF(axis.right() + 0.3 * h, keyTop + 0.7 * h), u"all"_s);
}

} // namespace

// The same colour marks flagged raters in the chart's dots and in the rows of the raters' table.
QColor flaggedColour()
{
    return kFlagged;
}

qreal panelChartHeight(const QFontMetricsF& metrics)
{
    return kLinesHigh * metrics.height();
}

void paintPanelChart(QPainter& painter, const QRectF& area, const FolderPanel& panel)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal h = QFontMetricsF(painter.font(), painter.device()).height();
    // The axis is inset 1.5 lines on the left and 2.5 on the right; the wider right margin holds
    // the "all" label that follows the shade key.
    const Axis axis(area.left() + 1.5 * h, area.right() - 2.5 * h);
    paintRaters(painter, axis, area.top(), h, panel);
    // The legend's baseline and the recordings band start 6.6 and 7.0 lines below the top, under
    // the axis labels at 4.2 + 1.2 lines.
    paintLegend(painter, axis, area.top() + 6.6 * h, h);
    paintRecordings(painter, axis, area.top() + 7.0 * h, h, panel);
    painter.restore();
}

} // namespace panel
