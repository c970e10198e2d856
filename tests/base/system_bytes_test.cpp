// Command-line words and file names keep their exact bytes through String.
#include "base/system_bytes.h"

#include <gtest/gtest.h>
#include <string>

namespace vl {

TEST(SystemBytes, EveryByteSequenceComesBackUnchanged)
{
    const std::string cases[] = {
        "",
        "report.pdf",
        "\xC4\x8D\xC4\x87 \xE2\x82\xAC \xF0\x9F\x98\x80", // valid UTF-8, a pair included
        "out\xFF\xFE.pdf",                                // bytes that are never UTF-8
        "\xC3",                                           // a sequence cut short
        "\xC0\xAF",                                       // an overlong slash
        "\xED\xA0\x80\xED\xB0\x80",                       // surrogates written as UTF-8
        "\xF4\x90\x80\x80",                               // past U+10FFFF
        "a\xE2\x82",                                      // cut short at the end
        std::string("nul\0inside", 10),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(ToSystemBytes(FromSystemBytes(bytes)), bytes);
    }
}

TEST(SystemBytes, ValidUtf8ReadsAsItsCharacters)
{
    EXPECT_EQ(FromSystemBytes("\xC4\x8D\xF0\x9F\x98\x80"), u"\u010D\U0001F600");
    EXPECT_EQ(FromSystemBytes("a\xFF"), String(u"a") + char16_t(0xDCFF));
    // Text that did not come from bytes is written as UTF-8; a lone surrogate outside the
    // escape range has no byte to stand for.
    EXPECT_EQ(ToSystemBytes(u"\u00E9"), "\xC3\xA9");
    EXPECT_EQ(ToSystemBytes(String(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

} // namespace vl
