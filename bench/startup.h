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

// Starts program and times it until its first top-level window is mapped on the X display,
// with its peak resident memory at that moment; then ends it. Empty on failure.
std::optional<ProcessRun> timeUntilWindowShown(const QString& program);

// Runs program with arguments to its end: the time it took and its peak resident memory.
// Empty when it could not be started or failed.
std::optional<ProcessRun> timeToExit(const QString& program, const QStringList& arguments);

} // namespace bench
