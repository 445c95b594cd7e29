/*
 * Puts the failing-disk library in front of the test program and limits its effect to forked
 * children. preloadShim restarts the program once with the library on LD_PRELOAD. inChildFailing
 * sets the folder and steps only inside the child, so the parent's files behave normally. heal
 * clears the steps, after which the library passes every call through.
 */
#include "failingdisk.h"

#include "inchild.h"

#include <QByteArray>
#include <QFile>
#include <unistd.h>

namespace failingdisk {

void preloadShim(char** argv)
{
    const QByteArray shim = PARL_FAILING_DISK_SHIM;
    const QByteArray preload = qgetenv("LD_PRELOAD");
    // After the restart the library is already listed, so this return stops the program from
    // restarting forever.
    if (preload.split(':').contains(shim))
        return;
    qputenv("LD_PRELOAD", preload.isEmpty() ? shim : preload + ':' + shim);
    // The sanitizers' runtime refuses to start behind a preloaded library unless told it may.
    const QByteArray asan = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
    // execv replaces this process with the same program and arguments, so the qFatal below runs
    // only if execv fails.
    execv("/proc/self/exe", argv);
    qFatal("cannot start again with %s", shim.constData());
}

QStringList inChildFailing(const QString& folder, const QString& steps,
                           const std::function<QStringList()>& what)
{
    return support::inChild([&] {
        // These variables are set inside the child, and the library reads them on every call, so
        // only the child's file operations can fail.
        qputenv("PARL_FAIL_UNDER", QFile::encodeName(folder));
        qputenv("PARL_FAIL_STEPS", steps.toUtf8());
        return what();
    });
}

void heal()
{
    // The library fails nothing once PARL_FAIL_STEPS is unset, so the folder setting may stay.
    qunsetenv("PARL_FAIL_STEPS");
}

} // namespace failingdisk
