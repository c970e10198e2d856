// What report scripts see of cross-tabs beyond their published properties: the matrix
// operations (AddValue, BeginMatrix, EndMatrix, GetValue and the queries), the per-level cell
// functions and sort orders, and the enumerations' names.
#include "base/exception.h"
#include "objects/cross_view.h"
#include "script/reflected_class.h"
#include "script/script.h"

namespace vl {

namespace {

using K = TsbVarType;

// Returns the cross-tab view that a script call targets. Every method and property handler below
// reaches the view through this helper.
TvlxCustomCrossView& Cross(const TsbMethodCall& call)
{
    return ScriptInstance<TvlxCustomCrossView>(call);
}

// An array argument as its values; a single value stands for an array of one.
std::vector<Variant> Values(const Variant& v)
{
    if (v.IsArray()) return v.ArrayValue().Items;
    // An empty variant yields no values at all, not a list holding one empty value. So an omitted
    // Rows or Columns argument passes an empty list to AddValue.
    if (v.IsEmpty()) return {};
    return {v};
}

// Reads argument arg as a zero-based index. Negative values throw, but no upper bound is checked
// here: IsTotalRow and GetRowIndexes, for example, answer false or an empty array for an index
// past the end. So -1 throws, while 7 passes on a three-row matrix.
size_t Index(const TsbMethodCall& call, size_t arg)
{
    const int64_t i = call.Args[arg].ToInt64();
    if (i < 0) throw Exception(u"Index out of bounds");
    return size_t(i);
}

// Level index for the indexed properties. Argument 0 must lie in [0, CrossMaxLevels), so the check
// is against the storage size, not the configured RowLevels, ColumnLevels or CellLevels, and a
// level above the current count is accepted.
size_t Level(const TsbMethodCall& call)
{
    const size_t i = Index(call, 0);
    if (i >= CrossMaxLevels) throw Exception(u"Index out of bounds");
    return i;
}

// Result for the procedure handlers, which return nothing to the script.
Variant Done()
{
    return Variant::Null();
}

Variant Bool(bool v)
{
    return Variant(v);
}

// Wraps the leaf header values from GetRowIndexes and GetColumnIndexes as a script array.
Variant ValuesArray(const std::vector<Variant>& values)
{
    return Variant::ArrayOf(values);
}

// Adds one property to the script class. indexCount is the number of index arguments that come
// before the value. That is why the indexed setters below read their value from Args[1], while the
// unindexed ClearBeforePrint reads Args[0].
void AddProperty(TsbClassItem& cls,
                 StringView name,
                 K kind,
                 StringView typeName,
                 TsbMethodProc get,
                 TsbMethodProc set,
                 size_t indexCount)
{
    TsbClassProperty p;
    p.Name = String(name);
    p.Kind = kind;
    p.TypeName = String(typeName);
    p.IndexCount = indexCount;
    p.Get = get;
    p.Set = set;
    cls.AddProperty(std::move(p));
}

// Pairs a script declaration with its handler, so that all the methods register in the one loop
// below.
struct Member
{
    StringView Declaration;
    TsbMethodProc Proc;
};

void AddCrossMembers(TsbScript& script)
{
    // These members are added on top of the published properties that StaticClass describes for
    // the reflected class.
    TsbClassItem& cls = AddReflectedClass(script, TvlxCustomCrossView::StaticClass());
    const Member members[] = {
        {u"procedure AddValue(Rows, Columns, Cells: array)",
         [](TsbMethodCall& c) {
             // Each axis goes through Values, so a script may pass a single value for a one-level
             // axis instead of an array of one.
             const std::vector<Variant> rows = Values(c.Args[0]);
             const std::vector<Variant> columns = Values(c.Args[1]);
             const std::vector<Variant> cells = Values(c.Args[2]);
             Cross(c).AddValue(rows, columns, cells);
             return Done();
         }},
        {u"procedure BeginMatrix",
         [](TsbMethodCall& c) {
             Cross(c).BeginMatrix();
             return Done();
         }},
        {u"procedure EndMatrix",
         [](TsbMethodCall& c) {
             Cross(c).EndMatrix();
             return Done();
         }},
        {u"function GetValue(ARow, AColumn, ACell: Integer): Variant",
         [](TsbMethodCall& c) { return Cross(c).GetValue(Index(c, 0), Index(c, 1), Index(c, 2)); }},
        {u"function RowCount: Integer",
         [](TsbMethodCall& c) { return Variant(int32_t(Cross(c).RowCount())); }},
        {u"function ColCount: Integer",
         [](TsbMethodCall& c) { return Variant(int32_t(Cross(c).ColCount())); }},
        {u"function IsTotalRow(Index: Integer): Boolean",
         [](TsbMethodCall& c) { return Bool(Cross(c).IsTotalRow(Index(c, 0))); }},
        {u"function IsTotalColumn(Index: Integer): Boolean",
         [](TsbMethodCall& c) { return Bool(Cross(c).IsTotalColumn(Index(c, 0))); }},
        {u"function IsGrandTotalRow(Index: Integer): Boolean",
         [](TsbMethodCall& c) { return Bool(Cross(c).IsGrandTotalRow(Index(c, 0))); }},
        {u"function IsGrandTotalColumn(Index: Integer): Boolean",
         [](TsbMethodCall& c) { return Bool(Cross(c).IsGrandTotalColumn(Index(c, 0))); }},
        {u"function GetRowIndexes(Index: Integer): Variant",
         [](TsbMethodCall& c) { return ValuesArray(Cross(c).GetRowIndexes(Index(c, 0))); }},
        {u"function GetColumnIndexes(Index: Integer): Variant",
         [](TsbMethodCall& c) { return ValuesArray(Cross(c).GetColumnIndexes(Index(c, 0))); }},
        {u"function RowHeaderWidth: Extended",
         [](TsbMethodCall& c) { return Variant(Cross(c).RowHeaderWidth()); }},
        {u"function ColumnHeaderHeight: Extended",
         [](TsbMethodCall& c) { return Variant(Cross(c).ColumnHeaderHeight()); }},
    };
    for (const Member& m : members)
        cls.AddMethod(m.Declaration, m.Proc, nullptr);

    AddProperty(
        cls,
        u"CellFunctions",
        K::vtInt,
        u"TvlxCrossFunction",
        [](TsbMethodCall& c) { return Variant(int32_t(Cross(c).CellFunction(Level(c)))); },
        [](TsbMethodCall& c) {
            // The ordinal is checked against the name table before the cast, so an out-of-range
            // number never becomes an enum value; if the table held 4 names, 0 to 3 would pass and
            // 4 would throw. The value is checked before Level runs, so a bad value throws before
            // the index does.
            const int64_t v = c.Args[1].ToInt64();
            if (v < 0 || v >= int64_t(CrossFunctionNames.size()))
                throw Exception(u"Invalid property value");
            Cross(c).SetCellFunction(Level(c), TvlxCrossFunction(v));
            return Done();
        },
        1);
    AddProperty(
        cls,
        u"RowSort",
        K::vtInt,
        u"TvlxCrossSortOrder",
        [](TsbMethodCall& c) { return Variant(int32_t(Cross(c).RowSort(Level(c)))); },
        [](TsbMethodCall& c) {
            // Same pattern as CellFunctions, checked against the sort-order names and stored per
            // row level.
            const int64_t v = c.Args[1].ToInt64();
            if (v < 0 || v >= int64_t(CrossSortOrderNames.size()))
                throw Exception(u"Invalid property value");
            Cross(c).SetRowSort(Level(c), TvlxCrossSortOrder(v));
            return Done();
        },
        1);
    AddProperty(
        cls,
        u"ColumnSort",
        K::vtInt,
        u"TvlxCrossSortOrder",
        [](TsbMethodCall& c) { return Variant(int32_t(Cross(c).ColumnSort(Level(c)))); },
        [](TsbMethodCall& c) {
            // Column counterpart of RowSort, with the same value check and level bound.
            const int64_t v = c.Args[1].ToInt64();
            if (v < 0 || v >= int64_t(CrossSortOrderNames.size()))
                throw Exception(u"Invalid property value");
            Cross(c).SetColumnSort(Level(c), TvlxCrossSortOrder(v));
            return Done();
        },
        1);
    AddProperty(
        cls,
        u"ClearBeforePrint",
        K::vtBool,
        u"Boolean",
        [](TsbMethodCall& c) { return Variant(Cross(c).ClearBeforePrint); },
        [](TsbMethodCall& c) {
            // The property has no index, so the new value is argument 0.
            Cross(c).ClearBeforePrint = c.Args[0].ToBool();
            return Done();
        },
        0);

    struct Enumeration
    {
        StringView TypeName;
        std::span<const StringView> Names;
    };
    // Publishes both enumerations to scripts. Each name becomes a constant whose value is its
    // position in the table, which matches the ordinal casts in the setters: the third name is the
    // constant 2.
    const Enumeration enums[] = {
        {u"TvlxCrossFunction", CrossFunctionNames},
        {u"TvlxCrossSortOrder", CrossSortOrderNames},
    };
    for (const Enumeration& e : enums) {
        script.AddType(e.TypeName, K::vtEnum);
        for (size_t i = 0; i < e.Names.size(); ++i)
            script.AddConst(e.Names[i], e.TypeName, Variant(int32_t(i)));
    }
}

} // namespace

void RegisterCrossScript()
{
    // The flag makes the script module register at most once, however often RegisterCrossClasses
    // runs.
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterScriptModule(AddCrossMembers);
}

} // namespace vl
