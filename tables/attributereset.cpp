#include "tables/attributereset.h"
#include "platform/commandlog.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tables {
namespace {

namespace fs = std::filesystem;

// Adds the owner rights an entry lacks. True when its mode changed.
bool openToOwner(const fs::path& path, bool isFolder)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    const mode_t wanted = S_IRUSR | S_IWUSR | (isFolder ? S_IXUSR : 0);
    const mode_t mode = info.st_mode & 07777;
    if ((mode & wanted) == wanted)
        return false;
    // AT_SYMLINK_NOFOLLOW: should the entry have been replaced by a link since it was looked at, the change is
    // refused instead of reaching the link's target.
    if (::fchmodat(AT_FDCWD, path.c_str(), mode | wanted, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    if (errno != ENOTSUP && errno != EOPNOTSUPP)
        return false;
    // Systems that cannot change a mode without following links: look once more that it is no link.
    if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
        return false;
    return ::chmod(path.c_str(), mode | wanted) == 0;
}

void walk(const fs::path& folder, int& changed)
{
    // The listing is read whole before going deeper, so no folder stays open during the recursion.
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);

    for (const fs::directory_entry& entry : entries) {
        std::error_code statusError;
        const fs::file_status status = entry.symlink_status(statusError);
        if (statusError || fs::is_symlink(status))
            continue;
        const bool isFolder = fs::is_directory(status);
        if (!isFolder && !fs::is_regular_file(status))
            continue;
        if (openToOwner(entry.path(), isFolder))
            ++changed;
        if (isFolder)
            walk(entry.path(), changed);
    }
}

} // namespace

int clearattributesrecursive(const QString& folder)
{
    int changed = 0;
    try {
        const fs::path root(QFile::encodeName(folder).toStdString());
        std::error_code error;
        if (!fs::is_directory(root, error))
            return 0;
        walk(root, changed);
    } catch (const std::exception& e) {
        // Start-up goes on whatever happens here; what was changed stays changed.
        commandlog::failed("Making the data root's files writable", e);
    } catch (...) {
        commandlog::failed("Making the data root's files writable");
    }
    return changed;
}

} // namespace tables
