// Date and number pictures: a picture applied to any double (or, for edit masks, to a text), and
// date and time texts read back, under English and decimal-comma conventions.
#include "base/date_text.h"
#include "base/format_date_time.h"
#include "base/format_float.h"
#include "base/format_mask_text.h"
#include "base/format_settings.h"
#include "base/number_text.h"
#include "fuzz/fuzz_support.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

const vl::FormatSettings& Settings(bool decimalComma)
{
    static const vl::FormatSettings english = vl::FormatSettings::English();
    static const vl::FormatSettings comma = [] {
        vl::FormatSettings s = vl::FormatSettings::English();
        s.DecimalSeparator = u',';
        s.ThousandSeparator = u'.';
        s.DateSeparator = u'.';
        s.ShortDateFormat = u"dd.mm.yyyy";
        s.LongDateFormat = u"d. mmmm yyyy";
        return s;
    }();
    return decimalComma ? comma : english;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Tail: a selector byte (what to run, which conventions), then the 8 bytes of a double; the
    // rest is the picture, or the text, as UTF-8.
    vl::fuzz::InputParts parts(data, size);
    const uint8_t selector = parts.TakeTailByte();
    double value = 0;
    const std::string_view valueBytes = parts.TakeTail(sizeof value);
    std::memcpy(&value, valueBytes.data(), valueBytes.size());
    const vl::String text = vl::FromUtf8(parts.Rest());
    const vl::FormatSettings& settings = Settings(selector & 0x80);

    vl::fuzz::RunExpectingCleanErrors([&] {
        double parsed = 0;
        switch (selector % 5) {
        case 0:
            vl::FormatDateTime(text, value, settings);
            break;
        case 1:
            vl::FormatFloat(text, value, settings);
            break;
        case 2:
            vl::FormatMaskText(text, vl::FloatToStr(value, settings), settings);
            break;
        case 3: {
            // The mask in front of the first NUL, the value after it.
            const size_t split = text.find(u'\0');
            vl::FormatMaskText(vl::StringView(text).substr(0, split),
                               split == vl::String::npos ? vl::StringView()
                                                         : vl::StringView(text).substr(split + 1),
                               settings);
            break;
        }
        default:
            vl::TryStrToDate(text, parsed, settings, 2024);
            vl::TryStrToTime(text, parsed, settings);
            vl::TryStrToDateTime(text, parsed, settings, 2024);
            break;
        }
    });
    return 0;
}
