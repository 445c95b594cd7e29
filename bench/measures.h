#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace bench {

// Times of repeated runs of one measure, in milliseconds.
using Samples = std::vector<double>;

double median(Samples samples);
double millisecondsOf(const std::function<void()>& step);

// A process's peak resident memory so far, in MiB, from /proc; -1 when unreadable.
double peakResidentMiB(const QString& pid = QStringLiteral("self"));

// A measure of PARL beside its baseline, as one row of the table.
struct Row
{
    QString measure;
    double parl = 0;
    QString baseline;
    double base = 0;
    QString unit;
    // How the two compare ("ratio" or "difference") and the bound on that comparison.
    enum class Compare
    {
        Ratio,
        Difference
    } compare = Compare::Ratio;
    double bound = 0;
};

void printTable(const std::vector<Row>& rows);

} // namespace bench
