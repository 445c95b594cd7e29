// Preloaded into a test process, this makes the file system fail under one folder, as failing
// network storage does: PARL_FAIL_UNDER names the folder and PARL_FAIL_STEPS the steps that fail
// there with EIO, separated by commas (create, write, fdatasync, close, rename, link, dirsync).
// The step noswap makes the file system one that cannot swap or refuse to replace names in a
// rename (as many network file systems), and the step slowwrite one whose writes are cut short
// or interrupted by a signal every other time, without failing. The step killedatrename kills the
// process where it would rename a file, as a crash or a power cut between a save's last steps.
// Unset, it changes nothing.
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <typename Function> Function real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool stepFails(const char* step)
{
    const char* steps = getenv("PARL_FAIL_STEPS");
    if (!steps || !getenv("PARL_FAIL_UNDER"))
        return false;
    const std::string list = std::string(",") + steps + ",";
    return list.find(std::string(",") + step + ",") != std::string::npos;
}

bool isUnderFolder(const std::string& path)
{
    const char* folder = getenv("PARL_FAIL_UNDER");
    if (!folder)
        return false;
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return path == root || path.compare(0, root.size() + 1, root + "/") == 0;
}

std::string pathOfDescriptor(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

std::string pathAt(int dirFd, const char* path)
{
    if (path[0] == '/' || dirFd == AT_FDCWD)
        return path;
    return pathOfDescriptor(dirFd) + "/" + path;
}

// True, with errno set, when step is to fail for path.
bool failsAt(const char* step, const std::string& path)
{
    if (!stepFails(step) || !isUnderFolder(path))
        return false;
    errno = EIO;
    return true;
}

bool failsForDescriptor(const char* step, int fd)
{
    return stepFails(step) && failsAt(step, pathOfDescriptor(fd));
}

bool isFolder(int fd)
{
    struct stat info
    {
    };
    return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

mode_t modeArgument(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int))
                                                                 : 0;
}

int renameUnlessFailing(int oldDir, const char* oldPath, int newDir, const char* newPath,
                        unsigned flags)
{
    if (failsAt("rename", pathAt(oldDir, oldPath)) || failsAt("rename", pathAt(newDir, newPath)))
        return -1;
    if (stepFails("killedatrename") && isUnderFolder(pathAt(newDir, newPath)))
        raise(SIGKILL);
    if (flags != 0 && stepFails("noswap") && isUnderFolder(pathAt(newDir, newPath))) {
        errno = EINVAL;
        return -1;
    }
    static const auto next =
        real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return next(oldDir, oldPath, newDir, newPath, flags);
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if ((flags & O_CREAT) && failsAt("create", pathAt(AT_FDCWD, path)))
        return -1;
    static const auto next = real<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if ((flags & O_CREAT) && failsAt("create", pathAt(AT_FDCWD, path)))
        return -1;
    static const auto next = real<int (*)(const char*, int, ...)>("open64");
    return next(path, flags, mode);
}

int openat(int dirFd, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if ((flags & O_CREAT) && failsAt("create", pathAt(dirFd, path)))
        return -1;
    static const auto next = real<int (*)(int, const char*, int, ...)>("openat");
    return next(dirFd, path, flags, mode);
}

ssize_t write(int fd, const void* data, size_t size)
{
    if (failsForDescriptor("write", fd))
        return -1;
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (stepFails("slowwrite") && isUnderFolder(pathOfDescriptor(fd))) {
        static bool interrupt = false;
        interrupt = !interrupt;
        if (interrupt) {
            errno = EINTR;
            return -1;
        }
        return next(fd, data, size < 3 ? size : 3);
    }
    return next(fd, data, size);
}

int fdatasync(int fd)
{
    if (failsForDescriptor("fdatasync", fd))
        return -1;
    static const auto next = real<int (*)(int)>("fdatasync");
    return next(fd);
}

int fsync(int fd)
{
    if (isFolder(fd) && failsForDescriptor("dirsync", fd))
        return -1;
    static const auto next = real<int (*)(int)>("fsync");
    return next(fd);
}

// As on Linux, the descriptor is closed even when the close reports a failure.
int close(int fd)
{
    const bool fails = !isFolder(fd) && failsForDescriptor("close", fd);
    static const auto next = real<int (*)(int)>("close");
    const int result = next(fd);
    if (fails) {
        errno = EIO;
        return -1;
    }
    return result;
}

int rename(const char* oldPath, const char* newPath)
{
    return renameUnlessFailing(AT_FDCWD, oldPath, AT_FDCWD, newPath, 0);
}

int renameat(int oldDir, const char* oldPath, int newDir, const char* newPath)
{
    return renameUnlessFailing(oldDir, oldPath, newDir, newPath, 0);
}

int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath, unsigned flags)
{
    return renameUnlessFailing(oldDir, oldPath, newDir, newPath, flags);
}

int link(const char* from, const char* to)
{
    if (failsAt("link", pathAt(AT_FDCWD, from)) || failsAt("link", pathAt(AT_FDCWD, to)))
        return -1;
    static const auto next = real<int (*)(const char*, const char*)>("link");
    return next(from, to);
}

} // extern "C"
