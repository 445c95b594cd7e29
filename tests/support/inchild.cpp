/*
 * Runs a callback in a forked child and carries its lines back through a pipe as one UTF-8 text
 * joined by NUL characters; a child that exits abnormally or with a nonzero code gives the single
 * line "child failed".
 */
#include "inchild.h"

#include <sys/wait.h>
#include <unistd.h>

namespace support {

namespace {

// Reports hold CR LF, so their lines are separated by a character no message holds.
constexpr QChar kLineSeparator = u'\0';

} // namespace

QStringList inChild(const std::function<QStringList()>& what)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {QStringLiteral("pipe failed")};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const QByteArray report = what().join(kLineSeparator).toUtf8();
        const bool sent = write(fds[1], report.constData(), report.size()) == report.size();
        _exit(sent ? 0 : 1);
    }
    // The parent closes its write end so that read sees end of file once the child has exited.
    close(fds[1]);
    QByteArray report;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {QStringLiteral("child failed")};
    return QString::fromUtf8(report).split(kLineSeparator);
}

} // namespace support
