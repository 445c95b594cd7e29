#pragma once

namespace grid {

// Two points per correct word.
int intelligibilityPercent(int correct);

} // namespace grid
