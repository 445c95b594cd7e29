/*
 * Measures saving a 50-row rating file through the program's save path against writing the same
 * bytes with open, write and fsync. The save replaces an earlier file, which is kept. ratingLines
 * builds the lines once, and ratingSaveRow joins them as UTF-8 with CRLF for the baseline. It
 * saves a first file so that every timed save replaces one, then times the two ways in turn over
 * 25 runs. Any failure exits with status 1.
 */
#include "saving.h"

#include "platform/files.h"
#include "results/ratingfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace bench {

namespace {

constexpr int kSaveRuns = 25;

// Rows 1 to 50 are named like "7_7_word.wav", each with the word "word" and the rating "C", under
// a fixed header for rater Ann.
QStringList ratingLines(const QString& folder)
{
    QList<results::GridRow> rows;
    for (int row = 1; row <= 50; ++row)
        rows.append({QStringLiteral("%1_%1_word.wav").arg(row), QString::number(row),
                     QStringLiteral("word"), QStringLiteral("C")});
    const results::RatingHeader header{{QStringLiteral("Robin Example"),
                                        QStringLiteral("02/29/2020"), QStringLiteral("Dr. Dana"),
                                        QStringLiteral("03/01/2026")},
                                       QStringLiteral("Ann"),
                                       QStringLiteral("03/07/2026"),
                                       QStringLiteral("100")};
    return results::ratingFileLines(header, folder, rows);
}

bool writeAndSync(const QByteArray& path, const QByteArray& bytes)
{
    // 0666 is reduced by the process umask. O_TRUNC makes every run rewrite the file from empty.
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // A short write counts as failure.
    const bool written = write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // The fsync makes the baseline wait until the data reaches the disk.
    return written && fsync(fd) == 0 && close(fd) == 0;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "parl_bench: %s\n", what);
    std::exit(1);
}

} // namespace

Row ratingSaveRow()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString path = results::ratingFilePath(folder, QStringLiteral("Ann"));
    const QStringList lines = ratingLines(folder);
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    const QByteArray basePath = QFile::encodeName(folder + QStringLiteral("base.prl"));
    // Gives the timed saves an existing file to replace, starting with the first run.
    if (platform::saveTextLines(path, lines) != platform::SaveError::None)
        fail("cannot save the first rating file");

    Samples parl, base;
    for (int run = 0; run < kSaveRuns; ++run) {
        // Each save replaces a file and keeps it, as a rater saving again does; the kept files of
        // earlier runs go, so no run looks further for a free name than a rater's Save would.
        QDir(folder + QStringLiteral(".parl")).removeRecursively();
        platform::SaveError saved = platform::SaveError::None;
        parl.push_back(millisecondsOf([&] {
            // The replaced-file argument is derived from the folder, the rater and the current
            // time, so it is worked out again in each run.
            saved =
                platform::saveTextLines(path, lines,
                                        results::replacedRatingFile(folder, QStringLiteral("Ann"),
                                                                    QDateTime::currentDateTime()));
        }));
        bool written = false;
        base.push_back(millisecondsOf([&] { written = writeAndSync(basePath, bytes); }));
        // Checked after both timings, so that the check stays out of the measured spans.
        if (saved != platform::SaveError::None || !written)
            fail("a save failed");
    }
    return {QStringLiteral("Save of a rating file (earlier one kept)"),
            median(parl),
            QStringLiteral("writing the same bytes and fsync"),
            median(base),
            QStringLiteral("ms"),
            Row::Compare::Ratio,
            3.5};
}

} // namespace bench
