#pragma once
// A user's process for the tests of what a user without root's rights meets: the test suite runs as root here and in
// CI, for whom no folder's rights stand in the way.

#include <QByteArray>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

// What `body` returns, run in a process of its own as a user without root's rights, real and effective alike (as
// Qt asks the system whether a file may be written for the real user). Empty when the child could not say.
inline QByteArray inAUsersProcess(const std::function<QByteArray()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child < 0)
        return {};
    if (child == 0) {
        ::close(channel[0]);
        if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
            _exit(1);
        const QByteArray said = body();
        for (qsizetype at = 0; at < said.size();) {
            const ssize_t n = ::write(channel[1], said.constData() + at, size_t(said.size() - at));
            if (n <= 0)
                _exit(1);
            at += n;
        }
        _exit(0);
    }
    ::close(channel[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return said;
}
