// Template XML <-> report objects through class descriptions.
#include "model/xml_serializer.h"

#include "base/exception.h"
#include "base/fast_cast.h"
#include "base/format.h"
#include "base/number_text.h"
#include "model/attribute_program.h"
#include "model/prop_data.h"
#include "platform/component/string_list.h"
#include "template/ansi_code_page.h"
#include "template/xml_document.h"
#include "template/xml_escape.h"

#include <cmath>
#include <unordered_map>

namespace vl {

// Spaces are dropped and both '.' and ',' become the current decimal separator, so "1 234,5"
// parses as 1234.5. A text holding both marks, such as "1,234.5", carries two separators into the
// parse. Any error message quotes the original text.
double TemplateTextToFloat(StringView text)
{
    const FormatSettings& fs = DefaultFormatSettings();
    String s;
    s.reserve(text.size());
    for (char16_t c : text) {
        if (c == u' ') continue;
        s += (c == u'.' || c == u',') ? fs.DecimalSeparator : c;
    }
    double value = 0;
    if (!TryTextToFloat(s, value, fs))
        throw EConvertError(Format(u"'%s' is not a valid floating point value", {text}));
    return value;
}

namespace {

int64_t TemplateTextToInt(StringView text)
{
    // The value is parsed as an int32_t and then widened, so the accepted range is whatever
    // TryStrToInt gives for int32_t.
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(Format(u"'%s' is not a valid integer value", {text}));
    return value;
}

// Text of a string list as written: less one final CR LF.
String ListText(const StringList& list)
{
    String text = list.Text();
    // Only one final CR LF is removed: "a\r\n" becomes "a", while "a\r\n\r\n" becomes "a\r\n".
    if (text.size() >= 2 && text.ends_with(u"\r\n")) text.resize(text.size() - 2);
    return text;
}

void AppendAttribute(String& out, StringView add, StringView name, StringView value)
{
    // Writes ` <add><name>="<value>"` with the value as given, so callers escape it first. For
    // example, add "Frame.", name "Color" and value "255" give ` Frame.Color="255"`.
    out += u' ';
    out += add;
    out += name;
    out += u"=\"";
    out += value;
    out += u'"';
}

// A Variant as attribute text: Booleans as "1"/"0", strings escaped, Null and Empty empty.
String VariantToXML(const Variant& v, const FormatSettings& fs)
{
    // Arrays and objects are written as empty text, the same as Null and Empty.
    if (v.IsEmpty() || v.IsNull() || v.IsArray() || v.IsObject()) return {};
    if (v.IsBoolean()) return v.ToBool(fs) ? u"1" : u"0";
    if (v.IsString()) return XMLEscape(v.StringValue());
    return v.ToText(fs);
}

} // namespace

TvlxXMLSerializer::TvlxXMLSerializer(ClassRegistry& registry)
    : FRegistry(registry)
{}

std::vector<String> TvlxXMLSerializer::Errors() const
{
    // Returns a copy of the collected messages, in their stored order.
    return {FErrors.begin(), FErrors.end()};
}

// ---- Reading attributes

void TvlxXMLSerializer::XMLToObj(StringView s, Persistent& obj)
{
    ForEachXMLAttribute(s, [&](StringView name, StringView value) {
        // One bad attribute costs only itself.
        try {
            // An Exception thrown while applying one attribute is recorded and does not stop the
            // others. Exceptions of any other type still propagate.
            ApplyAttribute(obj, name, value);
        } catch (const Exception& e) {
            AddError(e.Message());
        }
    });
}

void TvlxXMLSerializer::ApplyAttribute(Persistent& root, StringView name, StringView value)
{
    Persistent* obj = &root;
    // Dotted names walk owned sub-objects; a component that is no such property ends the walk
    // and the rest of the name is taken whole (and then matches nothing).
    for (size_t dot = name.find(u'.'); dot != StringView::npos && dot + 1 < name.size();
         dot = name.find(u'.')) {
        // For "Frame.LeftLine.Color", the walk moves from the object to its Frame, then to the
        // LeftLine, and applies Color there. The `dot + 1 < size` test means a trailing dot does
        // not start another step.
        const PropInfo* prop = obj->ClassType().FindProp(name.substr(0, dot));
        if (prop == nullptr) break;
        // A dotted name through a non-object property or a component reference applies nothing and
        // records no error.
        if (!IsObjectKind(prop->Kind) || prop->Kind == PropKind::ComponentRef) return;
        Persistent* sub = PropObject(prop->Get(*obj));
        if (sub == nullptr) return;
        obj = sub;
        name.remove_prefix(dot + 1);
    }

    // PropData carries a hex-encoded byte block, which ApplyPropData decodes onto the object.
    if (name == u"PropData") {
        ApplyPropData(*obj, HexToBytes(value), *this);
        return;
    }
    auto* component = FastCast<TvlxComponent>(obj);
    // The one-letter names l, t, w and h set a component's geometry before any property lookup.
    if (component != nullptr && name.size() == 1) {
        switch (name[0]) {
        case u'l':
            component->SetLeft(TemplateTextToFloat(value));
            return;
        case u't':
            component->SetTop(TemplateTextToFloat(value));
            return;
        case u'w':
            component->SetWidth(TemplateTextToFloat(value));
            return;
        case u'h':
            component->SetHeight(TemplateTextToFloat(value));
            return;
        default:
            break;
        }
    }
    if (auto* text = FastCast<XMLTextObject>(obj)) {
        if (name == u"x" || name == u"u" || name == u"Text") {
            String plain = XMLUnescape(value);
            // In the old format only u and Text are decoded with DecodeAnsiCarriedUtf8; x is only
            // unescaped.
            if (FOldFormat && name != u"x") plain = DecodeAnsiCarriedUtf8(plain);
            text->SetXMLText(plain);
            return;
        }
    }
    if (name == u"Text") {
        if (auto* list = FastCast<StringList>(obj)) {
            list->SetText(XMLUnescape(value));
            return;
        }
    }
    // A report ignores its Name attribute.
    if (component != nullptr && component->IsReport() && name == u"Name") return;

    const PropInfo* prop = obj->ClassType().FindProp(name);
    // Unknown and read-only names are skipped silently, without an error entry.
    if (prop == nullptr || prop->IsReadOnly()) return;
    ApplyProp(*obj, *prop, value);
}

void TvlxXMLSerializer::ApplyProp(Persistent& obj, const PropInfo& prop, StringView value)
{
    // Kinds not listed here are ignored.
    switch (prop.Kind) {
    case PropKind::Integer:
    case PropKind::Char:
    case PropKind::WideChar:
    case PropKind::Set:
        prop.Set(obj, TemplateTextToInt(value));
        return;
    case PropKind::Enum: {
        int32_t number = 0;
        // An enum accepts either its ordinal as a number or its name. A name that EnumValue does
        // not know gives a negative value and the error below.
        int64_t ordinal = TryStrToInt(value, number) ? number : prop.EnumValue(value);
        if (ordinal < 0) throw EConvertError(u"Invalid property value");
        prop.Set(obj, ordinal);
        return;
    }
    case PropKind::Float:
        prop.Set(obj, TemplateTextToFloat(value));
        return;
    case PropKind::Text:
        prop.Set(obj, XMLUnescape(value));
        return;
    case PropKind::VariantValue:
        prop.Set(obj, Variant(XMLUnescape(value)));
        return;
    case PropKind::ComponentRef:
        // References are queued instead of being set now, because the target may not have been
        // read yet. FixupReferences resolves them later.
        FFixups.push_back({&obj, &prop, XMLUnescape(value)});
        return;
    default:
        return;
    }
}

// ---- References

Component* TvlxXMLSerializer::FindReference(StringView name)
{
    // Without an owner, no name can be resolved.
    if (FOwner == nullptr) return nullptr;
    size_t dot = name.find(u'.');
    if (dot != StringView::npos) {
        // Container.Component: the container is a component next to the owner (a data module
        // of the owner's owner), each further "." one level deeper.
        Component* scope = FOwner->Owner();
        Component* found = nullptr;
        while (scope != nullptr) {
            StringView part = name.substr(0, dot);
            found = scope->FindComponent(part);
            if (found == nullptr && SameText(scope->Name(), part)) found = scope;
            if (found == nullptr || dot == StringView::npos) break;
            name.remove_prefix(dot + 1);
            dot = name.find(u'.');
            scope = found;
            if (dot == StringView::npos) return scope->FindComponent(name);
        }
        return nullptr;
    }
    // An undotted name is looked up among the owner's components, then among its owner's.
    if (Component* c = FOwner->FindComponent(name)) return c;
    if (FOwner->Owner() != nullptr) return FOwner->Owner()->FindComponent(name);
    return nullptr;
}

void TvlxXMLSerializer::FixupReferences()
{
    if (FFixups.empty()) return;
    // One index of the owner's objects (first of a name wins, as FindObject finds it).
    std::unordered_map<StringView, TvlxComponent*, TextHash, TextEqual> objects;
    if (auto* tree = FastCast<TvlxComponent>(FOwner)) {
        for (TvlxComponent* c : tree->AllObjects())
            if (!c->Name().empty()) objects.emplace(c->Name(), c);
    }
    // The list is moved out and emptied before any Set runs, so FFixups is empty on return. Items
    // added while the loop runs wait for a later call.
    std::vector<TvlxFixupItem> fixups = std::move(FFixups);
    FFixups.clear();
    for (const TvlxFixupItem& f : fixups) {
        Component* found = nullptr;
        auto it = objects.find(f.Value);
        if (it != objects.end())
            found = it->second;
        else
            found = FindReference(f.Value);
        // A name that resolves to nothing is dropped without an error entry.
        if (found == nullptr) continue;
        try {
            f.Prop->Set(*f.Obj, static_cast<Persistent*>(found));
        } catch (const Exception& e) {
            AddError(e.Message());
        }
    }
}

void TvlxXMLSerializer::CopyFixupList(std::vector<TvlxFixupItem>& list) const
{
    list.insert(list.end(), FFixups.begin(), FFixups.end());
}

// ---- Reading trees

void TvlxXMLSerializer::ReadRootComponent(TvlxComponent& root, TvlxXMLItem* item)
{
    // An owner already set is kept; otherwise the root becomes the scope for reference lookups.
    if (FOwner == nullptr) FOwner = &root;
    TvlxXMLDocument document;
    if (item == nullptr) {
        Expects(FStream != nullptr, "ReadRootComponent reads from a stream");
        document.LoadFromStream(*FStream, false);
        // FOldFormat changes only when reading from the stream; when an item is passed in, the
        // previous setting stays.
        FOldFormat = document.OldVersion();
        item = &document.Root();
    }
    FRead.clear();
    ReadItem(*item, nullptr, &root);
    // References are resolved before Loading is cleared and Loaded runs, so each Loaded call sees
    // its references already set. Reports get SetLoading(false) but not Loaded.
    FixupReferences();
    for (TvlxComponent* c : FRead) {
        c->SetLoading(false);
        if (!c->IsReport()) c->Loaded();
    }
    FRead.clear();
}

void TvlxXMLSerializer::ReadItem(const TvlxXMLItem& item,
                                 TvlxComponent* parent,
                                 TvlxComponent* root)
{
    // An "inherited" item names no class. It only updates a component that already exists under
    // its Name.
    bool inherited = SameText(item.Name(), u"inherited");
    const ClassInfo* cls = inherited ? nullptr : FRegistry.Find(item.Name());
    if (!inherited && cls == nullptr) {
        AddError(u"Cannot find class " + item.Name());
        return;
    }
    // The root item is applied to `root` directly, without a Name lookup.
    TvlxComponent* obj = root;
    if (parent != nullptr) {
        String name = item.Attribute(u"Name");
        // A child whose Name matches an existing component of the owner is updated in place;
        // otherwise it is created under `parent`.
        obj = FOwner != nullptr && !name.empty()
                  ? FastCast<TvlxComponent>(FOwner->FindComponent(name))
                  : nullptr;
        if (obj == nullptr) {
            // An inherited item with no matching component is skipped together with its children.
            if (inherited) return;
            try {
                obj = TvlxComponent::Create(*cls, parent);
            } catch (const Exception& e) {
                AddError(e.Message());
                // If creation fails, the error is recorded and the whole subtree is skipped.
                return;
            }
        }
    }
    // Loading stays set until ReadRootComponent clears it, after the fixups.
    obj->SetLoading(true);
    XMLToObj(item.Text(), *obj);
    FRead.push_back(obj);
    // Children are read with this object as their parent and no root.
    for (int i = 0; i < item.Count(); ++i)
        ReadItem(item[i], obj, nullptr);
}

TvlxComponent* TvlxXMLSerializer::ReadComponentStr(Component* root, StringView s, bool dontFixup)
{
    // Characters up to and including space are trimmed at both ends. The text up to the first
    // space is the class name: in `TvlxView l="10"` the class is TvlxView and the rest is
    // attributes.
    while (!s.empty() && s.front() <= u' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() <= u' ')
        s.remove_suffix(1);
    if (s.empty()) return nullptr;
    size_t space = s.find(u' ');
    StringView className = s.substr(0, space);
    StringView attributes = space == StringView::npos ? StringView() : s.substr(space + 1);
    const ClassInfo* cls = FRegistry.Find(className);
    // An unknown class throws here, where ReadItem only records an error.
    if (cls == nullptr) throw Exception(u"Cannot find class " + String(className));
    if (FOwner == nullptr) FOwner = root;
    TvlxComponent* obj = TvlxComponent::Create(*cls, root);
    obj->SetLoading(true);
    XMLToObj(attributes, *obj);
    // dontFixup discards every pending fixup, including those queued before this call.
    if (dontFixup)
        FFixups.clear();
    else
        FixupReferences();
    obj->SetLoading(false);
    if (!obj->IsReport()) obj->Loaded();
    return obj;
}

void TvlxXMLSerializer::ReadPersistentStr(Component* root, Persistent& obj, StringView s)
{
    // Unlike ReadComponentStr, this neither sets Loading nor calls Loaded.
    if (FOwner == nullptr) FOwner = root;
    XMLToObj(s, obj);
    FixupReferences();
}

// ---- Writing

String
TvlxXMLSerializer::ObjToXML(const Persistent& obj, StringView add, const Persistent* ancestor)
{
    String out;
    const FormatSettings& fs = DefaultFormatSettings();
    for (const PropInfo& prop : obj.ClassType().Props()) {
        if (prop.Kind == PropKind::Ignored || !prop.IsStored(obj)) continue;
        PropValue v = prop.Get(obj);
        std::optional<PropValue> a;
        // The ancestor's value is read through the same property when the classes match, and
        // otherwise through a property of the same name. A missing property means there is no
        // value to compare with.
        if (ancestor != nullptr && &ancestor->ClassType() == &obj.ClassType())
            a = prop.Get(*ancestor);
        else if (ancestor != nullptr)
            if (const PropInfo* ap = ancestor->ClassType().FindProp(prop.Name))
                a = ap->Get(*ancestor);
        switch (prop.Kind) {
        case PropKind::Integer:
        case PropKind::Char:
        case PropKind::WideChar:
        case PropKind::Enum:
        case PropKind::Set: {
            int64_t n = PropOrdinal(v);
            // Without an ancestor value, a property is written when it has no default or its value
            // differs from the default. Enums are written by name.
            bool write = FSerializeDefaultValues ||
                         (a ? n != PropOrdinal(*a) : !prop.Default || n != *prop.Default);
            if (!write) break;
            AppendAttribute(out,
                            add,
                            prop.Name,
                            prop.Kind == PropKind::Enum ? String(prop.EnumName(n)) : IntToStr(n));
            break;
        }
        case PropKind::Float: {
            double d = PropFloat(v);
            // Floats have no default check: without an ancestor value they are always written.
            // With one, differences below 0.000001 count as equal.
            if (!FSerializeDefaultValues && a && std::fabs(d - PropFloat(*a)) < 0.000001) break;
            AppendAttribute(out, add, prop.Name, FloatToStr(d, fs));
            break;
        }
        case PropKind::Text: {
            const String& s = PropString(v);
            // Without an ancestor value, text is written only when it is not empty.
            bool write = FSerializeDefaultValues || (a ? s != PropString(*a) : !s.empty());
            if (write) AppendAttribute(out, add, prop.Name, XMLEscape(s));
            break;
        }
        case PropKind::VariantValue: {
            String s = VariantToXML(PropVariant(v), fs);
            // FSerializeDefaultValues is not consulted here. Without an ancestor value the
            // attribute is always written, even when its text is empty.
            if (a && s == VariantToXML(PropVariant(*a), fs)) break;
            AppendAttribute(out, add, prop.Name, s);
            break;
        }
        case PropKind::ComponentRef: {
            auto* ref = FastCast<Component>(PropObject(v));
            auto* aref = a ? FastCast<Component>(PropObject(*a)) : nullptr;
            if (ref == nullptr) {
                // "nil" is written only to clear a reference that the ancestor has set.
                if (aref != nullptr) AppendAttribute(out, add, prop.Name, u"nil");
                break;
            }
            String name = ref->Name();
            const auto* self = FastCast<const Component>(&obj);
            Component* scope = FOwner != nullptr ? FOwner : (self ? self->Owner() : nullptr);
            // For example, a Table owned by a named Module outside the scope is written
            // "Module.Table", the dotted form that FindReference reads back.
            if (ref->Owner() != nullptr && ref->Owner() != scope && ref != scope &&
                !ref->Owner()->Name().empty())
                name = ref->Owner()->Name() + u"." + name;
            // The check compares the unqualified names only.
            if (a && aref != nullptr && SameText(aref->Name(), ref->Name())) break;
            AppendAttribute(out, add, prop.Name, XMLEscape(name));
            break;
        }
        case PropKind::Strings: {
            const auto* list = static_cast<const StringList*>(PropObject(v));
            const auto* alist = a ? FastCast<const StringList>(PropObject(*a)) : nullptr;
            // A list is skipped only when its lines equal the ancestor's. Otherwise it is written
            // as Name.Text, less one final CR LF.
            if (alist != nullptr && list->Lines() == alist->Lines()) break;
            out += u' ';
            out += add;
            out += prop.Name;
            out += u".Text=\"";
            out += XMLEscape(ListText(*list));
            out += u'"';
            break;
        }
        case PropKind::SubObject: {
            const Persistent* sub = PropObject(v);
            if (sub == nullptr) break;
            const Persistent* asub = a ? PropObject(*a) : nullptr;
            // Sub-objects extend the prefix, so their attributes come out as "Frame.Color",
            // "Frame.LeftLine.Color" and so on.
            out += ObjToXML(*sub, String(add) + String(prop.Name) + u".", asub);
            break;
        }
        default:
            break;
        }
    }
    if (const auto* text = FastCast<const XMLTextObject>(&obj)) {
        String t = text->XMLText();
        const auto* atext = FastCast<const XMLTextObject>(ancestor);
        // The comparison with the ancestor uses the untrimmed text. Only the written text loses
        // its final CR LF.
        if (atext == nullptr || atext->XMLText() != t) {
            if (t.ends_with(u"\r\n")) t.resize(t.size() - 2);
            AppendAttribute(out, add, u"Text", XMLEscape(t));
        }
    }
    // PropData always comes last among an object's attributes.
    AppendPropData(out, obj, add, ancestor);
    return out;
}

void TvlxXMLSerializer::AppendPropData(String& out,
                                       const Persistent& obj,
                                       StringView add,
                                       const Persistent* ancestor)
{
    std::string block = SavePropData(obj);
    if (block.empty()) return;
    // Nothing is written when the object has no block, or when its block is byte-for-byte the
    // ancestor's.
    if (ancestor != nullptr && SavePropData(*ancestor) == block) return;
    AppendAttribute(out, add, u"PropData", BytesToHex(block));
}

void TvlxXMLSerializer::WriteRootComponent(TvlxComponent& root,
                                           bool saveChildren,
                                           TvlxXMLItem* item,
                                           bool streaming)
{
    if (FOwner == nullptr) FOwner = &root;
    // When given an item, the root is written into it and nothing goes to the stream.
    if (item != nullptr) {
        WriteItem(*item, root, true, saveChildren, streaming);
        return;
    }
    Expects(FStream != nullptr, "WriteRootComponent writes to a stream");
    TvlxXMLDocument document;
    document.SetAutoIndent(true);
    WriteItem(document.Root(), root, true, saveChildren, streaming);
    document.SaveToStream(*FStream);
}

void TvlxXMLSerializer::WriteItem(
    TvlxXMLItem& item, TvlxComponent& obj, bool isRoot, bool saveChildren, bool streaming)
{
    // Outside streaming, ancestor components are written as "inherited", which ReadItem matches by
    // Name to components that already exist.
    item.SetName(obj.IsAncestor && !streaming ? String(u"inherited")
                                              : String(obj.ClassType().Name()));
    String text;
    // The root gets no Name attribute, which matches ReadItem not looking the root up by name.
    if (!isRoot) AppendAttribute(text, {}, u"Name", XMLEscape(obj.Name()));
    text += ObjToXML(obj);
    item.SetText(std::move(text));
    if (!saveChildren) return;
    // saveChildren limits only the root level: every descendant is written with its own children.
    for (const auto& child : obj.Objects())
        WriteItem(item.Add(), *child, false, true, streaming);
}

String TvlxXMLSerializer::WriteComponentStr(const TvlxComponent& c)
{
    // Every attribute ObjToXML writes begins with a space, so ReadComponentStr can split the class
    // name off at the first space.
    return String(c.ClassType().Name()) + ObjToXML(c);
}

} // namespace vl
