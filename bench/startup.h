#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace bench {

struct ProcessRun
{
    double milliseconds = 0;
    double peakMiB = 0;
};

// Starts program and times it until its top-level window titled title is mapped on the X
// display, with its peak resident memory at that moment; then ends it. Empty on failure.
std::optional<ProcessRun> timeUntilWindowShown(const QString& program, const QString& title);

// Runs program with arguments to its end: the time it took and its peak resident memory.
// Empty when it could not be started or failed.
std::optional<ProcessRun> timeToExit(const QString& program, const QStringList& arguments);

// The first argument of this program that makes it the launcher of timeToExit.
inline constexpr char kMeasureMode[] = "--measure";

// The launcher: runs argv (program and arguments) to its end and prints the time it took and
// its peak resident memory; non-zero when it could not be run or failed.
int measureRun(char** argv);

} // namespace bench
