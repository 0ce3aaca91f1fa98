/*
 * Unpacks grid codes into millimetres and writes lengths as the captions of the grid button and
 * menu. DecodeGridCode turns a code into millimetres; FormatGridValue turns a length in length
 * units into text in mil, mm or µm. The caption functions pad that text or add the other unit,
 * feeding decoded millimetres back multiplied by 10000 to get length units.
 */
#include "edit/gridcode.h"

#include <cmath>
#include <cstdio>

const TGridCode StandardGridCodes[8] = {23968753, 20793754, 10158752, 10031753,
                                        10006354, 10001275, 10002545, 10005085};
const TGridCode MetricGridCodes[11] = {10000104, 10000204, 10000254, 10000504, 10000105, 10000205,
                                       10000255, 10000505, 10001005, 10002005, 10002505};

namespace {

constexpr double kMmPerMil = 0.0254;

// Characters in UTF-8 count once.
size_t displayLength(const std::string& s)
{
    // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes of µ count
    // once.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

}  // namespace

std::optional<double> DecodeGridCode(TGridCode code)
{
    // Exactly eight decimal digits.
    if (code < 10000000 || code > 99999999)
        return std::nullopt;
    // 10002545 gives unit 1, point 5, mantissa 254; 254 / 10^(7-5) = 2.54 mm.
    const int unit = code / 10000000;
    const int point = code % 10;
    const int mantissa = (code / 10) % 1000000;
    if (unit < 1 || unit > 3 || point > 7 || mantissa == 0)
        return std::nullopt;
    double v = mantissa;
    if (point > 0)
        v /= std::pow(10.0, 7 - point);
    // µm are divided by 1000; mil become mm through 25.4 / 1000.
    if (unit == 2)
        v /= 1000.0;
    else if (unit == 3)
        v = v * 25.4 / 1000.0;
    return v;
}

bool IsValidGridCode(TGridCode code)
{
    return DecodeGridCode(code).has_value();
}

std::string FormatGridValue(bool inMil, double length)
{
    // Rounding to 1e-10 strips float noise before the division from length units to mm: 25400
    // becomes 2.54.
    const double e = std::nearbyint(length * 1e10) / 1e10 / 10000.0;
    double v = e;
    bool micro = false;
    if (inMil) {
        // 2.54 / 0.0254 = 100 mil, rounded to five decimals.
        v = std::nearbyint(e / kMmPerMil * 100000.0) / 100000.0;
    } else {
        char shortest[64];
        std::snprintf(shortest, sizeof shortest, "%.15g", e);
        const std::string t = shortest;
        size_t decimals = 0;
        if (t.find('e') != std::string::npos)
            decimals = 99;
        else if (const size_t dot = t.find('.'); dot != std::string::npos)
            decimals = t.size() - dot - 1;
        // Sub-millimetre values with more than four decimals switch to µm: 0.0396875 mm has seven,
        // giving 39.6875.
        if (decimals > 4 && e < 1) {
            micro = true;
            v = e * 1000.0;
        }
    }
    // k counts digits before the point; 6 - k decimals keep six significant digits: 39.6875 has k
    // = 2, so four decimals.
    int k = 1;
    for (double whole = std::trunc(std::fabs(v)); whole >= 10; whole = std::trunc(whole / 10))
        ++k;
    const int decimals = std::max(0, 6 - k);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string text = buf;
    // Zeros are trimmed only after a point, so "100" stays whole.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    if (inMil)
        return text + " mil";
    return text + (micro ? " \xC2\xB5m" : " mm");
}

std::string GridButtonCaption(bool inMil, double length)
{
    std::string text = FormatGridValue(inMil, length);
    const size_t width = inMil ? 11 : 9;
    // The width is measured in displayed characters, not bytes.
    const size_t n = displayLength(text);
    if (n < width)
        text.insert(0, width - n, ' ');
    return text;
}

std::string GridCodeCaption(TGridCode code, bool inMil)
{
    const auto mm = DecodeGridCode(code);
    return mm ? FormatGridValue(inMil, *mm * 10000.0) : std::string();
}

std::string GridCodeMenuCaption(TGridCode code, bool inMil)
{
    const auto mm = DecodeGridCode(code);
    if (!mm)
        return {};
    return FormatGridValue(inMil, *mm * 10000.0) + " (" + FormatGridValue(!inMil, *mm * 10000.0) + ")";
}
