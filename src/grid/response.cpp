/*
 * Scores a response against the word a recording's name carries, and tells rated rows from blank
 * ones.
 */
#include "response.h"

#include <algorithm>

namespace grid {

QString targetWord(const QString& fileName)
{
    // Without any "_", lastIndexOf gives -1 and the whole name is kept: "dog.wav" gives "dog".
    const QString afterLastUnderscore = fileName.mid(fileName.lastIndexOf(u'_') + 1);
    return afterLastUnderscore.left(afterLastUnderscore.indexOf(u'.')).toLower();
}

QString evaluate(const QString& response, const QString& fileName)
{
    return response.toLower() == targetWord(fileName) ? QStringLiteral("C") : QStringLiteral("I");
}

bool isRated(const QString& rating)
{
    return std::any_of(rating.cbegin(), rating.cend(), [](QChar c) { return c != u' '; });
}

} // namespace grid
