// Temporary files and the copy of a finished spool into its destination.
#include "base/temp_file.h"

#include "base/exception.h"
#include "base/format.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace vl {

namespace {

class TempFileStream : public HandleStream
{
public:
    explicit TempFileStream(int fd)
        : HandleStream(fd)
    {}
    ~TempFileStream() override { ::close(FHandle); }
    TempFileStream(const TempFileStream&) = delete;
    TempFileStream& operator=(const TempFileStream&) = delete;
};

std::string TempFolder(const std::string& folder)
{
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_directory(folder, error)) return folder;
    const auto system = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : system.string();
}

} // namespace

std::unique_ptr<Stream> CreateTempFile(const std::string& folder)
{
    std::string name = TempFolder(folder);
    if (!name.ends_with('/')) name.push_back('/');
    name += "vlXXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        throw EFCreateError(Format(u"Cannot create file \"%s\". %s",
                                   {FromUtf8(name), FromUtf8(std::strerror(errno))}));
    auto stream = std::make_unique<TempFileStream>(fd);
    ::unlink(name.c_str());
    return stream;
}

void CopyWholeStream(Stream& from, Stream& to)
{
    constexpr size_t PieceBytes = 1 << 20;
    Expects(from.Seek(0, SeekOrigin::Begin) == 0, "the spool can seek");
    // A small document takes a buffer of its own size, left unfilled: zeroing and faulting in a
    // whole piece cost a one-page run more than the copy.
    const size_t size = from.SizeHint();
    const size_t pieceBytes = size > 0 ? std::min(size, PieceBytes) : PieceBytes;
    const auto piece = std::make_unique_for_overwrite<char[]>(pieceBytes);
    for (size_t got; (got = from.Read(piece.get(), pieceBytes)) > 0;)
        to.Write(piece.get(), got);
}

} // namespace vl
