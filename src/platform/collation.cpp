/*
 * Sorts names with a caseless collator, numeric mode off; names it finds equal, such as "a" and
 * "A", fall back to QString's own order.
 */
#include "collation.h"

#include <QCollator>
#include <algorithm>

namespace platform {

void sortLikeListBox(QStringList& names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    std::sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
}

} // namespace platform
