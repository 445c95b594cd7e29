#pragma once

#include <QStringList>

namespace platform {

// The order of a list box that keeps its items sorted: the user's collation, ignoring case and
// reading digits one by one. Names that collate equal keep a fixed order between them.
void sortLikeListBox(QStringList& names);

} // namespace platform
