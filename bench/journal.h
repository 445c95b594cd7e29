#pragma once

#include "measures.h"
#include "wordlists/wordlists.h"

#include <vector>

namespace bench {

// What keeping a run's journal costs: Rate preparation with the recordings' hashes and the
// journal's creation, and a pick whose journal line is synced before the highlight moves.
std::vector<Row> journalRows(const QString& wordListFile, const wordlists::WordLists& lists);

} // namespace bench
