/*
 * Tests that files read through a FileRoot stay beneath its folder. Tree builds a temporary folder
 * with files, links that stay inside or lead out, a link loop, a FIFO and a directory, and removes
 * it on destruction. RelativeNames lists names and the content expected from the root, and is
 * checked both through ReadConfinedFile and through OpenBeneath with its Best and PathWalk
 * methods. Further tests cover absolute names, bad names and size limits, and how ProcessFileRoot
 * reads VLGEN_FILE_ROOT.
 */
#include "base/exception.h"
#include "platform/files/confined_file.h"
#include "platform/files/open_beneath_internal.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {
namespace {

namespace fs = std::filesystem;

// T/root/a.txt ("inside"), T/root/sub/b.txt ("nested"), T/outside.txt ("secret"), links inside
// and out, a FIFO and a directory.
struct Tree
{
    Tree()
    {
        // Removes any tree left under the same name first, so the test starts from a known state.
        fs::remove_all(Top);
        fs::create_directories(Root / "sub" / "deeper");
        Write(Root / "a.txt", "inside");
        Write(Root / "sub" / "b.txt", "nested");
        Write(Top / "outside.txt", "secret");
        fs::create_symlink("a.txt", Root / "link_in");
        fs::create_symlink("sub/deeper/../b.txt", Root / "link_dots");
        // link_out leaves by "..", link_abs by an absolute path, and loop points at itself.
        fs::create_symlink("../outside.txt", Root / "link_out");
        fs::create_symlink(Top / "outside.txt", Root / "link_abs");
        fs::create_symlink("sub", Root / "dir_link");
        fs::create_symlink("loop", Root / "loop");
        ::mkfifo((Root / "fifo").c_str(), 0600);
    }
    ~Tree() { fs::remove_all(Top); }

    static void Write(const fs::path& path, const char* text) { std::ofstream(path) << text; }

    // One tree per process: ctest runs the tests of this file side by side.
    fs::path Top =
        fs::path(::testing::TempDir()) / ("vl_confined_files_" + std::to_string(::getpid()));
    fs::path Root = Top / "root";
};

// The names every root treats alike, and what the working-directory root gives for them.
struct NameCase
{
    const char* Name;
    const char* Content; // nullptr: refused or missing
};

// The directory "sub", ".", a trailing slash after a file, a missing file and the empty name are
// all refused, along with anything that leaves the root.
constexpr NameCase RelativeNames[] = {
    {"a.txt", "inside"},
    {"sub/b.txt", "nested"},
    {"./sub//b.txt", "nested"},
    {"sub/../a.txt", "inside"},
    {"link_in", "inside"},
    {"link_dots", "nested"},
    {"dir_link/b.txt", "nested"},
    {"dir_link/../a.txt", "inside"}, // ".." after a link goes back from where the link led
    {"../outside.txt", nullptr},
    {"sub/../../outside.txt", nullptr},
    {"link_out", nullptr},
    {"link_abs", nullptr},
    {"loop", nullptr},
    {"fifo", nullptr},
    {"sub", nullptr},
    {".", nullptr},
    {"a.txt/", nullptr},
    {"absent.txt", nullptr},
    {"", nullptr},
};

// Reads at most 1 << 20 bytes; a failure is thrown, not turned into empty text, and the tests
// expect the throw.
std::string ReadOrEmpty(const FileRoot& root, std::string_view name)
{
    return std::string(ReadConfinedFile(root, name, 1 << 20).View());
}

TEST(ConfinedFile, RelativeNamesStayBeneathTheRoot)
{
    Tree t;
    for (const NameCase& c : RelativeNames) {
        SCOPED_TRACE(c.Name);
        const FileRoot root = FileRootAt(t.Root.string());
        if (c.Content)
            EXPECT_EQ(ReadOrEmpty(root, c.Name), c.Content);
        else
            EXPECT_THROW(ReadOrEmpty(root, c.Name), EFOpenError);
    }
}

// The walk used where the kernel lacks openat2 keeps the kernel's rules, name for name.
TEST(ConfinedFile, PathWalkFollowsTheSameRulesAsTheKernel)
{
    Tree t;
    // O_PATH opens the root as a handle for lookups only, the base every name is resolved from.
    const int dir = ::open(t.Root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    for (const NameCase& c : RelativeNames) {
        SCOPED_TRACE(c.Name);
        for (BeneathMethod method : {BeneathMethod::Best, BeneathMethod::PathWalk}) {
            const int fd = OpenBeneath(dir, c.Name, O_PATH, method);
            // errno is saved at once, before fstat or close can change it.
            const int error = errno;
            struct stat info = {};
            // Only an open regular file counts as success, so a FIFO or directory that opens still
            // fails the check.
            const bool regular = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
            if (fd >= 0) ::close(fd);
            EXPECT_EQ(regular, c.Content != nullptr) << "method " << int(method);
            // EXDEV is checked only for names that start with "../" and for the absolute link.
            const bool climbsOut =
                std::string_view(c.Name).starts_with("../") || c.Name == std::string("link_abs");
            if (climbsOut) {
                EXPECT_EQ(error, EXDEV) << "method " << int(method);
            }
        }
    }
    ::close(dir);
}

TEST(ConfinedFile, AbsoluteNamesOnlyInsideARootThatAllowsThem)
{
    Tree t;
    const std::string inside = (t.Root / "sub" / "b.txt").string();
    const std::string outside = (t.Top / "outside.txt").string();
    const FileRoot folder = FileRootAt(t.Root.string());
    EXPECT_EQ(ReadOrEmpty(folder, inside), "nested");
    // A trailing slash on the root folder makes no difference.
    EXPECT_EQ(ReadOrEmpty(FileRootAt(t.Root.string() + "/"), inside), "nested");
    EXPECT_THROW(ReadOrEmpty(folder, outside), EFOpenError);
    EXPECT_THROW(ReadOrEmpty(folder, t.Root.string() + "/../outside.txt"), EFOpenError);
    // A sibling folder whose name starts like the root's is not inside it.
    EXPECT_THROW(ReadOrEmpty(FileRootAt(t.Root.string() + "/su"), inside), EFOpenError);

    // The working directory as root takes no absolute names at all.
    const FileRoot workingDirectory{".", false, false};
    EXPECT_THROW(ReadOrEmpty(workingDirectory, (fs::current_path() / "x").string()), EFOpenError);

    // Even an unconfined root opens only regular files: the FIFO, a device and a directory are
    // refused.
    const FileRoot everything{"/", true, true};
    EXPECT_EQ(ReadOrEmpty(everything, outside), "secret");
    EXPECT_THROW(ReadOrEmpty(everything, (t.Root / "fifo").string()), EFOpenError);
    EXPECT_THROW(ReadOrEmpty(everything, "/dev/zero"), EFOpenError);
    EXPECT_THROW(ReadOrEmpty(everything, t.Root.string()), EFOpenError);
}

TEST(ConfinedFile, BadNamesAndSizesFailClearly)
{
    Tree t;
    const FileRoot root = FileRootAt(t.Root.string());
    // A name with an embedded zero byte is refused rather than cut at it.
    EXPECT_THROW(ReadOrEmpty(root, std::string_view("a.txt\0x", 7)), EFOpenError);
    // The limit is inclusive: a 6-byte file fails with limit 3 and reads with limit 6.
    EXPECT_THROW(ReadConfinedFile(root, "a.txt", 3), ELimitExceeded);
    EXPECT_EQ(std::string(ReadConfinedFile(root, "a.txt", 6).View()), "inside");
    // A root that does not exist refuses every name.
    EXPECT_THROW(ReadOrEmpty(FileRootAt((t.Top / "none").string()), "a.txt"), EFOpenError);
}

// Sets or unsets VLGEN_FILE_ROOT for one scope and always unsets it on destruction, so each case
// starts from an unset variable.
struct RootVariable
{
    explicit RootVariable(const char* value)
    {
        if (value)
            ::setenv("VLGEN_FILE_ROOT", value, 1);
        else
            ::unsetenv("VLGEN_FILE_ROOT");
    }
    ~RootVariable() { ::unsetenv("VLGEN_FILE_ROOT"); }
};

TEST(ConfinedFile, TheEnvironmentChoosesTheProcessRoot)
{
    // An empty value behaves like an unset one, trailing slashes are dropped, and only "/"
    // (written with one slash or two) is unconfined.
    const struct
    {
        const char* Value;
        const char* Folder;
        bool AbsoluteInside, Unconfined;
    } cases[] = {
        {nullptr, ".", false, false},
        {"", ".", false, false},
        {"/srv/pictures/", "/srv/pictures", true, false},
        {"/", "/", true, true},
        {"//", "/", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value ? c.Value : "(unset)");
        RootVariable set(c.Value);
        const FileRoot root = ProcessFileRoot();
        EXPECT_EQ(root.Folder, c.Folder);
        EXPECT_EQ(root.AbsoluteInside, c.AbsoluteInside);
        EXPECT_EQ(root.Unconfined, c.Unconfined);
    }
}

} // namespace
} // namespace vl
