// parl-study: one CSV of every rating file under a study's root, and the study's reliability.

#include "panel/csvexport.h"
#include "panel/study.h"
#include "platform/files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Exit codes: kSomeRefused is returned only after every output was written in full, so a partial
// read still yields complete CSV and summary files.
constexpr int kAllRead = 0;
constexpr int kSomeRefused = 1;
constexpr int kCannotRun = 2;

const char kUsage[] = "Usage: parl-study [--output FILE] [--excel] [--summary FILE] ROOT\n";
const char kHelp[] =
    "Writes one CSV row per rating file and recording for every folder under ROOT that holds\n"
    "rating files (*.prl), and a summary of each child and of the study's reliability.\n"
    "\n"
    "  --output FILE   write the CSV to FILE instead of standard output\n"
    "  --excel         begin the CSV with a UTF-8 byte order mark, for spreadsheet programs\n"
    "  --summary FILE  write the summary to FILE as CSV instead of to standard error\n"
    "  --help          show this help\n"
    "\n"
    "Exit status: 0 when every file was read, 1 when some were refused or a folder could not\n"
    "be read, 2 for a usage error, a ROOT that cannot be read or an output that cannot be\n"
    "written.\n";

// An empty output or summary path makes Sink fall back to standard output or standard error.
struct Options
{
    QString output;
    QString summary;
    bool excel = false;
    QString root;
};

void printError(const QString& text)
{
    std::fprintf(stderr, "parl-study: %s\n", text.toLocal8Bit().constData());
}

// Nothing on a usage error, which has been told.
std::optional<Options> parseArguments(const QStringList& arguments)
{
    Options options;
    // The loop starts at 1 to skip the program name; a lone "-" does not count as an option, so it
    // can be taken as ROOT, and a repeated --output or --summary keeps the last file given.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool takesFile = argument == u"--output"_s || argument == u"--summary"_s;
        // A file option as the last argument fails the bounds test and reaches the error branch
        // below, e.g. "parl-study ROOT --summary" reports "--summary needs a file name".
        if (takesFile && i + 1 < arguments.size())
            (argument == u"--output"_s ? options.output : options.summary) = arguments[++i];
        else if (argument == u"--excel"_s)
            options.excel = true;
        else if (takesFile || (argument.startsWith(u'-') && argument != u"-"_s)) {
            printError(takesFile ? u"%1 needs a file name"_s.arg(argument)
                                 : u"unknown option %1"_s.arg(argument));
            return std::nullopt;
        } else if (options.root.isEmpty())
            options.root = argument;
        else {
            printError(u"only one ROOT, please"_s);
            return std::nullopt;
        }
    }
    if (options.root.isEmpty()) {
        printError(u"no ROOT given"_s);
        return std::nullopt;
    }
    return options;
}

// Where a stream of bytes goes: a file through the safe save routine, or a standard stream.
class Sink
{
public:
    // Only a non-empty path gets a SafeSave; otherwise bytes go straight to the given standard
    // stream.
    Sink(const QString& path, FILE* standard) : m_path(path), m_standard(standard)
    {
        if (!path.isEmpty())
            m_save = std::make_unique<platform::SafeSave>(path);
    }

    // A standard stream needs no opening, so it always reports success here.
    bool open() { return !m_save || m_save->open() == platform::SaveError::None; }

    void write(QByteArrayView bytes)
    {
        // The failure flag is sticky: the write is evaluated before "|| m_failed", so later writes
        // are still attempted, but one failed write keeps finish() false.
        if (m_save)
            m_failed = m_save->write(bytes) != platform::SaveError::None || m_failed;
        else
            m_failed = std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), m_standard) !=
                           std::size_t(bytes.size()) ||
                       m_failed;
    }

    bool finish()
    {
        // The file is committed only if every write succeeded; otherwise commit is not called and
        // false is returned.
        if (m_save)
            return !m_failed && m_save->commit() == platform::SaveError::None;
        // The flush runs even after a failed write, so buffered output still reaches the stream
        // before false is returned.
        return std::fflush(m_standard) == 0 && !m_failed;
    }

    QString name() const { return m_path.isEmpty() ? u"standard output"_s : m_path; }

private:
    QString m_path;
    FILE* m_standard;
    std::unique_ptr<platform::SafeSave> m_save;
    bool m_failed = false;
};

// A line on a terminal that says how far the walk has come, redrawn at most ten times a second.
class Progress
{
public:
    // Progress is drawn only when standard error is a terminal; starting the timer here means
    // nothing is drawn in the first 100 ms.
    Progress() : m_shown(isatty(STDERR_FILENO) == 1) { m_timer.start(); }

    void show(qint64 folders, qint64 files)
    {
        if (!m_shown || m_timer.elapsed() < 100)
            return;
        m_timer.restart();
        // The carriage return goes back to the line start and the ANSI sequence ESC[K erases the
        // rest of the line, so a shorter count leaves no stale digits.
        std::fprintf(stderr, "\rfolders walked: %lld, files read: %lld\033[K",
                     static_cast<long long>(folders), static_cast<long long>(files));
        m_drawn = true;
    }

    // Before anything else is written to standard error, and at the end.
    void clear()
    {
        if (m_drawn)
            std::fputs("\r\033[K", stderr);
        m_drawn = false;
    }

private:
    bool m_shown;
    bool m_drawn = false;
    QElapsedTimer m_timer;
};

int runTool(const Options& options)
{
    Sink csv(options.output, stdout);
    Sink summary(options.summary, stderr);
    const bool summaryAsCsv = !options.summary.isEmpty();
    // Both sinks are opened before the walk, so an unwritable output stops the tool before any
    // folder is read.
    for (Sink* sink : {&csv, &summary}) {
        if (!sink->open()) {
            printError(u"cannot write %1"_s.arg(sink->name()));
            return kCannotRun;
        }
    }
    // Nothing is written before ROOT is known to be readable.
    bool started = false;
    const auto start = [&] {
        // std::exchange makes start() run its body once, whether it is first called by the first
        // child or after the run.
        if (std::exchange(started, true))
            return;
        // The byte order mark must come before the header line, so it is written only here.
        if (options.excel)
            csv.write("\xEF\xBB\xBF");
        csv.write(panel::csvHeaderLine());
        if (summaryAsCsv)
            summary.write(panel::childSummaryCsvHeader());
    };

    Progress progress;
    bool skipped = false;
    panel::StudyListener listener;
    // An unreadable folder is reported and counted as refused, but the walk goes on with the other
    // folders.
    listener.unreadable = [&](const QString& folder, const QString& reason) {
        progress.clear();
        printError(u"%1: cannot be read: %2"_s.arg(folder, reason));
        skipped = true;
    };
    listener.child = [&](const panel::FolderPanel& folderPanel, const panel::StudyChild& child) {
        progress.clear();
        start();
        // Each set-aside file is reported under its child's folder and marks the run as partial,
        // while the folder's readable files are still written below.
        for (const panel::SetAside& file : folderPanel.setAside) {
            printError(u"%1/%2: %3"_s.arg(child.folder, file.fileName, file.reason));
            skipped = true;
        }
        csv.write(panel::folderCsvRows(folderPanel));
        if (summaryAsCsv)
            summary.write(panel::childSummaryCsvRow(child));
        else
            summary.write((panel::childSummaryText(child) + u'\n').toLocal8Bit());
    };
    // Always returns true; the callback only redraws the progress line.
    listener.progress = [&](qint64 folders, qint64 files) {
        progress.show(folders, files);
        return true;
    };

    QString reason;
    const std::optional<panel::StudyRun> run = panel::runStudy(options.root, listener, &reason);
    // The progress line is erased before any error or summary text lands on standard error.
    progress.clear();
    if (!run) {
        printError(u"%1: cannot be read: %2"_s.arg(options.root, reason));
        return kCannotRun;
    }
    // Calling start() here also covers a study with no children, so the CSV still gets its header.
    start();
    if (summaryAsCsv)
        summary.write(panel::studyFiguresCsv(run->figures));
    else
        summary.write((panel::studyFiguresText(run->figures).join(u'\n') + u'\n').toLocal8Bit());
    // The CSV is finished first; if it fails, the summary is never finished and the tool returns
    // kCannotRun.
    for (Sink* sink : {&csv, &summary}) {
        if (!sink->finish()) {
            printError(u"cannot write %1"_s.arg(sink->name()));
            return kCannotRun;
        }
    }
    return skipped ? kSomeRefused : kAllRead;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // --help anywhere wins, even as the value of another option: "parl-study --output --help"
    // prints help and exits 0.
    if (arguments.contains(u"--help"_s)) {
        std::fputs(kUsage, stdout);
        std::fputs(kHelp, stdout);
        return kAllRead;
    }
    const std::optional<Options> options = parseArguments(arguments);
    if (!options) {
        std::fputs(kUsage, stderr);
        return kCannotRun;
    }
    return runTool(*options);
}
