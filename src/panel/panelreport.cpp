/*
 * Lays the panel summary out on a paged paint device. Pages keeps a running vertical position
 * inside the printable area; each block asks take() for its height and starts a new page when it
 * does not fit, so the painting code runs in document order and never counts pages.
 * paintPanelReport sets a 9-point body font and then paints the title, the identification, the
 * same chart as on screen scaled to that font, the figures, and the tables of raters, files left
 * out and recordings. panelReportPdf passes paintPanelReport to platform::pdfDocument with the
 * title and the 15 mm margin.
 */
#include "panelreport.h"

#include "panelchart.h"
#include "paneltext.h"
#include "platform/pdfdocument.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace panel {

namespace {

constexpr qreal kBodyPoints = 9;
constexpr qreal kTitlePoints = 14;
// Printers that leave no margin of their own get this much.
constexpr qreal kMarginMm = 15;

// Paints lines down the page and starts a new page when the next one does not fit.
class Pages
{
public:
    // The area is in device pixels; painting starts at its top edge.
    Pages(QPainter& painter, QPagedPaintDevice& device, const QRectF& area)
        : m_painter(painter), m_device(device), m_area(area), m_y(area.top())
    {
    }

    qreal lineHeight() const { return metrics().height(); }
    qreal left() const { return m_area.left(); }
    qreal width() const { return m_area.width(); }

    // The top of a block of the given height, on a new page when it does not fit on this one.
    qreal take(qreal height)
    {
        // fits() is true at the top of a page even for a block taller than the page, so such a
        // block is painted once rather than starting empty page after empty page.
        if (!fits(height))
            newPage();
        const qreal top = m_y;
        m_y += height;
        return top;
    }

    // Skipping may move past the bottom of the area; the next take() then starts a new page.
    void skip(qreal lines) { m_y += lines * lineHeight(); }

    // One line of cells, each at its share of the width, cut short with "..." when too long.
    void row(const QStringList& cells, const QList<qreal>& shares, bool bold = false)
    {
        // Each cell is cut short with an ellipsis so that one average character width is left free
        // before the next column. A missing share counts as 0 and gives a cell no width.
        const qreal top = take(lineHeight());
        m_painter.save();
        QFont font = m_painter.font();
        font.setBold(bold);
        m_painter.setFont(font);
        const QFontMetricsF fm(font, &m_device);
        qreal x = left();
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const qreal cellWidth = shares.value(i) * width();
            const QString shown =
                fm.elidedText(cells[i], Qt::ElideRight, cellWidth - fm.averageCharWidth());
            m_painter.drawText(QPointF(x, top + fm.ascent()), shown);
            x += cellWidth;
        }
        m_painter.restore();
    }

    void rule()
    {
        // The rule takes a third of a line and is drawn across the middle of it.
        const qreal y = take(lineHeight() / 3) + lineHeight() / 6;
        m_painter.save();
        m_painter.setPen(QPen(QColor(0x90, 0x90, 0x90), lineHeight() / 20));
        m_painter.drawLine(QPointF(left(), y), QPointF(left() + width(), y));
        m_painter.restore();
    }

    void heading(const QString& text, qreal points)
    {
        m_painter.save();
        QFont font = m_painter.font();
        font.setBold(true);
        font.setPointSizeF(points);
        m_painter.setFont(font);
        const QFontMetricsF fm(font, &m_device);
        // A heading never stands alone at the foot of a page.
        if (!fits(fm.height() * 1.6 + 3 * lineHeight()))
            newPage();
        // The heading block is 1.6 heading lines high; the text's top lies 0.6 heading lines below
        // the block's top, so its line box ends at the block's foot.
        const qreal top = take(fm.height() * 1.6) + fm.height() * 0.3;
        m_painter.drawText(QPointF(left(), top + fm.height() * 0.3 + fm.ascent()), text);
        m_painter.restore();
    }

    // A table whose column titles come again at the top of every page it runs onto.
    void table(const QStringList& columns, const QList<QStringList>& rows,
               const QList<qreal>& shares)
    {
        const auto titles = [&] {
            row(columns, shares, true);
            rule();
        };
        // The column titles are painted once at the start and again after each page break inside
        // the table.
        titles();
        for (const QStringList& cells : rows) {
            if (!fits(lineHeight())) {
                newPage();
                titles();
            }
            row(cells, shares);
        }
    }

private:
    // The second test makes an empty page accept any height, however large.
    bool fits(qreal height) const { return m_y + height <= m_area.bottom() || m_y <= m_area.top(); }
    void newPage()
    {
        // The position returns to the top only when the device actually began a new page.
        if (m_device.newPage())
            m_y = m_area.top();
    }
    QFontMetricsF metrics() const { return QFontMetricsF(m_painter.font(), &m_device); }

    QPainter& m_painter;
    QPagedPaintDevice& m_device;
    QRectF m_area;
    qreal m_y;
};

QRectF printableArea(const QPagedPaintDevice& device)
{
    const QPageLayout layout = device.pageLayout();
    // The paint rectangle is moved to the origin, since the painter's coordinates start at its
    // corner.
    const QRectF paint = layout.paintRectPixels(device.logicalDpiX());
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    const qreal pixelsPerMm = device.logicalDpiX() / 25.4;
    // The inset makes up any shortfall of the device's own margins below 15 mm, using the smaller
    // of left and top: with 5 mm margins at 300 dpi it is 10 mm times 11.81 pixels, about 118
    // pixels on every side. Margins of 15 mm or more add nothing.
    const qreal inset =
        std::max<qreal>(0, kMarginMm - std::min(margins.left(), margins.top())) * pixelsPerMm;
    return QRectF(0, 0, paint.width(), paint.height()).adjusted(inset, inset, -inset, -inset);
}

void paintFigures(Pages& pages, const FolderPanel& panel)
{
    const QList<FigureLine> figures = figureLines(panel.figures);
    // The figures are split into two columns of rows; with 7 figures there are 4 rows, and the
    // last row's right pair comes from value(7), an empty FigureLine.
    const qsizetype half = (figures.size() + 1) / 2;
    for (qsizetype i = 0; i < half; ++i) {
        const FigureLine right = figures.value(i + half);
        pages.row({figures[i].label, figures[i].value, right.label, right.value},
                  {0.28, 0.22, 0.3, 0.2});
    }
}

void paintIdentification(Pages& pages, const FolderPanel& panel)
{
    const QList<FigureLine> lines = identificationLines(panel);
    // The first four identification lines are indexed directly, so at least four are needed.
    pages.row({lines[0].label, lines[0].value, lines[1].label, lines[1].value},
              {0.15, 0.4, 0.17, 0.28});
    pages.row({lines[2].label, lines[2].value, lines[3].label, lines[3].value},
              {0.15, 0.4, 0.17, 0.28});
    pages.row({identificationSource(panel) + u"; folder "_s + panel.folder}, {1.0});
}

} // namespace

bool paintPanelReport(QPagedPaintDevice& device, const FolderPanel& panel)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    QFont body = painter.font();
    body.setPointSizeF(kBodyPoints);
    painter.setFont(body);
    Pages pages(painter, device, printableArea(device));

    pages.heading(u"PARL - Panel summary"_s, kTitlePoints);
    paintIdentification(pages, panel);
    pages.skip(0.5);
    // The height is taken with the body font on the device, the font the painter holds while
    // painting the chart, so the reserved space and the chart's own line heights agree.
    const qreal chartHeight = panelChartHeight(QFontMetricsF(body, &device));
    paintPanelChart(
        painter, QRectF(pages.left(), pages.take(chartHeight), pages.width(), chartHeight), panel);
    pages.skip(0.5);
    paintFigures(pages, panel);

    QList<QStringList> raters;
    for (const PanelRater& rater : panel.raters)
        raters.append(raterCells(rater));
    pages.heading(u"Raters"_s, kBodyPoints + 2);
    pages.table(raterColumns(), raters, {0.4, 0.25, 0.15, 0.2});

    // The section is printed only when files were left out.
    if (!panel.setAside.isEmpty()) {
        QList<QStringList> files;
        for (const SetAside& file : panel.setAside)
            files.append(setAsideCells(file));
        pages.heading(u"Left out of every figure"_s, kBodyPoints + 2);
        pages.table(setAsideColumns(), files, {0.3, 0.7});
    }

    QList<QStringList> recordings;
    for (qsizetype i = 0; i < panel.recordings.size(); ++i)
        recordings.append(
            recordingCells(int(i + 1), panel.recordings[i], panel.figures.spread.count));
    pages.heading(u"Recordings"_s, kBodyPoints + 2);
    pages.table(recordingColumns(), recordings, {0.08, 0.08, 0.2, 0.12, 0.52});
    // The report succeeds only if the painter can finish its work on the device.
    return painter.end();
}

QByteArray panelReportPdf(const FolderPanel& panel)
{
    return platform::pdfDocument(
        u"PARL - Panel summary"_s, kMarginMm,
        [&panel](QPagedPaintDevice& pages) { return paintPanelReport(pages, panel); });
}

} // namespace panel
