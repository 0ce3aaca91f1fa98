/*
 * Converts board elements to and from one-line text records: a keyword, comma-separated KEY=value
 * pairs, a text value between bars, and a closing ';'. ElementToText writes each kind's keys
 * through the Append helpers and leaves out values that equal the reader's defaults;
 * WriteElementsText emits the records in CP1252 with CRLF. ReadElementsText joins lines until one
 * ends with ';', and ElementFromText dispatches on the keyword. Keys are read through
 * TextRecordKeys, which searches an upper-cased, space-free copy of the record that skips the text
 * value. A bad value throws TextRecordError carrying a TextRecordProblem; the import stops there,
 * and TextRecordCause and TextImportErrorMessage render it in German, English or French.
 */
#include "model/textformat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <limits>
#include <utility>

#include "model/common.h"
#include "model/stroketext.h"
#include "model/trackgeom.h"
#include "platform/cp1252.h"

std::string TextFolder;

namespace {

// Bytes up to 0x20. The unsigned cast keeps bytes of 0x80 and above from counting as blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Positions of the text value's opening and closing bars; the closing one is
// npos when the record has a single bar.
struct TextSpan {
    std::size_t open = std::string::npos;
    std::size_t close = std::string::npos;
};

// The last bar closes, so a text may itself hold bars: in TEXT=|a|b|; the value is a|b.
TextSpan FindTextSpan(std::string_view record)
{
    TextSpan s;
    s.open = record.find('|');
    if (s.open == std::string::npos)
        return s;
    const std::size_t last = record.rfind('|');
    if (last != s.open)
        s.close = last;
    return s;
}

// Kinds without a keyword get nullptr, and ElementToText then returns an empty record.
const char* KeywordOf(std::uint8_t kind)
{
    switch (kind) {
    case KindTrack: return "TRACK";
    case KindZone: return "ZONE";
    case KindPad: return "PAD";
    case KindSmdPad: return "SMDPAD";
    case KindText: return "TEXT";
    case KindCircle: return "CIRCLE";
    default: return nullptr;
    }
}

// Keys P0, P1, ... in order. ReadVertices stops at the first missing index, so the numbering must
// stay gapless.
void AppendVertices(std::string& r, const TObjekt& e)
{
    for (std::size_t i = 0; i < e.Points.size(); ++i)
        AppendPointKey(r, "P" + std::to_string(i), e.Points[i]);
}

std::uint8_t CheckedLayer(const TextRecordKeys& k)
{
    const std::int32_t layer = k.KeyInt("LAYER");
    // Checked both as a layer and against 0..LayerCount. The problem carries LayerC1 and LayerO as
    // the range shown in the message.
    if (!IsValidLayer(static_cast<std::uint8_t>(layer)) || layer < 0 || layer > LayerCount) {
        TextRecordProblem p = k.ValueProblem("LAYER", TextRecordFault::NotALayer);
        p.Low = LayerC1;
        p.High = LayerO;
        throw TextRecordError(std::move(p));
    }
    return static_cast<std::uint8_t>(layer);
}

std::int32_t NotNegative(const TextRecordKeys& k, std::string_view key, std::int32_t v)
{
    if (v < 0)
        throw TextRecordError(k.ValueProblem(key, TextRecordFault::Negative));
    return v;
}

// Text heights as the text dialog and the properties panel let them be set
// (0.1 mm to 99.99 mm); a text far taller would overflow the painters.
constexpr std::int32_t MinTextHeight = 1000;
constexpr std::int32_t MaxTextHeight = 999900;

// lengths: the range is one of lengths, shown in millimetres.
std::int32_t InRange(const TextRecordKeys& k, std::string_view key, std::int32_t v, std::int32_t lo,
                     std::int32_t hi, bool lengths = false)
{
    // Both bounds are inclusive. With lengths, the message shows the number and the bounds in
    // millimetres.
    if (v < lo || v > hi) {
        TextRecordProblem p = k.ValueProblem(key, TextRecordFault::OutOfRange);
        p.Number = v;
        p.Low = lo;
        p.High = hi;
        p.Millimetres = lengths;
        throw TextRecordError(std::move(p));
    }
    return v;
}

// A record or text beyond the reader's length limits.
TextRecordProblem TooLongProblem(TextRecordFault fault, std::string keyword, std::size_t limit)
{
    // Such a problem has no key or value; only the limit, in High, appears in the message.
    TextRecordProblem p;
    p.Fault = fault;
    p.Keyword = std::move(keyword);
    p.High = static_cast<std::int64_t>(limit);
    return p;
}

// An optional sign followed by at least one digit: "-12" and "+0" pass, while "+", "" and "1E3"
// fail. Used to tell a malformed value from a well-formed one that overflowed.
bool IsPlainInteger(std::string_view s)
{
    if (!s.empty() && (s.front() == '+' || s.front() == '-'))
        s.remove_prefix(1);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Split at the first slash, so "1/2/3" fails because "2/3" is no integer.
bool IsPlainPoint(std::string_view s)
{
    const std::size_t slash = s.find('/');
    return slash != std::string_view::npos && IsPlainInteger(s.substr(0, slash)) &&
           IsPlainInteger(s.substr(slash + 1));
}

// The keys every kind shares after the kind's own start: layer, clearance,
// cut-out and solder mask.
void ReadCommon(const TextRecordKeys& k, TObjekt& e, std::int32_t clearance, bool maskDefault, bool cutout)
{
    // LAYER is read only when present; otherwise the layer set by the kind's Init stays. CUTOUT is
    // read only where cutout is asked for, and a missing CUTOUT reads false. maskDefault is true
    // for pads, matching ElementToText, which writes SOLDERMASK for pads only when false.
    if (k.Has("LAYER"))
        e.Layer = CheckedLayer(k);
    e.Clearance = NotNegative(k, "CLEAR", k.KeyIntOr("CLEAR", clearance));
    if (cutout)
        e.Cutout = k.KeyBool("CUTOUT");
    e.SolderMask = k.Has("SOLDERMASK") ? k.KeyBool("SOLDERMASK") : maskDefault;
}

void ReadVertices(const TextRecordKeys& k, TObjekt& e)
{
    // Stops at the first missing index: P0, P1, P3 yields two vertices.
    for (int i = 0;; ++i) {
        const std::string key = "P" + std::to_string(i);
        if (!k.Has(key))
            break;
        e.Points.push_back(k.KeyPoint(key));
    }
}

void RotateAboutOwnPosition(TObjekt& e, std::int32_t hundredths)
{
    // ROTATION is in hundredths of a degree: 4500 sets RotationAngle to 45.0 for the Rotate call,
    // about the element's own position.
    ScopedValue<double> angle(RotationAngle, hundredths / 100.0);
    e.Rotate(e.Pos);
}

void ReadThermals(const TextRecordKeys& k, TObjekt& e, bool individual)
{
    // Each key changes the element only when present. The per-spoke flag is read for through-hole
    // pads only.
    if (k.Has("THERMAL"))
        e.Thermal = k.KeyBool("THERMAL");
    if (individual && k.Has("THERMAL_TRACKS_INDIVIDUAL"))
        e.SpokesIndividual = k.KeyBool("THERMAL_TRACKS_INDIVIDUAL");
    if (k.Has("THERMAL_TRACKS"))
        e.Spokes = k.KeyInt("THERMAL_TRACKS");
    if (k.Has("THERMAL_TRACKS_WIDTH"))
        e.SpokeWidth = NotNegative(k, "THERMAL_TRACKS_WIDTH", k.KeyInt("THERMAL_TRACKS_WIDTH"));
}

// A number of the length unit in millimetres, with as many decimals as it
// needs: 1000 is "0.1 mm" ("0,1 mm" with a decimal comma).
std::string MillimetreText(std::int64_t units, char decimalSeparator)
{
    // Negated in unsigned arithmetic so that the most negative value also gets a magnitude.
    const std::uint64_t magnitude =
        units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    std::string text = units < 0 ? "-" : "";
    text += std::to_string(magnitude / 10000);
    // Adding 10000 pads the remainder to four digits, substr(1) drops the leading 1, and trailing
    // zeros go. Example: 12500 gives "1" and "2500" -> "25", so "1.25 mm"; 20000 gives "2 mm" with
    // no separator.
    std::string decimals = std::to_string(magnitude % 10000 + 10000).substr(1);
    while (!decimals.empty() && decimals.back() == '0')
        decimals.pop_back();
    if (!decimals.empty())
        text += decimalSeparator + decimals;
    return text + " mm";
}

struct CauseText {
    const char* de;
    const char* en;
    const char* fr;
};

// The wording of a problem, with {key}, {value}, {keyword}, {number}, {low}
// and {high} standing for the problem's own parts.
CauseText CauseTextOf(const TextRecordProblem& p)
{
    // An empty value picks the wording that quotes no value.
    const bool empty = p.Value.empty();
    switch (p.Fault) {
    case TextRecordFault::MissingKey:
        return {"Der Schlüssel {key} fehlt (für {keyword} erforderlich)",
                "the key {key} is missing (required for {keyword})",
                "la clé {key} est absente (obligatoire pour {keyword})"};
    case TextRecordFault::NotANumber:
        if (empty)
            return {"Auf {key}= folgt keine Zahl", "{key}= is not followed by a number",
                    "{key}= n'est suivi d'aucun nombre"};
        return {"Der Wert \"{value}\" von {key} ist keine Zahl", "the value \"{value}\" of {key} is not a number",
                "la valeur \"{value}\" de {key} n'est pas un nombre"};
    case TextRecordFault::NotAPoint:
        if (empty)
            return {"Auf {key}= folgt kein Punkt aus zwei Zahlen x/y",
                    "{key}= is not followed by a point of two numbers x/y",
                    "{key}= n'est suivi d'aucun point de deux nombres x/y"};
        return {"Der Wert \"{value}\" von {key} ist kein Punkt aus zwei Zahlen x/y",
                "the value \"{value}\" of {key} is not a point of two numbers x/y",
                "la valeur \"{value}\" de {key} n'est pas un point de deux nombres x/y"};
    case TextRecordFault::TooLarge:
        return {"Der Wert \"{value}\" von {key} ist zu groß", "the value \"{value}\" of {key} is too large",
                "la valeur \"{value}\" de {key} est trop grande"};
    case TextRecordFault::TooSmall:
        return {"Der Wert \"{value}\" von {key} ist zu klein", "the value \"{value}\" of {key} is too small",
                "la valeur \"{value}\" de {key} est trop petite"};
    case TextRecordFault::Negative:
        return {"Der Wert \"{value}\" von {key} darf nicht negativ sein",
                "the value \"{value}\" of {key} must not be negative",
                "la valeur \"{value}\" de {key} ne doit pas être négative"};
    case TextRecordFault::OutOfRange:
        if (p.Millimetres)
            return {"Der Wert \"{value}\" von {key} ({number}) muss zwischen {low} und {high} liegen",
                    "the value \"{value}\" of {key} ({number}) must lie between {low} and {high}",
                    "la valeur \"{value}\" de {key} ({number}) doit être comprise entre {low} et {high}"};
        return {"Der Wert \"{value}\" von {key} muss zwischen {low} und {high} liegen",
                "the value \"{value}\" of {key} must lie between {low} and {high}",
                "la valeur \"{value}\" de {key} doit être comprise entre {low} et {high}"};
    case TextRecordFault::NotALayer:
        return {"Der Wert \"{value}\" von {key} ist kein Layer ({low} bis {high})",
                "the value \"{value}\" of {key} is not a layer ({low} to {high})",
                "la valeur \"{value}\" de {key} n'est pas une couche ({low} à {high})"};
    case TextRecordFault::RecordTooLong:
        return {"Der Datensatz ist länger als {high} Zeichen", "the record is longer than {high} characters",
                "l'enregistrement dépasse {high} caractères"};
    case TextRecordFault::TextTooLong:
        return {"Der Text ist länger als {high} Zeichen", "the text is longer than {high} characters",
                "le texte dépasse {high} caractères"};
    }
    // Reached only by a fault value without its own case above.
    return {"", "", ""};
}

// The cause of a refused record in the given language (0 German, 1 English,
// 2 French); lengths in millimetres with the language's decimal separator.
std::string TextRecordCause(const TextRecordProblem& p, std::uint8_t language)
{
    const CauseText t = CauseTextOf(p);
    // Language 0 is German, 2 is French and any other is English. The decimal separator is '.'
    // only for language 1 and ',' for every other value.
    const std::string_view pattern = language == 0 ? t.de : language == 2 ? t.fr : t.en;
    const char separator = language == 1 ? '.' : ',';
    // Millimetres changes only number, low and high; key and value are inserted as written.
    const auto number = [&](std::int64_t v) {
        return p.Millimetres ? MillimetreText(v, separator) : std::to_string(v);
    };
    const std::pair<std::string_view, std::string> parts[] = {
        {"{key}", p.Key},
        {"{value}", p.Value},
        {"{keyword}", p.Keyword},
        {"{number}", number(p.Number)},
        {"{low}", number(p.Low)},
        {"{high}", number(p.High)},
    };
    std::string out;
    // Scans the pattern once from left to right. Inserted parts are not scanned again, so a value
    // that itself contains {key} stays literal.
    for (std::size_t i = 0; i < pattern.size();) {
        const auto part = std::find_if(std::begin(parts), std::end(parts),
                                       [&](const auto& q) { return pattern.substr(i).starts_with(q.first); });
        if (part != std::end(parts)) {
            out += part->second;
            i += part->first.size();
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing.

TextRecordError::TextRecordError(TextRecordProblem problem)
    : std::runtime_error(TextRecordCause(problem, 1)), problem_(std::move(problem))
{
}

void AppendIntKey(std::string& record, std::string_view key, std::int64_t value)
{
    record += ',';
    record += key;
    record += '=';
    record += std::to_string(value);
}

void AppendBoolKey(std::string& record, std::string_view key, bool value)
{
    record += ',';
    record += key;
    record += value ? "=true" : "=false";
}

void AppendPointKey(std::string& record, std::string_view key, TFloatPoint p)
{
    record += ',';
    record += key;
    record += '=';
    record += std::to_string(RoundHalfEven(p.X));
    record += '/';
    // Y is written negated and KeyPoint negates it back, so a point stored as (100, -250) is
    // written 100/250.
    record += std::to_string(RoundHalfEven(-static_cast<double>(p.Y)));
}

// The text is not escaped. A bar inside it still reads back because the reader takes the record's
// last bar as the closing one, which holds while TEXT is the last key.
void AppendTextKey(std::string& record, std::string_view key, std::string_view text)
{
    record += ',';
    record += key;
    record += "=|";
    record += text;
    record += '|';
}

std::string ElementToText(const TObjekt& e)
{
    const char* keyword = KeywordOf(e.Kind);
    if (!keyword)
        return {};
    std::string r = keyword;
    AppendIntKey(r, "LAYER", e.Layer);
    if (e.Clearance != DefaultClearance)
        AppendIntKey(r, "CLEAR", e.Clearance);
    // Pads default to a solder mask and other kinds to none, so only a departure from that default
    // is written. ReadCommon applies the same defaults.
    const bool pad = e.Kind == KindPad || e.Kind == KindSmdPad;
    if (pad) {
        if (!e.SolderMask)
            AppendBoolKey(r, "SOLDERMASK", false);
    } else {
        if (e.Cutout)
            AppendBoolKey(r, "CUTOUT", true);
        if (e.SolderMask)
            AppendBoolKey(r, "SOLDERMASK", true);
    }
    // Written only for thermal elements; the individual flag is written only for through-hole
    // pads.
    auto thermals = [&](bool individual) {
        if (!e.Thermal)
            return;
        AppendBoolKey(r, "THERMAL", true);
        if (individual)
            AppendBoolKey(r, "THERMAL_TRACKS_INDIVIDUAL", e.SpokesIndividual != 0);
        AppendIntKey(r, "THERMAL_TRACKS", e.Spokes);
        AppendIntKey(r, "THERMAL_TRACKS_WIDTH", e.SpokeWidth);
    };
    switch (e.Kind) {
    case KindTrack:
        AppendIntKey(r, "WIDTH", e.Width);
        if (TrackEndIsFlat(e, true))
            AppendBoolKey(r, "FLATSTART", true);
        if (TrackEndIsFlat(e, false))
            AppendBoolKey(r, "FLATEND", true);
        AppendVertices(r, e);
        break;
    case KindZone:
        AppendIntKey(r, "WIDTH", e.Width);
        if (e.Hatch())
            AppendBoolKey(r, "HATCH", true);
        if (!e.HatchAuto)
            AppendBoolKey(r, "HATCH_AUTO", false);
        // HATCH_WIDTH is written only when hatched by hand; otherwise the reader takes the zone
        // width.
        if (e.Hatch() && !e.HatchAuto)
            AppendIntKey(r, "HATCH_WIDTH", e.HatchWidth());
        AppendVertices(r, e);
        break;
    case KindPad: {
        AppendPointKey(r, "POS", e.Pos);
        AppendIntKey(r, "FORM", e.Form);
        // Size.X and Size.Y hold half the pad size and drill. The record holds full values and the
        // reader halves them again: SIZE=2000 gives Size.X 1000.
        AppendIntKey(r, "SIZE", RoundHalfEven(2.0 * e.Size.X));
        AppendIntKey(r, "DRILL", RoundHalfEven(2.0 * e.Size.Y));
        if (e.Via)
            AppendBoolKey(r, "VIA", true);
        // Degrees to hundredths: 45 degrees writes ROTATION=4500, and 0 is left out.
        const std::int32_t rotation = RoundHalfEven(e.PadAngle() * 100.0);
        if (rotation != 0)
            AppendIntKey(r, "ROTATION", rotation);
        thermals(true);
        break;
    }
    case KindSmdPad: {
        // The SMD pad's position is written as its centre, taken from Centre.
        TFloatPoint c = e.Pos;
        e.Centre(c);
        AppendPointKey(r, "POS", c);
        AppendIntKey(r, "SIZE_X", RoundHalfEven(e.Size.X));
        AppendIntKey(r, "SIZE_Y", RoundHalfEven(e.Size.Y));
        const std::int32_t rotation = RoundHalfEven(e.SmdAngle() * 100.0);
        if (rotation != 0)
            AppendIntKey(r, "ROTATION", rotation);
        thermals(false);
        break;
    }
    case KindText:
        AppendPointKey(r, "POS", e.Pos);
        AppendIntKey(r, "HEIGHT", RoundHalfEven(e.Size.X));
        // Thickness 1 and style 1 are the reader's defaults and are not written.
        if (RoundHalfEven(e.Size.Y) != 1)
            AppendIntKey(r, "THICKNESS", RoundHalfEven(e.Size.Y));
        if (e.Style() != 1)
            AppendIntKey(r, "STYLE", e.Style());
        if (e.MirrorH())
            AppendBoolKey(r, "MIRROR_HORZ", true);
        if (e.MirrorV())
            AppendBoolKey(r, "MIRROR_VERT", true);
        if (e.Rotation() != 0)
            AppendIntKey(r, "ROTATION", e.Rotation());
        AppendTextKey(r, "TEXT", e.Text);
        break;
    case KindCircle: {
        // Size.X is the outer radius and Size.Y the inner one; the record holds the mid radius and
        // the ring width. Example: outer 1200 and inner 800 give RADIUS=1000 and WIDTH=400, and
        // the reader restores 1000 + 200 and 1000 - 200.
        const double outer = e.Size.X, inner = e.Size.Y;
        AppendPointKey(r, "CENTER", e.Pos);
        AppendIntKey(r, "RADIUS", RoundHalfEven(outer - (outer - inner) / 2.0));
        AppendIntKey(r, "WIDTH", RoundHalfEven(outer - inner));
        if (e.StartAngle() != 0)
            AppendIntKey(r, "START", e.StartAngle());
        if (e.StopAngle() != 0)
            AppendIntKey(r, "STOP", e.StopAngle());
        if (e.Filled())
            AppendBoolKey(r, "FILL", true);
        break;
    }
    default:
        break;
    }
    // The ';' ends the record for ReadElementsText, which joins lines until one ends with it.
    r += ';';
    return r;
}

int WriteElementsText(std::ostream& out, const TObjectList& list, bool selectedOnly)
{
    int lines = 0;
    for (const TObjekt* e : list) {
        if (selectedOnly && !e->Selected)
            continue;
        // An element whose kind has no keyword writes an empty line and is still counted; the
        // reader skips empty lines.
        out << Utf8ToCp1252(ElementToText(*e)) << "\r\n";
        ++lines;
    }
    return lines;
}

// ---------------------------------------------------------------------------
// Reading.

std::string RecordKeyword(std::string_view record)
{
    // The part before the first comma, trimmed and upper-cased: " track ,WIDTH=..." gives "TRACK".
    // No comma gives an empty keyword, which ElementFromText treats as no element.
    const std::size_t comma = record.find(',');
    if (comma == std::string_view::npos)
        return {};
    std::string_view k = record.substr(0, comma);
    while (!k.empty() && IsBlankOrControl(k.front()))
        k.remove_prefix(1);
    while (!k.empty() && IsBlankOrControl(k.back()))
        k.remove_suffix(1);
    std::string out(k);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string RecordText(std::string_view record)
{
    const TextSpan s = FindTextSpan(record);
    if (s.open == std::string::npos)
        return {};
    if (s.close != std::string::npos)
        return std::string(record.substr(s.open + 1, s.close - s.open - 1));
    // Without a closing bar the text runs to the record's last character,
    // which is left out (normally the ";").
    const std::size_t end = record.size() - 1;
    // Example: in TEXT,TEXT=|ab; the bar is at 10 and the size is 14, so end is 13 and the text is
    // ab. When the bar is the last character, the text is empty.
    return end > s.open ? std::string(record.substr(s.open + 1, end - s.open - 1)) : std::string();
}

TextRecordKeys::TextRecordKeys(std::string_view record) : record_(record)
{
    const TextSpan s = FindTextSpan(record);
    textOpen_ = s.open;
    textClose_ = s.close;
    // prepared_ is the record upper-cased, without spaces and without the text value, with the
    // bars themselves kept. Key searches are therefore blind to case and spaces and never match
    // inside the text.
    prepared_.reserve(record.size());
    for (std::size_t i = 0; i < record.size(); ++i)
        if (kept(i))
            prepared_ += static_cast<char>(std::toupper(static_cast<unsigned char>(record[i])));
}

// Whether the record's character i is looked at for keys: not a blank and
// not inside the text value.
bool TextRecordKeys::kept(std::size_t i) const
{
    // Strictly between the bars; with no closing bar, everything after the opening one counts as
    // text. Only the space character is dropped, not tabs.
    const bool inText =
        textOpen_ != std::string::npos && i > textOpen_ && (textClose_ == std::string::npos || i < textClose_);
    return !inText && record_[i] != ' ';
}

std::size_t TextRecordKeys::FindKey(std::string_view key) const
{
    // A key counts only at the start of a pair, so that WIDTH is never found
    // inside HATCH_WIDTH.
    std::string pattern = ",";
    pattern += key;
    pattern += '=';
    // The first occurrence wins, so a duplicated key reads its first value. Keys are looked up as
    // given, so callers pass them upper-case.
    const std::size_t at = prepared_.find(pattern);
    return at == std::string::npos ? std::string::npos : at + pattern.size();
}

TextRecordKeys::NumberRead TextRecordKeys::readNumber(std::size_t& pos, std::int32_t& value) const
{
    // The first character is taken whatever it is (a sign is allowed), then
    // digits as long as they come. A point's "/" skipped at the end of the
    // record leaves nothing to read.
    pos = std::min(pos, prepared_.size());
    const std::size_t start = pos;
    if (pos < prepared_.size())
        ++pos;
    while (pos < prepared_.size() && std::isdigit(static_cast<unsigned char>(prepared_[pos])))
        ++pos;
    std::string_view digits(prepared_.data() + start, pos - start);
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    // Parsed into int32: "99999999999" reports TooLarge and "-99999999999" TooSmall. Digits end at
    // the first non-digit, so WIDTH=12A reads 12.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A lone sign, or a non-digit first character as in "A1", is NotANumber.
    if (digits.empty() || ec == std::errc::invalid_argument || end != digits.data() + digits.size())
        return NumberRead::NotANumber;
    if (ec == std::errc::result_out_of_range)
        return digits.front() == '-' ? NumberRead::TooSmall : NumberRead::TooLarge;
    return NumberRead::Ok;
}

void TextRecordKeys::refuse(std::string_view key, NumberRead why, bool point) const
{
    // Overflow keeps its own fault; anything else is a malformed number or point. ValueProblem may
    // still turn TooLarge or TooSmall into NotANumber or NotAPoint when the written value is not
    // plain.
    const TextRecordFault fault = why == NumberRead::TooLarge   ? TextRecordFault::TooLarge
                                  : why == NumberRead::TooSmall ? TextRecordFault::TooSmall
                                  : point                       ? TextRecordFault::NotAPoint
                                                                : TextRecordFault::NotANumber;
    throw TextRecordError(ValueProblem(key, fault, point));
}

std::int32_t TextRecordKeys::KeyInt(std::string_view key) const
{
    std::size_t pos = FindKey(key);
    if (pos == std::string::npos)
        throw TextRecordError(ValueProblem(key, TextRecordFault::MissingKey));
    std::int32_t value = 0;
    if (const NumberRead r = readNumber(pos, value); r != NumberRead::Ok)
        refuse(key, r, false);
    return value;
}

TFloatPoint TextRecordKeys::KeyPoint(std::string_view key) const
{
    std::size_t pos = FindKey(key);
    if (pos == std::string::npos)
        throw TextRecordError(ValueProblem(key, TextRecordFault::MissingKey, true));
    std::int32_t x = 0, y = 0;
    if (const NumberRead r = readNumber(pos, x); r != NumberRead::Ok)
        refuse(key, r, true);
    // One character is stepped over as the separator between x and y.
    ++pos;  // the "/"
    if (const NumberRead r = readNumber(pos, y); r != NumberRead::Ok)
        refuse(key, r, true);
    // y is negated back to the stored sign, mirroring AppendPointKey.
    return {static_cast<float>(x), -static_cast<float>(y)};
}

// True only when the value starts with T after upper-casing: true, TRUE and t all count. A missing
// key or any other value is false, never an error.
bool TextRecordKeys::KeyBool(std::string_view key) const
{
    const std::size_t pos = FindKey(key);
    return pos != std::string::npos && pos < prepared_.size() && prepared_[pos] == 'T';
}

std::int32_t TextRecordKeys::KeyIntOr(std::string_view key, std::int32_t fallback) const
{
    // A missing key gives the fallback; a present but malformed value still throws.
    return Has(key) ? KeyInt(key) : fallback;
}

TFloatPoint TextRecordKeys::KeyPointOr(std::string_view key, TFloatPoint fallback) const
{
    return Has(key) ? KeyPoint(key) : fallback;
}

// The prepared value from position at up to the next "," or ";".
std::string_view TextRecordKeys::preparedValue(std::size_t at) const
{
    const std::string_view rest = std::string_view(prepared_).substr(std::min(at, prepared_.size()));
    return rest.substr(0, rest.find_first_of(",;"));
}

// The value as the user wrote it (case and inner blanks kept) from prepared
// position at up to the next "," or ";" outside the text, without blanks at
// either end. A long one is cut, so that a message stays readable.
std::string TextRecordKeys::writtenValue(std::size_t at) const
{
    // Maps the prepared position back into the record by counting kept characters. It then runs to
    // the next kept ',' or ';', so commas inside the text value do not end it.
    std::size_t begin = 0;
    for (std::size_t seen = 0; begin < record_.size(); ++begin)
        if (kept(begin) && seen++ == at)
            break;
    std::size_t end = begin;
    while (end < record_.size() && !(kept(end) && (record_[end] == ',' || record_[end] == ';')))
        ++end;
    while (begin < end && IsBlankOrControl(record_[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(record_[end - 1]))
        --end;
    // Only UTF-8 lead bytes are counted (continuation bytes are 10xxxxxx), so at most 40
    // characters are kept and no multi-byte character is split before the ellipsis.
    constexpr std::size_t MaxShown = 40;  // characters
    std::size_t cut = begin;
    for (std::size_t shown = 0; cut < end; ++cut) {
        const bool continuation = (static_cast<unsigned char>(record_[cut]) & 0xC0) == 0x80;
        if (!continuation && shown++ == MaxShown)
            break;
    }
    std::string value = record_.substr(begin, cut - begin);
    if (cut < end)
        value += "\xE2\x80\xA6";  // an ellipsis
    return value;
}

TextRecordProblem TextRecordKeys::ValueProblem(std::string_view key, TextRecordFault fault, bool point) const
{
    TextRecordProblem p;
    p.Fault = fault;
    // The keyword comes from the record. A missing key leaves Value empty, which picks the wording
    // without a quoted value.
    p.Keyword = RecordKeyword(record_);
    p.Key = key;
    const std::size_t at = FindKey(key);
    if (at == std::string::npos)
        return p;
    p.Value = writtenValue(at);
    const std::string_view value = preparedValue(at);
    // A value that is not plain overrides the given fault: WIDTH=99999999999X overflows as digits
    // but is reported as not a number.
    if (!(point ? IsPlainPoint(value) : IsPlainInteger(value)))
        p.Fault = point ? TextRecordFault::NotAPoint : TextRecordFault::NotANumber;
    return p;
}

std::unique_ptr<TObjekt> ElementFromText(std::string_view record)
{
    const std::string keyword = RecordKeyword(record);
    // The length is checked before the keyword, so even a record without a comma is refused when
    // too long; the keyword is still passed to the message.
    if (record.size() > MaxTextRecordLength)
        throw TextRecordError(TooLongProblem(TextRecordFault::RecordTooLong, keyword, MaxTextRecordLength));
    // No comma means no element: the record is skipped, not refused.
    if (keyword.empty())
        return nullptr;
    const TextRecordKeys k(record);
    auto e = std::make_unique<TObjekt>();

    if (keyword == "TRACK" || keyword == "ZONE") {
        const bool zone = keyword == "ZONE";
        // Tracks and zones start from the current tool width and the active layer; WIDTH and LAYER
        // override them.
        if (zone)
            e->InitZone(CurrentTrackWidth, ActiveLayer);
        else
            e->InitTrack(CurrentTrackWidth, ActiveLayer);
        if (k.Has("WIDTH"))
            e->Width = NotNegative(k, "WIDTH", k.KeyInt("WIDTH"));
        // A zone's hatch width starts as its width, before HATCH_WIDTH is read.
        if (zone)
            e->HatchWidth() = e->Width;
        // Zones take the tool's clearance by default and tracks the default one.
        ReadCommon(k, *e, zone ? CurrentClearance : DefaultClearance, false, true);
        if (zone) {
            if (k.Has("HATCH"))
                e->Hatch() = k.KeyBool("HATCH");
            if (k.Has("HATCH_AUTO"))
                e->HatchAuto = k.KeyBool("HATCH_AUTO");
            if (k.Has("HATCH_WIDTH"))
                e->HatchWidth() = NotNegative(k, "HATCH_WIDTH", k.KeyInt("HATCH_WIDTH"));
        } else {
            // FLATSTART sets the flag value 1 and FLATEND the value 2.
            if (k.KeyBool("FLATSTART"))
                e->EndFlags() |= 1;
            if (k.KeyBool("FLATEND"))
                e->EndFlags() |= 2;
        }
        ReadVertices(k, *e);
    } else if (keyword == "PAD") {
        // FORM defaults to round and must lie in FormRound..FormRectV. SIZE and DRILL are
        // required, and the first key that fails is the one reported.
        const std::int32_t form = InRange(k, "FORM", k.KeyIntOr("FORM", FormRound), FormRound, FormRectV);
        const std::int32_t size = NotNegative(k, "SIZE", k.KeyInt("SIZE"));
        const std::int32_t drill = NotNegative(k, "DRILL", k.KeyInt("DRILL"));
        const TFloatPoint pos = k.KeyPointOr("POS", {0, 0});
        // Sizes are halved into the element's half-size fields. The pad starts on LayerC1 until
        // ReadCommon reads LAYER.
        e->InitPad(pos, LayerC1, size / 2.0, drill / 2.0, static_cast<std::uint8_t>(form));
        ReadCommon(k, *e, DefaultClearance, true, false);
        if (k.Has("VIA"))
            e->Via = k.KeyBool("VIA");
        ReadThermals(k, *e, true);
        // The rotation comes last, after the position, sizes and thermals are set.
        if (k.Has("ROTATION"))
            RotateAboutOwnPosition(*e, k.KeyInt("ROTATION"));
    } else if (keyword == "SMDPAD") {
        // SIZE_Y is read before SIZE_X, so a record missing both reports SIZE_Y.
        const std::int32_t sizeY = NotNegative(k, "SIZE_Y", k.KeyInt("SIZE_Y"));
        const TFloatPoint pos = k.KeyPointOr("POS", {0, 0});
        const std::int32_t sizeX = NotNegative(k, "SIZE_X", k.KeyInt("SIZE_X"));
        e->InitSmdPad(pos, sizeX, sizeY, LayerC1);
        ReadCommon(k, *e, DefaultClearance, true, false);
        ReadThermals(k, *e, false);
        if (k.Has("ROTATION"))
            RotateAboutOwnPosition(*e, k.KeyInt("ROTATION"));
    } else if (keyword == "TEXT") {
        // The text is passed through the single-byte encoding and back, the form in which its
        // length is measured and in which it is written out.
        const std::string text = Cp1252ToUtf8(Utf8ToCp1252(RecordText(record)));
        if (Utf8ToCp1252(text).size() > MaxTextStringLength)
            throw TextRecordError(TooLongProblem(TextRecordFault::TextTooLong, keyword, MaxTextStringLength));
        // The checks run in this order, so with several bad values the first of THICKNESS, STYLE,
        // ROTATION and HEIGHT is reported.
        const std::int32_t thickness = InRange(k, "THICKNESS", k.KeyIntOr("THICKNESS", 1), 0, 2);
        const std::int32_t style = InRange(k, "STYLE", k.KeyIntOr("STYLE", 1), 0, 2);
        // Any rotation is wrapped into 0..359: -90 gives 270 and 450 gives 90.
        const std::int32_t rotation = ((k.KeyIntOr("ROTATION", 0) % 360) + 360) % 360;
        const std::int32_t height = InRange(k, "HEIGHT", k.KeyInt("HEIGHT"), MinTextHeight, MaxTextHeight, true);
        const bool mirrorH = k.KeyBool("MIRROR_HORZ");
        const bool mirrorV = k.KeyBool("MIRROR_VERT");
        const TFloatPoint pos = k.KeyPointOr("POS", {0, 0});
        e->InitText(pos, text, rotation, height, thickness, style, LayerC1, mirrorH, mirrorV);
        ReadCommon(k, *e, DefaultClearance, false, true);
        // Strokes are built only after all keys are read, so they see the final height, thickness,
        // style, flags and rotation.
        BuildTextStrokes(*e, true);
    } else if (keyword == "CIRCLE") {
        const std::int32_t radius = NotNegative(k, "RADIUS", k.KeyInt("RADIUS"));
        const std::int32_t width = NotNegative(k, "WIDTH", k.KeyInt("WIDTH"));
        const TFloatPoint centre = k.KeyPointOr("CENTER", {0, 0});
        // Mid radius and width become outer and inner radius again, rounded half to even:
        // RADIUS=1000 and WIDTH=401 give 1200.5 and 799.5, stored as 1200 and 800.
        e->InitCircle(centre, RoundHalfEven(radius + width / 2.0), RoundHalfEven(radius - width / 2.0), LayerC1);
        ReadCommon(k, *e, DefaultClearance, false, true);
        if (k.Has("START"))
            e->StartAngle() = k.KeyInt("START");
        if (k.Has("STOP"))
            e->StopAngle() = k.KeyInt("STOP");
        if (k.Has("FILL"))
            e->Filled() = k.KeyBool("FILL");
    } else {
        // Unknown keywords yield no element, and the reader skips them.
        return nullptr;
    }
    return e;
}

TextImportResult ReadElementsText(std::istream& in, TObjectList& list)
{
    TextImportResult result;
    std::string line;
    int lineNo = 0;
    // Each pass collects one record. Lines are stripped of trailing blanks and control characters
    // (the CR of a CRLF line too) and joined without a separator until the joined text ends with
    // ';'. A record left open at the end of the stream is still parsed.
    while (in) {
        std::string record;
        int firstLine = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            while (!line.empty() && IsBlankOrControl(line.back()))
                line.pop_back();
            if (record.empty())
                firstLine = lineNo;
            // The limit is checked before joining, so a record is refused as soon as it would
            // exceed it; the error line is the record's first line.
            if (record.size() + line.size() > MaxTextRecordLength) {
                result.ErrorLine = firstLine;
                result.Problem =
                    TooLongProblem(TextRecordFault::RecordTooLong, RecordKeyword(record + line), MaxTextRecordLength);
                return result;
            }
            record += line;
            if (!record.empty() && record.back() == ';')
                break;
        }
        // At the end of the stream the record is empty, and the outer loop ends through the
        // stream's failed state.
        if (record.empty())
            continue;
        try {
            // Records are CP1252 on disk and are converted to UTF-8 before parsing; unknown
            // keywords add nothing.
            if (auto e = ElementFromText(Cp1252ToUtf8(record))) {
                list.Add(std::move(e));
                ++result.Added;
            }
        } catch (const TextRecordError& error) {
            // The first refused record stops the import. Elements added before it stay in the
            // list, and Added counts them.
            result.ErrorLine = firstLine;
            result.Problem = error.Problem();
            return result;
        }
    }
    return result;
}

std::string TextImportErrorMessage(const TextImportResult& result)
{
    const std::string line = std::to_string(result.ErrorLine);
    // The cause uses LanguageState too, so message and cause share one language; 1 and any value
    // other than 0 or 2 give English.
    const std::string cause = TextRecordCause(result.Problem, LanguageState);
    switch (LanguageState) {
    case 0:
        return "Fehler im Datensatz ab Zeile " + line + ": " + cause + ".\nDer Import wurde abgebrochen.";
    case 2:
        return "Erreur dans l'enregistrement de la ligne " + line + " : " + cause +
               ".\nL'importation a été interrompue.";
    default:
        return "Error in the record starting at line " + line + ": " + cause + ".\nThe import was stopped.";
    }
}

std::string TextImportEmptyMessage()
{
    switch (LanguageState) {
    case 0: return "Keine gültigen Daten gefunden.";
    case 2: return "Pas de données valides trouvé.";
    default: return "No valid data found.";
    }
}
