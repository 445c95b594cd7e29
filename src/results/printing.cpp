#include "printing.h"

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/printer.h"

#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace results {

namespace {

const QString kIndent = QString(8, u' ');

// The printed lines of one line of the file: the line at the indent and, where it is wider than
// the page, its rest on the next lines at the same indent, so nothing is cut at the paper's edge.
QStringList printedLines(const platform::Printer& printer, const QString& line)
{
    QStringList printed;
    QString rest = kIndent + line;
    while (true) {
        // At least one character of the line on every printed line, however narrow the page.
        qsizetype fit = std::max(printer.fittingLength(rest), kIndent.size() + 1);
        // A character outside the first plane is never split into its two halves.
        if (fit < rest.size() && rest.at(fit - 1).isHighSurrogate())
            fit += fit - 1 > kIndent.size() ? -1 : 1;
        if (fit >= rest.size()) {
            printed.append(rest);
            return printed;
        }
        printed.append(rest.left(fit));
        rest = kIndent + rest.mid(fit);
    }
}

bool printLines(platform::Printer& printer, const QString& jobName, const QStringList& lines)
{
    if (!printer.begin(jobName, u"Courier New"_s, 10) || !printer.printLine(u" "_s))
        return false;
    for (const QString& line : lines) {
        for (const QString& piece : printedLines(printer, line)) {
            if (!printer.printLine(piece))
                return false;
        }
    }
    return printer.end();
}

} // namespace

void printRatingFile(platform::Messages& messages, platform::Printer& printer, const QString& path,
                     QWidget* owner)
{
    if (!messages.askYesNo(u"Print rating?"_s) || !printer.choosePrinter(owner))
        return;
    const std::optional<QStringList> lines = platform::readTextLines(path);
    if (!lines) {
        messages.show(u"Can't print rating file: \r\n"_s + path, platform::Messages::Icon::None);
        return;
    }
    if (!printLines(printer, QFileInfo(path).fileName(), *lines))
        messages.show(u"Can't write to printer."_s, platform::Messages::Icon::None);
}

} // namespace results
