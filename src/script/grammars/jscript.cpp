// The JScript grammar document: JavaScript-style statements over the same IL as PascalScript.
// Names need no declaration (an unknown name becomes a Variant variable of the program) and
// keywords ignore case; the statements and expression levels it shares with C++Script are in
// c_family_rules.cpp. docs/scripts-languages.md lists the syntax this grammar accepts.
#include "script/grammars/grammars.h"

namespace vl {

// There is no type table here, so types never come from the source. The empty sequence with
// addtext gives each parameter the type Variant, and var or let does the same for each declarator.
// For example, "var a = 1, b" adds declarators a and b, and only a has an init. The function
// keyword is required before a name. A missing "(" after the name reports err6, whereas the
// C++Script form has no error key there.
const StringView JScriptGrammar = uR"xml(<?xml version="1.0"?>
<language text="JScript">
  <parser>
    <commentline1 text="//"/>
    <commentblock1 text="/*,*/"/>
    <commentblock2 text="/*,*/"/>
    <stringquotes text="&quot;"/>
    <hexsequence text="0x"/>
    <specstrchar text="1"/>
    <casesensitive text="0"/>
    <declarevars text="0"/>
    <skipeol text="1"/>
    <keywords>
      <break/><case/><catch/><const/><continue/><default/><delete/><div/><do/><else/><exit/>
      <finally/><for/><function/><if/><let/><new/><return/><switch/><try/><var/><while/>
    </keywords>
    <errors>
      <err1 text="Identifier expected"/>
      <err2 text="Expression expected"/>
      <err3 text="Statement expected"/>
      <err5 text="';' expected"/>
      <err6 text="'(' expected"/>
      <err7 text="')' expected"/>
      <err8 text="']' expected"/>
      <err9 text="'{' expected"/>
      <err10 text="'}' expected"/>
      <err11 text="'while' expected"/>
      <err12 text="'catch' or 'finally' expected"/>
      <err13 text="'=' expected"/>
      <err20 text="'&gt;' expected"/>
    </errors>
  </parser>
  <types/>

  <funcdecl node="cfunction">
    <keyword text="function"/>
    <ident add="name" err="err1"/>
    <char text="(" err="err6"/>
    <formalparameters/>
    <char text=")" err="err7"/>
    <char text="{" err="err9"/>
    <optionalloop><statement/></optionalloop>
    <char text="}" err="err10"/>
  </funcdecl>

  <formalparam node="param">
    <sequence node="var">
      <sequence add="type" addtext="Variant"/>
      <ident add="name"/>
      <optional>
        <char text="="/>
        <expression node="init" err="err2"/>
      </optional>
    </sequence>
  </formalparam>

  <constdecl node="const">
    <keyword text="const"/>
    <ident add="name" err="err1"/>
    <char text="=" err="err13"/>
    <expression err="err2"/>
  </constdecl>

  <vardecl node="vardecl">
    <switch>
      <keyword text="var" add="type" addtext="Variant"/>
      <keyword text="let" add="type" addtext="Variant"/>
    </switch>
    <loop text="," err="err1"><declarator/></loop>
  </vardecl>

  <declarator node="declarator">
    <ident add="name"/>
    <optional>
      <char text="="/>
      <expression node="init" err="err2"/>
    </optional>
  </declarator>

  <trystmt node="try">
    <keyword text="try"/>
    <block node="body" err="err9"/>
    <switch err="err12">
      <sequence>
        <sequence node="except">
          <keyword text="catch"/>
          <optional>
            <char text="("/>
            <ident add="catchvar" err="err1"/>
            <char text=")" err="err7"/>
          </optional>
          <block err="err9"/>
        </sequence>
        <optional>
          <sequence node="finally"><keyword text="finally"/><block err="err9"/></sequence>
        </optional>
      </sequence>
      <sequence node="finally"><keyword text="finally"/><block err="err9"/></sequence>
    </switch>
  </trystmt>
</language>
)xml";

} // namespace vl
