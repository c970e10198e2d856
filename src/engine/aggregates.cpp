// Aggregates: the scan that makes one accumulator per aggregate call in a footer-like band, the
// accumulators themselves, and the answers to the calls.
#include "engine/aggregates.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/limits.h"
#include "base/number_text.h"
#include "engine/aggregate_scan_internal.h"
#include "model/band_kinds.h"
#include "model/bracket_scan.h"
#include "model/data_band.h"
#include "model/memo_view.h"
#include "model/report.h"
#include "model/report_page.h"
#include "platform/unicode/text_case.h"
#include "script/report_evaluator.h"
#include "script/script.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace vl {

namespace {

// Bits of the flags argument of an aggregate call. Bit 1 lets values from hidden bands count. Bit
// 2 makes Reset keep a total that already holds values.
constexpr int64_t CountInvisibleBandsFlag = 1;
constexpr int64_t DontResetFlag = 2;

// A vertical band's text view that came from one of these bands prints for it.
bool PrintsTotals(const TvlxComponent* band)
{
    // Only a report summary, page footer, footer or group footer qualifies; the check is by
    // dynamic type.
    return dynamic_cast<const TvlxReportSummary*>(band) != nullptr ||
           dynamic_cast<const TvlxPageFooter*>(band) != nullptr ||
           dynamic_cast<const TvlxFooter*>(band) != nullptr ||
           dynamic_cast<const TvlxGroupFooter*>(band) != nullptr;
}

// The band in which a text view prints.
TvlxBand* PrintingBand(TvlxCustomMemoView& view)
{
    // Walks up the parents until one is a band. A view with no band above it gives nullptr, which
    // the static_cast below passes through unchanged.
    TvlxComponent* parent = view.Parent();
    while (parent != nullptr && !parent->IsBand())
        parent = parent->Parent();
    auto* band = static_cast<TvlxBand*>(parent);
    TvlxComponent* original = view.FOriginalBand.Get();
    // Such a view's items are keyed by the totals band it came from, not by the vertical band.
    // That way they are found and reset together with that footer's own items.
    if (band != nullptr && band->FVertical && original != nullptr && PrintsTotals(original))
        return static_cast<TvlxBand*>(original);
    return band;
}

// GetValue compares this address with the object held in a band argument. The band is therefore
// converted to its Persistent base first, since with several base classes that address can differ
// from the TvlxBand one.
const void* ScriptObjectOf(const TvlxBand* band)
{
    return static_cast<const Persistent*>(band);
}

} // namespace

// Matching is case-insensitive after trimming. Any other name, COUNT and an empty name included,
// gives agCount.
TvlxAggregateFunction AggregateFunctionOf(StringView name)
{
    const StringView trimmed = TrimmedText(name);
    if (SameText(trimmed, u"SUM")) return TvlxAggregateFunction::agSum;
    if (SameText(trimmed, u"AVG")) return TvlxAggregateFunction::agAvg;
    if (SameText(trimmed, u"MIN")) return TvlxAggregateFunction::agMin;
    if (SameText(trimmed, u"MAX")) return TvlxAggregateFunction::agMax;
    return TvlxAggregateFunction::agCount;
}

// ---- TvlxAggregateItem

TvlxAggregateItem::TvlxAggregateItem(TvlxReport& report,
                                     TvlxAggregateFunction function,
                                     TvlxBand* band)
    : FAggregateFunction(function)
    , FBand(band)
    , FReport(report)
{}

// A null accumulator takes the first value as it is, and null inputs leave the accumulator alone.
// SUM and AVG add; MIN and MAX keep the smaller or larger, so MIN of 5 then 3 gives 3. COUNT
// leaves the value as it is, because counting happens in the count fields.
void TvlxAggregateItem::Combine(Variant& value, const Variant& v) const
{
    if (value.IsNull()) {
        value = v;
        return;
    }
    if (v.IsNull()) return;
    switch (FAggregateFunction) {
    case TvlxAggregateFunction::agSum:
    case TvlxAggregateFunction::agAvg:
        value = VarAdd(value, v);
        break;
    case TvlxAggregateFunction::agMin:
        if (VarCompare(v, value) == VarRelation::Less) value = v;
        break;
    case TvlxAggregateFunction::agMax:
        if (VarCompare(v, value) == VarRelation::Greater) value = v;
        break;
    case TvlxAggregateFunction::agCount:
        break;
    }
}

bool TvlxAggregateItem::Counts() const
{
    // An item without a band always counts.
    return FBand == nullptr || FBand->Visible() || FCountInvisibleBands;
}

Variant TvlxAggregateItem::Evaluate()
{
    // COUNT needs no value. The null it gets leaves the accumulator null, so only the count moves.
    if (FAggregateFunction == TvlxAggregateFunction::agCount) return Variant::Null();
    FReport.FCurObject = FMemoName;
    // Compiling is tried once only. If it fails, FCompiled stays null and every later call goes
    // through Calc.
    if (!FCompileTried) {
        FCompileTried = true;
        Compile();
    }
    Variant v = FCompiled != nullptr ? CallCompiled() : FReport.Calc(FExpression);
    // Booleans count as 1 and 0 (in arithmetic True would be -1).
    if (v.IsBoolean()) v = Variant(int32_t(v.BoolValue() ? 1 : 0));
    return v;
}

void TvlxAggregateItem::Compile()
{
    // A whole name (a field, a variable) is resolved by Calc each time, like everywhere else;
    // anything else is compiled once and afterwards only called.
    Variant resolved;
    // COUNT items and whole names are never compiled, so they keep FCompiled null.
    if (FAggregateFunction == TvlxAggregateFunction::agCount ||
        FReport.Evaluator().ResolveName(FExpression, resolved))
        return;
    String error;
    FCompiled = FReport.Evaluator().Cache().Find(FExpression, FReport.Script(), error);
}

Variant TvlxAggregateItem::CallCompiled()
{
    // The call runs in the script currently running if there is one, otherwise in the report's
    // script. The main-program flag is cleared for the call, and PutBack's destructor restores it
    // on every way out, exceptions included.
    TsbScript& script = FReport.Script();
    TsbScript* running = script.ProgRunning();
    TsbScript& scope = running != nullptr ? *running : script;
    const bool wasMain = script.IsMainProgram();
    script.SetMainProgram(false);
    struct PutBack
    {
        TsbScript& Script;
        bool WasMain;
        ~PutBack() { Script.SetMainProgram(WasMain); }
    } putBack{script, wasMain};
    try {
        return scope.CallProc(*FCompiled, {});
    } catch (const ELimitExceeded&) {
        // Limit errors go straight up. Any other error is dropped here and the expression is
        // computed again below.
        throw;
    } catch (const Exception&) {
        // Calc again for the report's handling of the error (its text in the error list, a
        // division by zero that the options ignore).
    }
    return FReport.Calc(FExpression);
}

void TvlxAggregateItem::Calc()
{
    if (Counts()) Take(Evaluate());
}

void TvlxAggregateItem::Take(const Variant& v)
{
    // Only AVG leaves null values out of its count, so the average of 2, null and 4 is 6 / 2 = 3.
    // The other functions count every record; COUNT over three records gives 3.
    const bool counted = !(FAggregateFunction == TvlxAggregateFunction::agAvg && v.IsNull());
    try {
        if (FVColumn >= 1) {
            // The bound is checked before the resize, so a huge column number cannot make the
            // arrays grow without limit.
            if (FVColumn > limits::AggregateMaxVerticalColumn)
                throw ELimitExceeded(Format(u"More than %d vertical columns for one total",
                                            {int64_t(limits::AggregateMaxVerticalColumn)}));
            const auto column = static_cast<size_t>(FVColumn);
            // Slots grow on demand. Taking column 3 into empty arrays makes four slots, with slots
            // 0 to 2 null and count 0. Column values can never be withdrawn.
            if (FItemsArray.size() <= column) {
                FItemsArray.resize(column + 1, Variant::Null());
                FItemsCountArray.resize(column + 1, 0);
            }
            FItemsCountArray[column] += counted ? 1 : 0;
            Combine(FItemsArray[column], v);
            FCanWithdraw = false;
            return;
        }
        // While a page footer keeps (between StartKeep and EndKeep), values collect apart from the
        // total and join it only at EndKeep.
        if (FKeeping) {
            FTempItemsCount += counted ? 1 : 0;
            Combine(FTempItemsValue, v);
            FCanWithdraw = false;
            return;
        }
        // Combining into a copy leaves FItemsValue and FItemsCount as they were if Combine throws.
        // The previous total is saved so that DeleteValue can undo exactly this one value.
        Variant value = FItemsValue;
        Combine(value, v);
        FLastValue = FItemsValue;
        FLastCount = FItemsCount;
        FItemsValue = value;
        FItemsCount += counted ? 1 : 0;
    } catch (const ELimitExceeded&) {
        throw;
    } catch (const Exception& e) {
        // Values that do not combine (a text among numbers) are named after the view.
        throw Exception(FMemoName + u": " + e.Message());
    }
    // Only the main-total path gets here. The value and whether it counted are kept so that
    // RestoreValue can add it again.
    FLastTaken = v;
    FLastTakenCounted = counted;
    FCanWithdraw = true;
    FWithdrawn = false;
}

void TvlxAggregateItem::DeleteValue()
{
    // Only the latest Take is undone, and only once. A second call does nothing until the next
    // Take.
    if (!FCanWithdraw) return;
    FItemsValue = FLastValue;
    FItemsCount = FLastCount;
    FCanWithdraw = false;
    FWithdrawn = true;
}

void TvlxAggregateItem::RestoreValue()
{
    // A withdrawn value goes back into the keep buffer while keeping. Otherwise it goes into the
    // total, saving the previous total first so it can be withdrawn once more.
    if (!FWithdrawn) return;
    FWithdrawn = false;
    if (FKeeping) {
        FTempItemsCount += FLastTakenCounted ? 1 : 0;
        Combine(FTempItemsValue, FLastTaken);
        return;
    }
    FLastValue = FItemsValue;
    FLastCount = FItemsCount;
    FItemsCount += FLastTakenCounted ? 1 : 0;
    Combine(FItemsValue, FLastTaken);
    FCanWithdraw = true;
}

void TvlxAggregateItem::Reset()
{
    // With DontReset, a total that has counted values or column slots survives. An empty one still
    // starts over.
    if (FDontReset && (FItemsCount > 0 || !FItemsArray.empty())) return;
    StartOver();
}

void TvlxAggregateItem::StartOver()
{
    // A value that went into a printed total can no longer be withdrawn; a withdrawn one still
    // waits to be taken again (on the page its block moved to).
    FItemsCount = 0;
    FItemsValue = Variant::Null();
    FLastCount = 0;
    FLastValue = Variant::Null();
    FItemsArray.clear();
    FItemsCountArray.clear();
    // After starting over, DeleteValue does nothing until the next Take.
    FCanWithdraw = false;
}

// Unlike StartOver, this also drops a withdrawn value still waiting and any keep in progress.
void TvlxAggregateItem::ClearValue()
{
    StartOver();
    FWithdrawn = false;
    FKeeping = false;
    FTempItemsCount = 0;
    FTempItemsValue = Variant::Null();
}

void TvlxAggregateItem::StartKeep()
{
    // Only page footer items keep. A second StartKeep while keeping does not throw away what is
    // already collected.
    if (!FIsPageFooter || FKeeping) return;
    FKeeping = true;
    FTempItemsCount = 0;
    FTempItemsValue = Variant::Null();
}

void TvlxAggregateItem::EndKeep()
{
    if (!FIsPageFooter || !FKeeping) return;
    FKeeping = false;
    // When nothing was taken while keeping, the total and its withdrawable last value stay as they
    // were.
    if (FTempItemsCount == 0 && FTempItemsValue.IsNull()) return;
    // For SUM, a buffer of count 2 and value 7 joined to a total of count 3 and value 10 gives
    // count 5 and value 17. The merged block cannot be withdrawn.
    FItemsCount += FTempItemsCount;
    Combine(FItemsValue, FTempItemsValue);
    FTempItemsCount = 0;
    FTempItemsValue = Variant::Null();
    FCanWithdraw = false;
}

Variant TvlxAggregateItem::Value() const
{
    Variant value = FItemsValue;
    int32_t count = FItemsCount;
    // Once any column slot exists, the column in FVColumn decides, and a column never taken gives
    // null and count 0.
    if (!FItemsArray.empty()) {
        const bool inRange = FVColumn >= 0 && static_cast<size_t>(FVColumn) < FItemsArray.size();
        value = inRange ? FItemsArray[size_t(FVColumn)] : Variant::Null();
        count = inRange ? FItemsCountArray[size_t(FVColumn)] : 0;
    }
    Variant result;
    switch (FAggregateFunction) {
    case TvlxAggregateFunction::agAvg:
        // The average divides by the counted values: a sum of 6 over a count of 2 gives 3. A null
        // value or a zero count gives null.
        result =
            value.IsNull() || count == 0 ? Variant::Null() : VarDivFloat(value, Variant(count));
        break;
    case TvlxAggregateFunction::agCount:
        result = Variant(count);
        break;
    default:
        result = value;
        break;
    }
    // Null becomes the integer 0, so an empty MIN, MAX, SUM or AVG prints 0.
    return result.IsNull() ? Variant(int32_t(0)) : result;
}

// ---- The scan of text views

// Finds the calls of one expression, following report variables. Each variable's value is
// scanned once per scan and remembered; one expression visits each variable once, so variables
// that name each other, or one another many times over, cost no more than their texts.
class TvlxAggregateList::Scan
{
public:
    explicit Scan(TvlxReport& report)
        : FReport(report)
    {
        TvlxVariables& variables = report.Variables();
        for (size_t i = 0; i < variables.Count(); ++i) {
            const TvlxVariable& variable = variables.Item(i);
            if (FTexts.contains(variable.Name())) continue; // the first of a name counts
            String text;
            const Variant value = variable.Value();
            // A null value gets empty text, so the name is still known as a variable but holds no
            // calls.
            if (!value.IsNull()) {
                try {
                    text = value.ToText();
                } catch (const Exception&) {
                    // A value without text form (an array) holds no calls.
                }
            }
            FTexts.emplace(variable.Name(), std::move(text));
        }
    }

    void Calls(StringView expression, std::vector<String>& calls)
    {
        // Direct calls come first. Variables are then followed depth-first from a stack, and the
        // visited set ends chains that loop back, such as A naming B and B naming A. A call
        // reached through two variables is appended twice; AddItem drops such repeats within one
        // printing band.
        AggregateScanResult direct = Direct(expression);
        calls.insert(calls.end(), direct.Calls.begin(), direct.Calls.end());
        std::unordered_set<String, TextHash, TextEqual> visited;
        std::vector<String> pending = std::move(direct.Variables);
        while (!pending.empty()) {
            const String name = std::move(pending.back());
            pending.pop_back();
            if (!visited.insert(name).second) continue;
            // The reference stays valid: unordered_map elements do not move on insertion, and no
            // insertion happens while it is in use.
            const AggregateScanResult& found = OfVariable(name);
            calls.insert(calls.end(), found.Calls.begin(), found.Calls.end());
            pending.insert(pending.end(), found.Variables.begin(), found.Variables.end());
        }
    }

private:
    bool IsVariable(StringView name) const { return FTexts.find(name) != FTexts.end(); }

    // A text that is exactly a variable's name stands for the variable; a field reference holds
    // no calls; anything else is scanned word by word.
    AggregateScanResult Direct(StringView text) const
    {
        AggregateScanResult result;
        if (IsVariable(text)) {
            result.Variables.emplace_back(text);
            return result;
        }
        TvlxDataSet* dataSet = nullptr;
        String field;
        FReport.GetDatasetAndField(text, dataSet, field);
        if (dataSet != nullptr && !field.empty()) return result;
        ScanAggregateText(
            text, [this](StringView word) { return IsVariable(word); }, result);
        return result;
    }

    const AggregateScanResult& OfVariable(const String& name)
    {
        // Each variable's text is scanned at most once per Scan object, then served from FScans.
        auto found = FScans.find(name);
        if (found == FScans.end())
            found = FScans.emplace(name, Direct(FTexts.find(name)->second)).first;
        return found->second;
    }

    TvlxReport& FReport;
    std::unordered_map<String, String, TextHash, TextEqual> FTexts;
    std::unordered_map<String, AggregateScanResult, TextHash, TextEqual> FScans;
};

// ---- TvlxAggregateList

TvlxAggregateList::TvlxAggregateList(TvlxReport& report)
    : FReport(report)
{}

TvlxAggregateList::~TvlxAggregateList() = default;

void TvlxAggregateList::Clear()
{
    // The maps hold raw pointers into FList, which owns the items.
    FByBand.clear();
    FSharedByBand.clear();
    FByParent.clear();
    FPageFooterItems.clear();
    FList.clear();
}

void TvlxAggregateList::AddItems(TvlxReportPage& page)
{
    // A new Scan reads the variables' values as they are at this call.
    Scan scan(FReport);
    std::vector<String> calls;
    const auto scanChain = [&](TvlxBand* band, TvlxBand& defaultBand) {
        for (; band != nullptr; band = band->Child()) {
            for (const auto& child : band->Objects()) {
                auto* view = dynamic_cast<TvlxCustomMemoView*>(child.get());
                if (view == nullptr || !view->AllowExpressions()) continue;
                // Delimiters come as "open,close": "[,]" gives "[" and "]". Without a comma the
                // whole text opens and the close part is empty.
                const String& delimiters = view->ExpressionDelimiters();
                const size_t comma = delimiters.find(u',');
                const StringView open = StringView(delimiters).substr(0, comma);
                const StringView close =
                    comma == String::npos ? StringView() : StringView(delimiters).substr(comma + 1);
                if (open.empty()) continue;
                const String text = view->Text();
                calls.clear();
                BracketSpan span;
                // Each bracketed span in the view's text is scanned, and the calls found are then
                // added with the view's data band as default.
                for (size_t at = 0; FindBracketed(text, at, open, close, span); at = span.End)
                    scan.Calls(span.Expression, calls);
                for (const String& call : calls)
                    AddItem(call, *view, defaultBand);
            }
        }
    };
    // Data levels nest at most six deep, so the recursion is shallow.
    const std::function<void(TvlxBand&)> scanDataBand = [&](TvlxBand& band) {
        // A data band's own footer chain, the footers of its group headers and, for a vertical
        // band, its own chain all default to this band. Detail bands follow with themselves as
        // default.
        scanChain(band.FFooter, band);
        if (band.FGroup != nullptr)
            for (TvlxBand* header : band.FGroup->FSubBands)
                scanChain(header->FFooter, band);
        if (band.FVertical) scanChain(&band, band);
        for (TvlxBand* detail : band.FSubBands)
            scanDataBand(*detail);
    };
    for (TvlxBand* band : page.FSubBands)
        scanDataBand(*band);
    for (TvlxBand* band : page.FVSubBands)
        scanDataBand(*band);
    // Page footer, column footer and summary default to the first top-level data band. With no
    // horizontal data bands they are not scanned.
    if (page.FSubBands.empty()) return;
    TvlxBand& first = *page.FSubBands.front();
    scanChain(page.FindBand<TvlxPageFooter>(), first);
    scanChain(page.FindBand<TvlxColumnFooter>(), first);
    scanChain(page.FindBand<TvlxReportSummary>(), first);
}

void TvlxAggregateList::AddItem(StringView call, TvlxCustomMemoView& view, TvlxBand& defaultBand)
{
    const AggregateCallParts parts = SplitAggregateCall(call);
    const TvlxAggregateFunction function = AggregateFunctionOf(parts.Name);
    // COUNT's arguments are (band, flags); the others' are (expression, band, flags). SUM(x,
    // Band1, 3) gives expression x, band Band1 and both flags.
    const size_t first = function == TvlxAggregateFunction::agCount ? 0 : 1;
    const auto argument = [&](size_t i) {
        return i < parts.Arguments.size() ? StringView(parts.Arguments[i]) : StringView();
    };

    TvlxBand* band = &defaultBand;
    if (!argument(first).empty()) {
        // A name that finds no band keeps the default band.
        if (auto* named = dynamic_cast<TvlxBand*>(FReport.FindComponent(argument(first))))
            band = named;
    }
    int32_t flags = 0;
    const StringView flagsText = argument(first + 1);
    if (!flagsText.empty() && !TryStrToInt(flagsText, flags))
        throw EConvertError(Format(u"'%s' is not a valid integer value", {String(flagsText)}));

    auto item = std::make_unique<TvlxAggregateItem>(FReport, function, band);
    if (function != TvlxAggregateFunction::agCount) item->FExpression = String(argument(0));
    item->FCountInvisibleBands = (flags & CountInvisibleBandsFlag) != 0;
    item->FDontReset = (flags & DontResetFlag) != 0;
    item->FParentBand = PrintingBand(view);
    item->FIsPageFooter = dynamic_cast<TvlxPageFooter*>(item->FParentBand) != nullptr;
    item->FOriginalName = String(TrimmedText(call));
    item->FMemoName = view.Name();

    // An identical call already added for the same printing band is skipped, and the new item is
    // freed with its unique_ptr.
    ItemList& siblings = FByParent[item->FParentBand];
    for (const TvlxAggregateItem* other : siblings) {
        if (other->FAggregateFunction == item->FAggregateFunction && other->FBand == band &&
            other->FCountInvisibleBands == item->FCountInvisibleBands &&
            other->FDontReset == item->FDontReset &&
            SameText(other->FExpression, item->FExpression) &&
            SameText(other->FOriginalName, item->FOriginalName))
            return;
    }
    siblings.push_back(item.get());
    FByBand[band].push_back(item.get());
    // Items of one data band with the same expression share a list, so that AddValue evaluates it
    // once per record. COUNT items only join COUNT items, since their expression is empty.
    std::vector<ItemList>& shared = FSharedByBand[band];
    const auto sameValue = std::find_if(shared.begin(), shared.end(), [&](const ItemList& list) {
        const TvlxAggregateItem& other = *list.front();
        const auto count = TvlxAggregateFunction::agCount;
        return (other.FAggregateFunction == count) == (item->FAggregateFunction == count) &&
               SameText(other.FExpression, item->FExpression);
    });
    if (sameValue != shared.end())
        sameValue->push_back(item.get());
    else
        shared.push_back({item.get()});
    // Only these take part in StartKeep and EndKeep.
    if (item->FIsPageFooter) FPageFooterItems.push_back(item.get());
    FList.push_back(std::move(item));
}

void TvlxAggregateList::AddValue(TvlxBand& band, int32_t vColumn)
{
    const auto found = FSharedByBand.find(&band);
    if (found == FSharedByBand.end()) return;
    // Items of one expression share its value: it is evaluated once per record.
    for (const ItemList& shared : found->second) {
        bool evaluated = false;
        Variant value;
        // Every item gets the column, even one that does not count. The shared value is computed
        // by the first item that counts, so if none counts the expression is not evaluated.
        for (TvlxAggregateItem* item : shared) {
            item->FVColumn = vColumn;
            if (!item->Counts()) continue;
            if (!evaluated) {
                value = item->Evaluate();
                evaluated = true;
            }
            item->Take(value);
        }
    }
}

void TvlxAggregateList::DeleteValue(TvlxBand& band)
{
    // Withdraws the last value from every item fed by this data band, as AddValue fed them.
    const auto found = FByBand.find(&band);
    if (found == FByBand.end()) return;
    for (TvlxAggregateItem* item : found->second)
        item->DeleteValue();
}

void TvlxAggregateList::RestoreValue(TvlxBand& band)
{
    // Puts back what DeleteValue withdrew for this data band.
    const auto found = FByBand.find(&band);
    if (found == FByBand.end()) return;
    for (TvlxAggregateItem* item : found->second)
        item->RestoreValue();
}

void TvlxAggregateList::Reset(TvlxBand& parentBand)
{
    // Items are reset by the band they print in, not by the band they count.
    const auto found = FByParent.find(&parentBand);
    if (found == FByParent.end()) return;
    for (TvlxAggregateItem* item : found->second)
        item->Reset();
}

void TvlxAggregateList::ClearValues()
{
    for (const auto& item : FList)
        item->ClearValue();
}

void TvlxAggregateList::StartKeep()
{
    for (TvlxAggregateItem* item : FPageFooterItems)
        item->StartKeep();
}

void TvlxAggregateList::EndKeep()
{
    for (TvlxAggregateItem* item : FPageFooterItems)
        item->EndKeep();
}

Variant TvlxAggregateList::GetValue(TvlxBand* parentBand,
                                    int32_t vColumn,
                                    StringView name,
                                    StringView expression,
                                    const Variant& band,
                                    int64_t flags)
{
    const auto found = FByParent.find(parentBand);
    if (found == FByParent.end()) return Variant::Null();
    const TvlxAggregateFunction function = AggregateFunctionOf(name);
    const StringView trimmed = TrimmedText(expression);
    const void* named = band.IsObject() ? band.ObjectValue() : nullptr;
    const bool countInvisible = (flags & CountInvisibleBandsFlag) != 0;
    const bool dontReset = (flags & DontResetFlag) != 0;
    // The first item matching the function, the expression, the band (checked only when a band
    // object is given) and both flags answers. Setting FVColumn makes Value read that column.
    for (TvlxAggregateItem* item : found->second) {
        if (item->FAggregateFunction != function || !SameText(item->FExpression, trimmed)) continue;
        if (named != nullptr && ScriptObjectOf(item->FBand) != named) continue;
        if (item->FCountInvisibleBands != countInvisible || item->FDontReset != dontReset) continue;
        item->FVColumn = vColumn;
        return item->Value();
    }
    return Variant::Null();
}

Variant TvlxAggregateList::GetValue(TvlxBand* parentBand, StringView complexName, int32_t vColumn)
{
    const auto found = FByParent.find(parentBand);
    if (found == FByParent.end()) return Variant::Null();
    const StringView trimmed = TrimmedText(complexName);
    for (TvlxAggregateItem* item : found->second) {
        // Matches the call text as written in the view, trimmed and ignoring case; the first match
        // answers.
        if (!SameText(item->FOriginalName, trimmed)) continue;
        item->FVColumn = vColumn;
        return item->Value();
    }
    return Variant::Null();
}

} // namespace vl
