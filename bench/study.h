#pragma once

#include "measures.h"

#include <QString>
#include <vector>

namespace bench {

// parl-study over a study tree that the benchmark writes, beside cat of the same files, and its
// peak memory on a large study beside a small one.
std::vector<Row> studyRows(const QString& studyProgram);

} // namespace bench
