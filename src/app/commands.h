#pragma once

#include "platform/clock.h"
#include "session/session.h"

#include <QString>
#include <functional>
#include <optional>

// The main window's commands as logic: what they check, what they write into the status line.
namespace app {

// The folder a path names, with a trailing "/" added unless it already ends in one.
QString asWorkingFolder(const QString& path);

QString sampleFolder(const QString& programFolder);

// How the folder scan reaches the identification window.
struct IdentificationHooks
{
    std::function<void()> loadIdInfoFile;
    std::function<void(const QString& today)> resetForNewChild;
};

// Makes folder the session's working folder with its counts, then identifies its child.
void scanWorkingFolder(const QString& folder, session::Session& session,
                       const platform::Clock& clock, const IdentificationHooks& identification);

// The message that refuses the Identify command, if any.
std::optional<QString> identifyRefusal(const session::Session& session);

// The message that refuses the Rate command, if any.
std::optional<QString> rateRefusal(const session::Session& session);

} // namespace app
