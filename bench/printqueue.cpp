// Prints a rating file through the real print system to the named queue, as a Yes to "Print
// rating?" does, without the print dialog, and prints the program's messages. With --pause it
// waits for a line on its input between choosing the queue and printing, so that the server can
// be stopped meanwhile. For trying a print server by hand (scripts/try-print-server); the tests
// print to PDF files instead.

#include "platform/messages.h"
#include "platform/qtprinter.h"
#include "results/printing.h"

#include <QApplication>
#include <cstdio>

namespace {

class QueuePrinter : public platform::QtPrinter
{
public:
    explicit QueuePrinter(const QString& queue) : m_queue(queue) {}

    bool choosePrinter(QWidget*) override
    {
        printer().setPrinterName(m_queue);
        platform::printEveryPage(printer());
        return printer().isValid() && printer().outputFormat() == QPrinter::NativeFormat;
    }

private:
    QString m_queue;
};

class PrintedMessages : public platform::Messages
{
public:
    void show(const QString& text, Icon) override
    {
        std::printf("message: %s\n",
                    qPrintable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    }
    bool askYesNo(const QString&) override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const bool pause = arguments.size() == 4 && arguments.at(3) == u"--pause";
    if (arguments.size() != 3 && !pause) {
        std::fprintf(stderr, "usage: parl_print_queue QUEUE RATING_FILE [--pause]\n");
        return 2;
    }
    QueuePrinter printer(arguments.at(1));
    PrintedMessages messages;
    if (!printer.choosePrinter(nullptr)) {
        std::fprintf(stderr, "parl_print_queue: no print queue %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    if (pause) {
        std::printf("queue chosen\n");
        std::fflush(stdout);
        std::getchar();
    }
    results::printRatingFile(messages, printer, arguments.at(2), nullptr);
    std::printf("printed\n");
    return 0;
}
