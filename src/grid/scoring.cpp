/*
 * Turns a count of correct words into an intelligibility percentage.
 */
#include "scoring.h"

namespace grid {

int intelligibilityPercent(int correct)
{
    return 2 * correct;
}

} // namespace grid
