#pragma once

#include "measures.h"

#include <optional>

namespace bench {

// Play to the first sample at a private PulseAudio server, beside the server's own player
// (paplay) for the same file, measured alternately in the same run. Empty when the server or
// its tools could not be started.
std::optional<Row> soundServerRow();

} // namespace bench
