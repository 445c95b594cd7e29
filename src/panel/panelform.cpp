/*
 * Builds the Panel dialog: identification labels, the chart, the figures, tabbed tables of raters,
 * recordings and files left out, and buttons for printing, saving a PDF and exporting CSV. The
 * form keeps its own copy of the FolderPanel, and the PanelChartView holds a reference to that
 * member, so the chart's data lives exactly as long as the form. Every dialog, printer and message
 * goes through the PanelServices references given to the constructor. The labels and table cells
 * are built by the same text helpers as the printed report, so the window and the paper show the
 * same wording.
 */
#include "panelform.h"

#include "csvexport.h"
#include "exportsave.h"
#include "panelchart.h"
#include "panelreport.h"
#include "paneltext.h"
#include "platform/files.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace panel {

namespace {

QLabel* plainLabel(const QString& text, QWidget* parent, const QString& objectName = QString())
{
    auto* label = new QLabel(text, parent);
    // Plain text, so that folder names and other data are shown literally rather than parsed as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(objectName);
    return label;
}

QLabel* boldLabel(const QString& text, QWidget* parent, const QString& objectName)
{
    QLabel* label = plainLabel(text, parent, objectName);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Where a new file is suggested: the home folder, named after the child's folder.
QString suggestedPath(const QString& folder, const QString& suffix)
{
    // cleanPath removes a trailing slash so that fileName yields the last folder name;
    // "/data/child7/" gives "<home>/child7 panel.pdf". An empty name falls back to "panel".
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    return QDir::homePath() + u'/' + (name.isEmpty() ? u"panel"_s : name + u" panel"_s) + suffix;
}

} // namespace

PanelChartView::PanelChartView(const FolderPanel& panel, QWidget* parent)
    : QWidget(parent), m_panel(panel)
{
    setObjectName(u"PanelChart"_s);
    // The height is fixed because it follows from the font alone; only the width takes up spare
    // space.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(u"Chart of the raters' percentages and the recordings"_s);
}

QSize PanelChartView::sizeHint() const
{
    // The preferred width is 90 average characters, the minimum 60; the height is the chart's line
    // count times the font height, rounded up to whole pixels.
    return {fontMetrics().averageCharWidth() * 90, minimumSizeHint().height()};
}

QSize PanelChartView::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 60,
            int(std::ceil(panelChartHeight(QFontMetricsF(font()))))};
}

void PanelChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The chart paints no background of its own, so the widget is filled white first, as paper
    // would be.
    painter.fillRect(rect(), Qt::white);
    paintPanelChart(painter, QRectF(rect()), m_panel);
}

QTableWidget* textTable(const QStringList& columns, const QList<QStringList>& rows,
                        const QString& objectName)
{
    // Created without a parent; it is reparented when added to a tab widget. A row shorter than
    // the column list gets empty cells from value(c).
    auto* table = new QTableWidget(int(rows.size()), int(columns.size()));
    table->setObjectName(objectName);
    table->setHorizontalHeaderLabels(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->setWordWrap(false);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(rows[r].value(c)));
    }
    // Rows are one and a half text lines high.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() * 3 / 2);
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

PanelForm::PanelForm(FolderPanel panel, const PanelServices& services, QWidget* parent)
    : QDialog(parent), m_panel(std::move(panel)), m_services(services)
{
    setObjectName(u"PanelForm"_s);
    setWindowTitle(u"PARL - Panel"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(identificationBox());
    layout->addWidget(new PanelChartView(m_panel, this));
    layout->addWidget(figuresBox());
    // The stretch factor of 1 gives the tables all the height the other widgets do not need.
    layout->addWidget(tables(), 1);
    layout->addWidget(buttons());
    // Large enough for the chart and a dozen table rows, never beyond the screen.
    const QFontMetrics metrics = fontMetrics();
    const QRect screen = this->screen()->availableGeometry();
    // For example, with an average character width of 7 pixels the form asks for 840 pixels, but
    // never more than nine tenths of the available screen width or height.
    resize(std::min(metrics.averageCharWidth() * 120, screen.width() * 9 / 10),
           std::min(metrics.height() * 48, screen.height() * 9 / 10));
}

QWidget* PanelForm::identificationBox()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    const QList<FigureLine> lines = identificationLines(m_panel);
    for (int i = 0; i < lines.size(); ++i) {
        // Entries are laid out two per grid row: entry i goes to row i / 2, with its label in
        // column 0 or 2 and its value beside it; entry 3 lands in row 1, columns 2 and 3. The
        // source and folder line is then placed on row 2, spanning all four columns.
        grid->addWidget(plainLabel(lines[i].label + u':', box), i / 2, (i % 2) * 2);
        grid->addWidget(boldLabel(lines[i].value, box, u"Identification"_s + QString::number(i)),
                        i / 2, (i % 2) * 2 + 1);
    }
    grid->addWidget(plainLabel(identificationSource(m_panel) + u"; folder "_s + m_panel.folder, box,
                               u"IdentificationSource"_s),
                    2, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return box;
}

QWidget* PanelForm::figuresBox()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    const QList<FigureLine> figures = figureLines(m_panel.figures);
    // The figures fill the left column first, then the right; with 7 figures, 4 go in each column,
    // and figure 5 goes to row 1, columns 2 and 3.
    const int perColumn = int(figures.size() + 1) / 2;
    for (int i = 0; i < figures.size(); ++i) {
        const int column = (i / perColumn) * 2;
        grid->addWidget(plainLabel(figures[i].label, box), i % perColumn, column);
        grid->addWidget(boldLabel(figures[i].value, box, u"Figure"_s + QString::number(i)),
                        i % perColumn, column + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return box;
}

QWidget* PanelForm::tables()
{
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(u"PanelTabs"_s);
    QList<QStringList> raters;
    for (const PanelRater& rater : m_panel.raters)
        raters.append(raterCells(rater));
    QTableWidget* ratersTable = textTable(raterColumns(), raters, u"RatersTable"_s);
    // A flagged rater in the colour of the chart's flagged point.
    for (int r = 0; r < m_panel.raters.size(); ++r) {
        // This relies on the table's rows being in the order of m_panel.raters, as they were built
        // just above.
        if (!m_panel.raters[r].flagged)
            continue;
        for (int c = 0; c < ratersTable->columnCount(); ++c)
            ratersTable->item(r, c)->setForeground(flaggedColour());
    }
    tabs->addTab(ratersTable, u"Raters"_s);

    QList<QStringList> recordings;
    for (qsizetype i = 0; i < m_panel.recordings.size(); ++i)
        recordings.append(
            recordingCells(int(i + 1), m_panel.recordings[i], m_panel.figures.spread.count));
    tabs->addTab(textTable(recordingColumns(), recordings, u"RecordingsTable"_s), u"Recordings"_s);

    QList<QStringList> setAside;
    for (const SetAside& file : m_panel.setAside)
        setAside.append(setAsideCells(file));
    // The tab's caption carries the number of files left out, such as "Left out (3)".
    tabs->addTab(textTable(setAsideColumns(), setAside, u"SetAsideTable"_s),
                 u"Left out ("_s + QString::number(setAside.size()) + u')');
    return tabs;
}

QWidget* PanelForm::buttons()
{
    auto* box = new QDialogButtonBox(this);
    const auto add = [box](const QString& caption, const QString& name,
                           QDialogButtonBox::ButtonRole role) {
        QPushButton* button = box->addButton(caption, role);
        button->setObjectName(name);
        // Turning off auto-default keeps these buttons from acting as the dialog's default when
        // Enter is pressed.
        button->setAutoDefault(false);
        return button;
    };
    connect(add(u"&Print..."_s, u"PrintButton"_s, QDialogButtonBox::ActionRole),
            &QPushButton::clicked, this, &PanelForm::printSummary);
    connect(add(u"Save as P&DF..."_s, u"PdfButton"_s, QDialogButtonBox::ActionRole),
            &QPushButton::clicked, this, &PanelForm::saveAsPdf);
    connect(add(u"&Export CSV..."_s, u"CsvButton"_s, QDialogButtonBox::ActionRole),
            &QPushButton::clicked, this, &PanelForm::exportCsv);
    connect(add(u"&Close"_s, u"CloseButton"_s, QDialogButtonBox::RejectRole), &QPushButton::clicked,
            this, &QDialog::reject);
    return box;
}

void PanelForm::printSummary()
{
    // A cancelled printer choice returns quietly; a missing paint device or a failed report shows
    // one error message.
    if (!m_services.printer.choosePrinter(this))
        return;
    QPagedPaintDevice* pages = m_services.printer.pages();
    if (!pages || !paintPanelReport(*pages, m_panel))
        m_services.messages.show(u"Can't print the panel summary."_s,
                                 platform::Messages::Icon::Critical);
}

void PanelForm::saveAsPdf()
{
    const platform::SaveFileChoice choice =
        chooseFile(u"Save the panel summary as PDF"_s, u".pdf"_s, {u"PDF (*.pdf)"_s});
    if (choice.path.isEmpty())
        return;
    const QByteArray pdf = panelReportPdf(m_panel);
    // An empty PDF is reported as a write error without writing anything to the chosen path.
    reportSave(m_services.messages,
               pdf.isEmpty() ? platform::SaveError::Write : platform::saveBytes(choice.path, pdf),
               u"The panel summary has been saved to file: "_s, choice.path);
}

void PanelForm::exportCsv()
{
    const platform::SaveFileChoice choice = chooseFile(u"Export CSV"_s, u".csv"_s, csvFilters());
    if (choice.path.isEmpty())
        return;
    reportSave(m_services.messages,
               platform::saveBytes(choice.path, folderCsv(m_panel, csvFlavourOf(choice.filter))),
               u"The panel has been exported to file: "_s, choice.path);
}

platform::SaveFileChoice PanelForm::chooseFile(const QString& title, const QString& suffix,
                                               const QStringList& filters)
{
    platform::SaveFileChoice choice = m_services.saveFilePicker.pickSaveFile(
        this, title, suggestedPath(m_panel.folder, suffix), filters);
    // Only a chosen path is given the suffix; a cancelled dialog stays empty, which the callers
    // test for.
    if (!choice.path.isEmpty())
        choice.path = withSuffix(choice.path, suffix);
    return choice;
}

} // namespace panel
