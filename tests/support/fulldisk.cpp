#include "fulldisk.h"

#include "inchild.h"

#include <csignal>

namespace fulldisk {

QStringList inChildWithFileSizeLimit(rlim_t limit, const std::function<QStringList()>& what)
{
    return support::inChild([&] {
        // A write past the limit then fails instead of ending the child.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit size{};
        getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &size);
        return what();
    });
}

void liftFileSizeLimit()
{
    rlimit size{};
    getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = size.rlim_max;
    setrlimit(RLIMIT_FSIZE, &size);
}

} // namespace fulldisk
