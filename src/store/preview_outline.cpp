// The outline of a prepared report over the store's "outline" element.
#include "store/preview_outline.h"

#include "base/number_text.h"
#include "template/xml_document.h"

#include <vector>

namespace vl {
namespace {

// Every entry below `root` in document order, without recursion (the tree may come from a file).
std::vector<TvlxXMLItem*> Flatten(TvlxXMLItem& root)
{
    // Each stack entry pairs an element with the index of its next unvisited child. A child is
    // emitted when it is first reached and is then descended into, which yields pre-order.
    std::vector<TvlxXMLItem*> out;
    std::vector<std::pair<TvlxXMLItem*, int>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto& [item, next] = stack.back();
        if (next >= item->Count()) {
            stack.pop_back();
            continue;
        }
        TvlxXMLItem& child = (*item)[next++];
        out.push_back(&child);
        stack.push_back({&child, 0});
    }
    return out;
}

} // namespace

TvlxOutline::TvlxOutline(TvlxXMLItem& root, const int32_t& curPage)
    : FRoot(root)
    , FCurPage(curPage)
    , FCurItem(&root)
{}

void TvlxOutline::AddItem(const String& text, int32_t top)
{
    // The new entry becomes the current element, so the next AddItem nests under it until LevelUp
    // or LevelRoot.
    TvlxXMLItem& item = FCurItem->Add(u"item");
    item.SetAttribute(u"text", text);
    // The page is read through the FCurPage reference at this moment, so the entry records the
    // page being filled now.
    item.SetAttribute(u"page", IntToStr(FCurPage));
    item.SetAttribute(u"top", IntToStr(top));
    FCurItem = &item;
}

void TvlxOutline::LevelUp()
{
    // LevelUp never climbs above the root.
    if (FCurItem != &FRoot && FCurItem->Parent() != nullptr) FCurItem = FCurItem->Parent();
}

void TvlxOutline::LevelRoot()
{
    FCurItem = &FRoot;
}

void TvlxOutline::LevelDown(int32_t index)
{
    // An index out of range leaves the current element where it is.
    if (index >= 0 && index < FCurItem->Count()) FCurItem = &(*FCurItem)[index];
}

int32_t TvlxOutline::Count() const
{
    return FCurItem->Count();
}

TvlxOutlineEntry TvlxOutline::GetItem(int32_t index) const
{
    // An index out of range gives a default entry rather than throwing.
    if (index < 0 || index >= FCurItem->Count()) return {};
    const TvlxXMLItem& item = (*FCurItem)[index];
    return {item.Attribute(u"text"), item.IntAttribute(u"page"), item.IntAttribute(u"top")};
}

int32_t TvlxOutline::GetCurPosition() const
{
    // This is the index of the last entry across the whole tree in document order, or -1 when the
    // tree is empty. ShiftItems takes positions in this form.
    return static_cast<int32_t>(Flatten(FRoot).size()) - 1;
}

// Entries after position `from` move to the next page, and their tops shift so that the first of
// them lands at newTop. With a first top of 700 and newTop 20, delta is -680, so an entry at 750
// becomes 70.
void TvlxOutline::ShiftItems(int32_t from, int32_t newTop)
{
    std::vector<TvlxXMLItem*> items = Flatten(FRoot);
    // A `from` below -1 is clamped, so the shift starts with the first entry.
    if (from < -1) from = -1;
    size_t first = static_cast<size_t>(from + 1);
    if (first >= items.size()) return;
    const int32_t delta = newTop - items[first]->IntAttribute(u"top");
    for (size_t i = first; i < items.size(); ++i) {
        TvlxXMLItem& item = *items[i];
        item.SetAttribute(u"page", IntToStr(item.IntAttribute(u"page") + 1));
        item.SetAttribute(u"top", IntToStr(item.IntAttribute(u"top") + delta));
    }
}

} // namespace vl
