#pragma once

#include <QStringList>
#include <functional>

namespace support {

// Runs what in a forked child and returns the lines it reported; {"child failed"} when it did
// not finish. Whatever what changes (limits, the environment, files in memory) stays in the child.
QStringList inChild(const std::function<QStringList()>& what);

} // namespace support
