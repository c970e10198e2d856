// The outline of a prepared report: a tree of entries (text, output page, position) kept as
// "item" elements under the store document's "outline" element.
#pragma once

#include "base/string.h"
#include "model/custom_outline.h"

#include <cstdint>

namespace vl {

class TvlxXMLItem;

// The outline over the store's "outline" element. `root` must outlive the outline; the page an
// entry records is read from `curPage` when it is added.
class TvlxOutline : public TvlxCustomOutline
{
public:
    TvlxOutline(TvlxXMLItem& root, const int32_t& curPage);

    void AddItem(const String& text, int32_t top) override;
    void LevelUp() override;
    void LevelRoot() override;
    void LevelDown(int32_t index) override;
    int32_t Count() const override;
    TvlxOutlineEntry GetItem(int32_t index) const override;
    int32_t GetCurPosition() const override;
    void ShiftItems(int32_t from, int32_t newTop) override;

    TvlxXMLItem& Root() const { return FRoot; }
    // Back to the root after the tree was emptied or replaced.
    void Reset() { FCurItem = &FRoot; }

private:
    TvlxXMLItem& FRoot;
    const int32_t& FCurPage;
    TvlxXMLItem* FCurItem; // the current element of the tree
};

} // namespace vl
