// The C++Script grammar document: C-style typed declarations, functions and catch clauses over the
// same IL as PascalScript; the statements and expression levels it shares with JScript are in
// c_family_rules.cpp. docs/scripts-languages.md lists the syntax this grammar accepts.
#include "script/grammars/grammars.h"

namespace vl {

// The keyword list holds no type names, so int, double and the rest are read as plain identifiers
// and mapped through the types table to IL types: int, long and short become Integer, and float
// and double become Double. That is why a function's result is either the keyword void or any
// identifier, followed by its name. For example, in "double avg(int& n, int k = 2) { ... }" the
// result is double and the name is avg; n is marked byref by its "&", and k gets an init
// expression.
const StringView CppScriptGrammar = uR"xml(<?xml version="1.0"?>
<language text="C++Script">
  <parser>
    <commentline1 text="//"/>
    <commentblock1 text="/*,*/"/>
    <commentblock2 text="/*,*/"/>
    <stringquotes text="&quot;"/>
    <hexsequence text="0x"/>
    <specstrchar text="1"/>
    <casesensitive text="1"/>
    <declarevars text="1"/>
    <skipeol text="1"/>
    <keywords>
      <break/><case/><catch/><const/><continue/><default/><delete/><div/><do/><else/><exit/>
      <finally/><for/><if/><new/><return/><switch/><try/><void/><while/>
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
  <types>
    <int text="Integer"/>
    <long text="Integer"/>
    <short text="Integer"/>
    <float text="Double"/>
    <double text="Double"/>
    <bool text="Boolean"/>
    <char text="Char"/>
    <string text="String"/>
    <variant text="Variant"/>
  </types>

  <funcdecl node="cfunction">
    <switch>
      <keyword text="void" add="result"/>
      <ident add="result"/>
    </switch>
    <ident add="name"/>
    <char text="("/>
    <formalparameters/>
    <char text=")" err="err7"/>
    <char text="{" err="err9"/>
    <optionalloop><statement/></optionalloop>
    <char text="}" err="err10"/>
  </funcdecl>

  <formalparam node="param">
    <sequence node="var">
      <ident add="type"/>
      <optional><char text="&amp;" add="byref"/></optional>
      <ident add="name" err="err1"/>
      <optional>
        <char text="="/>
        <expression node="init" err="err2"/>
      </optional>
    </sequence>
  </formalparam>

  <constdecl node="const">
    <keyword text="const"/>
    <switch>
      <sequence><ident/><ident add="name"/></sequence>
      <ident add="name" err="err1"/>
    </switch>
    <char text="=" err="err13"/>
    <expression err="err2"/>
  </constdecl>

  <vardecl node="vardecl">
    <ident add="type"/>
    <loop text=","><declarator/></loop>
  </vardecl>

  <declarator node="declarator">
    <ident add="name"/>
    <optionalloop>
      <sequence node="dim">
        <char text="["/>
        <expression err="err2"/>
        <char text="]" err="err8"/>
      </sequence>
    </optionalloop>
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
            <switch>
              <sequence><ident/><ident add="catchvar"/></sequence>
              <ident add="catchvar" err="err1"/>
            </switch>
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
