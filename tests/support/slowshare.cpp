// Makes recordings under $PARL_SHARE_ROOT behave like files on a network share: opening a
// "*.wav" file for reading under <root>/slow/ takes 200 ms; under <root>/dead/ it never returns.
// Loaded with LD_PRELOAD; folders, writes and other files are left alone, so a test can still
// fill and list such a folder.
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

extern "C" {

namespace {

// Nonzero when path is root, then a slash, then kind; kind ends in a slash, so with root /r,
// /r/slow/a.wav matches slow/ but /r/slowly.wav does not.
int under(const char* path, const char* root, const char* kind)
{
    const size_t rootLength = strlen(root);
    const size_t kindLength = strlen(kind);
    return strncmp(path, root, rootLength) == 0 && path[rootLength] == '/' &&
           strncmp(path + rootLength + 1, kind, kindLength) == 0;
}

// Only reads of .wav files are held up: it needs a set, nonempty root, a path ending in .wav in
// any case, read-only access and no O_DIRECTORY; a null path counts as length 0 and passes.
void answerLikeTheShare(const char* path, int flags)
{
    const char* root = getenv("PARL_SHARE_ROOT");
    const size_t length = path ? strlen(path) : 0;
    if (!root || !*root || length < 4 || strcasecmp(path + length - 4, ".wav") != 0 ||
        (flags & O_ACCMODE) != O_RDONLY || (flags & O_DIRECTORY))
        return;
    // pause returns only after a caught signal, so the loop blocks the calling thread for good, as
    // an open on a dead share hangs.
    if (under(path, root, "dead/"))
        for (;;)
            pause();
    if (under(path, root, "slow/")) {
        // 0 seconds and 200,000,000 nanoseconds, that is 200 ms.
        const timespec delay = {0, 200 * 1000 * 1000};
        nanosleep(&delay, nullptr);
    }
}

// A mode argument is passed only with O_CREAT or O_TMPFILE; otherwise none was given, so 0 is
// handed on.
mode_t modeOf(int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
}

} // namespace

// Each replacement takes the variadic mode first, applies the share's delay, then calls the next
// definition of the same name, found with dlsym and RTLD_NEXT.
#define PASS_ON_OPEN(name)                                                                         \
    int name(const char* path, int flags, ...)                                                     \
    {                                                                                              \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        const mode_t mode = modeOf(flags, arguments);                                              \
        va_end(arguments);                                                                         \
        answerLikeTheShare(path, flags);                                                           \
        auto real = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, #name));     \
        return real(path, flags, mode);                                                            \
    }

#define PASS_ON_OPENAT(name)                                                                       \
    int name(int folder, const char* path, int flags, ...)                                         \
    {                                                                                              \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        const mode_t mode = modeOf(flags, arguments);                                              \
        va_end(arguments);                                                                         \
        answerLikeTheShare(path, flags);                                                           \
        auto real =                                                                                \
            reinterpret_cast<int (*)(int, const char*, int, ...)>(dlsym(RTLD_NEXT, #name));        \
        return real(folder, path, flags, mode);                                                    \
    }

// Plain and 64-bit names, with and without a folder descriptor, are all replaced, so opens through
// any of them are delayed.
PASS_ON_OPEN(open)
PASS_ON_OPEN(open64)
PASS_ON_OPENAT(openat)
PASS_ON_OPENAT(openat64)

} // extern "C"
