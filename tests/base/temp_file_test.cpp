#include "base/temp_file.h"

#include <gtest/gtest.h>

namespace vl {

// The spool is written, then copied out from its start whatever position writing left it at;
// sizes around the copy's piece size show that no byte is lost or repeated at a piece boundary.
TEST(TempFile, CopiesEverythingWrittenWhateverTheSize)
{
    for (size_t size :
         {size_t(0), size_t(1), size_t(1 << 20) - 1, size_t(1 << 20), size_t(1 << 20) * 2 + 7}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = char(i * 131 % 251);
        const std::unique_ptr<Stream> spool = CreateTempFile({});
        spool->Write(bytes);
        MemoryStream out;
        CopyWholeStream(*spool, out);
        EXPECT_TRUE(out.Bytes() == bytes);
    }
}

TEST(TempFile, MissingFolderFallsBackToTheSystemFolder)
{
    const std::unique_ptr<Stream> spool = CreateTempFile("/no/such/folder");
    spool->Write("abc");
    MemoryStream out;
    CopyWholeStream(*spool, out);
    EXPECT_EQ(out.Bytes(), "abc");
}

} // namespace vl
