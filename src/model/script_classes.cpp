// The report classes, enumerations and constants that report scripts see.
#include "model/script_classes.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/whole_number.h"
#include "model/band.h"
#include "model/band_kinds.h"
#include "model/component.h"
#include "model/custom_outline.h"
#include "model/data_band.h"
#include "model/dataset_adapter.h"
#include "model/display_format.h"
#include "model/font.h"
#include "model/frame.h"
#include "model/memo_view.h"
#include "model/model_classes.h"
#include "model/report.h"
#include "model/report_page.h"
#include "model/report_variables.h"
#include "model/shape_view.h"
#include "model/styles.h"
#include "model/units.h"
#include "model/view.h"
#include "platform/component/class_registry.h"
#include "platform/unicode/text_case.h"
#include "script/reflected_class.h"
#include "script/report_evaluator.h"

#include <array>
#include <cmath>
#include <unordered_set>

namespace vl {

namespace {

using K = TsbVarType;

// ---- Values

Variant ObjectOrNil(const Persistent* object)
{
    return Variant::FromObject(object);
}

Variant Done()
{
    return Variant::Null();
}

// Returns the argument's own string when it already holds one, so no copy is made; any other value
// is converted into the caller's buffer. The returned reference is only valid while that buffer
// lives.
const String& ArgText(const TsbMethodCall& call, size_t index, String& buffer)
{
    const Variant& v = call.Args[index];
    if (v.IsString()) return v.StringValue();
    buffer = v.ToText();
    return buffer;
}

// Converts any argument to text, whatever the variant holds.
String Text(const TsbMethodCall& call, size_t index)
{
    return call.Args[index].ToText();
}

// An object argument of class T, or nullptr for nil; another class is refused.
template <class T>
T* ObjectArg(const TsbMethodCall& call, size_t index)
{
    // A nil value or the integer 0 both count as nil and give nullptr; any other non-object value
    // throws "Class type required". An object whose class does not inherit from T throws "Invalid
    // class typecast".
    const Variant& v = call.Args[index];
    if (!v.IsObject()) {
        if (v.IsNull() || (v.IsInteger() && v.IntValue() == 0)) return nullptr;
        throw Exception(u"Class type required");
    }
    auto* object = const_cast<Persistent*>(static_cast<const Persistent*>(v.ObjectValue()));
    if (!object->ClassType().InheritsFrom(T::StaticClass()))
        throw Exception(u"Invalid class typecast");
    return static_cast<T*>(object);
}

// ---- Classes from reflection

void AddClassClosure(TsbScript& script,
                     const ClassInfo& info,
                     std::unordered_set<const ClassInfo*>& done)
{
    // Adds the class and then its ancestors, and for each one also adds the classes its
    // object-valued properties point to. The shared done set stops both cycles and repeats. The
    // walk ends at the first ancestor already added, because that ancestor's own parents were
    // handled when it was inserted.
    for (const ClassInfo* c = &info; c != nullptr; c = c->Parent()) {
        if (!done.insert(c).second) return;
        AddReflectedClass(script, *c);
        for (const PropInfo& prop : c->Props())
            if (prop.ObjectClass) AddClassClosure(script, prop.ObjectClass(), done);
    }
}

TsbClassItem& ClassItem(TsbScript& script, const ClassInfo& info)
{
    // Looks the class up by name, so AddClassClosure must have added it first.
    // RegisterReportScript adds every class before any member.
    TsbClassItem* item = script.FindClass(info.Name());
    Expects(item != nullptr, "report script classes are registered before their members");
    return *item;
}

TsbClassProperty& AddProperty(TsbClassItem& cls,
                              StringView name,
                              K kind,
                              StringView typeName,
                              TsbMethodProc get,
                              TsbMethodProc set = nullptr,
                              size_t indexCount = 0,
                              bool isDefault = false)
{
    // IndexCount is the number of index arguments the getter and setter receive before the value.
    // isDefault marks the property as the class's default one, so a script can index the object
    // directly.
    TsbClassProperty p;
    p.Name = String(name);
    p.Kind = kind;
    p.TypeName = String(typeName);
    p.IndexCount = indexCount;
    p.Get = get;
    p.Set = set;
    return cls.AddProperty(std::move(p), isDefault);
}

// ---- TStrings

void SetListLines(StringList& list, std::vector<String> lines)
{
    // A memo's list re-splits its text; every list keeps its own line rules that way.
    list.SetLines(std::move(lines));
}

size_t LineIndex(const StringList& list, const Variant& index, bool allowEnd)
{
    // The index must lie in 0..Count-1, or in 0..Count when allowEnd is set. For example, with 3
    // lines, Insert at 3 appends, while Delete or Strings at 3 throws "List index out of bounds
    // (3)".
    const int64_t i = index.ToInt64();
    const auto count = static_cast<int64_t>(list.Count());
    if (i < 0 || i > count || (i == count && !allowEnd))
        throw Exception(Format(u"List index out of bounds (%d)", {i}));
    return static_cast<size_t>(i);
}

void AddStringsMembers(TsbScript& script)
{
    TsbClassItem& cls = ClassItem(script, StringList::StaticClass());
    cls.AddMethod(
        u"function Add(const S: string): Integer",
        [](TsbMethodCall& call) {
            StringList& list = ScriptInstance<StringList>(call);
            list.Add(Text(call, 0));
            // Returns the index of the new line, which is the old count: adding to a two-line list
            // returns 2.
            return Variant(static_cast<int32_t>(list.Count() - 1));
        },
        nullptr);
    cls.AddMethod(
        u"procedure Clear",
        [](TsbMethodCall& call) {
            ScriptInstance<StringList>(call).Clear();
            return Done();
        },
        nullptr);
    cls.AddMethod(
        u"procedure Delete(Index: Integer)",
        [](TsbMethodCall& call) {
            StringList& list = ScriptInstance<StringList>(call);
            // Lines are edited as a copy and written back whole through SetListLines. LineIndex
            // runs before erase, so a bad index throws before anything changes.
            std::vector<String> lines = list.Lines();
            lines.erase(lines.begin() +
                        static_cast<ptrdiff_t>(LineIndex(list, call.Args[0], false)));
            SetListLines(list, std::move(lines));
            return Done();
        },
        nullptr);
    cls.AddMethod(
        u"function IndexOf(const S: string): Integer",
        [](TsbMethodCall& call) {
            const StringList& list = ScriptInstance<StringList>(call);
            String buffer;
            // The search is case-insensitive through SameText. It returns the first matching
            // index, or -1 when nothing matches or the list is empty.
            const String& text = ArgText(call, 0, buffer);
            for (size_t i = 0; i < list.Count(); ++i)
                if (SameText(list[i], text)) return Variant(static_cast<int32_t>(i));
            return Variant(int32_t(-1));
        },
        nullptr);
    cls.AddMethod(
        u"procedure Insert(Index: Integer; const S: string)",
        [](TsbMethodCall& call) {
            StringList& list = ScriptInstance<StringList>(call);
            std::vector<String> lines = list.Lines();
            // allowEnd is true so that an index equal to Count inserts after the last line.
            const size_t at = LineIndex(list, call.Args[0], true);
            lines.insert(lines.begin() + static_cast<ptrdiff_t>(at), Text(call, 1));
            SetListLines(list, std::move(lines));
            return Done();
        },
        nullptr);
    // Read-only: no setter is given.
    AddProperty(cls, u"Count", K::vtInt, u"Integer", [](TsbMethodCall& call) {
        return Variant(static_cast<int32_t>(ScriptInstance<StringList>(call).Count()));
    });
    AddProperty(
        cls,
        u"Strings",
        K::vtString,
        u"String",
        [](TsbMethodCall& call) {
            const StringList& list = ScriptInstance<StringList>(call);
            // Args[0] is the single index argument declared by IndexCount 1. Because the property
            // is the default one, list[i] reaches this getter.
            return Variant(list[LineIndex(list, call.Args[0], false)]);
        },
        [](TsbMethodCall& call) {
            // In the setter, Args[0] is the index and Args[1] the new text. The whole line list is
            // rebuilt, just as in Delete and Insert.
            StringList& list = ScriptInstance<StringList>(call);
            std::vector<String> lines = list.Lines();
            lines[LineIndex(list, call.Args[0], false)] = call.Args[1].ToText();
            SetListLines(list, std::move(lines));
            return Done();
        },
        1,
        true);
    AddProperty(
        cls,
        u"Text",
        K::vtString,
        u"String",
        [](TsbMethodCall& call) { return Variant(ScriptInstance<StringList>(call).Text()); },
        [](TsbMethodCall& call) {
            // Setting Text replaces every line at once; the list splits the text itself.
            ScriptInstance<StringList>(call).SetText(call.Args[0].ToText());
            return Done();
        });
}

// ---- Components, views, the report

void AddComponentMembers(TsbScript& script)
{
    TsbClassItem& cls = ClassItem(script, TvlxComponent::StaticClass());
    cls.AddMethod(
        u"function FindObject(s: String): TvlxComponent",
        [](TsbMethodCall& call) {
            // Searches by name from this component through FindObject and wraps whatever it
            // returns as an object value.
            return ObjectOrNil(ScriptInstance<TvlxComponent>(call).FindObject(Text(call, 0)));
        },
        nullptr);
    cls.AddMethod(
        u"procedure SetBounds(ALeft, ATop, AWidth, AHeight: Extended)",
        [](TsbMethodCall& call) {
            // All four arguments are converted to floating point before the component receives
            // them.
            ScriptInstance<TvlxComponent>(call).SetBounds(call.Args[0].ToDouble(),
                                                          call.Args[1].ToDouble(),
                                                          call.Args[2].ToDouble(),
                                                          call.Args[3].ToDouble());
            return Done();
        },
        nullptr);
    // Read-only: moving objects between containers while the engine walks them is not offered.
    AddProperty(cls, u"Parent", K::vtClass, u"TvlxComponent", [](TsbMethodCall& call) {
        // Parent and Page both come back as object values typed TvlxComponent, whatever their
        // actual class is.
        return ObjectOrNil(ScriptInstance<TvlxComponent>(call).Parent());
    });
    AddProperty(cls, u"Page", K::vtClass, u"TvlxComponent", [](TsbMethodCall& call) {
        return ObjectOrNil(ScriptInstance<TvlxComponent>(call).Page());
    });
    AddProperty(cls, u"AbsLeft", K::vtFloat, u"Extended", [](TsbMethodCall& call) {
        // AbsLeft and AbsTop are read-only and come straight from the component.
        return Variant(ScriptInstance<TvlxComponent>(call).AbsLeft());
    });
    AddProperty(cls, u"AbsTop", K::vtFloat, u"Extended", [](TsbMethodCall& call) {
        return Variant(ScriptInstance<TvlxComponent>(call).AbsTop());
    });

    // True while a band is printed again at the top of a continuation page or column.
    AddProperty(
        ClassItem(script, TvlxBand::StaticClass()),
        u"Overflow",
        K::vtBool,
        u"Boolean",
        [](TsbMethodCall& call) { return Variant(ScriptInstance<TvlxBand>(call).Overflow); });

    ClassItem(script, TvlxStretcheable::StaticClass())
        .AddMethod(
            u"function CalcHeight: Extended",
            [](TsbMethodCall& call) {
                // Registered on TvlxStretcheable, so every class derived from it inherits
                // CalcHeight.
                return Variant(ScriptInstance<TvlxStretcheable>(call).CalcHeight());
            },
            nullptr);

    TsbClassItem& memo = ClassItem(script, TvlxCustomMemoView::StaticClass());
    memo.AddMethod(
        u"function CalcWidth: Extended",
        [](TsbMethodCall& call) {
            return Variant(ScriptInstance<TvlxCustomMemoView>(call).CalcWidth());
        },
        nullptr);
    // One getter and one setter are shared by Text and AnsiText, so the two names read and write
    // the same text.
    const TsbMethodProc getText = [](TsbMethodCall& call) {
        return Variant(ScriptInstance<TvlxCustomMemoView>(call).Text());
    };
    const TsbMethodProc setText = [](TsbMethodCall& call) {
        ScriptInstance<TvlxCustomMemoView>(call).SetText(call.Args[0].ToText());
        return Done();
    };
    AddProperty(memo, u"Text", K::vtString, u"String", getText, setText);
    AddProperty(memo, u"AnsiText", K::vtString, u"String", getText, setText);
    AddProperty(
        memo, u"Lines", K::vtClass, TvlxWideStrings::StaticClass().Name(), [](TsbMethodCall& call) {
            // Hands out the memo's own mutable line list, typed by TvlxWideStrings' class name.
            // Edits made through Lines therefore change the memo directly.
            return ObjectOrNil(&ScriptInstance<TvlxCustomMemoView>(call).MutableMemo());
        });
}

void AddReportMembers(TsbScript& script)
{
    TsbClassItem& cls = ClassItem(script, TvlxReport::StaticClass());
    cls.AddMethod(
        u"function Calc(const Expr: String): Variant",
        [](TsbMethodCall& call) {
            TvlxReport& report = ScriptInstance<TvlxReport>(call);
            // Evaluates the expression with the report's evaluator and passes the calling script
            // along with it.
            return report.Evaluator().Calc(Text(call, 0), &call.Script, true);
        },
        nullptr);
    cls.AddMethod(
        u"function GetDataset(const Alias: String): TvlxDataset",
        [](TsbMethodCall& call) {
            return ObjectOrNil(ScriptInstance<TvlxReport>(call).GetDataset(Text(call, 0)));
        },
        nullptr);
    // Loading a template would free the objects the running preparation walks.
    cls.AddMethod(
        u"function LoadFromFile(const FileName: String): Boolean",
        [](TsbMethodCall&) -> Variant {
            // Always throws, so a script that calls it stops at that point.
            throw Exception(u"A report script cannot load a template (Report.LoadFromFile)");
        },
        nullptr);
    // Nothing to show: the generator has no preview window.
    cls.AddMethod(
        u"procedure ShowReport",
        [](TsbMethodCall& call) {
            ScriptInstance<TvlxReport>(call);
            return Done();
        },
        nullptr);
    AddProperty(
        cls,
        u"Terminated",
        K::vtBool,
        u"Boolean",
        [](TsbMethodCall& call) { return Variant(ScriptInstance<TvlxReport>(call).Terminated()); },
        [](TsbMethodCall& call) {
            // The argument is converted to Boolean, so any truthy value sets Terminated.
            ScriptInstance<TvlxReport>(call).SetTerminated(call.Args[0].ToBool());
            return Done();
        });
    AddProperty(cls, u"Variables", K::vtClass, u"TvlxVariables", [](TsbMethodCall& call) {
        // Returns the report's Variables object by address. Scripts then read and write it through
        // its default Variables property.
        return ObjectOrNil(&ScriptInstance<TvlxReport>(call).Variables());
    });
    AddProperty(cls, u"Styles", K::vtClass, u"TvlxStyles", [](TsbMethodCall& call) {
        // Styles is passed on exactly as the report returns it.
        return ObjectOrNil(ScriptInstance<TvlxReport>(call).Styles());
    });

    TsbClassItem& vars = ClassItem(script, TvlxVariables::StaticClass());
    AddProperty(
        vars,
        u"Variables",
        K::vtVariant,
        u"Variant",
        [](TsbMethodCall& call) {
            // The single index is a variable name converted to text. The getter returns the stored
            // Variant unchanged.
            return ScriptInstance<TvlxVariables>(call).Value(Text(call, 0));
        },
        [](TsbMethodCall& call) {
            // In the setter, Args[0] is the name and Args[1] the value, which is stored as the
            // Variant it is.
            ScriptInstance<TvlxVariables>(call).SetValue(Text(call, 0), call.Args[1]);
            return Done();
        },
        1,
        true);
}

// ---- Datasets

TvlxDataSet& DataSetOf(TsbMethodCall& call)
{
    return ScriptInstance<TvlxDataSet>(call);
}

void AddDataSetMembers(TsbScript& script)
{
    TsbClassItem& cls = ClassItem(script, TvlxDataSet::StaticClass());
    // Each row pairs a script declaration with its handler; all rows are registered in table order
    // below.
    struct Step
    {
        StringView Declaration;
        TsbMethodProc Proc;
    };
    const Step steps[] = {
        {u"procedure Open",
         [](TsbMethodCall& c) {
             DataSetOf(c).Open();
             return Done();
         }},
        {u"procedure Close",
         [](TsbMethodCall& c) {
             DataSetOf(c).Close();
             return Done();
         }},
        {u"procedure First",
         [](TsbMethodCall& c) {
             DataSetOf(c).First();
             return Done();
         }},
        {u"procedure Next",
         [](TsbMethodCall& c) {
             DataSetOf(c).Next();
             return Done();
         }},
        {u"procedure Prior",
         [](TsbMethodCall& c) {
             DataSetOf(c).Prior();
             return Done();
         }},
        {u"function Eof: Boolean", [](TsbMethodCall& c) { return Variant(DataSetOf(c).Eof()); }},
        {u"function FieldsCount: Integer",
         [](TsbMethodCall& c) { return Variant(DataSetOf(c).FieldsCount()); }},
        {u"function HasField(const fName: String): Boolean",
         [](TsbMethodCall& c) { return Variant(DataSetOf(c).HasField(Text(c, 0))); }},
        {u"function IsBlobField(const fName: String): Boolean",
         [](TsbMethodCall& c) { return Variant(DataSetOf(c).IsBlobField(Text(c, 0))); }},
        {u"function RecordCount: Integer",
         [](TsbMethodCall& c) { return Variant(DataSetOf(c).RecordCount()); }},
        {u"procedure GetFieldList(List: TStrings)",
         [](TsbMethodCall& c) {
             TvlxDataSet& ds = DataSetOf(c);
             // A nil list skips the call. A non-list object throws inside ObjectArg.
             if (StringList* list = ObjectArg<StringList>(c, 0)) ds.GetFieldList(*list);
             return Done();
         }},
    };
    for (const Step& s : steps)
        cls.AddMethod(s.Declaration, s.Proc, nullptr);

    AddProperty(cls, u"RecNo", K::vtInt, u"Integer", [](TsbMethodCall& c) {
        return Variant(DataSetOf(c).RecNo());
    });
    // DisplayText, DisplayWidth and FieldType are read-only and indexed by field name.
    AddProperty(
        cls,
        u"DisplayText",
        K::vtString,
        u"String",
        [](TsbMethodCall& c) { return Variant(DataSetOf(c).FieldDisplayText(Text(c, 0))); },
        nullptr,
        1);
    AddProperty(
        cls,
        u"DisplayWidth",
        K::vtInt,
        u"Integer",
        [](TsbMethodCall& c) { return Variant(DataSetOf(c).FieldDisplayWidth(Text(c, 0))); },
        nullptr,
        1);
    AddProperty(
        cls,
        u"FieldType",
        K::vtInt,
        u"Integer",
        [](TsbMethodCall& c) {
            // The field category is returned as an integer. Scripts compare it with the
            // TvlxFieldType constants, which AddEnumerations numbers from 0 in FieldTypeNames
            // order.
            return Variant(static_cast<int32_t>(DataSetOf(c).FieldCategory(Text(c, 0))));
        },
        nullptr,
        1);
    // Value is the default property, so a dataset indexed by a field name reads that field's
    // value.
    AddProperty(
        cls,
        u"Value",
        K::vtVariant,
        u"Variant",
        [](TsbMethodCall& c) { return DataSetOf(c).FieldValue(Text(c, 0)); },
        nullptr,
        1,
        true);
}

// ---- Engine and outline

// The engine of an "Engine" member call that changes the run: only while the engine runs.
TvlxCustomEngine& RunningEngine(TsbMethodCall& call, StringView member)
{
    TvlxCustomEngine& engine = ScriptInstance<TvlxCustomEngine>(call);
    // The error names the member. For example, NewPage outside a run throws "Engine.NewPage can be
    // called only while the report runs".
    if (!engine.Running())
        throw Exception(Format(u"Engine.%s can be called only while the report runs", {member}));
    return engine;
}

void AddEngineMembers(TsbScript& script)
{
    TsbClassItem& cls = ClassItem(script, TvlxCustomEngine::StaticClass());
    cls.AddMethod(
        u"procedure AddAnchor(const Text: String)",
        [](TsbMethodCall& c) {
            RunningEngine(c, u"AddAnchor").AddAnchor(Text(c, 0));
            return Done();
        },
        nullptr);
    cls.AddMethod(
        u"procedure NewPage",
        [](TsbMethodCall& c) {
            RunningEngine(c, u"NewPage").NewPage();
            return Done();
        },
        nullptr);
    cls.AddMethod(
        u"procedure NewColumn",
        [](TsbMethodCall& c) {
            RunningEngine(c, u"NewColumn").NewColumn();
            return Done();
        },
        nullptr);
    cls.AddMethod(
        u"procedure ShowBand(Band: TvlxBand)",
        [](TsbMethodCall& c) {
            RunningEngine(c, u"ShowBand").ShowBand(ObjectArg<TvlxBand>(c, 0));
            return Done();
        },
        nullptr);
    cls.AddMethod(
        u"procedure StopReport",
        [](TsbMethodCall& c) {
            // StopReport goes through ScriptInstance, not RunningEngine, so it does not require a
            // running engine.
            ScriptInstance<TvlxCustomEngine>(c).StopReport();
            return Done();
        },
        nullptr);
    cls.AddMethod(
        u"function FreeSpace: Extended",
        [](TsbMethodCall& c) { return Variant(RunningEngine(c, u"FreeSpace").FreeSpace()); },
        nullptr);
    cls.AddMethod(
        u"function GetAnchorPage(const Text: String): Integer",
        [](TsbMethodCall& c) {
            // GetAnchorPage also skips the running check.
            return Variant(ScriptInstance<TvlxCustomEngine>(c).GetAnchorPage(Text(c, 0)));
        },
        nullptr);

    TsbClassItem& outline = ClassItem(script, TvlxCustomOutline::StaticClass());
    outline.AddMethod(
        u"procedure AddItem(const Text: String)",
        [](TsbMethodCall& c) {
            // The entry stands at the engine's current position, as the engine's own entries do.
            double top = 0;
            // The script's host object is read as the report. Without a host or an engine, the
            // entry is placed at position 0.
            if (const void* host = c.Script.HostObject())
                if (const TvlxCustomEngine* engine = static_cast<const TvlxReport*>(host)->Engine())
                    top = engine->CurY();
            ScriptInstance<TvlxCustomOutline>(c).AddItem(
                Text(c, 0), RoundToInt<int32_t>(top, OutOfRange::Saturate));
            return Done();
        },
        nullptr);
    outline.AddMethod(
        u"procedure LevelRoot",
        [](TsbMethodCall& c) {
            // LevelRoot and LevelUp just forward to the outline; neither checks whether the engine
            // is running.
            ScriptInstance<TvlxCustomOutline>(c).LevelRoot();
            return Done();
        },
        nullptr);
    outline.AddMethod(
        u"procedure LevelUp",
        [](TsbMethodCall& c) {
            ScriptInstance<TvlxCustomOutline>(c).LevelUp();
            return Done();
        },
        nullptr);
}

// ---- Enumerations and constants

struct Enumeration
{
    StringView TypeName;
    // The position of each name in this span is its value.
    std::span<const StringView> Names;
    bool IsSet; // set members are bit values (1, 2, 4, ...)
};

// The names for TvlxFieldType, numbered 0, 1 and 2 in this order.
constexpr std::array<StringView, 3> FieldTypeNames{u"fftNumeric", u"fftString", u"fftBoolean"};

void AddEnumerations(TsbScript& script)
{
    // Each row pairs a script type name with its value names; IsSet chooses between ordinal and
    // bit numbering.
    const Enumeration enums[] = {
        {u"TvlxStretchMode", EnumNames(TvlxStretchMode{}), false},
        {u"TvlxShiftMode", EnumNames(TvlxShiftMode{}), false},
        {u"TvlxDuplexMode", EnumNames(TDuplexMode{}), false},
        {u"TvlxAlign", EnumNames(TvlxAlign{}), false},
        {u"TvlxFrameStyle", EnumNames(TvlxFrameStyle{}), false},
        {u"TvlxFrameTypes", EnumNames(TvlxFrameType{}), true},
        {u"TvlxHAlign", EnumNames(THAlign{}), false},
        {u"TvlxVAlign", EnumNames(TVAlign{}), false},
        {u"TvlxRestrictions", EnumNames(TvlxRestriction{}), true},
        {u"TvlxShapeKind", EnumNames(TvlxShapeKind{}), false},
        {u"TvlxFieldType", FieldTypeNames, false},
        {u"TvlxFormatKind", EnumNames(TvlxFormatKind{}), false},
    };
    for (const Enumeration& e : enums) {
        // The type is added first so that every constant below can name it.
        script.AddType(e.TypeName, K::vtEnum);
        for (size_t i = 0; i < e.Names.size(); ++i) {
            // Ordinal values count from 0, and set values are 1 shifted left by the position. For
            // example, skEllipse, the third shape name, is 2, while the third name of
            // TvlxFrameTypes is 4.
            const int32_t value = e.IsSet ? int32_t(1) << i : static_cast<int32_t>(i);
            script.AddConst(e.Names[i], e.TypeName, Variant(value));
        }
    }

    struct Unit
    {
        StringView Name;
        double Value;
    };
    // Unit constants are all exposed as Extended, so the integer ones are converted to double
    // first.
    const Unit units[] = {
        {u"PixelsPerMm", PixelsPerMm},
        {u"PixelsPerCm", PixelsPerCm},
        {u"PixelsPerTenthInch", PixelsPerTenthInch},
        {u"PixelsPerInch", double(PixelsPerInch)},
        {u"DotMatrixCharWidth", DotMatrixCharWidth},
        {u"DotMatrixCharHeight", double(DotMatrixCharHeight)},
    };
    for (const Unit& u : units)
        script.AddConst(u.Name, u"Extended", Variant(u.Value));
    // clTransparent takes the value of clNone as a TColor constant.
    script.AddConst(u"clTransparent", u"TColor", Variant(static_cast<int32_t>(clNone)));
}

} // namespace

void RegisterReportScript(TsbScript& script)
{
    // One done set is shared by all three passes below, so each class is added once however many
    // sources list it.
    std::unordered_set<const ClassInfo*> done;
    for (const ClassInfo* info : ClassRegistry::Global().Classes())
        AddClassClosure(script, *info, done);
    // The model's classes and the ones scripts name, whether or not the process registered them.
    ClassRegistry model;
    RegisterModelClasses(model);
    for (const ClassInfo* info : model.Classes())
        AddClassClosure(script, *info, done);
    const ClassInfo* named[] = {
        &TvlxReport::StaticClass(),
        &TvlxCustomMemoView::StaticClass(),
        &TvlxDataBand::StaticClass(),
        &TvlxDataSet::StaticClass(),
        &TvlxCustomEngine::StaticClass(),
        &TvlxCustomOutline::StaticClass(),
        &TvlxVariables::StaticClass(),
        &TvlxStyles::StaticClass(),
        &WideStringList::StaticClass(),
    };
    for (const ClassInfo* info : named)
        AddClassClosure(script, *info, done);

    // Members come only after every class has been added, because ClassItem requires each class to
    // exist already.
    AddStringsMembers(script);
    AddComponentMembers(script);
    AddReportMembers(script);
    AddDataSetMembers(script);
    AddEngineMembers(script);
    AddEnumerations(script);
    // The process-wide variables are exposed as an object named vlxGlobalVariables, typed as
    // TvlxVariables.
    script.AddObject(u"vlxGlobalVariables",
                     static_cast<const Persistent*>(&GlobalVariables()),
                     TvlxVariables::StaticClass().Name());
}

void RegisterReportScriptModule()
{
    // Registers RegisterReportScript itself with the script modules, rather than calling it here.
    RegisterScriptModule(RegisterReportScript);
}

} // namespace vl
