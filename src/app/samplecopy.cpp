#include "samplecopy.h"

#include "commands.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace app {

namespace {

bool copyFile(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    return platform::saveBytes(to, bytes) == platform::SaveError::None;
}

bool isFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

// Whether a rating could be saved in folder: the save routine's first step, then abandoned. The
// permission bits alone do not tell: a read-only mount, for one, has them all.
bool canSaveIn(const QString& folder)
{
    platform::SafeSave probe(folder + u".parl-probe"_s);
    return probe.open() == platform::SaveError::None;
}

} // namespace

bool copyFolderAsAWhole(const QString& from, const QString& to)
{
    const QDir source(from);
    // A folder that cannot be listed would give an empty copy.
    if (!source.exists() || !source.isReadable())
        return false;
    const QString parent = QFileInfo(to).absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    // Removed with whatever it holds unless it became the copy.
    QTemporaryDir partial(parent + u"/.copying-"_s + QFileInfo(to).fileName() + u"-XXXXXX"_s);
    if (!partial.isValid())
        return false;
    for (const QFileInfo& file : source.entryInfoList(QDir::Files, QDir::Name)) {
        if (!copyFile(file.filePath(), partial.filePath(file.fileName())))
            return false;
    }
    // A temporary folder is private to its owner; the copy is an ordinary folder of the user's,
    // made like the data folder it lives in.
    return QFile::setPermissions(partial.path(), QFileInfo(parent).permissions()) &&
           QDir().rename(partial.path(), to);
}

std::optional<QString> usableSampleFolder(const QString& programFolder,
                                          const QString& userDataFolder,
                                          platform::Messages& messages)
{
    const QString installed = sampleFolder(programFolder);
    if (!isFolder(installed) || canSaveIn(installed))
        return installed;
    const QString copy = sampleFolder(userDataFolder);
    if (isFolder(copy))
        return copy;
    // A copy that another run of the program finished meanwhile is whole too.
    if (!userDataFolder.isEmpty() &&
        (copyFolderAsAWhole(installed, copy.chopped(1)) || isFolder(copy)))
        return copy;
    messages.show(u"Can't copy sample folder to \r\n"_s + copy, platform::Messages::Icon::None);
    return std::nullopt;
}

} // namespace app
