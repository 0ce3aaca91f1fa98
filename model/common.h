#pragma once
// Program-wide state shared by the model, the painters, the tools and the
// dialogs, and the small point, angle, colour, stream-string and coordinate
// helpers that go with it.
//
// Every variable exists once for the whole run. The main window gives them
// their first values at start-up (ResetCommonState sets exactly those, with
// the settings at their defaults), reads the settings into them and writes
// them back at exit. Drawing surfaces and widgets belong to the render and
// application layers and are declared there.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/types.h"

class BinaryReader;
class BinaryWriter;
class IniFile;
struct TObjekt;

// ---------------------------------------------------------------------------
// Language (0 German, 1 English, 2 French); read once at start-up.
extern std::uint8_t LanguageState;
// The text of the current language: German (0), English (1) or French (2).
inline const char* LanguagePick(const char* de, const char* en, const char* fr)
{
    return LanguageState == 0 ? de : LanguageState == 2 ? fr : en;
}

// ---------------------------------------------------------------------------
// Board and view state.
extern std::int32_t BoardWidth;   // size of the current board, length units
extern std::int32_t BoardHeight;
extern double Grid;               // grid pitch, length units
extern double Zoom;               // screen pixels per length unit
extern TPoint Origin;             // user zero point, length units
extern std::uint8_t ActiveLayer;  // TLayerCode of the drawing layer
// Automatic ground plane per layer, indexed by layer code 1..7 (index 0 unused).
extern std::array<std::uint8_t, LayerCount + 1> AutoGroundPlane;
extern std::uint8_t InnerLayersEnabled;  // current board has I1 and I2
extern std::uint8_t Tool;                // current TToolMode
extern std::uint8_t DrawTarget;          // TDrawTarget
extern TPoint DrawOffset;                // pixel offset for draw targets 1 and 3
extern std::uint8_t ShowMil;             // lengths shown in mil, else mm
extern std::string UnitCaption;          // "mm" or "mil"
extern double RotationAngle;             // rotation step in degrees
extern std::uint8_t DocumentModified;
extern TPoint PopupPoint;                // where the board's context menu opened
// Scroll position of the board view in pixels; the view keeps it up to date.
// The board-to-screen transforms subtract it for draw target 0.
extern double ViewScrollX;
extern double ViewScrollY;

// ---------------------------------------------------------------------------
// Colours.
extern std::array<TColorScheme, 4> ColorSchemes;  // 0 built-in, 1..3 user schemes
extern TColorScheme CurrentColorScheme;           // the colours every painter reads
extern TColor CurrentContrastColor;               // InvertColor of the background
extern TColor CurrentHighlightColor;              // colour of selected elements
extern std::uint8_t ForceColor;                   // draw every element in ForcedColor
extern TColor ForcedColor;
extern TColor CurrentPlaneColor;                  // ground plane being painted
extern TColor RealBoardColor;                     // photo view without anti-aliasing
extern TColor RealMaskedCopperColor;
extern TColor RealSilkColor;
extern TColor RealFarSideColor;
extern TColor HintColor;                          // background of the name hint

// ---------------------------------------------------------------------------
// Drawing modes (0 = off).
extern std::uint8_t RealView;
extern std::uint8_t MirrorView;
extern std::uint8_t Antialias;
extern std::uint8_t TransparentLayers;
extern std::uint8_t DarkenGroundPlane;
extern std::uint8_t AllGroundPlanes;
extern std::uint8_t SolderMaskView;
extern std::uint8_t MonochromeMask;
extern std::uint8_t DragGhost;
extern std::uint8_t BlackWhiteExport;
extern std::uint8_t MaskPrint;
extern std::uint8_t MacroThroughPlated;

// Print values, set by the print dialog.
extern double PrintUnitFactor;                            // length units to print units
extern std::array<std::int32_t, 3> PrintSolderMaskOffsets;  // pads, SMD pads, others

// ---------------------------------------------------------------------------
// Switches of the outline geometry (0 except while the named operation runs).
extern std::uint8_t SuppressThermals;
extern std::int32_t PadGrowth;  // growth of the last TObjekt::PadShapePoints call
extern std::uint8_t DrcGrowSpokes;
extern std::uint8_t DrcCornerCut;
extern double DrcCornerCutLength;
extern std::uint8_t DrcRunning;
extern std::uint8_t TestFloodRunning;

// ---------------------------------------------------------------------------
// Settings values, section [Optionen] (and [RasterHotkeys]) of the settings file.
extern std::int32_t DrillHoleColor;           // "BohrlochFarbe": 0 background, 1 white, 2 black
extern std::uint8_t LimitTextHeight;          // "SchrifthoeheBegrenzen"
extern std::uint8_t FlipLabels;               // "BezWertFlip"
extern std::uint8_t OptimizeTracks;           // "TracksOptimieren"
extern std::uint8_t OriginAtTop;              // "NullpunktOben"
extern std::uint8_t CtrlToCapture;            // "StrgZumFangen"
extern std::uint8_t CaptureOn;                // "Fang"
extern std::int32_t RubberBandMode;           // "Gummiband"
extern std::uint8_t BlinkTest;                // "BlinkTest"
extern std::uint8_t TestFollowsConnections;   // "TestLuftlinien"
extern std::uint8_t CamOrigin;                // "CAM_Nullpunkt"
extern std::int32_t ImaxCopperThickness;      // "Imax_CU", micrometres
extern std::int32_t ImaxTemperatureRise;      // "Imax_DT"
extern std::uint8_t NameLabelVisibleDefault;  // "BezSichtbarDefault"
extern std::uint8_t ValueLabelVisibleDefault; // "WertSichtbarDefault"
extern std::string ToolHotkeys;               // "Hotkeys": one letter per tool, 15 letters
extern std::array<std::int32_t, 9> GridHotkeys;  // [RasterHotkeys] "1".."9", TGridCode values

constexpr std::array<std::int32_t, 9> DefaultGridHotkeys = {
    10002545, 10001275, 10006354, 10031753, 10158752, 20793754, 23968753, 10001005, 10000105,
};
// Default of "Hotkeys" for a language.
std::string DefaultToolHotkeys(std::uint8_t language);

// ---------------------------------------------------------------------------
// Shared objects.
extern IniFile* SettingsIni;          // the settings file, open for the whole run
extern std::string SettingsFolder;    // with trailing separator
extern std::string DocumentsFolder;   // with trailing separator
// The macro library's own folder, "Makros" in the documents folder: made at
// start-up when it is missing, and taken whenever the chosen one is gone.
inline std::string DefaultMacroFolder() { return DocumentsFolder + "Makros"; }

// ---------------------------------------------------------------------------
// Editing-engine state.
extern std::uint8_t MovingSelection;
extern std::uint8_t DraggingOrigin;
extern std::uint8_t NodeEditing;
extern std::int32_t NodeIndex;      // position in ObjectList of the element whose node is dragged
extern std::int32_t NodeHandle;     // dragged node as TObjekt::HitNode returns it
extern TFloatPoint* NodeObject;     // the dragged vertex of a track or zone
extern std::uint8_t SingleSelection;
extern std::vector<TFloatPoint*> RubberBandPoints;  // track vertices that follow a moved selection
extern std::vector<TObjekt*> RubberBandTracks;      // and their tracks
extern std::uint8_t Panning;
extern std::uint8_t EscapePressed;
extern std::uint8_t IsNT;

// Keeps a global's value for the lifetime of the scope and restores it when
// the scope ends, also on errors. The second form also sets a new value.
template <class T>
class ScopedValue {
public:
    explicit ScopedValue(T& variable) : variable_(variable), saved_(variable) {}
    ScopedValue(T& variable, T value) : variable_(variable), saved_(variable) { variable_ = value; }
    ~ScopedValue() { variable_ = saved_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& variable_;
    T saved_;
};

// Gives every variable above its first value (settings at their defaults,
// the colour schemes all built-in, the first board 160 x 100 mm).
void ResetCommonState();

// ---------------------------------------------------------------------------
// Rounding as the model does it everywhere: to nearest, halves to even.
// Values beyond the 32-bit range give its nearest end, NaN gives 0.
std::int32_t RoundHalfEven(double v);

// Points and conversions.
TFloatPoint FloatPoint(double x, double y);
TPoint RoundPoint(TFloatPoint p);
TFloatPoint PointToFloat(TPoint p);
TFloatPoint PixelCentre(TFloatPoint p);
TFloatPoint ScreenToBoard(TPoint p);
TFloatPoint BoardToScreen(TFloatPoint p);
float BoardToScreenX(double x);
float BoardToScreenY(double y);
double PointDistance(TFloatPoint a, TFloatPoint b);
bool SamePoint(TPoint a, TPoint b);
bool PointsNear(TPoint a, TPoint b, std::int32_t tolerance);
bool SameFloatPoint(TFloatPoint a, TFloatPoint b);
bool FloatPointsNear(TFloatPoint a, TFloatPoint b, double tolerance);
TFloatPoint InterpolatePoint(TFloatPoint a, TFloatPoint b, double tx, double ty);

// Angles and rotation.
// Direction of b - a in radians, 0 <= angle < 2 pi, clockwise from +x with
// board y up: right 0, down pi/2, left pi, up 3 pi/2; a == b gives 0.
double VectorAngle(TFloatPoint a, TFloatPoint b);
// p turned counter-clockwise about c by angle degrees.
TFloatPoint RotatePoint(TFloatPoint p, TFloatPoint c, double angle);
void RotatePointList(std::vector<TFloatPoint>& points, TFloatPoint c, double angle);
// Rectangle of the given width (along edge 0-1) and height (along edge 1-2)
// with the centre and direction of the given four corners.
std::array<TFloatPoint, 4> ResizeRotatedRect(const std::array<TFloatPoint, 4>& corners, double width,
                                             double height);
// Whether segment a1-a2 crosses b1-b2 (ends included); the crossing point
// goes to point. Parallel or degenerate segments never cross.
bool SegmentIntersection(TFloatPoint a1, TFloatPoint a2, TFloatPoint b1, TFloatPoint b2, TFloatPoint& point);

// One byte of a spoke mask.
std::uint8_t RotateSpokeMask(std::uint8_t mask);
std::uint8_t FlipSpokeMaskUpDown(std::uint8_t mask);
std::uint8_t FlipSpokeMaskLeftRight(std::uint8_t mask);

// Colours.
TColor LayerColor(std::uint8_t layer);
TColor GetLayerColor(std::uint8_t layer);
TColor InvertColor(TColor c);
bool IsDarkBackground();
TColor HighlightColor();

// Text and files.
// A length in the display unit: "1.235 mm", "1.0 mil"; decimals < 0 takes
// 3 for mm and 1 for mil.
std::string FormatLength(double length, int decimals);
// Size of a file; 0 when it cannot be determined. Throws StreamError when the
// file cannot be opened.
std::int64_t GetFileSizeByName(const std::string& fileName);
// Document string: a 32-bit length and at most 255 single-byte characters in
// code page 1252 (UTF-8 inside the program). Reading refuses a longer length.
void WriteStreamString(BinaryWriter& out, std::string_view text);
std::string ReadStreamString(BinaryReader& in);
constexpr std::int32_t MaxStreamStringLength = 255;
