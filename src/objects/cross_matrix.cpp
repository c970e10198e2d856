// The cross-tab matrix: key collections, cell accumulation, header trees and total cells.
#include "objects/cross_matrix.h"

#include "platform/unicode/text_case.h"

#include <algorithm>

namespace vl {

namespace {

// Separates the lines of a text cell; HasLine and the text totals split and join on it.
constexpr StringView LineBreak = u"\r\n";

bool IsBlank(const Variant& v)
{
    return v.IsNull() || v.IsEmpty();
}

// Booleans compare as numbers, so true and false order by their numeric values.
bool IsNumber(const Variant& v)
{
    return v.IsNumeric() || v.IsBoolean();
}

// Orders a new key value against a stored one. Nulls come first; numbers by value; everything
// else by text without case, where a text equal but for case sorts after the stored one.
int CompareValues(const Variant& fresh, const Variant& stored)
{
    const bool freshBlank = IsBlank(fresh);
    const bool storedBlank = IsBlank(stored);
    // Two blanks are equal, and a blank sorts before any other value.
    if (freshBlank || storedBlank) return freshBlank == storedBlank ? 0 : (freshBlank ? -1 : 1);
    if (IsNumber(fresh) && IsNumber(stored)) {
        const double a = fresh.ToDouble();
        const double b = stored.ToDouble();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (fresh.IsString() && stored.IsString()) {
        // Most keys meet their own value again: equal texts need no comparison without case.
        const String& a = fresh.StringValue();
        const String& b = stored.StringValue();
        if (a == b) return 0;
        const int c = CompareText(a, b);
        // Exact equality was handled above, so a zero from CompareText means the texts differ only
        // in case. That case yields 1, so the new key sorts after the stored one and still stays a
        // distinct key.
        return c < 0 ? -1 : 1;
    }
    // Mixed kinds, such as a number against a text, compare by their texts, with the same rule for
    // texts equal but for case.
    const String a = fresh.ToText();
    const String b = stored.ToText();
    const int c = CompareText(a, b);
    if (c != 0) return c < 0 ? -1 : 1;
    return a == b ? 0 : 1;
}

int CompareKeys(const std::vector<Variant>& fresh,
                const std::vector<Variant>& stored,
                std::span<const TvlxCrossSortOrder> sort)
{
    // Only as many levels as the shorter key has are compared, so a key that is a prefix of the
    // other compares equal.
    for (size_t i = 0; i < fresh.size() && i < stored.size(); ++i) {
        const int c = CompareValues(fresh[i], stored[i]);
        if (c == 0) continue;
        // The direction is applied only at the first differing level, so each level keeps its own
        // order. A level beyond the sort list is ascending.
        const bool descending = i < sort.size() && sort[i] == TvlxCrossSortOrder::soDescending;
        return descending ? -c : c;
    }
    return 0;
}

// The joined exact texts of a key, with the value kinds, for the linear modes' index.
String KeyText(const std::vector<Variant>& key)
{
    String out;
    for (const Variant& v : key) {
        // A kind mark comes before each value and 0x1F ends it, so a blank, the text "1" and the
        // number 1 give different index texts.
        out += IsBlank(v) ? u'\x01' : (v.IsString() ? u'\x02' : u'\x03');
        out += v.ToText();
        out += u'\x1F';
    }
    return out;
}

bool HasLine(StringView lines, StringView line)
{
    // Each line is compared whole: CR LF stands before and after both texts.
    String hay = String(LineBreak) + String(lines) + String(LineBreak);
    String needle = String(LineBreak) + String(line) + String(LineBreak);
    return hay.find(needle) != String::npos;
}

String ReplaceValueMarker(const String& text, const String& value)
{
    constexpr StringView marker = u"[VALUE]";
    String out;
    size_t i = 0;
    while (i < text.size()) {
        if (i + marker.size() <= text.size() &&
            SameText(StringView(text).substr(i, marker.size()), marker)) {
            out += value;
            i += marker.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

void CollectLeaves(TvlxCrossHeader& item, std::vector<TvlxCrossHeader*>& leaves)
{
    // A leaf with a negative Level is not collected. LeafIndex numbers the leaves left to right in
    // tree order, totals included.
    if (item.IsLeaf() && item.Level >= 0) {
        item.LeafIndex = static_cast<int32_t>(leaves.size());
        leaves.push_back(&item);
        return;
    }
    for (auto& child : item.Items)
        CollectLeaves(*child, leaves);
}

// The ordinary leaves below `item`.
void OrdinaryLeaves(const TvlxCrossHeader& item, std::vector<const TvlxCrossHeader*>& out)
{
    for (const auto& child : item.Items) {
        // Totals are skipped at every depth, so a group total adds only ordinary cells and never a
        // subtotal already inside the group.
        if (child->IsTotal) continue;
        if (child->IsLeaf())
            out.push_back(child.get());
        else
            OrdinaryLeaves(*child, out);
    }
}

} // namespace

std::vector<Variant> TvlxCrossHeader::Values() const
{
    std::vector<Variant> out;
    // Walks up until a node with a negative Level, then reverses, so level 0 comes first.
    for (const TvlxCrossHeader* h = this; h != nullptr && h->Level >= 0; h = h->Parent)
        out.push_back(h->Value);
    std::reverse(out.begin(), out.end());
    return out;
}

void TvlxCrossMatrix::Begin(const Options& options)
{
    // Begin resets both sides and all cells. Level counts are clamped to 0..CrossMaxLevels, and
    // resize both pads Functions with cfSum and drops entries beyond CellLevels.
    FOptions = options;
    FOptions.CellLevels = std::clamp<int32_t>(FOptions.CellLevels, 0, CrossMaxLevels);
    FOptions.RowLevels = std::clamp<int32_t>(FOptions.RowLevels, 0, CrossMaxLevels);
    FOptions.ColumnLevels = std::clamp<int32_t>(FOptions.ColumnLevels, 0, CrossMaxLevels);
    FOptions.Functions.resize(size_t(FOptions.CellLevels), TvlxCrossFunction::cfSum);
    for (Side* side : {&FRows, &FColumns}) {
        const bool rows = side == &FRows;
        *side = Side{};
        // A side with zero levels still gets one level, fed a constant key by AddValue, so every
        // record lands in a single row or column.
        side->Levels = std::max<int32_t>(rows ? FOptions.RowLevels : FOptions.ColumnLevels, 1);
        side->Sort = rows ? FOptions.RowSort : FOptions.ColumnSort;
        side->Sort.resize(size_t(side->Levels), TvlxCrossSortOrder::soAscending);
    }
    FCells.clear();
}

int32_t TvlxCrossMatrix::FindOrInsert(Side& side, std::vector<Variant> key)
{
    const TvlxCrossSortOrder first = side.Sort[0];
    // Only the first level's order chooses the mode. Ascending or descending keeps Keys sorted for
    // a binary search, and any other order uses the exact-text index.
    const bool sorted =
        first == TvlxCrossSortOrder::soAscending || first == TvlxCrossSortOrder::soDescending;
    if (sorted) {
        auto at = std::lower_bound(side.Keys.begin(),
                                   side.Keys.end(),
                                   key,
                                   [&](const KeyItem& item, const std::vector<Variant>& k) {
                                       // Here an item counts as "less" when the new key compares
                                       // greater, so `at` is the first stored key not before the
                                       // new one under each level's direction.
                                       return CompareKeys(k, item.Key, side.Sort) > 0;
                                   });
        if (at != side.Keys.end() && CompareKeys(key, at->Key, side.Sort) == 0) return at->Id;
        // Ids follow arrival order, not position in Keys. They index FCells and become the leaves'
        // CellId.
        const int32_t id = side.NextId++;
        side.Keys.insert(at, KeyItem{std::move(key), id});
        return id;
    }

    String text = KeyText(key);
    if (auto found = side.ById.find(text); found != side.ById.end()) return found->second;
    const int32_t id = side.NextId++;
    side.ById.emplace(std::move(text), id);
    size_t insertAt = side.Keys.size();
    // Without grouping, a new key is appended at the end.
    if (first == TvlxCrossSortOrder::soGrouping) {
        // After the last item sharing the longest run of leading values.
        size_t best = 0;
        for (size_t i = 0; i < side.Keys.size(); ++i) {
            size_t shared = 0;
            while (shared < key.size() && CompareValues(key[shared], side.Keys[i].Key[shared]) == 0)
                ++shared;
            // Ties move insertAt to the later item, so a key lands after the whole run. Example:
            // Keys (A,x),(B,y) and new (A,z) share one value with (A,x), so (A,z) goes in at index
            // 1, before (B,y).
            if (shared > 0 && shared >= best) {
                best = shared;
                insertAt = i + 1;
            }
        }
    }
    side.Keys.insert(side.Keys.begin() + static_cast<ptrdiff_t>(insertAt),
                     KeyItem{std::move(key), id});
    return id;
}

TvlxCrossMatrix::Cell* TvlxCrossMatrix::CellAt(int32_t rowId, int32_t columnId, size_t level)
{
    const size_t levels = size_t(FOptions.CellLevels);
    if (FCells.size() <= size_t(rowId)) FCells.resize(size_t(rowId) + 1);
    std::vector<Cell>& row = FCells[size_t(rowId)];
    const size_t index = size_t(columnId) * levels + level;
    // Cells sit at columnId × CellLevels + level. With 2 cell levels, column 3 and level 1, the
    // index is 7 and the row grows to 8 cells.
    if (row.size() <= index) row.resize((size_t(columnId) + 1) * levels);
    return &row[index];
}

const TvlxCrossMatrix::Cell*
TvlxCrossMatrix::CellAt(int32_t rowId, int32_t columnId, size_t level) const
{
    // Unlike the writable overload, unknown ids give null instead of growing the storage.
    if (rowId < 0 || columnId < 0 || size_t(rowId) >= FCells.size()) return nullptr;
    const std::vector<Cell>& row = FCells[size_t(rowId)];
    const size_t index = size_t(columnId) * size_t(FOptions.CellLevels) + level;
    return index < row.size() ? &row[index] : nullptr;
}

void TvlxCrossMatrix::AddToCell(Cell& cell, const Variant& value, TvlxCrossFunction function) const
{
    Variant v = value;
    // Count turns each value into 1 or 0, so the cell adds up counts; a blank value then adds
    // nothing.
    if (function == TvlxCrossFunction::cfCount) v = Variant(int32_t(IsBlank(value) ? 0 : 1));
    if (IsBlank(v)) return;
    // Count is the number of non-blank values taken; Value divides by it for averages.
    ++cell.Count;
    if (IsBlank(cell.Value)) {
        cell.Value = v;
        return;
    }
    if (cell.Value.IsString() || v.IsString()) {
        const String text = v.ToText();
        // Count has already risen even when a duplicate line is skipped.
        if (!FOptions.AllowDuplicates && HasLine(cell.Value.ToText(), text)) return;
        cell.Value = Variant(cell.Value.ToText() + String(LineBreak) + text);
        return;
    }
    // A cell keeps its records' extreme for minimum and maximum (a sum there would be no
    // minimum of anything); every other function adds.
    if (function == TvlxCrossFunction::cfMin || function == TvlxCrossFunction::cfMax) {
        const int c = CompareValues(v, cell.Value);
        if ((function == TvlxCrossFunction::cfMin && c < 0) ||
            (function == TvlxCrossFunction::cfMax && c > 0))
            cell.Value = v;
        return;
    }
    // Average also adds here; Value divides by Count when the cell is read.
    cell.Value = VarAdd(cell.Value, v);
}

void TvlxCrossMatrix::AddValue(std::span<const Variant> rows,
                               std::span<const Variant> columns,
                               std::span<const Variant> cells)
{
    // Values missing at the end of a span are read as null.
    auto valueAt = [](std::span<const Variant> values, size_t i) {
        return i < values.size() ? values[i] : Variant::Null();
    };
    if (FOptions.SuppressNullRecords) {
        bool allNull = true;
        auto check = [&](std::span<const Variant> values, int32_t levels) {
            for (size_t i = 0; i < size_t(levels); ++i)
                if (!IsBlank(valueAt(values, i))) allNull = false;
        };
        check(rows, FOptions.RowLevels);
        check(columns, FOptions.ColumnLevels);
        check(cells, FOptions.CellLevels);
        // The record is dropped only when every configured level of rows, columns and cells is
        // blank.
        if (allNull) return;
    }
    auto keyOf = [&](std::span<const Variant> values, int32_t levels) {
        std::vector<Variant> key;
        if (levels == 0) {
            key.push_back(Variant(int32_t(0)));
            return key;
        }
        for (size_t i = 0; i < size_t(levels); ++i)
            key.push_back(valueAt(values, i));
        return key;
    };
    // Ids are kept per side, so a row id and a column id may have the same number.
    const int32_t columnId = FindOrInsert(FColumns, keyOf(columns, FOptions.ColumnLevels));
    const int32_t rowId = FindOrInsert(FRows, keyOf(rows, FOptions.RowLevels));
    for (size_t k = 0; k < size_t(FOptions.CellLevels); ++k)
        AddToCell(*CellAt(rowId, columnId, k), valueAt(cells, k), FOptions.Functions[k]);
}

// Walks Keys in their stored order, building one branch per key that shares its leading nodes with
// the previous key's branch. Each group gets a total leaf when it closes.
void TvlxCrossMatrix::BuildTree(Side& side, const CrossTotalSpec& totals, int32_t realLevels)
{
    const size_t levels = size_t(side.Levels);
    auto totalVisible = [&](size_t level) {
        // A side with no real levels gets no totals. Visible and Texts are indexed by level, and
        // missing entries mean hidden and empty.
        return realLevels > 0 && level < totals.Visible.size() && totals.Visible[level];
    };
    auto totalText = [&](size_t level) {
        return level < totals.Texts.size() ? totals.Texts[level] : String();
    };
    auto newItem = [&](TvlxCrossHeader& parent, int32_t level) {
        auto item = std::make_unique<TvlxCrossHeader>();
        item->Level = level;
        item->Parent = &parent;
        parent.Items.push_back(std::move(item));
        return parent.Items.back().get();
    };
    // Totals for the groups of `prev` that end before level `from` + 1, deepest first.
    std::vector<TvlxCrossHeader*> path(levels, nullptr);
    auto closeGroups = [&](size_t from) {
        // Works from the deepest level up to from + 1. The total for level l goes under path[l -
        // 1], the closing group's node, with TotalIndex levels − l. With 3 levels and from 0, the
        // level-2 total (index 1) comes before the level-1 total (index 2).
        for (size_t l = levels - 1; l > from; --l) {
            if (!totalVisible(l) || path[l - 1] == nullptr) continue;
            TvlxCrossHeader* total = newItem(*path[l - 1], int32_t(l));
            total->IsTotal = true;
            total->TotalIndex = int32_t(levels - l);
            total->Value = Variant(ReplaceValueMarker(totalText(l), path[l - 1]->Value.ToText()));
            // Total ids continue after the key ids, so total cells never share storage with a
            // key's cells.
            total->CellId = side.NextId++;
        }
    };

    const std::vector<Variant>* prev = nullptr;
    for (const KeyItem& item : side.Keys) {
        size_t differs = 0;
        if (prev != nullptr) {
            // Counts the leading levels whose texts match the previous key exactly.
            while (differs < levels && (*prev)[differs].ToText() == item.Key[differs].ToText())
                ++differs;
            if (differs == levels) differs = levels - 1; // distinct ids, equal texts
            closeGroups(differs);
        }
        TvlxCrossHeader* parent = &side.Root;
        for (size_t l = 0; l < levels; ++l) {
            TvlxCrossHeader* last = parent->Items.empty() ? nullptr : parent->Items.back().get();
            // The last child is reused only before the first difference, and never at the last
            // level or when it is a total. Each key therefore ends in its own leaf.
            const bool reuse = l < differs && last != nullptr && !last->IsTotal && l + 1 < levels;
            TvlxCrossHeader* node = reuse ? last : newItem(*parent, int32_t(l));
            node->Value = item.Key[l];
            path[l] = node;
            parent = node;
        }
        parent->CellId = item.Id;
        prev = &item.Key;
    }
    if (prev != nullptr) {
        // After the last key, every open inner group is closed; the grand total then follows as
        // the root's last child, with TotalIndex equal to levels.
        closeGroups(0);
        if (totalVisible(0)) {
            TvlxCrossHeader* grand = newItem(side.Root, 0);
            grand->IsTotal = true;
            grand->TotalIndex = int32_t(levels);
            grand->Value = Variant(totalText(0));
            grand->CellId = side.NextId++;
        }
    }
    // Leaves are collected in tree order, so each total follows the group it closes.
    CollectLeaves(side.Root, side.Leaves);
}

// For each total leaf on one side, takes the ordinary leaves under its parent and aggregates their
// cells against every leaf of the other side, totals included.
void TvlxCrossMatrix::ComputeTotals(const Side& totals, const Side& other, bool totalsAreRows)
{
    const size_t levels = size_t(FOptions.CellLevels);
    std::vector<const TvlxCrossHeader*> members;
    for (const TvlxCrossHeader* total : totals.Leaves) {
        if (!total->IsTotal) continue;
        members.clear();
        OrdinaryLeaves(*total->Parent, members);
        for (const TvlxCrossHeader* across : other.Leaves) {
            for (size_t k = 0; k < levels; ++k) {
                const TvlxCrossFunction function = FOptions.Functions[k];
                Cell sum;
                for (const TvlxCrossHeader* member : members) {
                    const Cell* c = totalsAreRows ? CellAt(member->CellId, across->CellId, k)
                                                  : CellAt(across->CellId, member->CellId, k);
                    if (c == nullptr || IsBlank(c->Value)) continue;
                    // With no function, totals stay blank.
                    if (function == TvlxCrossFunction::cfNone) continue;
                    sum.Count += c->Count;
                    if (c->Value.IsString() || sum.Value.IsString()) {
                        // Text cells total as the lines of their group, each once when
                        // duplicates are not allowed.
                        if (IsBlank(sum.Value)) {
                            sum.Value = c->Value;
                            continue;
                        }
                        String lines = sum.Value.ToText();
                        const String text = c->Value.ToText();
                        size_t from = 0;
                        // Example: "a\r\nb" yields "a", then "b" at from = 3, and ends with from =
                        // 6. A text that ends in CR LF adds a final empty line.
                        while (from <= text.size()) {
                            size_t end = text.find(LineBreak, from);
                            if (end == String::npos) end = text.size();
                            const String line = text.substr(from, end - from);
                            if (FOptions.AllowDuplicates || !HasLine(lines, line))
                                lines += String(LineBreak) + line;
                            from = end + LineBreak.size();
                        }
                        sum.Value = Variant(std::move(lines));
                        continue;
                    }
                    if (IsBlank(sum.Value)) {
                        sum.Value = c->Value;
                    } else if (function == TvlxCrossFunction::cfMin ||
                               function == TvlxCrossFunction::cfMax) {
                        const int cmp = CompareValues(c->Value, sum.Value);
                        if ((function == TvlxCrossFunction::cfMin && cmp < 0) ||
                            (function == TvlxCrossFunction::cfMax && cmp > 0))
                            sum.Value = c->Value;
                    } else {
                        sum.Value = VarAdd(sum.Value, c->Value);
                    }
                }
                // A group with no values averages to 0 rather than null.
                if (function == TvlxCrossFunction::cfAvg && IsBlank(sum.Value))
                    sum.Value = Variant(int32_t(0));
                // The total's Count is the sum of its members' counts, so Value's average divides
                // the summed values by all records: 10 over 4 records gives 2.5, whatever the
                // members' own averages.
                Cell* target = totalsAreRows ? CellAt(total->CellId, across->CellId, k)
                                             : CellAt(across->CellId, total->CellId, k);
                *target = sum;
            }
        }
    }
}

void TvlxCrossMatrix::Build(const CrossTotalSpec& rowTotals, const CrossTotalSpec& columnTotals)
{
    for (Side* side : {&FRows, &FColumns}) {
        // Keys and cells are kept, so Build can run again; each run takes new total ids from
        // NextId.
        side->Root.Items.clear();
        side->Leaves.clear();
    }
    BuildTree(FRows, rowTotals, FOptions.RowLevels);
    BuildTree(FColumns, columnTotals, FOptions.ColumnLevels);
    // Column totals first, for every row; then row totals for every column, total columns
    // included, so the corner of both totals sums the column totals.
    ComputeTotals(FColumns, FRows, false);
    ComputeTotals(FRows, FColumns, true);
}

Variant TvlxCrossMatrix::Value(size_t row, size_t column, size_t cell) const
{
    if (row >= FRows.Leaves.size() || column >= FColumns.Leaves.size() ||
        cell >= size_t(FOptions.CellLevels))
        return Variant::Null();
    const Cell* c = CellAt(FRows.Leaves[row]->CellId, FColumns.Leaves[column]->CellId, cell);
    if (c == nullptr || IsBlank(c->Value)) return Variant::Null();
    // An average is read as the sum over Count, and a count of zero gives 0. Text cells are
    // returned as they are.
    if (FOptions.Functions[cell] == TvlxCrossFunction::cfAvg && !c->Value.IsString()) {
        if (c->Count == 0) return Variant(int32_t(0));
        return VarDivFloat(c->Value, Variant(c->Count));
    }
    return c->Value;
}

} // namespace vl
