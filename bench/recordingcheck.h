#pragma once

#include "measures.h"
#include "wordlists/wordlists.h"

namespace bench {

// The Check recordings command on 50 recordings of 5 s, from the menu until its window shows
// the findings, beside merely reading and decoding the same files.
Row recordingCheckRow(const QString& wordListFile, const wordlists::WordLists& lists);

} // namespace bench
