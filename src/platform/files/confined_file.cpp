// Reading files named by templates and scripts beneath the process's file root.
#include "platform/files/confined_file.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/stream.h"
#include "platform/files/open_beneath_internal.h"
#include "platform/files/unique_fd_internal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace vl {

namespace {

// Read by ProcessFileRoot on each call.
constexpr char RootVariable[] = "VLGEN_FILE_ROOT";

[[noreturn]] void Refuse(std::string_view name, StringView reason)
{
    throw EFOpenError(Format(u"Cannot open file \"%s\". %s", {FromUtf8(name), String(reason)}));
}

[[noreturn]] void RefuseWithErrno(std::string_view name)
{
    // OpenBeneath sets EXDEV for names that climb above the root, are absolute or follow an
    // absolute symbolic link, so this case gets the root's wording instead of the system's.
    if (errno == EXDEV)
        Refuse(name, u"The name leads outside the folder files are read from (VLGEN_FILE_ROOT)");
    Refuse(name, FromUtf8(std::strerror(errno)));
}

// A lone "/" is kept, so the root "/" stays "/"; "/srv/a//" becomes "/srv/a".
std::string TrimTrailingSlashes(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Empty when realpath fails, which never equals "/" and never strips an absolute name.
std::string RealFolder(const std::string& folder)
{
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr),
                                                     &std::free);
    return real ? std::string(real.get()) : std::string();
}

// The part of the absolute `name` below `folder`, when it lies there.
bool TryStripFolder(std::string_view name, std::string_view folder, std::string_view& rest)
{
    // The default root "." is relative, so no absolute name strips against it.
    if (folder.empty() || folder.front() != '/') return false;
    // For the root "/", everything after the leading slash is the relative name.
    if (folder == "/") {
        rest = name.substr(1);
        return true;
    }
    if (!name.starts_with(folder)) return false;
    // With folder "/srv/a": "/srv/ab/x" starts with it but goes on with 'b' and is refused;
    // "/srv/a/x" gives "x"; "/srv/a" gives "".
    if (name.size() > folder.size() && name[folder.size()] != '/') return false;
    rest = name.substr(folder.size());
    // Extra slashes are dropped so the rest stays relative for OpenBeneath: "/srv/a//x" gives "x".
    while (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    return true;
}

// Opens `relative` beneath `dirFd` (or anywhere, for an unconfined root) with `flags`.
int OpenName(const FileRoot& root, int dirFd, std::string_view relative, int flags)
{
    // Relative names start at the working directory; absolute ones are used as they stand.
    if (root.Unconfined)
        return ::openat(AT_FDCWD, std::string(relative).c_str(), flags | O_CLOEXEC);
    return OpenBeneath(dirFd, relative, flags, BeneathMethod::Best);
}

} // namespace

FileRoot ProcessFileRoot()
{
    const char* value = std::getenv(RootVariable);
    if (value == nullptr || *value == '\0') return FileRoot{".", false, false};
    const std::string folder = TrimTrailingSlashes(value);
    // Tested on the real path, so any folder that resolves to "/" (such as "/tmp/..") lifts the
    // confinement too.
    if (RealFolder(folder) == "/") return FileRoot{"/", true, true};
    return FileRoot{folder, true, false};
}

FileRoot FileRootAt(std::string folder)
{
    return FileRoot{TrimTrailingSlashes(std::move(folder)), true, false};
}

ByteBuffer ReadConfinedFile(const FileRoot& root, std::string_view name, size_t maxBytes)
{
    if (name.empty()) Refuse(name, u"The name is empty");
    if (name.find('\0') != std::string_view::npos) Refuse(name, u"The name holds a NUL byte");

    std::string_view relative = name;
    std::unique_ptr<UniqueFd> folder;
    if (!root.Unconfined) {
        if (name.front() == '/') {
            // Both the folder as written and its real path are tried, so an absolute name written
            // through either form of a root reached by a symbolic link is accepted.
            if (!root.AbsoluteInside || (!TryStripFolder(name, root.Folder, relative) &&
                                         !TryStripFolder(name, RealFolder(root.Folder), relative)))
                Refuse(name,
                       u"The name leads outside the folder files are read from (VLGEN_FILE_ROOT)");
        }
        // Every lookup of a confined name starts from this path descriptor of the root folder.
        folder = std::make_unique<UniqueFd>(
            ::open(root.Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (folder->Get() < 0) RefuseWithErrno(name);
    }
    const int dirFd = folder ? folder->Get() : AT_FDCWD;

    // The kind is checked on a path descriptor first, which never runs a device's or a FIFO's
    // open; the file is then opened for reading and must still be the same regular file.
    struct stat probed;
    {
        UniqueFd probe(OpenName(root, dirFd, relative, O_PATH));
        if (probe.Get() < 0) RefuseWithErrno(name);
        if (::fstat(probe.Get(), &probed) != 0) RefuseWithErrno(name);
        if (!S_ISREG(probed.st_mode)) Refuse(name, u"Not a regular file");
    }
    // O_NONBLOCK keeps this open from waiting even if the name has meanwhile come to lead to a
    // FIFO; the device and inode comparison below then refuses it.
    UniqueFd file(OpenName(root, dirFd, relative, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (file.Get() < 0) RefuseWithErrno(name);
    struct stat opened;
    if (::fstat(file.Get(), &opened) != 0) RefuseWithErrno(name);
    if (!S_ISREG(opened.st_mode) || opened.st_dev != probed.st_dev ||
        opened.st_ino != probed.st_ino)
        Refuse(name, u"Not a regular file");
    // A size of zero is not refused or read as empty; ReadAll's own `maxBytes` still bounds files
    // that report zero or grow after fstat.
    if (opened.st_size > 0 && uint64_t(opened.st_size) > maxBytes)
        throw ELimitExceeded(
            Format(u"Input is larger than %d bytes", {static_cast<int64_t>(maxBytes)}));
    HandleStream stream(file.Get());
    return stream.ReadAll(maxBytes);
}

ByteBuffer ReadNamedFile(std::string_view name, size_t maxBytes)
{
    // The root is worked out again from the environment on each call.
    return ReadConfinedFile(ProcessFileRoot(), name, maxBytes);
}

} // namespace vl
