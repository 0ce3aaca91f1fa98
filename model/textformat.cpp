#include "model/textformat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "model/common.h"
#include "model/stroketext.h"
#include "model/trackgeom.h"
#include "platform/cp1252.h"

std::string TextFolder;

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Positions of the text value's opening and closing bars; the closing one is
// npos when the record has a single bar.
struct TextSpan {
    std::size_t open = std::string::npos;
    std::size_t close = std::string::npos;
};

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

void AppendVertices(std::string& r, const TObjekt& e)
{
    for (std::size_t i = 0; i < e.Points.size(); ++i)
        AppendPointKey(r, "P" + std::to_string(i), e.Points[i]);
}

[[noreturn]] void Fail(const std::string& what) { throw TextRecordError(what); }

std::uint8_t CheckedLayer(std::int32_t layer)
{
    if (!IsValidLayer(static_cast<std::uint8_t>(layer)) || layer < 0 || layer > LayerCount)
        Fail("LAYER " + std::to_string(layer) + " is not a layer (1 to 7)");
    return static_cast<std::uint8_t>(layer);
}

std::int32_t NotNegative(std::int32_t v, const char* key)
{
    if (v < 0)
        Fail(std::string(key) + " must not be negative");
    return v;
}

// Text heights as the text dialog and the properties panel let them be set
// (0.1 mm to 99.99 mm); a text far taller would overflow the painters.
constexpr std::int32_t MinTextHeight = 1000;
constexpr std::int32_t MaxTextHeight = 999900;

std::int32_t InRange(std::int32_t v, std::int32_t lo, std::int32_t hi, const char* key)
{
    if (v < lo || v > hi)
        Fail(std::string(key) + " must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
    return v;
}

// The keys every kind shares after the kind's own start: layer, clearance,
// cut-out and solder mask.
void ReadCommon(const TextRecordKeys& k, TObjekt& e, std::int32_t clearance, bool maskDefault, bool cutout)
{
    if (k.Has("LAYER"))
        e.Layer = CheckedLayer(k.KeyInt("LAYER"));
    e.Clearance = NotNegative(k.KeyIntOr("CLEAR", clearance), "CLEAR");
    if (cutout)
        e.Cutout = k.KeyBool("CUTOUT");
    e.SolderMask = k.Has("SOLDERMASK") ? k.KeyBool("SOLDERMASK") : maskDefault;
}

void ReadVertices(const TextRecordKeys& k, TObjekt& e)
{
    for (int i = 0;; ++i) {
        const std::string key = "P" + std::to_string(i);
        if (!k.Has(key))
            break;
        e.Points.push_back(k.KeyPoint(key));
    }
}

void RotateAboutOwnPosition(TObjekt& e, std::int32_t hundredths)
{
    ScopedValue<double> angle(RotationAngle, hundredths / 100.0);
    e.Rotate(e.Pos);
}

void ReadThermals(const TextRecordKeys& k, TObjekt& e, bool individual)
{
    if (k.Has("THERMAL"))
        e.Thermal = k.KeyBool("THERMAL");
    if (individual && k.Has("THERMAL_TRACKS_INDIVIDUAL"))
        e.SpokesIndividual = k.KeyBool("THERMAL_TRACKS_INDIVIDUAL");
    if (k.Has("THERMAL_TRACKS"))
        e.Spokes = k.KeyInt("THERMAL_TRACKS");
    if (k.Has("THERMAL_TRACKS_WIDTH"))
        e.SpokeWidth = NotNegative(k.KeyInt("THERMAL_TRACKS_WIDTH"), "THERMAL_TRACKS_WIDTH");
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing.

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
    record += std::to_string(RoundHalfEven(-static_cast<double>(p.Y)));
}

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
        if (e.Hatch() && !e.HatchAuto)
            AppendIntKey(r, "HATCH_WIDTH", e.HatchWidth());
        AppendVertices(r, e);
        break;
    case KindPad: {
        AppendPointKey(r, "POS", e.Pos);
        AppendIntKey(r, "FORM", e.Form);
        AppendIntKey(r, "SIZE", RoundHalfEven(2.0 * e.Size.X));
        AppendIntKey(r, "DRILL", RoundHalfEven(2.0 * e.Size.Y));
        if (e.Via)
            AppendBoolKey(r, "VIA", true);
        const std::int32_t rotation = RoundHalfEven(e.PadAngle() * 100.0);
        if (rotation != 0)
            AppendIntKey(r, "ROTATION", rotation);
        thermals(true);
        break;
    }
    case KindSmdPad: {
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
    r += ';';
    return r;
}

int WriteElementsText(std::ostream& out, const TObjectList& list, bool selectedOnly)
{
    int lines = 0;
    for (const TObjekt* e : list) {
        if (selectedOnly && !e->Selected)
            continue;
        out << Utf8ToCp1252(ElementToText(*e)) << "\r\n";
        ++lines;
    }
    return lines;
}

// ---------------------------------------------------------------------------
// Reading.

std::string RecordKeyword(std::string_view record)
{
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
    return end > s.open ? std::string(record.substr(s.open + 1, end - s.open - 1)) : std::string();
}

TextRecordKeys::TextRecordKeys(std::string_view record)
{
    const TextSpan s = FindTextSpan(record);
    prepared_.reserve(record.size());
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (s.open != std::string::npos && i > s.open && (s.close == std::string::npos || i < s.close))
            continue;  // inside the text value
        const char c = record[i];
        if (c == ' ')
            continue;
        prepared_ += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
}

std::size_t TextRecordKeys::FindKey(std::string_view key) const
{
    // A key counts only at the start of a pair, so that WIDTH is never found
    // inside HATCH_WIDTH.
    std::string pattern = ",";
    pattern += key;
    pattern += '=';
    const std::size_t at = prepared_.find(pattern);
    return at == std::string::npos ? std::string::npos : at + pattern.size();
}

std::int32_t TextRecordKeys::numberAt(std::size_t& pos, std::string_view key) const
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
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        std::string shown(prepared_.substr(start, std::min<std::size_t>(pos - start + 8, 24)));
        Fail("the value of " + std::string(key) + " (\"" + shown + "\") is not a whole number");
    }
    return value;
}

std::int32_t TextRecordKeys::KeyInt(std::string_view key) const
{
    std::size_t pos = FindKey(key);
    if (pos == std::string::npos)
        Fail("the key " + std::string(key) + " is missing");
    return numberAt(pos, key);
}

TFloatPoint TextRecordKeys::KeyPoint(std::string_view key) const
{
    std::size_t pos = FindKey(key);
    if (pos == std::string::npos)
        Fail("the key " + std::string(key) + " is missing");
    const std::int32_t x = numberAt(pos, key);
    ++pos;  // the "/"
    const std::int32_t y = numberAt(pos, key);
    return {static_cast<float>(x), -static_cast<float>(y)};
}

bool TextRecordKeys::KeyBool(std::string_view key) const
{
    const std::size_t pos = FindKey(key);
    return pos != std::string::npos && pos < prepared_.size() && prepared_[pos] == 'T';
}

std::int32_t TextRecordKeys::KeyIntOr(std::string_view key, std::int32_t fallback) const
{
    return Has(key) ? KeyInt(key) : fallback;
}

TFloatPoint TextRecordKeys::KeyPointOr(std::string_view key, TFloatPoint fallback) const
{
    return Has(key) ? KeyPoint(key) : fallback;
}

std::unique_ptr<TObjekt> ElementFromText(std::string_view record)
{
    if (record.size() > MaxTextRecordLength)
        Fail("the record is longer than " + std::to_string(MaxTextRecordLength) + " characters");
    const std::string keyword = RecordKeyword(record);
    if (keyword.empty())
        return nullptr;
    const TextRecordKeys k(record);
    auto e = std::make_unique<TObjekt>();

    if (keyword == "TRACK" || keyword == "ZONE") {
        const bool zone = keyword == "ZONE";
        if (zone)
            e->InitZone(CurrentTrackWidth, ActiveLayer);
        else
            e->InitTrack(CurrentTrackWidth, ActiveLayer);
        if (k.Has("WIDTH"))
            e->Width = NotNegative(k.KeyInt("WIDTH"), "WIDTH");
        if (zone)
            e->HatchWidth() = e->Width;
        ReadCommon(k, *e, zone ? CurrentClearance : DefaultClearance, false, true);
        if (zone) {
            if (k.Has("HATCH"))
                e->Hatch() = k.KeyBool("HATCH");
            if (k.Has("HATCH_AUTO"))
                e->HatchAuto = k.KeyBool("HATCH_AUTO");
            if (k.Has("HATCH_WIDTH"))
                e->HatchWidth() = NotNegative(k.KeyInt("HATCH_WIDTH"), "HATCH_WIDTH");
        } else {
            if (k.KeyBool("FLATSTART"))
                e->EndFlags() |= 1;
            if (k.KeyBool("FLATEND"))
                e->EndFlags() |= 2;
        }
        ReadVertices(k, *e);
    } else if (keyword == "PAD") {
        const std::int32_t form = InRange(k.KeyIntOr("FORM", FormRound), FormRound, FormRectV, "FORM");
        const std::int32_t size = NotNegative(k.KeyInt("SIZE"), "SIZE");
        const std::int32_t drill = NotNegative(k.KeyInt("DRILL"), "DRILL");
        const TFloatPoint pos = k.KeyPointOr("POS", {0, 0});
        e->InitPad(pos, LayerC1, size / 2.0, drill / 2.0, static_cast<std::uint8_t>(form));
        ReadCommon(k, *e, DefaultClearance, true, false);
        if (k.Has("VIA"))
            e->Via = k.KeyBool("VIA");
        ReadThermals(k, *e, true);
        if (k.Has("ROTATION"))
            RotateAboutOwnPosition(*e, k.KeyInt("ROTATION"));
    } else if (keyword == "SMDPAD") {
        const std::int32_t sizeY = NotNegative(k.KeyInt("SIZE_Y"), "SIZE_Y");
        const TFloatPoint pos = k.KeyPointOr("POS", {0, 0});
        const std::int32_t sizeX = NotNegative(k.KeyInt("SIZE_X"), "SIZE_X");
        e->InitSmdPad(pos, sizeX, sizeY, LayerC1);
        ReadCommon(k, *e, DefaultClearance, true, false);
        ReadThermals(k, *e, false);
        if (k.Has("ROTATION"))
            RotateAboutOwnPosition(*e, k.KeyInt("ROTATION"));
    } else if (keyword == "TEXT") {
        const std::string text = Cp1252ToUtf8(Utf8ToCp1252(RecordText(record)));
        if (Utf8ToCp1252(text).size() > MaxTextStringLength)
            Fail("the text is longer than " + std::to_string(MaxTextStringLength) + " characters");
        const std::int32_t thickness = InRange(k.KeyIntOr("THICKNESS", 1), 0, 2, "THICKNESS");
        const std::int32_t style = InRange(k.KeyIntOr("STYLE", 1), 0, 2, "STYLE");
        const std::int32_t rotation = ((k.KeyIntOr("ROTATION", 0) % 360) + 360) % 360;
        const std::int32_t height = InRange(k.KeyInt("HEIGHT"), MinTextHeight, MaxTextHeight, "HEIGHT");
        const bool mirrorH = k.KeyBool("MIRROR_HORZ");
        const bool mirrorV = k.KeyBool("MIRROR_VERT");
        const TFloatPoint pos = k.KeyPointOr("POS", {0, 0});
        e->InitText(pos, text, rotation, height, thickness, style, LayerC1, mirrorH, mirrorV);
        ReadCommon(k, *e, DefaultClearance, false, true);
        BuildTextStrokes(*e, true);
    } else if (keyword == "CIRCLE") {
        const std::int32_t radius = NotNegative(k.KeyInt("RADIUS"), "RADIUS");
        const std::int32_t width = NotNegative(k.KeyInt("WIDTH"), "WIDTH");
        const TFloatPoint centre = k.KeyPointOr("CENTER", {0, 0});
        e->InitCircle(centre, RoundHalfEven(radius + width / 2.0), RoundHalfEven(radius - width / 2.0), LayerC1);
        ReadCommon(k, *e, DefaultClearance, false, true);
        if (k.Has("START"))
            e->StartAngle() = k.KeyInt("START");
        if (k.Has("STOP"))
            e->StopAngle() = k.KeyInt("STOP");
        if (k.Has("FILL"))
            e->Filled() = k.KeyBool("FILL");
    } else {
        return nullptr;
    }
    return e;
}

TextImportResult ReadElementsText(std::istream& in, TObjectList& list)
{
    TextImportResult result;
    std::string line;
    int lineNo = 0;
    while (in) {
        std::string record;
        int firstLine = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            while (!line.empty() && IsBlankOrControl(line.back()))
                line.pop_back();
            if (record.empty())
                firstLine = lineNo;
            if (record.size() + line.size() > MaxTextRecordLength) {
                result.ErrorLine = firstLine;
                result.Error = "the record is longer than " + std::to_string(MaxTextRecordLength) + " characters";
                return result;
            }
            record += line;
            if (!record.empty() && record.back() == ';')
                break;
        }
        if (record.empty())
            continue;
        try {
            if (auto e = ElementFromText(Cp1252ToUtf8(record))) {
                list.Add(std::move(e));
                ++result.Added;
            }
        } catch (const TextRecordError& error) {
            result.ErrorLine = firstLine;
            result.Error = error.what();
            return result;
        }
    }
    return result;
}

std::string TextImportErrorMessage(const TextImportResult& result)
{
    const std::string line = std::to_string(result.ErrorLine);
    switch (LanguageState) {
    case 0:
        return "Fehler im Datensatz ab Zeile " + line + ": " + result.Error + ".\nDer Import wurde abgebrochen.";
    case 2:
        return "Erreur dans l'enregistrement de la ligne " + line + " : " + result.Error +
               ".\nL'importation a été interrompue.";
    default:
        return "Error in the record starting at line " + line + ": " + result.Error + ".\nThe import was stopped.";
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
