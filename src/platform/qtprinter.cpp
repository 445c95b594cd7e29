#include "qtprinter.h"

#include <QEvent>
#include <QPrintDialog>
#include <QPrintEngine>
#include <cups/cups.h>

namespace platform {

namespace {

// The options the print engine hands to CUPS with a job, as name and value pairs: Qt's own key.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The print dialog of this platform offers page ranges and odd or even page sets, done by the
// print server, even with page ranges switched off. It sets up their controls each time it
// shows, so they are hidden once it has.
class PageChoiceHider : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            for (const char* name : {"gbPrintRange", "pageSetLabel", "pageSetCombo"}) {
                if (auto* control = watched->findChild<QWidget*>(QString::fromLatin1(name)))
                    control->hide();
            }
        }
        return false;
    }
};

} // namespace

void offerWholePrintoutsOnly(QPrintDialog& dialog)
{
    for (const auto option :
         {QAbstractPrintDialog::PrintToFile, QAbstractPrintDialog::PrintPageRange,
          QAbstractPrintDialog::PrintSelection, QAbstractPrintDialog::PrintCurrentPage})
        dialog.setOption(option, false);
    dialog.installEventFilter(new PageChoiceHider(&dialog));
}

// Whatever the dialog set, the job prints every page once: an odd or even page set or a range
// would leave out part of a rating, or send a blank job.
void printEveryPage(QPrinter& printer)
{
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    QPrintEngine* engine = printer.printEngine();
    const QStringList options = engine->property(kCupsOptions).toStringList();
    QStringList kept;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options.at(i) != u"page-set" && options.at(i) != u"page-ranges")
            kept << options.at(i) << options.at(i + 1);
    }
    if (kept.size() != options.size())
        engine->setProperty(kCupsOptions, kept);
}

QtPrinter::QtPrinter() = default;

QPrinter& QtPrinter::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

bool QtPrinter::choosePrinter(QWidget* owner)
{
    QPrintDialog dialog(&printer(), owner);
    offerWholePrintoutsOnly(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printEveryPage(printer());
    return true;
}

bool QtPrinter::begin(const QString& jobName, const QString& fontFamily, int pointSize)
{
    printer().setDocName(jobName);
    if (!m_painter.begin(&printer()))
        return false;
    QFont font(fontFamily, pointSize);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    m_painter.setFont(font);
    m_metrics.emplace(m_painter.font(), &printer());
    m_ascent = m_metrics->ascent();
    m_descent = m_metrics->descent();
    m_lineSpacing = m_metrics->lineSpacing();
    const QRectF printable = printer().pageRect(QPrinter::DevicePixel);
    m_pageWidth = printable.width();
    m_pageHeight = printable.height();
    m_baseline = m_ascent;
    return true;
}

qsizetype QtPrinter::fittingLength(const QString& line) const
{
    if (!m_metrics)
        return line.size();
    // The longest start of the line whose advance fits: advances only grow with the length.
    qsizetype fits = 0;
    qsizetype tooLong = line.size() + 1;
    while (tooLong - fits > 1) {
        const qsizetype middle = fits + (tooLong - fits) / 2;
        if (m_metrics->horizontalAdvance(line.left(middle)) <= m_pageWidth)
            fits = middle;
        else
            tooLong = middle;
    }
    return fits;
}

bool QtPrinter::printLine(const QString& line)
{
    if (!m_painter.isActive())
        return false;
    if (pageIsFull() && !startNewPage())
        return false;
    m_painter.drawText(QPointF(0, m_baseline), line);
    m_baseline += m_lineSpacing;
    return true;
}

bool QtPrinter::end()
{
    if (!m_painter.end())
        return false;
    const QPrinter::PrinterState state = printer().printerState();
    return state != QPrinter::Error && state != QPrinter::Aborted && printServerTookTheJob();
}

// Qt hands the finished document to the print server as the document ends, on this thread, and
// does not look at the answer; libcups keeps it as this thread's last status. So a queue that
// refuses jobs, or a server that is gone, is seen here; a job that fails later on the server
// (a printer out of paper, a filter that fails) is not.
bool QtPrinter::printServerTookTheJob()
{
    return printer().outputFormat() != QPrinter::NativeFormat ||
           cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

QPagedPaintDevice* QtPrinter::pages()
{
    return &printer();
}

bool QtPrinter::pageIsFull() const
{
    // The first line of a page is always drawn, however small the page.
    return m_baseline > m_ascent && m_baseline + m_descent > m_pageHeight;
}

bool QtPrinter::startNewPage()
{
    if (printer().newPage()) {
        m_baseline = m_ascent;
        return true;
    }
    printer().abort();
    m_painter.end();
    return false;
}

PdfPrinter::PdfPrinter(const QString& outputFile, bool chosen)
    : m_outputFile(outputFile), m_chosen(chosen)
{
}

bool PdfPrinter::choosePrinter(QWidget*)
{
    if (!m_chosen)
        return false;
    printer().setOutputFormat(QPrinter::PdfFormat);
    printer().setOutputFileName(m_outputFile);
    // Without margins a text column maps straight to a position on the page.
    printer().setPageMargins(QMarginsF(0, 0, 0, 0));
    return true;
}

} // namespace platform
