// Reading an output page back from the store: source copies plus stored differences become real
// objects again, kept in a small most-recently-used cache.
#include "base/fast_cast.h"
#include "base/number_text.h"
#include "base/whole_number.h"
#include "model/picture_view.h"
#include "model/report.h"
#include "model/report_page.h"
#include "model/xml_serializer.h"
#include "platform/component/class_registry.h"
#include "store/preview_pages.h"
#include "store/preview_pages_internal.h"

#include <algorithm>
#include <cmath>

namespace vl {
namespace {

// The source page index of a page element named "page" + digits; -1 for any other name.
int32_t SourcePageIndex(StringView name)
{
    // The name must be longer than "page" and every following character an ASCII digit, so
    // "page12" gives 12 while "page", "page1a" and "Page3" give -1; a digit run that TryStrToInt
    // rejects also gives -1.
    if (name.size() <= 4 || name.substr(0, 4) != u"page") return -1;
    int32_t index = -1;
    StringView digits = name.substr(4);
    if (!std::all_of(
            digits.begin(), digits.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return -1;
    return TryStrToInt(digits, index) ? index : -1;
}

} // namespace

void TvlxPreviewPages::ClearCache()
{
    FPageCache.clear();
}

TvlxComponent* TvlxPreviewPages::Page(int32_t index)
{
    // Indexes outside 0..Count()-1 give nullptr rather than touching the cache or the store.
    if (index < 0 || index >= Count()) return nullptr;
    auto cached = std::find_if(FPageCache.begin(), FPageCache.end(), [&](const CachedPage& c) {
        return c.Index == index;
    });
    if (cached != FPageCache.end()) {
        if (!FHost->EngineRunning()) {
            // A hit moves to the front, so the vector runs from most to least recently used and
            // the back is the next page to drop.
            std::rotate(FPageCache.begin(), cached, cached + 1);
            return FPageCache.front().Page.get();
        }
        // While the engine runs the page may have grown since it was rebuilt.
        FPageCache.erase(cached);
    }
    std::unique_ptr<TvlxComponent> page = RebuildPage((*FPagesItem)[index]);
    FPageCache.insert(FPageCache.begin(), CachedPage{index, std::move(page)});
    // A PagesInCache of 0 or less still keeps one page, so the pointer returned below stays valid
    // until the next call.
    const size_t limit = static_cast<size_t>(std::max(Options.PagesInCache, 1));
    while (FPageCache.size() > limit) {
        const int32_t dropped = FPageCache.back().Index;
        FPageCache.pop_back();
        // A dropped page's XML item is moved out to the temporary stream only with UseFileCache,
        // and only while its index still names a page; RebuildPage loads it back on the next
        // request.
        if (Options.UseFileCache && dropped < Count()) FXMLDoc.UnloadItem((*FPagesItem)[dropped]);
    }
    return FPageCache.front().Page.get();
}

TvlxPageSize TvlxPreviewPages::PageSize(int32_t index)
{
    TvlxComponent* page = Page(index);
    if (page == nullptr) return {};
    // Width and height are rounded to whole numbers, clamped at the int32_t limits; an
    // out-of-range index gives a default size.
    return {RoundToInt<int32_t>(page->Width(), OutOfRange::Saturate),
            RoundToInt<int32_t>(page->Height(), OutOfRange::Saturate)};
}

std::unique_ptr<TvlxComponent> TvlxPreviewPages::RebuildPage(TvlxXMLItem& pageItem)
{
    // An item unloaded by Page must be read back before its children can be walked.
    if (!pageItem.Loaded()) FXMLDoc.LoadItem(pageItem);
    TvlxXMLSerializer serializer;
    std::unique_ptr<TvlxComponent> page;
    // A complete page is its own class, named by the element and read whole; any other element
    // must be "page" + source index and is rebuilt as a copy of that source page plus the stored
    // objects.
    if (preview::IsCompletePageName(pageItem.Name())) {
        const ClassInfo* cls = ClassRegistry::Global().Find(pageItem.Name());
        if (cls != nullptr) {
            std::unique_ptr<Persistent> made = cls->Create();
            if (auto* component = dynamic_cast<TvlxComponent*>(made.get())) {
                // Ownership passes from `made` to `page` only once the object is known to be a
                // component; otherwise `made` frees it.
                made.release();
                page.reset(component);
                serializer.ReadRootComponent(*page, &pageItem);
            }
        }
    } else {
        const int32_t source = SourcePageIndex(pageItem.Name());
        if (source >= 0 && static_cast<size_t>(source) < FSourcePages.size()) {
            const TvlxComponent& sourcePage = *FSourcePages[static_cast<size_t>(source)];
            page = preview::CreateLike(sourcePage);
            preview::CopyProperties(*page, sourcePage);
            page->SetName(sourcePage.Name());
            RebuildObjects(pageItem, *page, serializer);
        }
    }
    // Serializer errors are reported whichever branch ran, even when a page was built.
    for (const String& error : serializer.Errors())
        AddError(error);
    if (page == nullptr) {
        // A page element that names no page still exports as an empty page.
        AddError(u"Cannot rebuild prepared page " + pageItem.Name());
        page = std::make_unique<TvlxReportPage>();
    }
    return page;
}

void TvlxPreviewPages::RebuildObjects(const TvlxXMLItem& item,
                                      TvlxComponent& parent,
                                      TvlxXMLSerializer& serializer)
{
    for (int32_t i = 0; i < item.Count(); ++i) {
        const TvlxXMLItem& child = item[i];
        // A child whose name is in the dictionary is rebuilt from its source object and the stored
        // differences; any other child is read as a full "name attributes" component string.
        const TvlxSourceEntry* entry = FDictionary.Find(child.Name());
        TvlxComponent* obj = nullptr;
        // An element naming no usable class costs only itself and its children.
        try {
            if (entry != nullptr) {
                obj = RebuildFromSource(*entry, child.Text(), parent, serializer);
            } else {
                String text = child.Name();
                text += u' ';
                text += child.Text();
                obj = serializer.ReadComponentStr(&parent, text, true);
            }
        } catch (const Exception& e) {
            AddError(e.Message());
            // The failed child and its subtree are skipped, but its siblings are still rebuilt.
            continue;
        }
        if (obj == nullptr) continue;
        RestorePicture(*obj);
        // Children are rebuilt below the object just made, so the object tree follows the element
        // tree depth for depth.
        RebuildObjects(child, *obj, serializer);
    }
}

TvlxComponent* TvlxPreviewPages::RebuildFromSource(const TvlxSourceEntry& entry,
                                                   StringView differences,
                                                   TvlxComponent& parent,
                                                   TvlxXMLSerializer& serializer)
{
    // Decoding is cached per source object and redone only when the entry's revision changes, so
    // one description serves every page that copies it.
    std::unique_ptr<DecodedSource>& decoded = FDecoded[entry.Object];
    if (decoded == nullptr || decoded->Revision != entry.Revision) {
        StringView base = entry.BaseName;
        // Leading spaces and control characters are trimmed; the class name runs up to the first
        // space, the rest is attribute text, so "X a=1" gives class "X" and attributes "a=1", and
        // "X" alone gives empty attributes.
        while (!base.empty() && base.front() <= u' ')
            base.remove_prefix(1);
        const size_t space = base.find(u' ');
        const StringView className = base.substr(0, space);
        const ClassInfo* cls = ClassRegistry::Global().Find(className);
        if (cls == nullptr) throw Exception(u"Cannot find class " + String(className));
        String attributes(space == StringView::npos ? StringView() : base.substr(space + 1));
        decoded.reset(
            new DecodedSource{entry.Revision, cls, AttributeProgram(std::move(attributes))});
    }
    // The steps of ReadComponentStr without references, the description decoded once.
    if (serializer.Owner() == nullptr) serializer.SetOwner(&parent);
    TvlxComponent* obj = TvlxComponent::Create(*decoded->Class, &parent);
    // The differences are applied inside the loading bracket, and Loaded follows for anything but
    // a report.
    obj->SetLoading(true);
    decoded->Program.Apply(*obj, differences, serializer);
    obj->SetLoading(false);
    if (!obj->IsReport()) obj->Loaded();
    // The copy takes the source object's name, whatever the differences set.
    obj->SetName(entry.Object->Name());
    return obj;
}

void TvlxPreviewPages::RestorePicture(TvlxComponent& obj)
{
    auto* view = FastCast<TvlxPictureView>(&obj);
    // Only picture views still without an image are filled, from the picture cache at their image
    // index; a negative or too large index leaves them empty.
    if (view == nullptr || view->HasImage()) return;
    const int32_t index = view->ImageIndex();
    if (index < 0 || static_cast<size_t>(index) >= FPictureCache.size()) return;
    view->LoadPictureFromBytes(FPictureCache[static_cast<size_t>(index)]);
}

} // namespace vl
