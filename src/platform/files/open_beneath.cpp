// Confined path resolution: the kernel's RESOLVE_BENEATH, or a walk that keeps the same rules
// where openat2 is missing.
#include "platform/files/open_beneath_internal.h"
#include "platform/files/unique_fd_internal.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace vl {

namespace {

// Symbolic links followed in one name, as the kernel allows.
constexpr int MaxSymlinks = 40;

int Fail(int error)
{
    errno = error;
    return -1;
}

void AppendParts(std::deque<std::string>& parts, std::string_view path, bool atFront)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        found.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (atFront)
        parts.insert(parts.begin(), found.begin(), found.end());
    else
        parts.insert(parts.end(), found.begin(), found.end());
}

bool OnlyCurrentLeft(const std::deque<std::string>& parts)
{
    for (const std::string& p : parts)
        if (!p.empty() && p != ".") return false;
    return true;
}

// The walk: a stack of directory descriptors for the path resolved so far, so ".." returns to
// the real parent and never above the start; each symbolic link's target is spliced into the
// remaining components; the last component is opened with O_NOFOLLOW, so a link swapped in after
// the check fails instead of being followed.
int WalkBeneath(int dirFd, std::string_view relative, int flags)
{
    if (!relative.empty() && relative.front() == '/') return Fail(EXDEV);
    std::deque<std::string> parts;
    AppendParts(parts, relative, false);
    std::vector<UniqueFd> dirs;
    auto current = [&] { return dirs.empty() ? dirFd : dirs.back().Get(); };
    int links = 0;
    while (!OnlyCurrentLeft(parts)) {
        std::string part = std::move(parts.front());
        parts.pop_front();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (dirs.empty()) return Fail(EXDEV);
            dirs.pop_back();
            continue;
        }
        struct stat info;
        if (::fstatat(current(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return -1;
        if (S_ISLNK(info.st_mode)) {
            if (++links > MaxSymlinks) return Fail(ELOOP);
            std::string target(PATH_MAX, '\0');
            const ssize_t length =
                ::readlinkat(current(), part.c_str(), target.data(), target.size());
            if (length < 0) return -1;
            target.resize(size_t(length));
            if (target.empty() || target.front() == '/') return Fail(EXDEV);
            AppendParts(parts, target, true);
            continue;
        }
        if (OnlyCurrentLeft(parts)) {
            // A trailing "/" or "/." asks for a directory, as the kernel's lookup does.
            const int extra = parts.empty() ? 0 : O_DIRECTORY;
            return ::openat(current(), part.c_str(), flags | extra | O_NOFOLLOW | O_CLOEXEC);
        }
        const int fd =
            ::openat(current(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return -1;
        dirs.emplace_back(fd);
    }
    return ::openat(current(), ".", flags | O_CLOEXEC);
}

} // namespace

int OpenBeneath(int dirFd, std::string_view relative, int flags, BeneathMethod method)
{
    if (method == BeneathMethod::Best) {
        const std::string path(relative.empty() ? std::string_view(".") : relative);
        struct open_how how = {};
        how.flags = uint64_t(flags | O_CLOEXEC);
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, dirFd, path.c_str(), &how, sizeof how);
        if (fd >= 0) return int(fd);
        // ENOSYS: a kernel before 5.6; EPERM: a seccomp filter that does not know the call.
        if (errno != ENOSYS && errno != EPERM) return -1;
    }
    return WalkBeneath(dirFd, relative, flags);
}

} // namespace vl
