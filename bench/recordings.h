#pragma once

#include "wordlists/wordlists.h"

#include <QByteArray>
#include <QString>

namespace bench {

constexpr int kRate = 22050;

// A 16-bit mono PCM WAVE image of a 440 Hz tone, at least one frame long.
QByteArray toneImage(double seconds);

// Writes the 50 recordings of one child, named after the targets of lists 1..50, and its
// identification file into folder.
// Returns the sum of their sizes in bytes, or -1 when a file could not be written.
qint64 writeChildFolder(const QString& folder, const wordlists::WordLists& lists, double seconds);

} // namespace bench
