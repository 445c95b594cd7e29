#pragma once

#include "measures.h"

namespace bench {

// Saving a rating file over an earlier one, as Save does (the earlier one kept), beside writing
// the same bytes to a file and syncing it.
Row ratingSaveRow();

} // namespace bench
