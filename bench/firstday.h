#pragma once

#include "measures.h"

#include <QString>
#include <vector>

namespace bench {

// What a new clinic meets on the first day: the copy that the first Browse > Sample makes of
// the sample folder, and the printout of a rating whose folder path is wider than the page.
std::vector<Row> firstDayRows(const QString& sampleFolder);

} // namespace bench
