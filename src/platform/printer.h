#pragma once

#include <QString>

class QPagedPaintDevice;
class QWidget;

namespace platform {

// A printer document of lines of text in one font.
class Printer
{
public:
    virtual ~Printer() = default;
    // Shows the print dialog; false when the user cancelled it or it failed.
    virtual bool choosePrinter(QWidget* owner) = 0;
    // Starts the document on the chosen printer, named jobName in the print system's queue;
    // false when the printer cannot take it.
    virtual bool begin(const QString& jobName, const QString& fontFamily, int pointSize) = 0;
    // How many leading characters of line fit across the printable width of a page.
    virtual qsizetype fittingLength(const QString& line) const = 0;
    virtual bool printLine(const QString& line) = 0;
    // Ends the document, which sends it to the printer; false when the print system reports
    // that it did not take the job.
    virtual bool end() = 0;
    // The chosen printer, for a document that paints whole pages itself instead of lines;
    // nothing where the printer takes lines only.
    virtual QPagedPaintDevice* pages() { return nullptr; }
};

} // namespace platform
