// The rules C++Script and JScript share: the program, the statements both write alike, and the
// expression levels. The operator levels wrap their operands in emitted bracket operators, so the
// tree built from the fixed priority table groups as C does ("a > 1 && b < 2" compares first). A
// language document that defines a rule of the same name keeps its own.
#include "script/grammars/grammars.h"

namespace vl {

// Holds the C-style rules as one raw-string `<rules>` document, the kind TsbGrammar accepts as its
// shared document. Statements end with ";" (err5), braces form a `compound` block, and if, while
// and do-while put their condition in round brackets. The top level accepts function declarations
// and statements in any order until the end of the text. `formalparameters` holds only the comma
// list with no brackets, so an empty list matches nothing.
const StringView CFamilyRules = uR"xml(<?xml version="1.0"?>
<rules>
  <program>
    <optionalloop>
      <switch>
        <funcdecl/>
        <statement/>
      </switch>
    </optionalloop>
    <eof err="err3"/>
  </program>

  <formalparameters node="params">
    <optional><loop text=","><formalparam/></loop></optional>
  </formalparameters>

  <statement>
    <switch>
      <char text=";"/>
      <block/>
      <ifstmt/>
      <whilestmt/>
      <dostmt/>
      <forstmt/>
      <trystmt/>
      <sequence><keyword text="break" add="break"/><char text=";" err="err5"/></sequence>
      <sequence><keyword text="continue" add="continue"/><char text=";" err="err5"/></sequence>
      <sequence><keyword text="exit" add="exit"/><char text=";" err="err5"/></sequence>
      <returnstmt/>
      <sequence><constdecl/><char text=";" err="err5"/></sequence>
      <sequence><vardecl/><char text=";" err="err5"/></sequence>
      <sequence><simplestmt/><char text=";" err="err5"/></sequence>
    </switch>
  </statement>

  <block node="compound">
    <char text="{"/>
    <optionalloop><statement/></optionalloop>
    <char text="}" err="err10"/>
  </block>

  <simplestmt>
    <switch>
      <incdec/>
      <assignstmt/>
      <callstmt/>
    </switch>
  </simplestmt>

  <incdec node="incdec">
    <switch>
      <sequence>
        <designator/>
        <incdecop/>
      </sequence>
      <sequence>
        <incdecop/>
        <designator err="err1"/>
      </sequence>
    </switch>
  </incdec>

  <incdecop>
    <switch>
      <sequence add="op" addtext="+"><char text="+"/><char text="+" skip="0"/></sequence>
      <sequence add="op" addtext="-"><char text="-"/><char text="-" skip="0"/></sequence>
    </switch>
  </incdecop>

  <assignstmt node="assign">
    <designator/>
    <switch>
      <sequence>
        <switch>
          <char text="+" add="op"/>
          <char text="-" add="op"/>
          <char text="*" add="op"/>
          <char text="/" add="op"/>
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
    <char text="(" err="err6"/>
    <expression err="err2"/>
    <char text=")" err="err7"/>
    <statement node="then" err="err3"/>
    <optional>
      <keyword text="else"/>
      <statement node="else" err="err3"/>
    </optional>
  </ifstmt>

  <whilestmt node="while">
    <keyword text="while"/>
    <char text="(" err="err6"/>
    <expression err="err2"/>
    <char text=")" err="err7"/>
    <statement node="body" err="err3"/>
  </whilestmt>

  <dostmt node="dowhile">
    <keyword text="do"/>
    <statement node="body" err="err3"/>
    <keyword text="while" err="err11"/>
    <char text="(" err="err6"/>
    <expression err="err2"/>
    <char text=")" err="err7"/>
    <char text=";" err="err5"/>
  </dostmt>

  <forstmt node="cfor">
    <keyword text="for"/>
    <char text="(" err="err6"/>
    <sequence node="init">
      <optional>
        <switch>
          <vardecl/>
          <loop text=","><simplestmt/></loop>
        </switch>
      </optional>
    </sequence>
    <char text=";" err="err5"/>
    <optional><expression/></optional>
    <char text=";" err="err5"/>
    <sequence node="step">
      <optional><loop text=","><simplestmt/></loop></optional>
    </sequence>
    <char text=")" err="err7"/>
    <statement node="body" err="err3"/>
  </forstmt>

  <returnstmt node="return">
    <keyword text="return"/>
    <optional><expression/></optional>
    <char text=";" err="err5"/>
  </returnstmt>

  <expression node="expr">
    <lor/>
  </expression>

  <lor>
    <land/>
    <optionalloop>
      <sequence add="operator" addtext="or"><char text="|"/><char text="|" skip="0"/></sequence>
      <land err="err2"/>
    </optionalloop>
  </lor>

  <land>
    <open/><bor/><close/>
    <optionalloop>
      <sequence add="operator" addtext="and"><char text="&amp;"/><char text="&amp;" skip="0"/></sequence>
      <open/><bor err="err2"/><close/>
    </optionalloop>
  </land>

  <bor>
    <open/><bxor/><close/>
    <optionalloop>
      <char text="|" add="operator" addtext="or"/>
      <open/><bxor/><close/>
    </optionalloop>
  </bor>

  <bxor>
    <open/><band/><close/>
    <optionalloop>
      <char text="^" add="operator" addtext="xor"/>
      <open/><band err="err2"/><close/>
    </optionalloop>
  </bxor>

  <band>
    <open/><equality/><close/>
    <optionalloop>
      <char text="&amp;" add="operator" addtext="and"/>
      <open/><equality/><close/>
    </optionalloop>
  </band>

  <equality>
    <open/><relation/><close/>
    <optionalloop>
      <switch>
        <sequence add="operator" addtext="="><char text="="/><char text="=" skip="0"/><optional><char text="=" skip="0"/></optional></sequence>
        <sequence add="operator" addtext="&lt;&gt;"><char text="!"/><char text="=" skip="0"/><optional><char text="=" skip="0"/></optional></sequence>
      </switch>
      <open/><relation err="err2"/><close/>
    </optionalloop>
  </equality>

  <relation>
    <shift/>
    <optionalloop>
      <switch>
        <sequence add="operator" addtext="&gt;="><char text="&gt;"/><char text="=" skip="0"/></sequence>
        <sequence add="operator" addtext="&lt;="><char text="&lt;"/><char text="=" skip="0"/></sequence>
        <char text="&gt;" add="operator"/>
        <char text="&lt;" add="operator"/>
      </switch>
      <shift/>
    </optionalloop>
  </relation>

  <shift>
    <open/><additive/><close/>
    <optionalloop>
      <switch>
        <sequence add="operator" addtext="shl"><char text="&lt;"/><char text="&lt;" skip="0"/></sequence>
        <sequence add="operator" addtext="shr"><char text="&gt;"/><char text="&gt;" skip="0"/></sequence>
      </switch>
      <open/><additive err="err2"/><close/>
    </optionalloop>
  </shift>

  <additive>
    <term/>
    <optionalloop>
      <switch>
        <char text="+" add="operator"/>
        <char text="-" add="operator"/>
      </switch>
      <term err="err2"/>
    </optionalloop>
  </additive>

  <term>
    <factor/>
    <optionalloop>
      <switch>
        <char text="*" add="operator"/>
        <char text="/" add="operator"/>
        <char text="%" add="operator" addtext="mod"/>
        <keyword text="div" add="operator"/>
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
        <char text="!" add="operator" addtext="not"/>
        <factor err="err2"/>
      </sequence>
      <sequence>
        <char text="-" add="operator" addtext="unminus"/>
        <factor err="err2"/>
      </sequence>
      <sequence node="new">
        <keyword text="new"/>
        <designator err="err1"/>
      </sequence>
      <sequence node="set">
        <char text="["/>
        <optional><loop text=","><expression/></loop></optional>
        <char text="]" err="err8"/>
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
        <sequence node="index">
          <char text="["/>
          <loop text=","><expression err="err2"/></loop>
          <char text="]" err="err8"/>
        </sequence>
        <sequence node="call">
          <char text="("/>
          <optional><loop text=","><expression/></loop></optional>
          <char text=")" err="err7"/>
        </sequence>
      </switch>
    </optionalloop>
  </designator>
</rules>
)xml";

} // namespace vl
