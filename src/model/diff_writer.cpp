// Attribute text of Diff.
#include "model/diff_writer.h"

#include "base/number_text.h"
#include "model/units.h"
#include "template/xml_escape.h"

#include <cmath>

namespace vl {

// Writes a leading space, the name, an equals sign and an opening quote. Each Write form then
// appends the value and the closing quote.
void DiffWriter::Begin(StringView name)
{
    FOut += u' ';
    FOut += name;
    FOut += u"=\"";
}

void DiffWriter::Float(StringView name, double value, double other)
{
    // A difference of at most CoordinateTolerance in either direction writes nothing, so tiny
    // float drift is not reported as a change.
    if (std::fabs(value - other) > CoordinateTolerance) WriteFloat(name, value);
}

void DiffWriter::Int(StringView name, int64_t value, int64_t other)
{
    if (value != other) WriteInt(name, value);
}

void DiffWriter::Bool(StringView name, bool value, bool other)
{
    // Booleans go out through WriteInt as 1 or 0. Any mismatch writes this object's value.
    if (value != other) WriteInt(name, value ? 1 : 0);
}

void DiffWriter::Text(StringView name, StringView value, StringView other)
{
    if (value != other) WriteText(name, value);
}

void DiffWriter::WriteFloat(StringView name, double value)
{
    Begin(name);
    AppendFloatText(FOut, value);
    FOut += u'"';
}

void DiffWriter::WriteInt(StringView name, int64_t value)
{
    Begin(name);
    FOut += IntToStr(value);
    FOut += u'"';
}

void DiffWriter::WriteText(StringView name, StringView value)
{
    Begin(name);
    AppendXMLEscaped(FOut, value);
    FOut += u'"';
}

} // namespace vl
