#pragma once

#include "platform/messages.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Counts messages and questions instead of showing them; a question is answered No.
class CountingMessages : public platform::Messages
{
public:
    void show(const QString&, Icon) override { ++shown; }
    bool askYesNo(const QString&) override
    {
        ++shown;
        return false;
    }

    int shown = 0;
};

// A broken invariant is a finding: say which one and let the fuzzer keep the input.
[[noreturn]] inline void fail(const char* invariant)
{
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

inline void require(bool holds, const char* invariant)
{
    if (!holds)
        fail(invariant);
}

// The readers take a path, so every input is written to the same file of a folder that lives
// as long as the fuzzer.
inline QString scratchPath(const QString& name)
{
    static QTemporaryDir folder;
    require(folder.isValid(), "a scratch folder can be made");
    return folder.filePath(name);
}

inline void writeScratch(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file opens");
    const auto length = static_cast<qint64>(size);
    require(file.write(reinterpret_cast<const char*>(data), length) == length,
            "the scratch file takes the input");
}

} // namespace fuzz
