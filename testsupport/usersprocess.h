#pragma once
// A user's process for the tests of what a user without root's rights meets: the test suite runs as root here and in
// CI, for whom no folder's rights stand in the way.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// What `body` returns, run in a process of its own once `prepare` set the process up; where `prepare` cannot, the
// child says `refused` instead, or nothing when that is empty. Empty when the child could not say.
inline QByteArray inAProcessOfItsOwn(const std::function<QByteArray()>& body, const std::function<bool()>& prepare = {},
                                     const QByteArray& refused = {})
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child < 0)
        return {};
    if (child == 0) {
        ::close(channel[0]);
        const bool prepared = !prepare || prepare();
        if (!prepared && refused.isEmpty())
            _exit(1);
        const QByteArray said = prepared ? body() : refused;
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

// What `body` returns, run in a process of its own as a user without root's rights, real and effective alike (as
// Qt asks the system whether a file may be written for the real user). Empty when the child could not say.
inline QByteArray inAUsersProcess(const std::function<QByteArray()>& body)
{
    return inAProcessOfItsOwn(body, [] {
        return geteuid() != 0 || (setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0);
    });
}

// A folder in which a test makes what a user's process is to work on: the temporary folder when every folder above
// it lets other users through, else the system's own (/tmp), which does. A private temporary folder (TMPDIR of mode
// 0700, say) would stop the user's process before any right the test means to show.
inline QString usersTemporaryFolder()
{
    const auto passable = [](const QString& folder) {
        for (QString path = QDir(folder).absolutePath();; path = QFileInfo(path).path()) {
            struct stat info = {};
            if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !(info.st_mode & S_IXOTH))
                return false;
            if (path == QStringLiteral("/"))
                return true;
        }
    };
    const QString temporary = QDir::tempPath();
    return passable(temporary) || !passable(QStringLiteral("/tmp")) ? temporary : QStringLiteral("/tmp");
}
