#include "script/grammar.h"
#include "support/expect_error.h"

#include <gtest/gtest.h>

namespace vl {

namespace {

// A language whose program is one "sign" rule; only the shared document may define it.
constexpr StringView SignLanguage = uR"(<language text="Signs">
  <parser><errors><err3 text="Statement expected"/></errors></parser>
  <program><sign/><eof err="err3"/></program>
</language>)";

bool Parses(const TsbGrammar& grammar, StringView text)
{
    TsbGrammarEngine engine(grammar, text);
    IlNode root;
    return engine.Parse(root);
}

} // namespace

TEST(Grammar, SharedRulesFillInWhatTheLanguageDoesNotDefine)
{
    const TsbGrammar shared(SignLanguage, u"<rules><sign><char text=\"-\"/></sign></rules>");
    EXPECT_TRUE(Parses(shared, u"-"));
    EXPECT_FALSE(Parses(shared, u"+"));

    // The language's own rule of the same name wins over the shared one.
    const TsbGrammar own(uR"(<language text="Signs">
  <parser><errors><err3 text="Statement expected"/></errors></parser>
  <program><sign/><eof err="err3"/></program>
  <sign><char text="+"/></sign>
</language>)",
                         u"<rules><sign><char text=\"-\"/></sign></rules>");
    EXPECT_TRUE(Parses(own, u"+"));
    EXPECT_FALSE(Parses(own, u"-"));
}

TEST(Grammar, MalformedSharedRulesAreAnInvalidDefinition)
{
    for (StringView shared :
         {StringView(u"<language><sign/></language>"), StringView(u"<rules>")}) {
        ExpectError([&] { (void)TsbGrammar(SignLanguage, shared); },
                    "Exception",
                    "Invalid language definition");
    }
}

} // namespace vl
