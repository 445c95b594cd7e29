#pragma once

#include "platform/messages.h"

#include <QString>
#include <optional>

namespace app {

// The folder Browse > Sample works in, ending in "/". The program's own sample folder where this
// user can write into it (a run from the build tree); else the user's copy of it in
// userDataFolder, made on first use and used from then on. nullopt when the copy could not be
// made, after its message was shown.
std::optional<QString> usableSampleFolder(const QString& programFolder,
                                          const QString& userDataFolder,
                                          platform::Messages& messages);

// Copies the regular, non-hidden files of the folder from into the new folder to, as a whole:
// they go into a hidden folder beside to, which is renamed to to only when every file was
// copied, so a half-made copy is never found under the name to. False when any step failed.
bool copyFolderAsAWhole(const QString& from, const QString& to);

} // namespace app
