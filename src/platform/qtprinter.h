#pragma once

#include "printer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <memory>
#include <optional>

class QPrintDialog;

namespace platform {

// Sets up the print dialog so that it offers no print-to-file, page range, page set, current page
// or selection: every printout is the whole rating.
void offerWholePrintoutsOnly(QPrintDialog& dialog);
// Takes back any page range or page set the dialog gave the printer.
void printEveryPage(QPrinter& printer);

// Prints lines of text with a painter on the printer chosen in the print dialog.
class QtPrinter : public Printer
{
public:
    QtPrinter();

    // The print dialog, offering whole printouts only.
    bool choosePrinter(QWidget* owner) override;
    bool begin(const QString& jobName, const QString& fontFamily, int pointSize) override;
    qsizetype fittingLength(const QString& line) const override;
    // Draws the line at the next baseline, on a new page when this one is full.
    bool printLine(const QString& line) override;
    bool end() override;
    QPagedPaintDevice* pages() override;

protected:
    // Made on first use: a printer reaches the print system, which start-up should not wait for.
    QPrinter& printer();

private:
    bool printServerTookTheJob();
    bool pageIsFull() const;
    bool startNewPage();

    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    std::optional<QFontMetricsF> m_metrics;
    qreal m_ascent = 0;
    qreal m_descent = 0;
    qreal m_lineSpacing = 0;
    qreal m_pageWidth = 0;
    qreal m_pageHeight = 0;
    qreal m_baseline = 0;
};

// Prints into a PDF file instead of asking for a printer, so tests can read the printout back.
// chosen is the answer the print dialog would have given.
class PdfPrinter : public QtPrinter
{
public:
    explicit PdfPrinter(const QString& outputFile, bool chosen = true);
    bool choosePrinter(QWidget* owner) override;

private:
    QString m_outputFile;
    bool m_chosen;
};

} // namespace platform
