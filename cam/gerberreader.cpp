/*
 * Turns the text of a Gerber file into elements of a target list. SplitGerberCommands cuts the
 * text into commands, each with the line it starts on. ReadGerberFormat sets the shared
 * GerberFormat from the %FS, %MO and G71 commands. A GerberReader then reads the macros, then the
 * apertures, then runs the draw, flash and region commands. Apertures look up their macro by name
 * and the reader takes its unit from GerberFormat.Inch when it is built, so these steps must run
 * in that order. Failures and skipped content go to a CamReadLog; on failure ImportGerberText
 * passes the target to ClearObjectList, otherwise close zone points are dropped and regular
 * octagon zones become pads.
 */
#include "cam/gerberreader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <fstream>
#include <numbers>
#include <system_error>
#include <unordered_set>

#include "model/common.h"
#include "model/document.h"

// Shared by every file read. ReadGerberFormat fills it, the reader's constructor takes its unit
// from it, and Run reads its digit counts and zero omission from it.
TGerberFormat GerberFormat;
// Kept from one file to the next: a %FS whose fourth character is neither L nor T leaves the
// earlier value in place.
bool GerberLastOmission = false;
// The list ImportGerberFile reads into; while it is null that function returns false at once.
TObjectList* GerberTargetList = nullptr;
// Every add() call of a reader counts toward this limit. The first call past it fails the log,
// which stops both Run and flashMacro.
int GerberElementLimit = 500000;

namespace {

// Also sizes apertureIndex_ so that a D number indexes it directly; only numbers 10..9999 are ever
// looked up there.
constexpr int MaxApertures = 10000;
constexpr int MaxMacros = 1000;
constexpr int MaxMacroStatements = 1000;
// Statements all macro instances of one file may hold together.
constexpr std::size_t MaxInstanceStatements = 200000;
// ConvertGerberNumber turns a coordinate text with more digits than this, sign not counted, into
// NaN.
constexpr int MaxNumberDigits = 30;
// polygon() accepts only rounded vertex counts from 1 to 199.
constexpr int MaxPolygonVertices = 200;  // exclusive
constexpr int MaxMoireRings = 1000;
// The largest vertex count an outline primitive (code 4) may give.
constexpr int MaxOutlinePoints = 10000;
constexpr double DegToRad = std::numbers::pi / 180.0;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

std::string_view trim(std::string_view s) { return TrimCamText(s); }

// What can be read of a decimal number at the start of s ("1.5abc" gives
// 1.5, "abc" 0); never throws, never overflows to infinity.
double leadingDecimal(std::string_view s)
{
    s = trim(s);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    double v = 0.0;
    int digits = 0;
    // Only the first 40 integer digits are added; later ones are read past and dropped, which
    // keeps the value below 1e40. There is no exponent form, so "1e3" reads as 1.
    for (; i < s.size() && isDigit(s[i]); ++i)
        if (++digits <= 40)
            v = v * 10.0 + (s[i] - '0');
    if (i < s.size() && s[i] == '.') {
        double scale = 0.1;
        for (++i; i < s.size() && isDigit(s[i]); ++i) {
            v += (s[i] - '0') * scale;
            scale *= 0.1;
        }
    }
    return negative ? -v : v;
}

// A whole number of at most 9 digits at the start of s; -1 for none or more.
long long leadingInteger(std::string_view s, std::size_t* used = nullptr)
{
    // No sign is accepted: "-5" gives -1 with used set to 0. "0123x" gives 123 with used 4. A
    // tenth digit returns -1 before used is written.
    std::size_t i = 0;
    long long v = 0;
    while (i < s.size() && isDigit(s[i])) {
        if (i >= 9)
            return -1;
        v = v * 10 + (s[i] - '0');
        ++i;
    }
    if (used)
        *used = i;
    return i == 0 ? -1 : v;
}

// The number of copies a step-and-repeat statement asks for ("X3Y2I5J4*"
// gives 6); 1 for the closing statement without repeats.
long long stepAndRepeatCopies(std::string_view s)
{
    // The first X and the first Y give the repeat counts. A missing axis, a count below 1 or an
    // unreadable count each count as 1, so "X0Y3" gives 3.
    const auto repeats = [&](char axis) -> long long {
        const std::size_t at = s.find(axis);
        if (at == std::string_view::npos)
            return 1;
        const long long n = leadingInteger(s.substr(at + 1));
        return n < 1 ? 1 : n;
    };
    return repeats('X') * repeats('Y');
}

// One macro statement. Code is the primitive number, or 0 for a "$n=..." definition whose whole
// text sits in Expressions[0]. A field holding "$" keeps a 0 in Values until ReadApertures
// evaluates it for a particular aperture.
struct Statement {
    int Code = 0;
    std::vector<float> Values;
    std::vector<std::string> Expressions;  // parallel to Values; empty for a plain number
};

// A macro as read from one %AM block. Later blocks with the same name are kept too, but
// ReadApertures matches the first one.
struct Macro {
    std::string Name;
    std::vector<Statement> Statements;
};

// Parameters holds the values after the template, and for a macro also the $n variables its
// definitions set. Instance holds the macro's statements with their expressions evaluated.
// HasInstance stays false when no macro had the name or the file's statement budget was used up.
struct Aperture {
    int D = 0;
    char Type = 0;  // 'C', 'R', 'O', 'P', another letter, or 'M' for a macro
    int ParameterCount = 0;
    std::array<double, 10> Parameters{};
    bool HasInstance = false;
    std::vector<Statement> Instance;
};

// The reader of one file.
class GerberReader {
public:
    // unit_ is internal units per file unit. An inch is 25.4 mm, so 254000 per inch and 10000 per
    // mm give the same scale. Every D number starts unmapped (-1).
    GerberReader(const std::vector<TGerberCommand>& commands, std::uint8_t layer, TObjectList& target,
                 CamReadLog& log)
        : cmds_(commands), layer_(layer), target_(target), log_(log), unit_(GerberFormat.Inch ? 254000.0 : 10000.0)
    {
        apertureIndex_.assign(MaxApertures, -1);
    }

    void ReadMacros();
    void ReadApertures();
    void Run();
    int Created() const { return created_; }

private:
    // ---- conversions ----
    bool toPoint(double fx, double fy, TFloatPoint& p) const
    {
        // The point comes in file units and is scaled here. It is refused when either scaled axis
        // is not finite or lies beyond CamCoordinateLimit, and p is then left untouched.
        const double x = fx * unit_, y = fy * unit_;
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > CamCoordinateLimit ||
            std::fabs(y) > CamCoordinateLimit)
            return false;
        p = FloatPoint(x, y);
        return true;
    }
    // Like toPoint for a single length, but a negative result is refused too; callers that accept
    // signed sizes pass std::fabs() first.
    bool toSize(double v, double& out) const
    {
        out = v * unit_;
        return std::isfinite(out) && out >= 0.0 && out <= CamCoordinateLimit;
    }
    bool readCoordinate(std::string_view cmd, char axis, int integer, int decimals, bool& present, double& v);

    // ---- elements ----
    TObjekt* add(int line);
    const Aperture* aperture(int line);
    void addTrack(int line, const Aperture& a, TFloatPoint p1, TFloatPoint p2, double width);
    void addZone(int line, const std::vector<TFloatPoint>& points);
    void addArc(int line, double sx, double sy, double ex, double ey, double i, double j);
    void flash(int line, double fx, double fy);
    void flashMacro(int line, const Aperture& a, double fx, double fy);
    void polygon(int line, double cx, double cy, double diameter, double count, double rotation);
    // A zone through corners in macro coordinates, turned by rotation
    // (degrees) about the macro origin and placed at the flash point.
    void macroZone(int line, double fx, double fy, const std::vector<std::pair<double, double>>& corners,
                   double rotation);

    const std::vector<TGerberCommand>& cmds_;
    std::uint8_t layer_;
    TObjectList& target_;
    CamReadLog& log_;
    double unit_;
    int created_ = 0;
    std::vector<Macro> macros_;
    std::vector<Aperture> apertures_;
    std::vector<int> apertureIndex_;  // D number -> index into apertures_
    // The number of statements copied into all macro instances of this file so far, checked
    // against MaxInstanceStatements.
    std::size_t instanceStatements_ = 0;
    // D numbers already reported as undefined, so each is noted only once per file.
    std::unordered_set<int> reportedUndefined_;

    // interpreter state
    int current_ = 0;
    bool multiQuadrant_ = false;
    // Set by G02 and cleared by G03; when set, addArc swaps the start and stop angles.
    bool clockwise_ = false;
};

// ---------------------------------------------------------------------------
// Macros and apertures

Statement parseStatement(std::string_view s, bool& ok)
{
    Statement st;
    ok = true;
    // A statement without a comma can only be a variable definition and is kept whole: "$4=$1x2"
    // becomes Code 0 with Expressions {"$4=$1x2"}.
    const std::size_t comma = s.find(',');
    if (comma == std::string_view::npos) {
        // A variable definition "$n=expression".
        st.Code = 0;
        st.Values.push_back(0.0f);
        st.Expressions.emplace_back(s);
        return st;
    }
    std::size_t used = 0;
    const long long code = leadingInteger(trim(s.substr(0, comma)), &used);
    // The code must be digits alone after trimming: "21" passes, while "2a" or an empty code sets
    // ok to false.
    if (code < 0 || used != trim(s.substr(0, comma)).size()) {
        ok = false;
        return st;
    }
    st.Code = static_cast<int>(code);
    std::size_t pos = comma + 1;
    while (true) {
        const std::size_t next = s.find(',', pos);
        const std::string_view field = trim(s.substr(pos, next == std::string_view::npos ? s.npos : next - pos));
        // Example: "1,1,$1,0,0" gives Code 1, Values {1,0,0,0} and Expressions {"","$1","",""}.
        if (contains(field, "$")) {
            st.Values.push_back(0.0f);
            st.Expressions.emplace_back(field);
        } else {
            const double v = leadingDecimal(field);
            // A value beyond float range becomes 0 rather than infinity.
            st.Values.push_back(std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v) : 0.0f);
            st.Expressions.emplace_back();
        }
        if (next == std::string_view::npos)
            break;
        pos = next + 1;
    }
    return st;
}

// A comment statement: "0" followed by text.
bool isCommentStatement(std::string_view s)
{
    // The second character tells a comment from a primitive code: "0 Box" and "0" are comments,
    // "0,1" and "02" are not.
    return !s.empty() && s[0] == '0' && (s.size() == 1 || !(isDigit(s[1]) || s[1] == ','));
}

void GerberReader::ReadMacros()
{
    for (const TGerberCommand& c : cmds_) {
        const std::string_view line = c.Text;
        // Comments are skipped, so an "%AM" inside one is not taken for a macro.
        if (line.starts_with("G04"))
            continue;
        const std::size_t am = line.find("%AM");
        if (am == std::string_view::npos)
            continue;
        // From the 1001st macro on, each further %AM is noted and left out.
        if (static_cast<int>(macros_.size()) >= MaxMacros) {
            log_.Note(c.Line, CamNote::TooManyMacros);
            continue;
        }
        std::string_view rest = line.substr(am + 3);
        const std::size_t star = rest.find('*');
        if (star == std::string_view::npos)
            continue;
        Macro m;
        // The name runs to the first "*" and is cut at 100 characters. ReadApertures compares it
        // with the template name exactly as written.
        m.Name = std::string(rest.substr(0, std::min<std::size_t>(star, 100)));
        rest.remove_prefix(star + 1);
        std::size_t pos = 0;
        while (true) {
            const std::size_t next = rest.find('*', pos);
            if (next == std::string_view::npos)
                break;  // the text after the last "*" is the closing "%"
            const std::string_view s = trim(rest.substr(pos, next - pos));
            pos = next + 1;
            if (s.empty() || isCommentStatement(s))
                continue;
            // A macro that reaches 1000 statements is cut off there, but is still kept with the
            // statements it has.
            if (static_cast<int>(m.Statements.size()) >= MaxMacroStatements) {
                log_.Note(c.Line, CamNote::MacroTooLong);
                break;
            }
            bool ok = true;
            Statement st = parseStatement(s, ok);
            // A statement whose code is not a plain number is noted and dropped; the rest of the
            // macro is still read.
            if (!ok) {
                log_.Note(c.Line, CamNote::BadMacroStatement);
                continue;
            }
            m.Statements.push_back(std::move(st));
        }
        macros_.push_back(std::move(m));
    }
}

void GerberReader::ReadApertures()
{
    for (const TGerberCommand& c : cmds_) {
        const std::string_view line = c.Text;
        const std::size_t add = line.find("%ADD");
        if (add == std::string_view::npos)
            continue;
        // Example: "%ADD10C,0.5X0.2*%" gives D 10, Type 'C' and Parameters {0.5, 0.2} with
        // ParameterCount 2.
        std::string_view rest = line.substr(add + 4);
        std::size_t used = 0;
        const long long d = leadingInteger(rest, &used);
        // Only D10..D9999 fit the lookup table and the selection in Run. Other numbers, including
        // ones of ten digits or more (read as -1), are noted and their definition dropped.
        if (d < 10 || d > 9999) {
            log_.Note(c.Line, CamNote::ApertureNumber);
            continue;
        }
        // A redefinition is noted, and the first definition stays in force.
        if (apertureIndex_[static_cast<std::size_t>(d)] >= 0) {
            log_.Note(c.Line, CamNote::ApertureDuplicate);
            continue;
        }
        if (static_cast<int>(apertures_.size()) >= MaxApertures) {
            log_.Note(c.Line, CamNote::TooManyApertures);
            continue;
        }
        rest.remove_prefix(used);
        Aperture a;
        a.D = static_cast<int>(d);
        const std::size_t comma = rest.find(',');
        std::string_view params;
        const Macro* macro = nullptr;
        // A comma right after the number gives Type 0, which flash ignores. A comma after one
        // character makes that character the template, such as C, R, O or P. Anything longer is a
        // macro name, read up to the comma, or up to the "*" when there are no parameters.
        if (comma == 0 || comma == 1) {
            a.Type = comma == 1 ? rest[0] : 0;
            params = rest.substr(comma + 1);
        } else {
            a.Type = 'M';
            const std::size_t end = comma != std::string_view::npos ? comma : rest.find('*');
            const std::string_view name = rest.substr(0, end);
            for (const Macro& m : macros_)
                if (m.Name == name) {
                    macro = &m;
                    break;
                }
            params = comma != std::string_view::npos ? rest.substr(comma + 1) : std::string_view();
        }
        // Parameters are split at "X" or "x". Beyond ten, the rest is noted and dropped.
        if (params.size() >= 2) {
            params.remove_suffix(2);  // the closing "*%"
            std::size_t pos = 0;
            while (true) {
                const std::size_t x = params.find_first_of("Xx", pos);
                const std::string_view piece = params.substr(pos, x == std::string_view::npos ? params.npos : x - pos);
                if (a.ParameterCount == 10) {
                    log_.Note(c.Line, CamNote::TooManyParameters);
                    break;
                }
                a.Parameters[static_cast<std::size_t>(a.ParameterCount++)] = leadingDecimal(piece);
                if (x == std::string_view::npos)
                    break;
                pos = x + 1;
            }
        }
        // When no %AM matched the name, macro stays null. The aperture is then stored as Type 'M'
        // without an instance, and its flashes draw nothing.
        if (macro) {
            // Over the file's budget, the aperture is still stored, but without an instance.
            if (instanceStatements_ + macro->Statements.size() > MaxInstanceStatements) {
                log_.Note(c.Line, CamNote::MacroTooLong);
            } else {
                instanceStatements_ += macro->Statements.size();
                a.HasInstance = true;
                a.Instance = macro->Statements;
                // Statements are evaluated in order against the same Parameters, so a definition
                // affects only the statements after it. With $1 = 0.5, "$3=$1x2" sets
                // Parameters[2] to 1 for the "$3" fields that follow.
                for (Statement& st : a.Instance) {
                    if (st.Code != 0) {
                        for (std::size_t k = 0; k < st.Values.size(); ++k)
                            if (!st.Expressions[k].empty())
                                st.Values[k] = EvalMacroExpression(st.Expressions[k], a.Parameters);
                        continue;
                    }
                    const std::string& def = st.Expressions.empty() ? std::string() : st.Expressions[0];
                    const std::size_t eq = def.find('=');
                    if (def.empty() || def[0] != '$' || eq == std::string::npos) {
                        log_.Note(c.Line, CamNote::BadMacroStatement);
                        continue;
                    }
                    std::size_t n = 0;
                    const long long index = leadingInteger(std::string_view(def).substr(1, eq - 1), &n);
                    // n must cover all the text between "$" and "=", so "$2=..." passes while
                    // "$2a=..." or "$=..." is noted; only $1..$10 exist.
                    if (index < 1 || index > 10 || n != eq - 1) {
                        log_.Note(c.Line, CamNote::VariableRange);
                        continue;
                    }
                    a.Parameters[static_cast<std::size_t>(index - 1)] =
                        EvalMacroExpression(std::string_view(def).substr(eq + 1), a.Parameters);
                }
            }
        }
        // Mapped only after every check has passed, so a rejected definition leaves its D number
        // unmapped.
        apertureIndex_[static_cast<std::size_t>(d)] = static_cast<int>(apertures_.size());
        apertures_.push_back(std::move(a));
    }
}

// ---------------------------------------------------------------------------
// Elements

TObjekt* GerberReader::add(int line)
{
    // created_ counts every request. Past GerberElementLimit the log fails and null comes back;
    // callers answer null by returning.
    if (++created_ > GerberElementLimit) {
        log_.Fail(line, CamNote::TooManyElements);
        return nullptr;
    }
    // The element belongs to target_, and the caller fills it in.
    TObjekt* e = target_.Add();
    return e;
}

const Aperture* GerberReader::aperture(int line)
{
    // D numbers outside 10..9999, including the 0 left when nothing has been selected, count as
    // undefined.
    const int index = current_ >= 10 && current_ < MaxApertures ? apertureIndex_[static_cast<std::size_t>(current_)] : -1;
    if (index < 0) {
        // insert() succeeds only the first time, so each undefined D number is noted once.
        if (reportedUndefined_.insert(current_).second)
            log_.Note(line, CamNote::ApertureUndefined);
        return nullptr;
    }
    return &apertures_[static_cast<std::size_t>(index)];
}

// The width is in file units, like the values handed to toPoint: 0.01 in an inch file becomes
// 2540. The aperture argument is not read.
void GerberReader::addTrack(int line, const Aperture&, TFloatPoint p1, TFloatPoint p2, double width)
{
    double w = 0.0;
    if (!toSize(width, w)) {
        log_.Note(line, CamNote::SizeRange);
        return;
    }
    TObjekt* e = add(line);
    if (!e)
        return;
    e->InitTrack(RoundHalfEven(w), layer_);
    e->Clearance = DefaultClearance;
    e->Points = {p1, p2};
}

// Takes points already converted by toPoint; no range check happens here.
void GerberReader::addZone(int line, const std::vector<TFloatPoint>& points)
{
    TObjekt* e = add(line);
    if (!e)
        return;
    e->InitZone(0, layer_);
    e->Clearance = DefaultClearance;
    e->Points = points;
}

// Angle of p seen from c in 1/1000 degree, 0 <= angle < 360000.
std::int32_t arcAngle(TFloatPoint c, TFloatPoint p)
{
    // Example: p straight above c gives 90 degrees, so 90000. Rounding can reach 360000 for an
    // angle just under 360 degrees, which wraps to 0.
    double a = std::atan2(static_cast<double>(p.Y) - c.Y, static_cast<double>(p.X) - c.X) / DegToRad;
    if (a < 0)
        a += 360.0;
    std::int32_t v = RoundHalfEven(a * 1000.0);
    if (v >= 360000)
        v -= 360000;
    return v;
}

void GerberReader::addArc(int line, double sx, double sy, double ex, double ey, double i, double j)
{
    const Aperture* a = aperture(line);
    if (!a)
        return;
    double cx = 0.0, cy = 0.0;
    if (multiQuadrant_) {
        cx = sx + i;
        cy = sy + j;
    } else {
        i = std::fabs(i);
        j = std::fabs(j);
        // Example: start (1,0), end (0,1), I=1, J=0. Since sx > ex and sy < ey, q is 1, so the
        // centre is (1-1, 0-0) = (0,0).
        int q = 0;
        if (sx > ex)
            q = sy >= ey ? 2 : 1;
        else if (sx == ex)
            q = sy >= ey ? 3 : 1;
        else
            q = sy >= ey ? 3 : 4;
        cx = (q == 1 || q == 4) ? sx - i : sx + i;
        cy = (q == 1 || q == 2) ? sy - j : sy + j;
    }
    TFloatPoint c, s, e;
    double w = 0.0;
    if (!toPoint(cx, cy, c) || !toPoint(sx, sy, s) || !toPoint(ex, ey, e)) {
        log_.Note(line, CamNote::CoordinateRange);
        return;
    }
    // The aperture's first parameter is the stroke width, such as a circle's diameter.
    if (!toSize(a->Parameters[0], w)) {
        log_.Note(line, CamNote::SizeRange);
        return;
    }
    const double r = PointDistance(c, s);
    TObjekt* el = add(line);
    if (!el)
        return;
    // The arc becomes a ring with radii r ± w/2: r = 10000 and w = 2000 give outer 11000 and inner
    // 9000.
    el->InitCircle(c, RoundHalfEven(r + w / 2), RoundHalfEven(r - w / 2), layer_);
    el->Clearance = DefaultClearance;
    const std::int32_t start = arcAngle(c, s), stop = arcAngle(c, e);
    // The element's arc runs from StartAngle to StopAngle, so a clockwise arc stores its end angle
    // as the start.
    el->StartAngle() = clockwise_ ? stop : start;
    el->StopAngle() = clockwise_ ? start : stop;
}

void GerberReader::polygon(int line, double cx, double cy, double diameter, double count, double rotation)
{
    // count is rounded, so 5.4 gives 5 vertices.
    const std::int32_t n = RoundHalfEven(count);
    if (n <= 0 || n >= MaxPolygonVertices) {
        log_.Note(line, CamNote::PrimitiveTooLarge);
        return;
    }
    TFloatPoint c;
    double d = 0.0;
    // cx, cy and diameter arrive in file units; a negative diameter is taken by its size.
    if (!toPoint(cx, cy, c) || !toSize(std::fabs(diameter), d) || !std::isfinite(rotation)) {
        log_.Note(line, CamNote::SizeRange);
        return;
    }
    std::vector<TFloatPoint> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double t = (360.0 / n * k + rotation) * DegToRad;
        // d is the circumscribed diameter, so every vertex is d/2 from the centre. The first
        // vertex lies at rotation degrees and the rest follow every 360/n degrees: n = 4 with
        // rotation 0 gives right, up, left and down.
        pts.push_back(FloatPoint(c.X + d / 2 * std::cos(t), c.Y + d / 2 * std::sin(t)));
    }
    addZone(line, pts);
}

// A point of macro coordinates turned by rotation (degrees, counter-
// clockwise) about the macro origin, in file units relative to the flash.
std::pair<double, double> turned(double x, double y, double rotation)
{
    // A rotation that is not finite leaves the point unturned. Example: (1, 0) turned by 90 gives
    // (0, 1) up to rounding. fmod maps 450 to 90.
    if (rotation == 0.0 || !std::isfinite(rotation))
        return {x, y};
    const double t = std::fmod(rotation, 360.0) * DegToRad, c = std::cos(t), s = std::sin(t);
    return {x * c - y * s, x * s + y * c};
}

void GerberReader::macroZone(int line, double fx, double fy, const std::vector<std::pair<double, double>>& corners,
                             double rotation)
{
    // One corner out of range drops the whole zone with a note, so nothing partial is added.
    std::vector<TFloatPoint> pts(corners.size());
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const auto [x, y] = turned(corners[k].first, corners[k].second, rotation);
        if (!toPoint(fx + x, fy + y, pts[k])) {
            log_.Note(line, CamNote::CoordinateRange);
            return;
        }
    }
    addZone(line, pts);
}

void GerberReader::flash(int line, double fx, double fy)
{
    const Aperture* a = aperture(line);
    if (!a)
        return;
    // A macro aperture without an instance draws nothing here and leaves no further note.
    if (a->Type == 'M') {
        if (a->HasInstance)
            flashMacro(line, *a, fx, fy);
        return;
    }
    TFloatPoint f;
    if (!toPoint(fx, fy, f)) {
        log_.Note(line, CamNote::CoordinateRange);
        return;
    }
    const auto& p = a->Parameters;
    double p1 = 0, p2 = 0, p3 = 0;
    // The first three parameters are checked even when the template uses fewer; unset ones are 0
    // and pass.
    if (!toSize(p[0], p1) || !toSize(p[1], p2) || !toSize(p[2], p3)) {
        log_.Note(line, CamNote::SizeRange);
        return;
    }
    switch (a->Type) {
    case 'C': {
        TObjekt* e = add(line);
        if (!e)
            return;
        // A round pad of radius p1/2, with a hole of radius p2/2 when a second parameter exists.
        e->InitPad(f, layer_, p1 / 2, a->ParameterCount >= 2 ? p2 / 2 : 0.0, FormRound);
        e->Clearance = DefaultClearance;
        return;
    }
    case 'R': {
        TObjekt* e = add(line);
        if (!e)
            return;
        // Width and height that are equal after halving and rounding give a square pad with an
        // optional hole; otherwise an SMD pad of the full width and height.
        if (RoundHalfEven(p1 / 2) == RoundHalfEven(p2 / 2))
            e->InitPad(f, layer_, p1 / 2, a->ParameterCount >= 3 ? p3 / 2 : 0.0, FormSquare);
        else
            e->InitSmdPad(f, RoundHalfEven(p1), RoundHalfEven(p2), layer_);
        e->Clearance = DefaultClearance;
        return;
    }
    case 'O': {
        const std::int32_t w = RoundHalfEven(p1), h = RoundHalfEven(p2);
        const double smaller = std::min(p1, p2), longer = std::max(p1, p2);
        // An obround of exactly 2:1, such as 0.06 by 0.03 in (15240 by 7620), becomes a rounded
        // pad of radius 3810, lying along its longer side.
        if (std::max(w, h) == 2 * std::min(w, h) && std::min(w, h) > 0) {
            TObjekt* e = add(line);
            if (!e)
                return;
            e->InitPad(f, layer_, smaller / 2, a->ParameterCount >= 3 ? p3 / 2 : 0.0, w > h ? FormRoundedH : FormRoundedV);
            e->Clearance = DefaultClearance;
            return;
        }
        // Other obrounds become a track along the long side. For 0.1 by 0.03 in, half = (25400 -
        // 7620) / 2 = 8890, so the track runs from 8890 left to 8890 right of the centre. addTrack
        // takes file units, hence smaller / unit_.
        const double half = (longer - smaller) / 2;
        const TFloatPoint s = p1 >= p2 ? FloatPoint(f.X - half, f.Y) : FloatPoint(f.X, f.Y - half);
        const TFloatPoint t = p1 >= p2 ? FloatPoint(f.X + half, f.Y) : FloatPoint(f.X, f.Y + half);
        addTrack(line, *a, s, t, smaller / unit_);
        return;
    }
    case 'P':
        // The P template passes its raw file-unit values: diameter, vertex count and rotation.
        polygon(line, fx, fy, p[0], p[1], p[2]);
        return;
    // Type 0 and any other letter draw nothing and leave no note.
    default:
        return;
    }
}

// Each primitive is turned by its rotation modifier about the macro origin
// (the flash point). Primitives with exposure off would cut their shape out
// of the others; elements cannot, so they are left out and counted, as are
// thermals and codes we do not know.
void GerberReader::flashMacro(int line, const Aperture& a, double fx, double fy)
{
    for (const Statement& st : a.Instance) {
        if (log_.Failed())
            return;
        // Modifiers missing from the statement read as 0.
        const auto m = [&](std::size_t k) -> double {  // modifier k, counted from 1
            return k >= 1 && k <= st.Values.size() ? static_cast<double>(st.Values[k - 1]) : 0.0;
        };
        switch (st.Code) {
        case 1: case 2: case 20: case 21: case 22:
        case 4: case 5:
            // Modifier 1 is the exposure; below 0.5 it is off and the primitive is skipped. Codes
            // 1, 2, 20, 21 and 22 are counted only when modifier 2, their diameter or width, is
            // not 0; outlines and polygons are always counted.
            if (std::fabs(m(1)) < 0.5) {
                // A circle or line of no size cuts nothing out.
                if (st.Code == 4 || st.Code == 5 || m(2) != 0.0)
                    log_.Skip(CamNote::ExposureOff);
                continue;
            }
            break;
        default:
            break;
        }
        switch (st.Code) {
        case 0:  // a variable definition, used when the aperture was made
            break;
        case 1: {
            // Circle: exposure, diameter, centre x and y, rotation. Only the centre is turned.
            const auto [x, y] = turned(m(3), m(4), m(5));
            TFloatPoint c;
            double d = 0.0;
            if (!toPoint(fx + x, fy + y, c) || !toSize(std::fabs(m(2)), d)) {
                log_.Note(line, CamNote::SizeRange);
                break;
            }
            const std::int32_t r = RoundHalfEven(d / 2);
            // Circles of radius 100 units or less are dropped without a note.
            if (r <= 100)
                break;
            TObjekt* e = add(line);
            if (!e)
                return;
            e->InitCircle(c, r, 0, layer_);
            e->Filled() = 1;
            e->Clearance = DefaultClearance;
            break;
        }
        case 2:
        case 20: {
            // A rectangle whose short sides lie on the end points.
            const double sx = m(3), sy = m(4), ex = m(5), ey = m(6), w = std::fabs(m(2));
            // Modifiers: exposure, width, start x and y, end x and y, rotation.
            const double length = std::hypot(ex - sx, ey - sy);
            if (!(length > 0.0) || !(w > 0.0) || !std::isfinite(length))
                break;  // no area
            // (nx, ny) is half the width across the line. Start (0,0), end (1,0) and width 0.2
            // give length 1 and (nx, ny) = (0, 0.1), so the corners are (0,-0.1), (1,-0.1),
            // (1,0.1), (0,0.1).
            const double nx = -(ey - sy) / length * w / 2, ny = (ex - sx) / length * w / 2;
            macroZone(line, fx, fy, {{sx - nx, sy - ny}, {ex - nx, ey - ny}, {ex + nx, ey + ny}, {sx + nx, sy + ny}},
                      m(7));
            break;
        }
        // Outline: modifier 2 is n, followed by n + 1 points and then the rotation. The first n
        // points must be present: n = 3 needs at least 8 values, reads the closing point from
        // modifiers 9 and 10 and the rotation from 11.
        case 4: {
            const std::int32_t n = RoundHalfEven(m(2));
            if (n <= 0 || n > MaxOutlinePoints || static_cast<std::size_t>(2 * n + 2) > st.Values.size()) {
                log_.Note(line, CamNote::PrimitiveTooLarge);
                break;
            }
            std::vector<std::pair<double, double>> corners(static_cast<std::size_t>(n));
            for (int k = 0; k < n; ++k)
                corners[static_cast<std::size_t>(k)] = {m(2 * k + 3), m(2 * k + 4)};
            // The n + 1st point closes the outline; one that does not lie on
            // the first is a corner of its own.
            const std::pair<double, double> last = {m(2 * n + 3), m(2 * n + 4)};
            if (static_cast<std::size_t>(2 * n + 4) <= st.Values.size() && last != corners.front())
                corners.push_back(last);
            // The rotation follows the n + 1 points (the last one closes the outline).
            macroZone(line, fx, fy, corners, m(2 * static_cast<std::size_t>(n) + 5));
            break;
        }
        case 5: {
            // Polygon: exposure, vertex count, centre x and y, diameter, rotation. The centre is
            // turned about the origin, and polygon() turns the vertices by the same rotation.
            const auto [x, y] = turned(m(3), m(4), m(6));
            polygon(line, fx + x, fy + y, m(5), m(2), m(6));
            break;
        }
        // Modifiers: centre x and y, outer diameter, ring thickness, gap, ring count, cross hair
        // thickness and length, rotation. There is no exposure modifier, so the exposure check
        // above does not apply.
        case 6: {
            const double rotation = m(9);
            const auto [x, y] = turned(m(1), m(2), rotation);
            TFloatPoint c;
            double outer = 0, thick = 0, gap = 0, crossW = 0, crossL = 0;
            if (!toPoint(fx + x, fy + y, c) || !toSize(std::fabs(m(3)), outer) ||
                !toSize(std::fabs(m(4)), thick) || !toSize(std::fabs(m(5)), gap) ||
                !toSize(std::fabs(m(7)), crossW) || !toSize(std::fabs(m(8)), crossL)) {
                log_.Note(line, CamNote::SizeRange);
                break;
            }
            const std::int32_t rings = RoundHalfEven(m(6));
            if (rings > MaxMoireRings) {
                log_.Note(line, CamNote::PrimitiveTooLarge);
                break;
            }
            // Each ring's outer radius shrinks by thickness plus gap. Outer 10000, thickness 1000
            // and gap 500 give radii 5000/4000, 3500/2500 and 2000/1000. Rings whose inner radius
            // would be negative are left out, and a count of 0 or less still draws the cross hair.
            for (int k = 0; k < rings; ++k) {
                const std::int32_t ro = RoundHalfEven(outer / 2 - thick * k - gap * k);
                const std::int32_t ri = RoundHalfEven(ro - thick);
                if (ri < 0)
                    continue;
                TObjekt* e = add(line);
                if (!e)
                    return;
                e->InitCircle(c, ro, ri, layer_);
                e->Clearance = DefaultClearance;
            }
            // The cross hair, turned with the rest.
            const auto [hx, hy] = turned(crossL / 2, 0, rotation);
            const std::int32_t w = RoundHalfEven(crossW);
            for (int k = 0; k < 2; ++k) {
                TObjekt* e = add(line);
                if (!e)
                    return;
                e->InitTrack(w, layer_);
                e->Clearance = DefaultClearance;
                // The second bar is the first one turned by 90 degrees: (hx, hy) becomes (-hy,
                // hx).
                const double dx = k == 0 ? hx : -hy, dy = k == 0 ? hy : hx;
                e->Points = {FloatPoint(c.X - dx, c.Y - dy), FloatPoint(c.X + dx, c.Y + dy)};
            }
            break;
        }
        case 21: {
            // Centre rectangle: width, height, centre x and y, rotation.
            const double w = std::fabs(m(2)), h = std::fabs(m(3)), x = m(4), y = m(5);
            // counter-clockwise from the lower left
            macroZone(line, fx, fy,
                      {{x - w / 2, y - h / 2}, {x + w / 2, y - h / 2}, {x + w / 2, y + h / 2}, {x - w / 2, y + h / 2}},
                      m(6));
            break;
        }
        case 22: {
            // Lower-left rectangle: width, height, lower-left corner x and y, rotation.
            const double w = m(2), h = m(3), x = m(4), y = m(5);
            // lower left, upper left, upper right, lower right
            macroZone(line, fx, fy, {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}}, m(6));
            break;
        }
        case 7:
            log_.Skip(CamNote::ThermalPrimitive);
            break;
        default:
            log_.Skip(CamNote::UnknownPrimitive);
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// The command interpreter

bool GerberReader::readCoordinate(std::string_view cmd, char axis, int integer, int decimals, bool& present,
                                  double& v)
{
    // Only the first occurrence of the axis letter counts.
    const std::size_t at = cmd.find(axis);
    present = at != std::string_view::npos;
    if (!present)
        return true;
    // The character right after the letter is taken whatever it is, so a sign is included:
    // "X-125Y50" gives "-125". Any other non-digit makes ConvertGerberNumber return NaN and the
    // call return false.
    std::size_t end = at + 1;
    if (end < cmd.size())
        ++end;
    while (end < cmd.size() && isDigit(cmd[end]))
        ++end;
    const std::string_view text = cmd.substr(at + 1, end - at - 1);
    v = ConvertGerberNumber(text, integer, decimals, GerberFormat.LeadingOmission);
    return !std::isnan(v);
}

void GerberReader::Run()
{
    // Polarity from %LPD and %LPC. Content drawn in clear polarity is only counted as skipped,
    // never drawn.
    bool dark = true;
    // Set by D01, cleared by D02, and kept across commands, so a command with neither continues
    // the last mode.
    bool draw = false;
    bool inRegion = false;
    int regionLine = 0;
    // The region's points; a 4 MB file bounds their number.
    std::vector<std::pair<double, double>> region;
    double curX = 0, curY = 0;
    const TGerberFormat& f = GerberFormat;
    // A region holds one contour or several, each begun by a move; each
    // contour of three points or more becomes a zone of its own. A clear
    // region counts once, at its end.
    bool clearContours = false;
    const auto endContour = [&](int line) {
        // A contour of fewer than three points, such as a lone move, is dropped without a note.
        if (region.size() >= 3 && !dark) {
            clearContours = true;
        } else if (region.size() >= 3) {
            std::vector<TFloatPoint> pts(region.size());
            bool ok = true;
            // One point out of range drops the whole contour, noted at the line where the contour
            // began.
            for (std::size_t k = 0; k < region.size() && ok; ++k)
                ok = toPoint(region[k].first, region[k].second, pts[k]);
            if (ok)
                addZone(line, pts);
            else
                log_.Note(regionLine, CamNote::CoordinateRange);
        }
        region.clear();
    };

    for (const TGerberCommand& c : cmds_) {
        if (log_.Failed())
            return;
        const std::string_view line = c.Text;
        if (line.starts_with("G04"))
            continue;
        // Polarity, negative image and step-and-repeat are recognised only at the start of a
        // command. Every % block, including %FS, %AD and %AM read earlier, is then passed over.
        if (line.starts_with("%LPD*"))
            dark = true;
        else if (line.starts_with("%LPC*"))
            dark = false;
        else if (line.starts_with("%IPNEG"))
            log_.Skip(CamNote::ImagePolarity);
        else if (line.starts_with("%SR") && stepAndRepeatCopies(line.substr(3)) > 1)
            log_.Skip(CamNote::StepRepeat);
        if (contains(line, "%"))
            continue;

        // Codes are found anywhere in the command text, so one command may set several modes at
        // once.
        if (contains(line, "D01"))
            draw = true;
        if (contains(line, "D02"))
            draw = false;
        // A region starts at the current point, which a following move replaces.
        if (contains(line, "G36")) {
            inRegion = true;
            regionLine = c.Line;
            region.assign(1, {curX, curY});
        }
        if (contains(line, "G37") && inRegion) {
            inRegion = false;
            endContour(c.Line);
            if (clearContours)
                log_.Skip(CamNote::ClearPolarity);
            clearContours = false;
        }
        if (contains(line, "G75"))
            multiQuadrant_ = true;
        if (contains(line, "G74"))
            multiQuadrant_ = false;
        if (contains(line, "G03"))
            clockwise_ = false;
        if (contains(line, "G02"))
            clockwise_ = true;
        const bool hasIJ = contains(line, "I") || contains(line, "J");
        const bool arc = (contains(line, "G02") || contains(line, "G03") || hasIJ) && !contains(line, "G01");
        const bool flashes = contains(line, "D03");

        double newX = curX, newY = curY;
        bool hasX = false, hasY = false;
        // A malformed coordinate skips the whole command, including any aperture selection and
        // flash in it, and leaves the current point where it was.
        if (!readCoordinate(line, 'X', f.XInteger, f.XDecimals, hasX, newX) ||
            !readCoordinate(line, 'Y', f.YInteger, f.YDecimals, hasY, newY)) {
            log_.Note(c.Line, CamNote::BadCoordinate);
            continue;
        }
        if (!hasX)
            newX = curX;
        if (!hasY)
            newY = curY;
        TFloatPoint probe;
        // The same holds for a coordinate out of range; probe serves only for the check.
        if ((hasX || hasY) && !toPoint(newX, newY, probe)) {
            log_.Note(c.Line, CamNote::CoordinateRange);
            continue;
        }

        // In clear polarity an arc is counted here, except inside a region, where the region's end
        // counts it once.
        if (arc && draw && (hasX || hasY || hasIJ) && !dark) {
            if (!inRegion)  // a clear region counts once, at its end
                log_.Skip(CamNote::ClearPolarity);
        } else if (arc && draw && (hasX || hasY || hasIJ)) {
            // The arc becomes a circle element; a region's outline runs
            // straight on from the arc's start to its next point.
            if (inRegion)
                log_.Skip(CamNote::ArcInRegion);
            // Without an end point, I and J alone give a full circle.
            double i = 0, j = 0;
            bool hasI = false, hasJ = false;
            if (!readCoordinate(line, 'I', f.XInteger, f.XDecimals, hasI, i) ||
                !readCoordinate(line, 'J', f.YInteger, f.YDecimals, hasJ, j)) {
                log_.Note(c.Line, CamNote::BadCoordinate);
                continue;
            }
            addArc(c.Line, curX, curY, newX, newY, hasI ? i : 0.0, hasJ ? j : 0.0);
        } else if ((hasX || hasY) && !arc && !flashes) {
            if (inRegion) {
                if (draw) {
                    region.emplace_back(newX, newY);
                } else if (region.size() == 1) {
                    // A move right after G36, before any drawn point, only shifts the contour's
                    // first point.
                    region[0] = {newX, newY};
                } else {
                    // a move ends the contour and starts the next one
                    endContour(c.Line);
                    regionLine = c.Line;
                    region.assign(1, {newX, newY});
                }
            } else if (draw && dark) {
                // The width comes from the selected aperture's first parameter; an undefined
                // aperture gives no track.
                if (const Aperture* a = aperture(c.Line)) {
                    TFloatPoint p1, p2;
                    toPoint(curX, curY, p1);
                    toPoint(newX, newY, p2);
                    addTrack(c.Line, *a, p1, p2, a->Parameters[0]);
                }
            } else if (draw) {
                log_.Skip(CamNote::ClearPolarity);
            }
        }

        // Aperture selection: D10 .. D9999.
        if (const std::size_t d = line.find('D'); d != std::string_view::npos) {
            // Runs after this command's drawing, so a track drawn by it still uses the earlier
            // selection. The first "D" decides: D01..D03 (below 10) leave the selection alone,
            // D10..D9999 select, and a number from 10000 up to nine digits is noted and resets the
            // selection to 0.
            std::size_t used = 0;
            const long long n = leadingInteger(line.substr(d + 1), &used);
            if (used > 0 && (n < 0 || n >= MaxApertures)) {
                log_.Note(c.Line, CamNote::ApertureNumber);
                current_ = 0;
            } else if (n >= 10) {
                current_ = static_cast<int>(n);
            }
        }
        if (flashes && dark)
            flash(c.Line, newX, newY);
        else if (flashes)
            log_.Skip(CamNote::ClearPolarity);
        // The current point moves even after a skipped arc or clear draw, so the next segment
        // starts from here.
        curX = newX;
        curY = newY;
    }
}

}  // namespace

// ---------------------------------------------------------------------------

std::vector<TGerberCommand> SplitGerberCommands(std::string_view text)
{
    std::vector<TGerberCommand> out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    int line = 1;
    std::string cmd;
    // Each command carries the line it starts on. Blanks and control characters between commands
    // are dropped.
    while (i < n) {
        const char ch = text[i];
        if (ch == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (static_cast<unsigned char>(ch) <= ' ') {
            ++i;
            continue;
        }
        const int start = line;
        cmd.clear();
        // A block without a closing "%" runs to the end of the text and is kept without one.
        if (ch == '%') {
            // A block: everything up to the next "%", line breaks and blanks dropped.
            cmd += '%';
            for (++i; i < n && text[i] != '%'; ++i) {
                if (text[i] == '\n')
                    ++line;
                else if (static_cast<unsigned char>(text[i]) > ' ')
                    cmd += text[i];
            }
            if (i < n) {
                cmd += '%';
                ++i;
            }
        } else {
            // A command: up to its "*" or the end of the line; a comment may hold "%".
            const bool comment = text.substr(i, 3) == "G04";
            for (; i < n && text[i] != '\n'; ++i) {
                if (text[i] == '%' && !comment)
                    break;
                cmd += text[i];
                if (text[i] == '*') {
                    ++i;
                    break;
                }
            }
            while (!cmd.empty() && static_cast<unsigned char>(cmd.back()) <= ' ')
                cmd.pop_back();
            // A one-digit operation code is widened: "X10Y20D2*" becomes "X10Y20D02*", the form
            // Run searches for.
            if (cmd.size() >= 3 && cmd.ends_with("*") && cmd[cmd.size() - 3] == 'D' &&
                cmd[cmd.size() - 2] >= '1' && cmd[cmd.size() - 2] <= '3')
                cmd.insert(cmd.size() - 2, "0");
        }
        if (!cmd.empty())
            out.push_back({cmd, start});
    }
    return out;
}

bool ReadGerberFormat(const std::vector<TGerberCommand>& commands, CamReadLog& log)
{
    // Only the first command holding "%FS" counts.
    const TGerberCommand* fs = nullptr;
    for (const TGerberCommand& c : commands)
        if (contains(c.Text, "%FS")) {
            fs = &c;
            break;
        }
    // Without %FS, the format is reset to a default-constructed TGerberFormat, and false comes
    // back without failing the log.
    if (!fs) {
        GerberFormat = TGerberFormat{};
        return false;
    }
    const std::string& s = fs->Text;
    TGerberFormat f = GerberFormat;
    // Index 3 is the character after "%FS": "%FSLAX24Y24*%" sets leading omission, T clears it,
    // anything else keeps the previous file's choice.
    if (s.size() > 3 && (s[3] == 'L' || s[3] == 'T'))
        GerberLastOmission = s[3] == 'L';
    f.LeadingOmission = GerberLastOmission;
    const std::size_t x = s.find('X'), y = s.find('Y');
    // Each axis needs two digits after its letter, the integer count then the decimal count: "X24"
    // gives 2 and 4.
    if (x == std::string::npos || y == std::string::npos || x + 2 >= s.size() || y + 2 >= s.size() ||
        !isDigit(s[x + 1]) || !isDigit(s[x + 2]) || !isDigit(s[y + 1]) || !isDigit(s[y + 2])) {
        log.Fail(fs->Line, CamNote::BadFormat);
        return false;
    }
    f.XInteger = s[x + 1] - '0';
    f.XDecimals = s[x + 2] - '0';
    f.YInteger = s[y + 1] - '0';
    f.YDecimals = s[y + 2] - '0';
    const TGerberCommand* mo = nullptr;
    bool g71 = false;
    for (const TGerberCommand& c : commands) {
        if (!mo && contains(c.Text, "%MO"))
            mo = &c;
        if (contains(c.Text, "G71"))
            g71 = true;
    }
    // The first %MO decides: with "MM" it is millimetres, otherwise inch. Without %MO, a G71
    // anywhere means millimetres, otherwise inch.
    f.Inch = mo ? !contains(mo->Text, "MM") : !g71;
    GerberFormat = f;
    return true;
}

double ConvertGerberNumber(std::string_view text, int integerDigits, int decimalDigits, bool leadingOmission)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || static_cast<int>(text.size()) > MaxNumberDigits ||
        !std::all_of(text.begin(), text.end(), isDigit))
        return std::nan("");
    std::string digits(text);
    const std::size_t total = static_cast<std::size_t>(integerDigits + decimalDigits);
    // Missing digits are filled according to the omission rule. With format 2.4 and leading
    // omission, "12500" becomes "012500", read as 1 + 2500/10^4 = 1.25; with trailing omission it
    // becomes "125000", read as 12.5.
    if (digits.size() < total) {
        if (leadingOmission)
            digits.insert(0, total - digits.size(), '0');
        else
            digits.append(total - digits.size(), '0');
    }
    const std::size_t intLen = std::min(digits.size(), static_cast<std::size_t>(integerDigits));
    double v = 0.0;
    for (std::size_t k = 0; k < intLen; ++k)
        v = v * 10.0 + (digits[k] - '0');
    double frac = 0.0;
    // At most ten digits after the integer part are read.
    for (std::size_t k = intLen; k < digits.size() && k < intLen + 10; ++k)
        frac = frac * 10.0 + (digits[k] - '0');
    v += frac / std::pow(10.0, decimalDigits);
    return negative ? -v : v;
}

namespace {

// Arithmetic of aperture macros: "x" (or "X") and "/" bind before "+" and
// "-", parentheses group, a sign may stand before any factor; $n is
// parameter n. Reading stops at the first character that fits nowhere.
class MacroExpression {
public:
    MacroExpression(std::string_view text, const std::array<double, 10>& parameters)
        : e_(text), parameters_(parameters)
    {
    }
    // Example: "$1x2+0.1" with $1 = 0.5 gives 1.1. Reading stops at a character it cannot use, so
    // "2#3" gives 2.
    double Value() { return sum(); }

private:
    static constexpr int MaxDepth = 64;  // nested parentheses and signs

    // Skips blanks and control characters, and returns '\0' at the end, which matches no operator.
    char peek()
    {
        while (i_ < e_.size() && static_cast<unsigned char>(e_[i_]) <= ' ')
            ++i_;
        return i_ < e_.size() ? e_[i_] : '\0';
    }
    double sum()
    {
        double v = product();
        for (char op = peek(); op == '+' || op == '-'; op = peek()) {
            ++i_;
            const double w = product();
            v = op == '+' ? v + w : v - w;
        }
        return v;
    }
    double product()
    {
        double v = factor();
        for (char op = peek(); op == 'x' || op == 'X' || op == '/'; op = peek()) {
            ++i_;
            const double w = factor();
            // Division by zero gives 0 instead of infinity.
            v = op == '/' ? (w == 0.0 ? 0.0 : v / w) : v * w;
        }
        return v;
    }
    double factor()
    {
        // Every factor call takes one level, so long runs of signs use up the depth as nested
        // parentheses do.
        if (++depth_ > MaxDepth) {
            i_ = e_.size();  // too deep for a real file: the rest is dropped
            return 0.0;
        }
        double v = 0.0;
        const char c = peek();
        if (c == '-' || c == '+') {
            ++i_;
            v = c == '-' ? -factor() : factor();
        } else if (c == '(') {
            ++i_;
            v = sum();
            if (peek() == ')')
                ++i_;
        } else if (c == '$') {
            ++i_;
            std::size_t used = 0;
            // "$" followed by a number outside 1..10, or by none, reads as 0.
            const long long n = leadingInteger(e_.substr(i_), &used);
            i_ += used;
            v = n >= 1 && n <= 10 ? parameters_[static_cast<std::size_t>(n - 1)] : 0.0;
        } else {
            // A character that fits no case reads as 0 without being consumed, and the loops in
            // sum and product then stop.
            const std::size_t start = i_;
            while (i_ < e_.size() && (isDigit(e_[i_]) || e_[i_] == '.'))
                ++i_;
            v = leadingDecimal(e_.substr(start, i_ - start));
        }
        --depth_;
        return v;
    }

    std::string_view e_;
    const std::array<double, 10>& parameters_;
    std::size_t i_ = 0;
    int depth_ = 0;
};

}  // namespace

// A result beyond float range becomes 0.
float EvalMacroExpression(std::string_view e, const std::array<double, 10>& parameters)
{
    const double v = MacroExpression(e, parameters).Value();
    return std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v) : 0.0f;
}

// A text counts as Gerber when any of its commands holds "%FS".
bool IsGerberText(std::string_view text)
{
    for (const TGerberCommand& c : SplitGerberCommands(text))
        if (contains(c.Text, "%FS"))
            return true;
    return false;
}

bool ReadCamFile(const std::string& fileName, std::int64_t maxSize, std::string& text, CamReadLog& log)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(fileName, ec);
    if (ec) {
        log.Fail(0, CamNote::FileUnreadable);
        return false;
    }
    // A file of exactly maxSize bytes is refused too.
    if (static_cast<std::int64_t>(size) >= maxSize) {
        log.Fail(0, CamNote::FileTooLarge);
        return false;
    }
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        log.Fail(0, CamNote::FileUnreadable);
        return false;
    }
    text.assign(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // If fewer bytes arrive than the size promised, the text ends where reading stopped.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

// Uses a log of its own, so nothing it notes reaches the caller.
bool IsGerberFile(const std::string& fileName)
{
    std::string text;
    CamReadLog log;
    return ReadCamFile(fileName, GerberMaxFileSize, text, log) && IsGerberText(text);
}

bool ImportGerberText(std::string_view text, std::uint8_t layer, TObjectList& target, CamReadLog& log)
{
    if (static_cast<std::int64_t>(text.size()) >= GerberMaxFileSize) {
        log.Fail(0, CamNote::FileTooLarge);
    } else {
        const std::vector<TGerberCommand> commands = SplitGerberCommands(text);
        if (!ReadGerberFormat(commands, log)) {
            // A file without %FS is not a failure: it adds a NoFormat note and returns true with
            // nothing read.
            if (!log.Failed()) {
                log.Note(0, CamNote::NoFormat);
                return true;
            }
        } else {
            GerberReader reader(commands, layer, target, log);
            reader.ReadMacros();
            reader.ReadApertures();
            reader.Run();
            if (!log.Failed()) {
                // Both passes walk the whole target list, including elements that earlier files
                // put there.
                DropCloseZonePoints(target);
                OctagonZonesToPads(target);
                // NothingFound is added only when the file made no element and the log holds
                // nothing.
                if (reader.Created() == 0 && log.Count() == 0)
                    log.Note(0, CamNote::NothingFound);
            }
        }
    }
    // On any failure, whether from reading or from the size check, the target goes to
    // ClearObjectList and false comes back.
    if (log.Failed()) {
        ClearObjectList(target);
        return false;
    }
    return true;
}

bool ImportGerberFile(const std::string& fileName, std::uint8_t layer, CamReadLog& log)
{
    if (!GerberTargetList)
        return false;
    std::string text;
    // A file that cannot be read also clears the target list, as a failed import does.
    if (!ReadCamFile(fileName, GerberMaxFileSize, text, log)) {
        ClearObjectList(*GerberTargetList);
        return false;
    }
    return ImportGerberText(text, layer, *GerberTargetList, log);
}

void DropCloseZonePoints(TObjectList& list)
{
    for (TObjekt* e : list) {
        // Zones of two points or fewer are left alone.
        if (e->Kind != KindZone || e->Points.size() <= 2)
            continue;
        std::vector<TFloatPoint>& pts = e->Points;
        // Compacts in place, keeping each point only when it is not near the last kept one: A, A',
        // B, C with A' near A keep A, B, C. A last point near the first, such as a closing copy,
        // is then dropped while more than two remain.
        std::size_t kept = 1;
        for (std::size_t k = 1; k < pts.size(); ++k)
            if (!FloatPointsNear(pts[k], pts[kept - 1], 50))
                pts[kept++] = pts[k];
        pts.resize(kept);
        if (pts.size() > 2 && FloatPointsNear(pts.back(), pts.front(), 50))
            pts.pop_back();
    }
}

void RemoveElementsIf(TObjectList& list, const std::function<bool(const TObjekt*, std::size_t)>& remove)
{
    // Takes every element out from the back, then reverses them, so k is each element's original
    // index and kept elements go back in their old order.
    std::vector<std::unique_ptr<TObjekt>> all;
    all.reserve(static_cast<std::size_t>(list.Count()));
    while (list.Count() > 0)
        all.push_back(list.Extract(list.Count() - 1));
    std::reverse(all.begin(), all.end());
    for (std::size_t k = 0; k < all.size(); ++k) {
        // Removed elements get FreeLists and are destroyed when all goes out of scope at the end.
        if (remove(all[k].get(), k))
            all[k]->FreeLists();
        else
            list.Add(std::move(all[k]));
    }
}

void OctagonZonesToPads(TObjectList& list)
{
    std::vector<char> remove(static_cast<std::size_t>(list.Count()), 0);
    struct NewPad {
        TFloatPoint Centre;
        double Radius;
        double Angle;
    };
    std::vector<NewPad> pads;
    // An eight-point zone counts as a regular octagon when every edge is within 1% of the first
    // and none is longer than 900000.
    for (int idx = 0; idx < list.Count(); ++idx) {
        const TObjekt* e = list[idx];
        if (e->Kind != KindZone || e->Points.size() != 8)
            continue;
        const auto& p = e->Points;
        const double a = PointDistance(p[0], p[1]);
        bool regular = a > 0;
        for (std::size_t k = 1; k < 8 && regular; ++k) {
            const double edge = PointDistance(p[k], p[(k + 1) % 8]);
            regular = std::fabs(edge - a) <= a / 100 && edge <= 900000;
        }
        if (!regular)
            continue;
        TFloatPoint centre;
        // A zone whose centre cannot be found stays a zone.
        if (!e->Centre(centre))
            continue;
        // The pad's angle is the direction of the first edge, in degrees.
        pads.push_back({centre, PointDistance(p[0], p[5]) / 2, VectorAngle(p[0], p[1]) * 180.0 / std::numbers::pi});
        remove[static_cast<std::size_t>(idx)] = 1;
    }
    if (pads.empty())
        return;
    std::vector<std::uint8_t> layers;
    // Layers are gathered in list order, the same order in which the pads were found, so layers[k]
    // belongs to pads[k]. They must be read before the removal changes the indices.
    for (int idx = 0; idx < list.Count(); ++idx)
        if (remove[static_cast<std::size_t>(idx)])
            layers.push_back(list[idx]->Layer);
    RemoveElementsIf(list, [&](const TObjekt*, std::size_t k) { return remove[k] != 0; });
    // Rotate is called only after RotationAngle is set to each pad's angle; angle is a ScopedValue
    // on that global.
    ScopedValue<double> angle(RotationAngle);
    for (std::size_t k = 0; k < pads.size(); ++k) {
        // New pads are appended at the end of the list, not in the places of their zones.
        TObjekt* pad = list.Add();
        pad->InitPad(pads[k].Centre, layers[k], pads[k].Radius, 0.0, FormOctagon);
        pad->Clearance = DefaultClearance;
        RotationAngle = pads[k].Angle;
        pad->Rotate(pads[k].Centre);
    }
}
