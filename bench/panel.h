#pragma once

#include "measures.h"

#include <optional>

namespace bench {

// Reading and summarising a folder of 20 rating files, beside reading the same files into memory;
// nothing when the files cannot be written or read.
std::optional<Row> panelRow();

} // namespace bench
