#pragma once

#include <QString>

namespace platform {

// A message about a file: the text, then the path on a line of its own.
inline QString withPath(const QString& text, const QString& path)
{
    return text + QStringLiteral("\r\n") + path;
}

} // namespace platform
