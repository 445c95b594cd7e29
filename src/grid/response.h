#pragma once

#include <QString>

namespace grid {

// The target word carried by a recording's name: the text after its last "_" up to the first
// "." after that, lower-cased (all of that text when no "." follows).
QString targetWord(const QString& fileName);

// "C" when the response equals the target word of fileName, both lower-cased, else "I".
QString evaluate(const QString& response, const QString& fileName);

// A data row counts as rated when its Rating cell holds anything but blanks.
bool isRated(const QString& rating);

} // namespace grid
