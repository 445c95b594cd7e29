#include "files.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Candidate names tried before a save gives up on finding a free one.
constexpr int kNameAttempts = 100;
constexpr char kTemporaryMark[] = ".parl-";
constexpr char kTemporaryEnd[] = ".tmp";
constexpr qsizetype kRandomLetters = 6;

using FileStatus = struct stat;

bool isAsciiLetterOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

QByteArray temporaryName(const QByteArray& folder, const QByteArray& name)
{
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray random(kRandomLetters, Qt::Uninitialized);
    for (char& c : random)
        c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return folder + '.' + name + kTemporaryMark + random + kTemporaryEnd;
}

// True for the names temporaryName makes, and only those.
bool isTemporaryName(QByteArrayView name)
{
    if (name.size() <= kTemporaryNameExtraBytes || !name.startsWith('.') ||
        !name.endsWith(kTemporaryEnd))
        return false;
    const QByteArrayView tail = name.last(kTemporaryNameExtraBytes - 1);
    const QByteArrayView random = tail.sliced(qsizetype(sizeof kTemporaryMark - 1), kRandomLetters);
    return tail.startsWith(kTemporaryMark) &&
           std::all_of(random.begin(), random.end(), isAsciiLetterOrDigit);
}

bool sameFile(const FileStatus& a, const FileStatus& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A temporary file whose save is still going on is locked by it; one that nobody locks was left
// by a save that was interrupted, and is removed. Nothing else is touched.
void removeLeftOverTemporaryFiles(const QByteArray& folder)
{
    DIR* dir = opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        const int fd = openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        FileStatus opened{};
        FileStatus named{};
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(opened, named))
            unlinkat(dirFd, entry->d_name, 0);
        // Nothing was written through it, so its close has nothing to report.
        close(fd);
    }
    closedir(dir);
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool syncData(int fd)
{
    int result;
    do
        result = fdatasync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int result;
    do
        result = fsync(fd);
    while (result != 0 && errno == EINTR);
    // A folder opened only to be synced has nothing left to report at its close.
    close(fd);
    return result == 0;
}

QByteArray folderOf(const QByteArray& path)
{
    return path.left(path.lastIndexOf('/') + 1);
}

// The n-th candidate name for a kept copy: stem.ext, stem (2).ext, stem (3).ext, ...
QByteArray replacedCopyName(const ReplacedCopy& copy, int n)
{
    const QString suffix = n == 0 ? QString() : QStringLiteral(" (%1)").arg(n + 1);
    QString folder = copy.folder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return QFile::encodeName(folder + copy.stem + suffix + copy.extension);
}

bool renameFlagsUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

bool hardLinksUnsupported(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

} // namespace

// Puts a written, synced and closed temporary file in place of the target. With a copy to keep,
// every file that was at the target ends up either there or under a name of the copy; two saves
// of the same target at the same time lose neither.
class SafeSave::Placement
{
public:
    // ours is a descriptor of the temporary file, which tells whether the target is still ours.
    Placement(const QByteArray& temporary, const QByteArray& target,
              const std::optional<ReplacedCopy>& keep, int ours)
        : m_temporary(temporary), m_target(target), m_keep(keep), m_ours(ours)
    {
    }

    SaveError place()
    {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            if (renameat2(AT_FDCWD, m_temporary.constData(), AT_FDCWD, m_target.constData(),
                          RENAME_NOREPLACE) == 0)
                return syncOrUndo(Undo::RemoveTarget);
            if (errno == EEXIST) {
                if (const std::optional<SaveError> swapped = swapWithOld())
                    return *swapped;
                continue;
            }
            if (renameFlagsUnsupported(errno))
                return m_keep ? moveOldAsideThenLink() : replaceKeepingUndo();
            return SaveError::Write;
        }
        return SaveError::Write;
    }

private:
    enum class Undo
    {
        RemoveTarget,
        SwapBack,
        RenameBack
    };

    // Nothing, when the old file went away in between and the save should start again.
    std::optional<SaveError> swapWithOld()
    {
        // With a copy to keep, the new content is linked under the copy's name and swapped with
        // the old file in one step, so the old content is under that name the moment the new one
        // is in place. Without one, the temporary file takes the old content and goes.
        if (m_keep) {
            if (!linkUnderFreeName(m_temporary))
                return hardLinksUnsupported(errno) ? moveOldAsideThenLink() : SaveError::Create;
        } else {
            m_previous = m_temporary;
        }
        if (renameat2(AT_FDCWD, m_previous.constData(), AT_FDCWD, m_target.constData(),
                      RENAME_EXCHANGE) == 0)
            return syncOrUndo(Undo::SwapBack);
        const int error = errno;
        if (m_keep)
            unlink(m_previous.constData());
        m_previous.clear();
        if (error == ENOENT)
            return std::nullopt;
        if (renameFlagsUnsupported(error))
            return m_keep ? moveOldAsideThenLink() : replaceKeepingUndo();
        return SaveError::Write;
    }

    // False with errno set when no free name could be linked.
    bool linkUnderFreeName(const QByteArray& from)
    {
        if (!QDir().mkpath(m_keep->folder)) {
            errno = EACCES;
            return false;
        }
        for (int n = 0; n < kReplacedCopyNames; ++n) {
            const QByteArray name = replacedCopyName(*m_keep, n);
            if (link(from.constData(), name.constData()) == 0) {
                m_previous = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    // For file systems that cannot swap two names: the old file is moved under a name of the
    // copy reserved beforehand, then the new one is linked in only where no file is; a file that
    // another save put there meanwhile is moved aside the same way.
    SaveError moveOldAsideThenLink()
    {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            if (const std::optional<SaveError> failed = reserveFreeName())
                return *failed;
            if (::rename(m_target.constData(), m_previous.constData()) != 0) {
                const int error = errno;
                unlink(m_previous.constData());
                m_previous.clear();
                if (error != ENOENT)
                    return SaveError::Create;
            }
            if (link(m_temporary.constData(), m_target.constData()) == 0)
                return syncOrUndo(Undo::RenameBack);
            if (errno == EEXIST)
                continue;
            // Without hard links the new file is renamed in; only a save at the same moment
            // could then be replaced unkept.
            if (hardLinksUnsupported(errno) &&
                ::rename(m_temporary.constData(), m_target.constData()) == 0)
                return syncOrUndo(Undo::RenameBack);
            putOldBack();
            return SaveError::Write;
        }
        return SaveError::Write;
    }

    std::optional<SaveError> reserveFreeName()
    {
        if (!QDir().mkpath(m_keep->folder))
            return SaveError::Create;
        for (int n = 0; n < kReplacedCopyNames; ++n) {
            const QByteArray name = replacedCopyName(*m_keep, n);
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                // The empty file only holds the name; the old file is renamed over it.
                close(fd);
                m_previous = name;
                return std::nullopt;
            }
            if (errno != EEXIST)
                return SaveError::Create;
        }
        return SaveError::Create;
    }

    // For file systems that cannot swap two names, without a copy to keep: a second link to the
    // old file lets a failed sync put it back.
    SaveError replaceKeepingUndo()
    {
        const QByteArray previous =
            temporaryName(folderOf(m_target), m_target.mid(folderOf(m_target).size()));
        if (link(m_target.constData(), previous.constData()) == 0)
            m_previous = previous;
        if (::rename(m_temporary.constData(), m_target.constData()) != 0) {
            removePreviousLink();
            return SaveError::Write;
        }
        const SaveError synced = syncOrUndo(Undo::RenameBack);
        removePreviousLink();
        return synced;
    }

    void removePreviousLink()
    {
        if (!m_previous.isEmpty())
            unlink(m_previous.constData());
        m_previous.clear();
    }

    // A failed sync puts the old file back, unless another save has replaced the new one since.
    SaveError syncOrUndo(Undo undo)
    {
        const bool synced = syncFolder(folderOf(m_target)) &&
                            (!m_keep || m_previous.isEmpty() || syncFolder(folderOf(m_previous)));
        if (synced)
            return SaveError::None;
        if (!targetIsOurs())
            return SaveError::Write;
        switch (undo) {
        case Undo::RemoveTarget:
            unlink(m_target.constData());
            break;
        case Undo::SwapBack:
            renameat2(AT_FDCWD, m_previous.constData(), AT_FDCWD, m_target.constData(),
                      RENAME_EXCHANGE);
            if (m_keep)
                unlink(m_previous.constData());
            break;
        case Undo::RenameBack:
            if (m_previous.isEmpty())
                unlink(m_target.constData());
            putOldBack();
            break;
        }
        return SaveError::Write;
    }

    void putOldBack()
    {
        if (!m_previous.isEmpty())
            ::rename(m_previous.constData(), m_target.constData());
        m_previous.clear();
    }

    bool targetIsOurs() const
    {
        FileStatus target{};
        FileStatus ours{};
        return ::stat(m_target.constData(), &target) == 0 && fstat(m_ours, &ours) == 0 &&
               sameFile(target, ours);
    }

    const QByteArray& m_temporary;
    const QByteArray& m_target;
    const std::optional<ReplacedCopy>& m_keep;
    const int m_ours;
    // Where the old content is while the save is under way.
    QByteArray m_previous;
};

SafeSave::SafeSave(const QString& path, std::optional<ReplacedCopy> keepReplaced)
    : m_path(QFile::encodeName(path)), m_folder(folderOf(m_path)),
      m_keepReplaced(std::move(keepReplaced))
{
}

SafeSave::~SafeSave()
{
    removeTemporary();
}

SaveError SafeSave::open()
{
    const QByteArray name = m_path.mid(m_folder.size());
    if (name.isEmpty() || name.size() + kTemporaryNameExtraBytes > kMaxFileNameBytes)
        return SaveError::Create;
    removeLeftOverTemporaryFiles(m_folder.isEmpty() ? QByteArray(".") : m_folder);
    for (int attempt = 0; attempt < kNameAttempts && m_fd < 0; ++attempt) {
        if (!createLockedTemporary(name))
            return fail(SaveError::Create);
    }
    if (m_fd < 0)
        return fail(SaveError::Create);
    // A replaced file keeps its permissions; a new one gets those of any new file.
    FileStatus old{};
    FileStatus created{};
    if (::stat(m_path.constData(), &old) == 0 && fstat(m_fd, &created) == 0 &&
        (old.st_mode & 07777) != (created.st_mode & 07777) &&
        fchmod(m_fd, old.st_mode & 07777) != 0)
        return fail(SaveError::Create);
    return SaveError::None;
}

bool SafeSave::createLockedTemporary(const QByteArray& name)
{
    m_temporary = temporaryName(m_folder, name);
    m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        m_temporary.clear();
        return errno == EEXIST;
    }
    // The lock marks the file as in use. A save elsewhere may have taken it for a left-over one
    // between its creation and the lock, and removed it: then another name is tried.
    FileStatus opened{};
    FileStatus named{};
    m_lockFd = dup(m_fd);
    if (m_lockFd < 0 || fstat(m_fd, &opened) != 0)
        return false;
    // Where the file system has no locks, no save can lock a temporary file to remove it either,
    // so a lock that fails is no failure of the save.
    flock(m_lockFd, LOCK_EX);
    if (stat(m_temporary.constData(), &named) != 0 || !sameFile(opened, named)) {
        close(std::exchange(m_fd, -1));
        close(std::exchange(m_lockFd, -1));
        m_temporary.clear();
    }
    return true;
}

SaveError SafeSave::write(QByteArrayView bytes)
{
    if (m_failed || m_fd < 0 || !writeAll(m_fd, bytes.data(), bytes.size()))
        return fail(SaveError::Write);
    return SaveError::None;
}

SaveError SafeSave::commit()
{
    if (m_failed || m_fd < 0 || !syncData(m_fd))
        return fail(SaveError::Write);
    // Some file systems report a write that failed only at the close, and the descriptor is gone
    // either way, so it is never closed twice.
    if (::close(std::exchange(m_fd, -1)) != 0)
        return fail(SaveError::Write);
    const SaveError placed = Placement(m_temporary, m_path, m_keepReplaced, m_lockFd).place();
    removeTemporary();
    return placed;
}

SaveError SafeSave::fail(SaveError error)
{
    m_failed = true;
    removeTemporary();
    return error;
}

void SafeSave::removeTemporary()
{
    if (m_fd >= 0)
        close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty())
        unlink(std::exchange(m_temporary, QByteArray()).constData());
    if (m_lockFd >= 0)
        close(std::exchange(m_lockFd, -1));
}

SaveError saveBytes(const QString& path, QByteArrayView bytes,
                    std::optional<ReplacedCopy> keepReplaced)
{
    SafeSave file(path, std::move(keepReplaced));
    if (const SaveError opened = file.open(); opened != SaveError::None)
        return opened;
    if (const SaveError written = file.write(bytes); written != SaveError::None)
        return written;
    return file.commit();
}

SaveError saveTextLines(const QString& path, const QStringList& lines,
                        std::optional<ReplacedCopy> keepReplaced)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return saveBytes(path, bytes, std::move(keepReplaced));
}

} // namespace platform
