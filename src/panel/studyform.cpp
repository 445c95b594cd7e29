/*
 * Shows a finished study in a dialog: a chart of each child's mean and rater range, the study
 * counts and reliability in two columns, a table of children, a list of what was left out, and
 * Export and Close buttons. The chart and the table both read the form's own StudyResult in the
 * same order, so chart slot i and table row i are the same child. Double-clicking a row hands its
 * folder to openPanel, and Export reads the children's folders again from disk through
 * saveStudyCsv.
 */
#include "studyform.h"

#include "panel/exportsave.h"
#include "panel/panelform.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace panel {

namespace {

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

QStringList childCells(const StudyResult& result, const StudyChild& child)
{
    const Spread& s = child.spread;
    const bool rated = s.count > 0;
    // Folders are shown relative to the study root; the root itself would read ".", so it keeps
    // its full path.
    const QString folder = QDir(result.root).relativeFilePath(child.folder);
    return {folder == u"."_s ? child.folder : folder,
            child.child,
            QString::number(s.count),
            rated ? oneDecimal(s.mean) : u"-"_s,
            s.sd ? oneDecimal(*s.sd) : u"-"_s,
            rated ? u"%1 - %2"_s.arg(oneDecimal(s.lowest), oneDecimal(s.highest)) : u"-"_s,
            child.ac1 ? QString::number(*child.ac1, 'f', 2) : u"-"_s,
            child.flagged ? u"flagged"_s : QString()};
}

// Where the chart's plot sits in the widget, leaving room for the axis labels and the caption.
QRectF plotArea(const QRectF& area, const QFontMetricsF& metrics)
{
    const qreal line = metrics.height();
    // The left margin fits the widest axis label plus a line, the top two lines hold the caption
    // and the bottom one and a half lines the axis title; with a 16 pixel line and "100%" 30
    // pixels wide, the plot starts 46 pixels from the left and 32 from the top.
    return area.adjusted(metrics.horizontalAdvance(u"100%"_s) + line, line * 2, -line, -line * 1.5);
}

} // namespace

StudyChartView::StudyChartView(const QList<StudyChild>& children, QWidget* parent)
    : QWidget(parent), m_children(children)
{
    setObjectName(u"StudyChart"_s);
    setAccessibleName(u"Children's means with their raters' range"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize StudyChartView::sizeHint() const
{
    // Sizes follow the font: room for about 100 average characters by 14 lines, and at least 40 by
    // 10.
    return {fontMetrics().averageCharWidth() * 100, fontMetrics().height() * 14};
}

QSize StudyChartView::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 40, fontMetrics().height() * 10};
}

void StudyChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    const QFontMetricsF metrics(font());
    const qreal line = metrics.height();
    const QRectF plot = plotArea(QRectF(rect()), metrics);
    // 0 percent maps to the plot's bottom and 100 to its top; in a plot 200 high, 25 percent sits
    // 50 above the bottom.
    const auto yOf = [&](double percent) { return plot.bottom() - plot.height() * percent / 100; };

    painter.setPen(palette().text().color());
    painter.drawText(QRectF(plot.left(), 0, plot.width(), line * 1.5), Qt::AlignCenter,
                     u"Children's means (dot) with their raters' lowest to highest (bar)"_s);
    // Gridlines at 0, 25, 50, 75 and 100 percent, only the 0 line solid, each labelled
    // right-aligned in the left margin.
    for (int percent = 0; percent <= 100; percent += 25) {
        const qreal y = yOf(percent);
        painter.setPen(
            QPen(palette().mid().color(), 0, percent == 0 ? Qt::SolidLine : Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(palette().text().color());
        painter.drawText(QRectF(0, y - line / 2, plot.left() - line / 2, line),
                         Qt::AlignRight | Qt::AlignVCenter, u"%1%"_s.arg(percent));
    }
    painter.drawText(QRectF(plot.left(), plot.bottom() + line * 0.25, plot.width(), line),
                     Qt::AlignCenter, u"children, in the order of the table"_s);

    const qsizetype count = m_children.size();
    // With no children only the axes and captions are drawn.
    if (count == 0)
        return;
    // Each child gets an equal slot, and the marks shrink with it between a pixel floor and a
    // share of the line height; 10 children over 500 pixels give a step of 50, so a dot radius of
    // 10 is cut to 0.2 of the line.
    const qreal step = plot.width() / qreal(count);
    const qreal dot = std::clamp(step * 0.2, 1.5, line * 0.2);
    const qreal cap = std::clamp(step * 0.3, 1.0, line * 0.35);
    const QPen range(QColor(90, 130, 190), std::clamp(step * 0.12, 1.0, line * 0.12));
    const QColor mean(20, 40, 90);
    for (qsizetype i = 0; i < count; ++i) {
        const Spread& s = m_children[i].spread;
        // A child without ratings leaves its slot empty instead of closing the gap, so slots stay
        // in table order.
        if (s.count == 0)
            continue;
        const qreal x = plot.left() + step * (qreal(i) + 0.5);
        painter.setPen(range);
        painter.drawLine(QPointF(x, yOf(s.lowest)), QPointF(x, yOf(s.highest)));
        for (double end : {s.lowest, s.highest})
            painter.drawLine(QPointF(x - cap, yOf(end)), QPointF(x + cap, yOf(end)));
        painter.setPen(Qt::NoPen);
        // Flagged children get a red dot, the others dark blue.
        painter.setBrush(m_children[i].flagged ? QColor(190, 60, 40) : mean);
        painter.drawEllipse(QPointF(x, yOf(s.mean)), dot, dot);
    }
}

StudyForm::StudyForm(StudyResult result, const StudyServices& services, QWidget* parent)
    : QDialog(parent), m_result(std::move(result)), m_services(services)
{
    setObjectName(u"StudyForm"_s);
    setWindowTitle(u"PARL - Study"_s);
    auto* layout = new QVBoxLayout(this);
    auto* rootLabel = new QLabel(u"Study: %1"_s.arg(QDir::toNativeSeparators(m_result.root)));
    rootLabel->setObjectName(u"StudyRoot"_s);
    layout->addWidget(rootLabel);
    // The chart keeps a reference to m_result.children, so that list must stay unchanged while the
    // chart exists.
    layout->addWidget(new StudyChartView(m_result.children, this));
    layout->addWidget(figuresBox());
    layout->addWidget(childTable(), 1);
    // The left-out list appears only when some folder could not be read or some file was set
    // aside.
    if (!m_result.problems.isEmpty()) {
        auto* leftOut = new QListWidget;
        leftOut->setObjectName(u"StudyLeftOut"_s);
        leftOut->addItems(m_result.problems);
        leftOut->setMaximumHeight(fontMetrics().height() * 4);
        layout->addWidget(new QLabel(u"Left out:"_s));
        layout->addWidget(leftOut);
    }
    layout->addWidget(buttons());
    resize(fontMetrics().averageCharWidth() * 150, fontMetrics().height() * 60);
}

QWidget* StudyForm::figuresBox()
{
    auto* box = new QGroupBox(u"Study"_s);
    auto* layout = new QHBoxLayout(box);
    const auto column = [&](const QStringList& lines, const QString& name) {
        auto* label = new QLabel(lines.join(u'\n'));
        label->setObjectName(name);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(label);
    };
    column(studyCountsText(m_result.figures), u"StudyCounts"_s);
    column(studyReliabilityText(m_result.figures), u"StudyReliability"_s);
    // The reliability column takes the spare width.
    layout->setStretch(1, 1);
    return box;
}

QTableWidget* StudyForm::childTable()
{
    QList<QStringList> rows;
    for (const StudyChild& child : std::as_const(m_result.children))
        rows.append(childCells(m_result, child));
    QTableWidget* table = textTable({u"Folder"_s, u"Child"_s, u"Raters"_s, u"Mean %"_s, u"SD"_s,
                                     u"Range"_s, u"AC1"_s, u"Rater flag"_s},
                                    rows, u"StudyChildren"_s);
    for (int r = 0; r < table->rowCount(); ++r) {
        // Rows were built from m_result.children in order, so row r is children[r]; the tooltip
        // gives the full folder path, and columns 2 to 6, raters to AC1, are right-aligned.
        table->item(r, 0)->setToolTip(m_result.children[r].folder);
        for (int c = 2; c < 7; ++c)
            table->item(r, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    connect(table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { openChild(row); });
    return table;
}

QWidget* StudyForm::buttons()
{
    auto* box = new QDialogButtonBox;
    auto* exportButton = box->addButton(u"Export &CSV..."_s, QDialogButtonBox::ActionRole);
    exportButton->setObjectName(u"ExportCsvButton"_s);
    // With auto-default off, the export button does not become the dialog's default button when
    // focused.
    exportButton->setAutoDefault(false);
    connect(exportButton, &QPushButton::clicked, this, &StudyForm::exportCsv);
    auto* close = box->addButton(u"&Close"_s, QDialogButtonBox::RejectRole);
    close->setObjectName(u"CloseButton"_s);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return box;
}

void StudyForm::openChild(int row)
{
    // openChild is public, so any row may arrive; a row out of range or a missing openPanel does
    // nothing.
    if (row >= 0 && row < m_result.children.size() && m_services.openPanel)
        m_services.openPanel(m_result.children[row].folder);
}

void StudyForm::exportCsv()
{
    const platform::SaveFileChoice choice = m_services.saveFilePicker.pickSaveFile(
        this, u"Export CSV"_s, m_result.root + u"/study.csv"_s, csvFilters());
    // An empty path means the picker was cancelled.
    if (choice.path.isEmpty())
        return;
    const QString path = withSuffix(choice.path, u".csv"_s);
    // Folders go out in table order and are read again from disk, so the file shows the folders as
    // they are at export time.
    QStringList folders;
    for (const StudyChild& child : std::as_const(m_result.children))
        folders.append(child.folder);
    // The save runs on the GUI thread under a wait cursor; reportSave then tells the user the
    // outcome through the messages service.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const platform::SaveError error = saveStudyCsv(path, folders, csvFlavourOf(choice.filter));
    QApplication::restoreOverrideCursor();
    reportSave(m_services.messages, error, u"The study has been exported to file: "_s, path);
}

} // namespace panel
