#include "platform/decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

double ReadDecimal(const QString& text)
{
    const std::string s = text.trimmed().toStdString();
    if (s.empty())
        return 0;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    bool negative = false;
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
    }
    double v = 0;
    const auto res = std::from_chars(first, last, v, std::chars_format::general);
    if (res.ec != std::errc())
        return 0;
    if (!std::isfinite(v))
        return 0;
    return negative ? -v : v;
}

QString FormatFixed(double value, int precision, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    if (!std::isfinite(value))
        value = 0;
    // First to `precision` significant digits, as a digit string and a
    // decimal exponent.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
    std::string digits;
    const char* c = buf;
    for (; *c && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9')
            digits += *c;
    const int exp10 = *c == 'e' ? std::atoi(c + 1) : 0;
    // digits[i] has the weight 10^(exp10 - i). Keep the digits down to
    // 10^-decimals and round the rest half away from zero.
    const int keep = exp10 + 1 + decimals;  // number of digits kept
    std::string kept;
    bool roundUp = false;
    if (keep >= 0) {
        kept = digits.substr(0, std::min<size_t>(keep, digits.size()));
        while (static_cast<int>(kept.size()) < keep)
            kept += '0';
        roundUp = keep < static_cast<int>(digits.size()) && digits[keep] >= '5';
    } else {
        kept.clear();
    }
    int intDigits = exp10 + 1;  // digits before the point in `kept`
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') {
            kept[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++kept[i];
        } else {
            kept.insert(kept.begin(), '1');
            ++intDigits;
        }
    }
    // Pad with leading zeros so that there is at least one digit before the
    // point and exactly `decimals` after it.
    const int total = intDigits + decimals;
    if (static_cast<int>(kept.size()) < total)
        kept.insert(kept.begin(), total - kept.size(), '0');
    while (static_cast<int>(kept.size()) < decimals + 1)
        kept.insert(kept.begin(), '0');
    std::string intPart = kept.substr(0, kept.size() - decimals);
    std::string fracPart = kept.substr(kept.size() - decimals);
    size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    std::string out = intPart;
    if (decimals > 0)
        out += "." + fracPart;
    const bool zero = out.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !zero)
        out.insert(out.begin(), '-');
    return QString::fromStdString(out);
}
