// Styles of text views.
#include "model/styles.h"

#include "model/memo_view.h"
#include "model/resources.h"
#include "model/xml_serializer.h"
#include "platform/component/class_builder.h"
#include "platform/unicode/text_case.h"
#include "template/xml_document.h"

namespace vl {

const ClassInfo& TvlxStyles::StaticClass()
{
    // Built once, on first use; the collection's only described property is its Name.
    static const ClassInfo info = DescribeClass<TvlxStyles, Persistent>(u"TvlxStyles")
                                      .Prop<&TvlxStyles::Name, &TvlxStyles::SetName>(u"Name")
                                      .Build();
    return info;
}

const ClassInfo& TvlxStyleItem::StaticClass()
{
    static const ClassInfo info =
        DescribeClass<TvlxStyleItem, Persistent>(u"TvlxStyleItem")
            .Prop<&TvlxStyleItem::Name, &TvlxStyleItem::SetName>(u"Name")
            .Prop<&TvlxStyleItem::Color, &TvlxStyleItem::SetColor>(u"Color", clNone)
            .Prop<&TvlxStyleItem::Font, &TvlxStyleItem::SetFont>(u"Font")
            .Prop<&TvlxStyleItem::Frame, &TvlxStyleItem::SetFrame>(u"Frame")
            .Build();
    return info;
}

void TvlxStyleItem::Assign(const Persistent& source)
{
    const auto* item = dynamic_cast<const TvlxStyleItem*>(&source);
    // A source of another class falls back to the base Assign.
    if (item == nullptr) return Persistent::Assign(source);
    // The name goes through SetName, so a copy into a collection still checks for duplicate names.
    SetName(item->FName);
    FColor = item->FColor;
    FFont.Assign(item->FFont);
    FFrame.Assign(item->FFrame);
}

void TvlxStyleItem::SetName(const String& value)
{
    // The duplicate check needs a collection, and Add is what sets it. The match is
    // case-insensitive, and keeping the item's own name does not count as a duplicate.
    if (FCollection != nullptr) {
        TvlxStyleItem* other = FCollection->Find(value);
        if (other != nullptr && other != this) throw Exception(ResourceText(u"clDupName"));
    }
    FName = value;
}

TvlxStyleItem& TvlxStyles::Add()
{
    auto item = std::make_unique<TvlxStyleItem>();
    // The back-pointer is set before anything can rename the item, so SetName can check its
    // siblings.
    item->FCollection = this;
    FItems.push_back(std::move(item));
    return *FItems.back();
}

void TvlxStyles::Delete(size_t index)
{
    // An index beyond the last item is ignored; the erased item is destroyed.
    if (index < FItems.size()) FItems.erase(FItems.begin() + std::ptrdiff_t(index));
}

TvlxStyleItem* TvlxStyles::Find(StringView name) const
{
    // Case-insensitive through SameText; the first match wins, and nullptr means no item has that
    // name.
    for (const auto& item : FItems)
        if (SameText(item->Name(), name)) return item.get();
    return nullptr;
}

String TvlxStyles::CreateUniqueName() const
{
    // Tries Style1, Style2 and so on, returning the first name no item uses. With Style1 and
    // Style3 taken, it returns Style2.
    for (int64_t n = 1;; ++n) {
        String name = u"Style" + IntToStr(n);
        if (Find(name) == nullptr) return name;
    }
}

void TvlxStyles::Assign(const TvlxStyles& source)
{
    // The self check matters because clearing FItems would destroy the very items about to be
    // copied.
    if (&source == this) return;
    FName = source.FName;
    FItems.clear();
    for (const auto& item : source.FItems)
        Add().Assign(*item);
}

void TvlxStyles::Apply(TvlxComponent& report) const
{
    // A memo naming a style that does not exist has its style cleared. A memo with no style is
    // left as it is.
    for (TvlxComponent* c : report.AllObjects()) {
        auto* memo = dynamic_cast<TvlxCustomMemoView*>(c);
        if (memo == nullptr || memo->Style().empty()) continue;
        if (const TvlxStyleItem* item = Find(memo->Style()))
            memo->ApplyStyle(*item);
        else
            memo->SetStyle(String());
    }
}

void TvlxStyles::SaveToXMLItem(TvlxXMLItem& item) const
{
    // Clearing first makes the XML item hold only this collection. Each style is written as one
    // serialized child named item.
    item.Clear();
    item.SetName(u"style");
    item.SetAttribute(u"Name", FName);
    TvlxXMLSerializer writer;
    for (const auto& style : FItems) {
        TvlxXMLItem& child = item.Add(u"item");
        child.SetText(writer.ObjToXML(*style));
    }
}

void TvlxStyles::LoadFromXMLItem(const TvlxXMLItem& item)
{
    // Loading replaces every existing item. Children whose name does not match item,
    // case-insensitively, are skipped.
    FItems.clear();
    FName = item.Attribute(u"Name");
    TvlxXMLSerializer reader;
    for (int i = 0; i < item.Count(); ++i) {
        const TvlxXMLItem& child = item[i];
        if (!SameText(child.Name(), u"item")) continue;
        // Add runs before the properties are read, so the new item already belongs to this
        // collection.
        reader.XMLToObj(child.Text(), Add());
    }
}

} // namespace vl
