// The BasicScript grammar document: Visual Basic-style statements over the same IL as
// PascalScript. Line ends end statements ("_" at a line end joins the next line, ":" separates
// statements on one line), names need no declaration, and the operator levels group as in Visual
// Basic: arithmetic, then "&", then comparisons, then Not, And, Or, Xor (the levels wrap their
// operands in emitted bracket operators). docs/scripts-languages.md lists the accepted syntax.
#include "script/grammars/grammars.h"

namespace vl {

// Holds the BasicScript language as one raw-string XML document that the grammar engine reads and
// walks, with rules reaching one another by name and `program` as the start rule. The parser block
// sets up the tokenizer. "'" and "rem" start line comments, and matching ignores case. Line ends
// stay tokens (skipeol 0), so `eol` can end statements, and indexcall lets round brackets index
// arrays. The types block maps language type names to engine ones, so Long and Short become
// Integer and Date becomes TDateTime. Each errN entry is the message that an element's err
// attribute names.
const StringView BasicScriptGrammar = uR"xml(<?xml version="1.0"?>
<language text="BasicScript">
  <parser>
    <commentline1 text="'"/>
    <commentline2 text="rem"/>
    <commentblock1 text="/\,/\"/>
    <commentblock2 text="/\,/\"/>
    <stringquotes text="&quot;"/>
    <hexsequence text="0x"/>
    <specstrchar text="0"/>
    <casesensitive text="0"/>
    <declarevars text="0"/>
    <skipeol text="0"/>
    <skipchar text="_"/>
    <indexcall text="1"/>
    <keywords>
      <and/><as/><byref/><byval/><call/><case/><catch/><const/><continue/><dim/><do/><else/>
      <elseif/><end/><exit/><finally/><for/><function/><if/><loop/><mod/><new/><next/><not/>
      <or/><return/><select/><step/><sub/><then/><to/><try/><until/><wend/><while/><xor/>
    </keywords>
    <errors>
      <err1 text="Identifier expected"/>
      <err2 text="Expression expected"/>
      <err3 text="Statement expected"/>
      <err4 text="End of line expected"/>
      <err6 text="'(' expected"/>
      <err7 text="')' expected"/>
      <err8 text="']' expected"/>
      <err9 text="'=' expected"/>
      <err10 text="'Then' expected"/>
      <err11 text="'End If' expected"/>
      <err12 text="'To' expected"/>
      <err13 text="'Next' expected"/>
      <err14 text="'Wend' or 'End While' expected"/>
      <err15 text="'Loop' expected"/>
      <err16 text="'Case' expected"/>
      <err17 text="'End Select' expected"/>
      <err18 text="'Catch' or 'Finally' expected"/>
      <err19 text="'End Try' expected"/>
      <err20 text="'&gt;' expected"/>
      <err21 text="'End Sub' expected"/>
      <err22 text="'End Function' expected"/>
      <err23 text="'For', 'Do', 'While', 'Sub' or 'Function' expected"/>
    </errors>
  </parser>
  <types>
    <long text="Integer"/>
    <short text="Integer"/>
    <object text="Variant"/>
    <date text="TDateTime"/>
    <decimal text="Currency"/>
  </types>

  <program>
    <optionalloop>
      <switch>
        <eol/>
        <char text=":"/>
        <subdecl/>
        <funcdecl/>
        <statement/>
      </switch>
    </optionalloop>
    <eof err="err3"/>
  </program>

  <stmtblock>
    <optionalloop>
      <switch>
        <eol/>
        <char text=":"/>
        <statement/>
      </switch>
    </optionalloop>
  </stmtblock>

  <subdecl node="cfunction">
    <keyword text="sub" add="proc"/>
    <ident add="name" err="err1"/>
    <optional><formalparameters/></optional>
    <eol err="err4"/>
    <stmtblock/>
    <sequence err="err21"><keyword text="end"/><keyword text="sub"/></sequence>
  </subdecl>

  <funcdecl node="cfunction">
    <keyword text="function" add="func"/>
    <ident add="name" err="err1"/>
    <optional><formalparameters/></optional>
    <optional>
      <keyword text="as"/>
      <ident add="result" err="err1"/>
    </optional>
    <eol err="err4"/>
    <stmtblock/>
    <sequence err="err22"><keyword text="end"/><keyword text="function"/></sequence>
  </funcdecl>

  <formalparameters node="params">
    <char text="("/>
    <optional><loop text=","><formalparam/></loop></optional>
    <char text=")" err="err7"/>
  </formalparameters>

  <formalparam node="param">
    <optionalswitch>
      <keyword text="byref" add="byref"/>
      <keyword text="byval"/>
    </optionalswitch>
    <sequence node="var">
      <ident add="name" err="err1"/>
      <astype/>
      <optional>
        <char text="="/>
        <expression node="init" err="err2"/>
      </optional>
    </sequence>
  </formalparam>

  <astype>
    <switch>
      <sequence><keyword text="as"/><ident add="type" err="err1"/></sequence>
      <sequence add="type" addtext="Variant"/>
    </switch>
  </astype>

  <statement>
    <switch>
      <ifstmt/>
      <forstmt/>
      <whilestmt/>
      <dostmt/>
      <selectstmt/>
      <trystmt/>
      <exitstmt/>
      <sequence>
        <keyword text="continue"/>
        <sequence add="continue">
          <switch err="err23">
            <keyword text="for"/><keyword text="do"/><keyword text="while"/>
          </switch>
        </sequence>
      </sequence>
      <returnstmt/>
      <dimstmt/>
      <conststmt/>
      <assignstmt/>
      <sequence>
        <optional><keyword text="call"/></optional>
        <callstmt/>
      </sequence>
    </switch>
  </statement>

  <dimstmt node="vardecl">
    <keyword text="dim"/>
    <loop text="," err="err1"><declarator/></loop>
  </dimstmt>

  <declarator node="declarator">
    <ident add="name"/>
    <optional>
      <char text="("/>
      <loop text=","><sequence node="ubound"><expression err="err2"/></sequence></loop>
      <char text=")" err="err7"/>
    </optional>
    <optional>
      <keyword text="as"/>
      <optional><keyword text="new"/></optional>
      <ident add="type" err="err1"/>
    </optional>
    <optional>
      <char text="="/>
      <expression node="init" err="err2"/>
    </optional>
  </declarator>

  <conststmt node="const">
    <keyword text="const"/>
    <ident add="name" err="err1"/>
    <optional><keyword text="as"/><ident err="err1"/></optional>
    <char text="=" err="err9"/>
    <expression err="err2"/>
  </conststmt>

  <assignstmt node="assign">
    <designator/>
    <switch>
      <sequence>
        <switch>
          <char text="+" add="op"/>
          <char text="-" add="op"/>
          <char text="*" add="op"/>
          <char text="/" add="op"/>
          <char text="&amp;" add="op" addtext="strcat"/>
        </switch>
        <char text="=" skip="0"/>
      </sequence>
      <char text="="/>
    </switch>
    <expression err="err2"/>
  </assignstmt>

  <callstmt node="callstmt">
    <designator/>
  </callstmt>

  <ifstmt node="if">
    <keyword text="if"/>
    <expression err="err2"/>
    <keyword text="then" err="err10"/>
    <switch>
      <sequence>
        <eol/>
        <stmtblock node="then"/>
        <optionalloop>
          <sequence node="elseif">
            <keyword text="elseif"/>
            <expression err="err2"/>
            <keyword text="then" err="err10"/>
            <stmtblock node="then"/>
          </sequence>
        </optionalloop>
        <optional>
          <keyword text="else"/>
          <stmtblock node="else"/>
        </optional>
        <sequence err="err11"><keyword text="end"/><keyword text="if"/></sequence>
      </sequence>
      <sequence>
        <statement node="then" err="err3"/>
        <optional>
          <keyword text="else"/>
          <statement node="else" err="err3"/>
        </optional>
      </sequence>
    </switch>
  </ifstmt>

  <forstmt node="stepfor">
    <keyword text="for"/>
    <ident add="var" err="err1"/>
    <char text="=" err="err9"/>
    <expression err="err2"/>
    <keyword text="to" err="err12"/>
    <expression err="err2"/>
    <optional>
      <sequence node="step">
        <keyword text="step"/>
        <expression err="err2"/>
      </sequence>
    </optional>
    <stmtblock node="body"/>
    <keyword text="next" err="err13"/>
    <optional><ident/></optional>
  </forstmt>

  <whilestmt node="while">
    <keyword text="while"/>
    <expression err="err2"/>
    <stmtblock node="body"/>
    <switch err="err14">
      <keyword text="wend"/>
      <sequence><keyword text="end"/><keyword text="while"/></sequence>
    </switch>
  </whilestmt>

  <dostmt node="doloop">
    <keyword text="do"/>
    <optionalswitch>
      <sequence><keyword text="while" add="prewhile"/><expression err="err2"/></sequence>
      <sequence><keyword text="until" add="preuntil"/><expression err="err2"/></sequence>
    </optionalswitch>
    <stmtblock node="body"/>
    <keyword text="loop" err="err15"/>
    <optionalswitch>
      <sequence><keyword text="while" add="postwhile"/><expression err="err2"/></sequence>
      <sequence><keyword text="until" add="postuntil"/><expression err="err2"/></sequence>
    </optionalswitch>
  </dostmt>

  <selectstmt node="case">
    <keyword text="select"/>
    <keyword text="case" err="err16"/>
    <expression err="err2"/>
    <eol err="err4"/>
    <optionalloop>
      <switch>
        <eol/>
        <sequence node="else">
          <keyword text="case"/>
          <keyword text="else"/>
          <stmtblock/>
        </sequence>
        <sequence node="selector">
          <keyword text="case"/>
          <sequence node="set">
            <loop text="," err="err2"><caseitem/></loop>
          </sequence>
          <stmtblock node="body"/>
        </sequence>
      </switch>
    </optionalloop>
    <sequence err="err17"><keyword text="end"/><keyword text="select"/></sequence>
  </selectstmt>

  <caseitem>
    <switch>
      <sequence node="range">
        <expression/>
        <keyword text="to"/>
        <expression err="err2"/>
      </sequence>
      <expression/>
    </switch>
  </caseitem>

  <trystmt node="try">
    <keyword text="try"/>
    <stmtblock node="body"/>
    <switch err="err18">
      <sequence>
        <sequence node="except">
          <keyword text="catch"/>
          <optional>
            <ident add="catchvar"/>
            <optional><keyword text="as"/><ident err="err1"/></optional>
          </optional>
          <stmtblock/>
        </sequence>
        <optional>
          <sequence node="finally"><keyword text="finally"/><stmtblock/></sequence>
        </optional>
      </sequence>
      <sequence node="finally"><keyword text="finally"/><stmtblock/></sequence>
    </switch>
    <sequence err="err19"><keyword text="end"/><keyword text="try"/></sequence>
  </trystmt>

  <exitstmt>
    <keyword text="exit"/>
    <switch err="err23">
      <sequence add="break">
        <switch><keyword text="for"/><keyword text="do"/><keyword text="while"/></switch>
      </sequence>
      <sequence add="exit">
        <switch><keyword text="sub"/><keyword text="function"/></switch>
      </sequence>
    </switch>
  </exitstmt>

  <returnstmt node="return">
    <keyword text="return"/>
    <optional><expression/></optional>
  </returnstmt>

  <expression node="expr">
    <lxor/>
  </expression>

  <lxor>
    <open/><lor/><close/>
    <optionalloop>
      <keyword text="xor" add="operator"/>
      <open/><lor err="err2"/><close/>
    </optionalloop>
  </lxor>

  <lor>
    <open/><land/><close/>
    <optionalloop>
      <keyword text="or" add="operator"/>
      <open/><land err="err2"/><close/>
    </optionalloop>
  </lor>

  <land>
    <open/><lnot/><close/>
    <optionalloop>
      <keyword text="and" add="operator"/>
      <open/><lnot err="err2"/><close/>
    </optionalloop>
  </land>

  <lnot>
    <switch>
      <sequence>
        <keyword text="not" add="operator"/>
        <open/><lnot err="err2"/><close/>
      </sequence>
      <comparison/>
    </switch>
  </lnot>

  <comparison>
    <concat/>
    <optionalloop>
      <switch>
        <sequence add="operator" addtext="&gt;="><char text="&gt;"/><char text="=" skip="0"/></sequence>
        <sequence add="operator" addtext="&lt;&gt;"><char text="&lt;"/><char text="&gt;" skip="0"/></sequence>
        <sequence add="operator" addtext="&lt;="><char text="&lt;"/><char text="=" skip="0"/></sequence>
        <char text="&gt;" add="operator"/>
        <char text="&lt;" add="operator"/>
        <char text="=" add="operator"/>
      </switch>
      <concat err="err2"/>
    </optionalloop>
  </comparison>

  <concat>
    <open/><additive/><close/>
    <optionalloop>
      <char text="&amp;" add="operator" addtext="strcat"/>
      <open/><additive err="err2"/><close/>
    </optionalloop>
  </concat>

  <additive>
    <modterm/>
    <optionalloop>
      <switch>
        <char text="+" add="operator"/>
        <char text="-" add="operator"/>
      </switch>
      <modterm err="err2"/>
    </optionalloop>
  </additive>

  <modterm>
    <open/><divterm/><close/>
    <optionalloop>
      <keyword text="mod" add="operator"/>
      <open/><divterm err="err2"/><close/>
    </optionalloop>
  </modterm>

  <divterm>
    <open/><term/><close/>
    <optionalloop>
      <char text="\" add="operator" addtext="div"/>
      <open/><term err="err2"/><close/>
    </optionalloop>
  </divterm>

  <term>
    <factor/>
    <optionalloop>
      <switch>
        <char text="*" add="operator"/>
        <char text="/" add="operator"/>
      </switch>
      <factor err="err2"/>
    </optionalloop>
  </term>

  <open><sequence add="operator" addtext="("/></open>
  <close><sequence add="operator" addtext=")"/></close>

  <factor>
    <switch>
      <designator/>
      <number add="number"/>
      <string add="string"/>
      <sequence>
        <char text="(" add="operator"/>
        <expression err="err2"/>
        <char text=")" add="operator" err="err7"/>
      </sequence>
      <sequence>
        <char text="-" add="operator" addtext="unminus"/>
        <factor err="err2"/>
      </sequence>
      <sequence node="new">
        <keyword text="new"/>
        <designator err="err1"/>
      </sequence>
      <sequence>
        <char text="&lt;"/>
        <vlstring add="vlstring"/>
        <char text="&gt;" err="err20"/>
      </sequence>
    </switch>
  </factor>

  <designator node="designator">
    <ident add="node"/>
    <optionalloop>
      <switch>
        <sequence><char text="."/><anyident add="node" err="err1"/></sequence>
        <sequence node="call">
          <char text="("/>
          <optional><loop text=","><expression/></loop></optional>
          <char text=")" err="err7"/>
        </sequence>
        <sequence node="index">
          <char text="["/>
          <loop text=","><expression err="err2"/></loop>
          <char text="]" err="err8"/>
        </sequence>
      </switch>
    </optionalloop>
  </designator>
</language>
)xml";

} // namespace vl
