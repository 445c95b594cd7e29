#pragma once

#include <QStringList>
#include <functional>
#include <sys/resource.h>

namespace fulldisk {

// Runs what in a forked child whose files cannot grow past limit bytes, as on a full disk, and
// returns the lines it reported; {"child failed"} when it did not finish. Nothing else of the
// test runs in the child.
QStringList inChildWithFileSizeLimit(rlim_t limit, const std::function<QStringList()>& what);

// Lifts the limit again, in the child that was given one.
void liftFileSizeLimit();

} // namespace fulldisk
