// Attribute text decoded once: resolved names, converted values, applied by function pointer.
#include "model/attribute_program.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/number_text.h"
#include "model/component.h"
#include "model/memo_view.h"
#include "template/xml_escape.h"

namespace vl {

// The text is moved in and never changed afterwards, because each decoded Step keeps a StringView
// into it.
AttributeProgram::AttributeProgram(String attributes)
    : FAttributes(std::move(attributes))
{}

// The cache is searched by exact name, so the first object a name meets fixes its Target. A later
// object of another class reuses that Target, and Run sees the mismatch through RootClass and the
// path's classes. Every exit goes through add, so unknown, dead-end and generic names are cached
// too.
uint32_t AttributeProgram::Resolve(StringView name, Persistent& root)
{
    // The comparison is case-sensitive: "Font.Name" and "Font.name" become two Targets.
    for (size_t i = 0; i < FTargets.size(); ++i)
        if (FTargets[i].Name == name) return static_cast<uint32_t>(i);

    Target target;
    target.Name = String(name);
    target.RootClass = &root.ClassType();
    // add captures target by reference and moves it into FTargets. It must be the last use of
    // target on each path.
    auto add = [&]() {
        FTargets.push_back(std::move(target));
        return static_cast<uint32_t>(FTargets.size() - 1);
    };
    // The same walk and tests as TvlxXMLSerializer::ApplyAttribute, recorded instead of applied.
    Persistent* obj = &root;
    // A trailing dot stops the walk, so "Font." is looked up whole. For "Font.Name", dot is 4, the
    // prefix is "Font", name becomes "Name" and the loop ends.
    for (size_t dot = name.find(u'.'); dot != StringView::npos && dot + 1 < name.size();
         dot = name.find(u'.')) {
        const PropInfo* prop = obj->ClassType().FindProp(name.substr(0, dot));
        // Kind stays Generic, and the serializer gets the full name at each use.
        if (prop == nullptr) return add(); // the serializer takes the rest whole: leave it that
        if (!IsObjectKind(prop->Kind) || prop->Kind == PropKind::ComponentRef) {
            target.Kind = TargetKind::NoOp;
            return add();
        }
        Persistent* sub = PropObject(prop->Get(*obj));
        // This also stays Generic with the steps walked so far, so a later object whose sub-object
        // exists goes through the serializer.
        if (sub == nullptr) return add(); // an empty sub-object now may be filled later
        target.Path.push_back({prop, &sub->ClassType()});
        obj = sub;
        name.remove_prefix(dot + 1);
    }
    if (name == u"PropData") return add();
    auto* component = dynamic_cast<TvlxComponent*>(obj);
    if (component != nullptr && component->IsReport()) return add();
    if (component != nullptr && name.size() == 1 &&
        (name[0] == u'l' || name[0] == u't' || name[0] == u'w' || name[0] == u'h')) {
        target.Kind = TargetKind::Bound;
        target.Bound = name[0];
        return add();
    }
    // On an object that is not a text object, these names stay Generic.
    if (name == u"x" || name == u"u" || name == u"Text") {
        if (dynamic_cast<XMLTextObject*>(obj) != nullptr) target.Kind = TargetKind::Text;
        return add();
    }
    const PropInfo* prop = obj->ClassType().FindProp(name);
    if (prop == nullptr || prop->IsReadOnly()) {
        target.Kind = TargetKind::NoOp;
        return add();
    }
    switch (prop->Kind) {
    case PropKind::Integer:
    case PropKind::Char:
    case PropKind::WideChar:
    case PropKind::Set:
    case PropKind::Enum:
    case PropKind::Float:
    case PropKind::Text:
    case PropKind::VariantValue:
        target.Kind = TargetKind::Prop;
        target.Prop = prop;
        break;
    case PropKind::ComponentRef: // rebuilt copies keep no references
    default:
        target.Kind = TargetKind::NoOp;
        break;
    }
    return add();
}

// Exceptions from the conversions become `error` and a false result. Generic and NoOp targets
// return true and leave `value` untouched.
bool AttributeProgram::Convert(const Target& target,
                               StringView raw,
                               PropValue& value,
                               String& error)
{
    try {
        switch (target.Kind) {
        case TargetKind::Bound:
            value = TemplateTextToFloat(raw);
            return true;
        case TargetKind::Text:
            value = XMLUnescape(raw);
            return true;
        case TargetKind::Prop:
            break;
        default:
            return true;
        }
        const PropInfo& prop = *target.Prop;
        switch (prop.Kind) {
        case PropKind::Enum: {
            int32_t number = 0;
            // A numeric text is taken as the ordinal, so "2" gives 2. Any other text is looked up
            // by its enum name, and a negative result is refused.
            const int64_t ordinal = TryStrToInt(raw, number) ? number : prop.EnumValue(raw);
            if (ordinal < 0) throw EConvertError(u"Invalid property value");
            value = ordinal;
            return true;
        }
        case PropKind::Float:
            value = TemplateTextToFloat(raw);
            return true;
        case PropKind::Text:
            value = XMLUnescape(raw);
            return true;
        case PropKind::VariantValue:
            value = Variant(XMLUnescape(raw));
            return true;
        // Integer, Char, WideChar and Set all land here and need a 32-bit integer text. The value
        // is stored as int64_t.
        default: {
            int32_t number = 0;
            if (!TryStrToInt(raw, number))
                throw EConvertError(Format(u"'%s' is not a valid integer value", {raw}));
            value = static_cast<int64_t>(number);
            return true;
        }
        }
    } catch (const Exception& e) {
        error = e.Message();
        return false;
    }
}

// Classes are compared by pointer. The walk stops at the first mismatch and returns the object
// reached so far, with shapeDiffers set.
Persistent* AttributeProgram::Walk(const Target& target, Persistent& obj, bool& shapeDiffers) const
{
    shapeDiffers = &obj.ClassType() != target.RootClass;
    Persistent* at = &obj;
    for (const PathStep& step : target.Path) {
        if (shapeDiffers) return at;
        at = PropObject(step.Prop->Get(*at));
        if (at == nullptr) return nullptr;
        shapeDiffers = &at->ClassType() != step.Class;
    }
    return at;
}

void AttributeProgram::Run(const Target& target,
                           Persistent& obj,
                           StringView raw,
                           const PropValue* converted,
                           const String* error,
                           TvlxXMLSerializer& serializer) const
{
    // This is the cheapest exit: a name known to set nothing, resolved on this very class, needs
    // no walk.
    if (target.Kind == TargetKind::NoOp && target.Path.empty() &&
        &obj.ClassType() == target.RootClass)
        return;
    bool shapeDiffers = false;
    Persistent* at = Walk(target, obj, shapeDiffers);
    // The generic path passes the full dotted name and raw text, read from `obj` rather than `at`,
    // because the serializer does its own lookup from the root.
    const bool generic = shapeDiffers || target.Kind == TargetKind::Generic ||
                         (target.Kind == TargetKind::Text && serializer.OldFormat());
    if (generic) {
        try {
            serializer.ApplyAttribute(obj, target.Name, raw);
        } catch (const Exception& e) {
            serializer.AddError(e.Message());
        }
        return;
    }
    // A path that ends in an empty sub-object sets nothing and reports nothing.
    if (at == nullptr || target.Kind == TargetKind::NoOp) return;

    PropValue local;
    String localError;
    // Attributes from `more` come with no prepared value and are converted here on each use. The
    // error pointer is redirected only when the conversion fails.
    if (converted == nullptr) {
        if (!Convert(target, raw, local, localError)) error = &localError;
        converted = &local;
    }
    // A failed conversion from the description is reported every time the step runs, so each
    // rebuilt object gets the same message.
    if (error != nullptr && !error->empty()) {
        serializer.AddError(*error);
        return;
    }
    try {
        switch (target.Kind) {
        case TargetKind::Bound: {
            // The class is the one a dynamic_cast accepted when the name was resolved.
            auto& component = static_cast<TvlxComponent&>(*at);
            // Convert stored a double for every Bound target through TemplateTextToFloat, so the
            // std::get cannot miss.
            const double v = std::get<double>(*converted);
            if (target.Bound == u'l')
                component.SetLeft(v);
            else if (target.Bound == u't')
                component.SetTop(v);
            else if (target.Bound == u'w')
                component.SetWidth(v);
            else
                component.SetHeight(v);
            return;
        }
        case TargetKind::Text:
            // Text views are the text objects there are; the class chain, checked by pointers,
            // saves the cross-cast.
            if (at->ClassType().InheritsFrom(TvlxCustomMemoView::StaticClass()))
                static_cast<TvlxCustomMemoView&>(*at).SetXMLText(std::get<String>(*converted));
            else
                dynamic_cast<XMLTextObject&>(*at).SetXMLText(std::get<String>(*converted));
            return;
        case TargetKind::Prop:
            // The PropValue alternative matches the property kind, because Convert chose it from
            // that same kind.
            target.Prop->Set(*at, *converted);
            return;
        default:
            return;
        }
    } catch (const Exception& e) {
        serializer.AddError(e.Message());
    }
}

// The first call decodes the description against `obj` and caches names, values and errors. Every
// call then runs the cached steps in order, followed by `more`. An attribute in `more` therefore
// overrides the same name in the description, as a later attribute would in one text.
void AttributeProgram::Apply(Persistent& obj, StringView more, TvlxXMLSerializer& serializer)
{
    if (!FCompiled) {
        FCompiled = true;
        ForEachXMLAttribute(FAttributes, [&](StringView name, StringView raw) {
            // The result of Convert is not needed: a failure leaves its message in step.Error,
            // which Run checks.
            Step step{Resolve(name, obj), raw, {}, {}};
            Convert(FTargets[step.Target], raw, step.Value, step.Error);
            FSteps.push_back(std::move(step));
        });
    }
    for (const Step& step : FSteps)
        Run(FTargets[step.Target], obj, step.Raw, &step.Value, &step.Error, serializer);
    ForEachXMLAttribute(more, [&](StringView name, StringView raw) {
        const uint32_t target = Resolve(name, obj);
        Run(FTargets[target], obj, raw, nullptr, nullptr, serializer);
    });
}

} // namespace vl
