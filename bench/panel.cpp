/*
 * Writes twenty rating files into a temporary folder, then over 51 runs times
 * panel::summariseFolder against reading the same files into memory. It returns the medians with a
 * 3x ratio bound. Failures return nullopt instead of ending the process: a file that cannot be
 * saved, a summary without twenty raters, or a read of zero bytes.
 */
#include "panel.h"

#include "panel/folderpanel.h"
#include "platform/files.h"
#include "results/ratingfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <optional>

namespace bench {

namespace {

constexpr int kRaters = 20;
// Odd, so each median is one actual sample.
constexpr int kRuns = 51;

// Rater r hears recording i right unless (i + r) % 7 is 0, so raters differ a little.
QList<results::GridRow> ratedRows(int rater, int& correct)
{
    QList<results::GridRow> rows;
    correct = 0;
    // Words are zero-padded to two digits, e.g. i = 3 gives "03" and the file "17_03_word03.wav".
    // A right row answers "word03" with C, a wrong one answers "other" with I. For rater 1, rows
    // 6, 13, 20 and so on are wrong.
    for (int i = 1; i <= results::kRatingRowCount; ++i) {
        const QString word = QString::number(i).rightJustified(2, u'0');
        const bool right = (i + rater) % 7 != 0;
        // The bool adds 0 or 1, so correct ends as the count of right rows.
        correct += right;
        rows.append({QStringLiteral("17_%1_word%1.wav").arg(word), word,
                     right ? QStringLiteral("word") + word : QStringLiteral("other"),
                     right ? QStringLiteral("C") : QStringLiteral("I")});
    }
    return rows;
}

// The paths written; nothing when one could not be written.
std::optional<QStringList> writeRatingFiles(const QString& folder)
{
    QStringList paths;
    for (int rater = 1; rater <= kRaters; ++rater) {
        int correct = 0;
        const QList<results::GridRow> rows = ratedRows(rater, correct);
        const QString name = QStringLiteral("Rater %1").arg(rater);
        const QString path = results::ratingFilePath(folder, name);
        const QStringList lines =
            results::ratingFileLines({{QStringLiteral("Child"), QStringLiteral("01/02/2019"),
                                       QStringLiteral("Examiner"), QStringLiteral("03/04/2026")},
                                      name,
                                      QStringLiteral("03/07/2026"),
                                      QString::number(2 * correct)},
                                     folder, rows);
        // Stops at the first failed save; files already written stay in the temporary folder until
        // it is removed.
        if (platform::saveTextLines(path, lines) != platform::SaveError::None)
            return std::nullopt;
        paths.append(path);
    }
    return paths;
}

qint64 readWhole(const QStringList& paths)
{
    qint64 total = 0;
    for (const QString& path : paths) {
        QFile file(path);
        // Unreadable files are skipped, so only a zero total reveals that nothing could be read.
        if (file.open(QIODevice::ReadOnly))
            total += file.readAll().size();
    }
    return total;
}

} // namespace

std::optional<Row> panelRow()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const std::optional<QStringList> paths = writeRatingFiles(folder);
    if (!paths)
        return std::nullopt;
    Samples parl, base;
    for (int run = 0; run < kRuns; ++run) {
        qsizetype raters = 0;
        parl.push_back(
            millisecondsOf([&] { raters = panel::summariseFolder(folder).raters.size(); }));
        qint64 bytes = 0;
        base.push_back(millisecondsOf([&] { bytes = readWhole(*paths); }));
        if (raters != kRaters || bytes == 0)
            return std::nullopt;
    }
    return Row{QStringLiteral("Panel of a folder of 20 rating files"),
               median(parl),
               QStringLiteral("reading the 20 files into memory"),
               median(base),
               QStringLiteral("ms"),
               Row::Compare::Ratio,
               3.0};
}

} // namespace bench
