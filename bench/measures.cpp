/*
 * Times steps on the steady clock, reduces the samples to medians, reads peak resident memory from
 * /proc, and prints rows as a pipe-separated table. For each row, printTable derives the compared
 * figure, the target and whether it was met from the row's Compare kind and bound.
 */
#include "measures.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace bench {

// Works on its own copy, so the caller's order is kept. For an even count it takes the mean of the
// two middle values, e.g. {3,1,4,2} sorts to 1,2,3,4 and gives 2.5. An empty list gives 0.
double median(Samples samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

double millisecondsOf(const std::function<void()>& step)
{
    const auto start = std::chrono::steady_clock::now();
    // The measured time includes the std::function call around the step.
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double peakResidentMiB(const QString& pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

namespace {

QString comparison(const Row& row)
{
    if (row.compare == Row::Compare::Ratio)
        return QStringLiteral("%1x").arg(row.parl / row.base, 0, 'f', 2);
    // Difference, e.g. parl 12.3 and base 10 give "+2.3 ms". A negative difference carries its own
    // minus sign, so the plus is added only when parl >= base.
    return QStringLiteral("%1%2 %3")
        .arg(row.parl >= row.base ? QStringLiteral("+") : QString())
        .arg(row.parl - row.base, 0, 'f', 1)
        .arg(row.unit);
}

QString target(const Row& row)
{
    if (row.compare == Row::Compare::Ratio)
        return QStringLiteral("<= %1x").arg(row.bound, 0, 'f', 2);
    return QStringLiteral("<= +%1 %2").arg(row.bound, 0, 'f', 1).arg(row.unit);
}

bool met(const Row& row)
{
    const double compared =
        row.compare == Row::Compare::Ratio ? row.parl / row.base : row.parl - row.base;
    // A baseline of zero or below is never met, whichever comparison the row uses.
    return row.base > 0 && compared <= row.bound;
}

QString figure(double value, const QString& unit)
{
    // Two decimals below 10 and one otherwise, e.g. 3.14159 gives "3.14" and 123.456 gives
    // "123.5".
    return QStringLiteral("%1 %2").arg(value, 0, 'f', value < 10 ? 2 : 1).arg(unit);
}

} // namespace

void printTable(const std::vector<Row>& rows)
{
    const char* format = "| %-40s | %11s | %-44s | %11s | %10s | %10s | %-4s |\n";
    std::printf(format, "Measure", "PARL", "Baseline", "", "Compared", "Target", "Met");
    // Each dash run is its column's width plus two, for the spaces around each cell.
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", QByteArray(42, '-').constData(),
                QByteArray(13, '-').constData(), QByteArray(46, '-').constData(),
                QByteArray(13, '-').constData(), QByteArray(12, '-').constData(),
                QByteArray(12, '-').constData(), QByteArray(6, '-').constData());
    for (const Row& row : rows) {
        std::printf(
            format, row.measure.toUtf8().constData(),
            figure(row.parl, row.unit).toUtf8().constData(), row.baseline.toUtf8().constData(),
            figure(row.base, row.unit).toUtf8().constData(), comparison(row).toUtf8().constData(),
            target(row).toUtf8().constData(), met(row) ? "yes" : "NO");
    }
}

} // namespace bench
