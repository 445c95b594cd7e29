/*
 * Main window commands as free functions over session::Session, needing no widgets.
 * scanWorkingFolder sets the folder and its counts, then either loads idinfo.txt through the hooks
 * or resets identification with today's date; the two refusal functions return a message when
 * Identify or Rate must not go on, else nothing.
 */
#include "commands.h"

#include "platform/dates.h"
#include "platform/files.h"

namespace app {

QString asWorkingFolder(const QString& path)
{
    // The trailing slash matters: file patterns are appended to the folder, and rateRefusal
    // compares folders that end in one.
    return path.endsWith(u'/') ? path : path + u'/';
}

QString sampleFolder(const QString& programFolder)
{
    return programFolder + QStringLiteral("/sample/");
}

void scanWorkingFolder(const QString& folder, session::Session& session,
                       const platform::Clock& clock, const IdentificationHooks& identification)
{
    session.setWorkingFolder(folder);
    session.showRecordingCount(platform::CountFiles(folder + QStringLiteral("*.wav")));
    session.showRaterCount(platform::CountFiles(folder + QStringLiteral("*.prl")));
    // Loading the existing file returns early, so the reset below runs only for a folder without
    // idinfo.txt.
    if (platform::FileExists(session.workingFolder() + QStringLiteral("idinfo.txt"))) {
        identification.loadIdInfoFile();
        return;
    }
    identification.resetForNewChild(platform::formatDateMmDdYyyy(clock.today()));
}

std::optional<QString> identifyRefusal(const session::Session& session)
{
    // A folder of only whitespace counts as none.
    if (!session.workingFolder().trimmed().isEmpty())
        return std::nullopt;
    return QStringLiteral("A directory must be chosen before entering\r\n"
                          "identifying information.  Use 'Browse' menu.");
}

std::optional<QString> rateRefusal(const session::Session& session)
{
    const QString idStatusPath = session.identificationFile();
    if (idStatusPath.trimmed().isEmpty() ||
        session.identification().childsName.trimmed().isEmpty()) {
        return QStringLiteral("The child whose speech is to be rated has not\r\n"
                              "been identified.  Use 'Identify' menu.");
    }
    // "/a/b/idinfo.txt" gives "/a/b/", which must equal the working folder exactly, trailing slash
    // included; a path without "/" gives "".
    const QString idFolder = idStatusPath.left(idStatusPath.lastIndexOf(u'/') + 1);
    if (idFolder != session.workingFolder()) {
        return QStringLiteral("ID directory does not match .wav directory.\r\n"
                              "Check Identify menu.");
    }
    return std::nullopt;
}

} // namespace app
