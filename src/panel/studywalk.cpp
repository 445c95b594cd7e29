/*
 * Finds a study's child folders by a depth-first walk from the root, using an explicit stack of
 * folder paths. A folder counts as a child when it holds at least one visible file ending in .prl
 * that is, or links to, a regular file. Hidden entries are never listed or entered, and the
 * children are sorted once, after the walk.
 */
#include "studywalk.h"

#include "platform/collation.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace panel {

namespace {

bool isHidden(const char* name)
{
    // This also drops "." and "..", so the walk never comes back to a folder through them.
    return name[0] == '.';
}

bool hasRatingSuffix(const char* name)
{
    const std::size_t length = std::strlen(name);
    // Case-insensitive and longer than the suffix, so "a.PRL" counts and a bare ".prl" does not.
    return length > 4 && strcasecmp(name + length - 4, ".prl") == 0;
}

// A link counts as a rating file when it leads to a regular file, as in a folder's listing.
bool leadsToRegularFile(DIR* dir, const dirent* entry)
{
    struct stat status;
    return fstatat(dirfd(dir), entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

QString joined(const QString& folder, const char* name)
{
    // Avoids a doubled slash when the folder is "/".
    return folder.endsWith(u'/') ? folder + QFile::decodeName(name)
                                 : folder + u'/' + QFile::decodeName(name);
}

// Lists one folder: its subfolders go on the stack, and the answer is whether it is a child.
bool visit(DIR* dir, const QString& folder, QStringList& pending)
{
    bool child = false;
    while (const dirent* entry = readdir(dir)) {
        if (isHidden(entry->d_name))
            continue;
        const unsigned char type = platform::entryType(dir, entry);
        if (type == DT_DIR)
            pending.append(joined(folder, entry->d_name));
        else if (!child && hasRatingSuffix(entry->d_name))
            child = type == DT_REG || (type == DT_LNK && leadsToRegularFile(dir, entry));
    }
    return child;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

std::optional<StudyFolders> findChildFolders(const QString& root, const WalkListener& listener,
                                             QString* reason)
{
    const QString start = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    StudyFolders found;
    QStringList pending{start};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        const platform::Dir dir(opendir(QFile::encodeName(folder).constData()));
        if (!dir) {
            // errno is read at once, before any other call can change it.
            const QString why = errorText(errno);
            // Only a failing root ends the walk; any other unreadable folder is reported and
            // skipped.
            if (folder == start) {
                if (reason)
                    *reason = why;
                return std::nullopt;
            }
            if (listener.unreadable)
                listener.unreadable(folder, why);
            continue;
        }
        if (visit(dir.get(), folder, pending))
            found.children.append(folder);
        ++found.foldersWalked;
        // A cancelled walk returns the children found so far, unsorted.
        if (listener.walked && !listener.walked(found.foldersWalked)) {
            found.cancelled = true;
            return found;
        }
    }
    platform::sortLikeListBox(found.children);
    return found;
}

} // namespace panel
