// The failure line stays one line whatever the message carries.
#include "base/control_escape.h"
#include "front/error_line.h"

#include <gtest/gtest.h>

namespace vl {

// Each case runs FormatErrorLine with the prefix "Exception" and expects the prefix, a colon and a
// space, then the escaped message and one trailing newline. Lone CR and LF are escaped, as are
// other control bytes and the three Unicode line breaks, while a CR LF pair passes unchanged.
TEST(ErrorLine, ControlCharactersAreEscapedButFixedLineBreaksStay)
{
    const struct
    {
        const char* Message;
        const char* Expected;
    } cases[] = {
        {"Ulaz je prazan", "Exception: Ulaz je prazan\n"},
        {"Polje \"a\nb\" ne postoji", "Exception: Polje \"a\\nb\" ne postoji\n"},
        {"lone \r and \n\r", "Exception: lone \\r and \\n\\r\n"},
        // The pair that fixed multi-line texts carry stays.
        {"Greska pri stvaranju tablice T:\r\nArray",
         "Exception: Greska pri stvaranju tablice T:\r\nArray\n"},
        {"tab\there, bell\a, del\x7F", "Exception: tab\\x09here, bell\\x07, del\\x7F\n"},
        {"nel\xC2\x85 ls\xE2\x80\xA8 ps\xE2\x80\xA9",
         "Exception: nel\\u0085 ls\\u2028 ps\\u2029\n"},
        // Other non-ASCII text passes unchanged.
        {"\xC4\x8D\xC2\xA0\xE2\x80\xA6 \xE2\x82\xAC",
         "Exception: \xC4\x8D\xC2\xA0\xE2\x80\xA6 \xE2\x82\xAC\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        EXPECT_EQ(FormatErrorLine("Exception", c.Message), c.Expected);
    }
}

TEST(ErrorLine, RequestTextInsideAFixedTextIsEscapedWhole)
{
    // Called directly, EscapeControlCharacters escapes even a CR LF pair, so request text placed
    // inside a fixed text cannot start a new line; non-ASCII letters stay as they are.
    EXPECT_EQ(EscapeControlCharacters(u"T\r\n1"), u"T\\r\\n1");
    EXPECT_EQ(EscapeControlCharacters(u"plain \u010D"), u"plain \u010D");
}

} // namespace vl
