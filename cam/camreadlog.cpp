/*
 * Records what a CAM file reader reports and turns each record into text in the interface
 * language. Note keeps the first MaxEntries notes but counts every one, Skip folds repeats of one
 * kind into a single counted entry, and Fail keeps only the first error. A table pairs each note
 * kind with its German, English and French text. CamEntryText builds a line prefix or a count
 * suffix around CamNoteText, depending on whether the entry is a counted skip, a whole-file note
 * or a note on a line.
 */
#include "cam/camreadlog.h"

#include <array>

#include "model/common.h"

void CamReadLog::Note(int line, CamNote note)
{
    // count_ grows before the bound is checked, so Count covers every note: 150 notes give Count
    // 150 but only 100 entries.
    ++count_;
    if (entries_.size() < MaxEntries)
        entries_.push_back({line, note});
}

void CamReadLog::Skip(CamNote note, std::size_t times)
{
    // Zero occurrences add nothing, so no skip entry is created with Times 0, which CamEntryText
    // would treat as a plain note.
    if (times == 0)
        return;
    // skips_ holds at most one entry per note kind, so a linear search stays short, and the first
    // occurrence fixes the entry's place in the order.
    for (CamReadEntry& e : skips_)
        if (e.Note == note) {
            e.Times += times;
            return;
        }
    skips_.push_back({0, note, times});
}

void CamReadLog::Fail(int line, CamNote note)
{
    // Later failures are ignored, so Error reports the first cause; FileTooLarge followed by
    // FileUnreadable keeps FileTooLarge.
    if (failed_)
        return;
    failed_ = true;
    error_ = {line, note};
}

namespace {

// One row per note kind. CamNoteText searches the rows by Note, so a kind without a row gives an
// empty text rather than a wrong one.
struct NoteTexts {
    CamNote Note;
    const char* Text[3];  // German, English, French
};

// The array size must equal the number of rows. The 28 rows follow the enum's order and name each
// of its 28 kinds once.
constexpr std::array<NoteTexts, 28> Texts = {{
    {CamNote::FileTooLarge,
     {"Die Datei ist zu groß.", "The file is too large.", "Le fichier est trop grand."}},
    {CamNote::FileUnreadable,
     {"Die Datei kann nicht gelesen werden.", "The file cannot be read.", "Le fichier ne peut pas être lu."}},
    {CamNote::NoFormat,
     {"Kein Format (%FS) gefunden, nichts importiert.", "No format statement (%FS) found, nothing imported.",
      "Aucun format (%FS) trouvé, rien importé."}},
    {CamNote::BadFormat,
     {"Ungültige Formatangabe.", "Invalid format statement.", "Format invalide."}},
    {CamNote::BadCoordinate,
     {"Ungültige Koordinate, Befehl übersprungen.", "Invalid coordinate, command skipped.",
      "Coordonnée invalide, commande ignorée."}},
    {CamNote::CoordinateRange,
     {"Koordinate außerhalb des Bereichs, Befehl übersprungen.", "Coordinate out of range, command skipped.",
      "Coordonnée hors limites, commande ignorée."}},
    {CamNote::SizeRange,
     {"Größe außerhalb des Bereichs, übersprungen.", "Size out of range, skipped.",
      "Taille hors limites, ignorée."}},
    {CamNote::ApertureNumber,
     {"Blendennummer außerhalb D10..D9999, übersprungen.", "Aperture number outside D10..D9999, skipped.",
      "Numéro d'ouverture hors de D10..D9999, ignoré."}},
    {CamNote::ApertureUndefined,
     {"Blende nicht definiert, nichts erzeugt.", "Aperture not defined, nothing created.",
      "Ouverture non définie, rien créé."}},
    {CamNote::ApertureDuplicate,
     {"Blende doppelt definiert, die erste gilt.", "Aperture defined twice, the first one holds.",
      "Ouverture définie deux fois, la première compte."}},
    {CamNote::TooManyApertures,
     {"Zu viele Blenden, übersprungen.", "Too many apertures, skipped.", "Trop d'ouvertures, ignorée."}},
    {CamNote::TooManyMacros,
     {"Zu viele Makros, übersprungen.", "Too many macros, skipped.", "Trop de macros, ignoré."}},
    {CamNote::MacroTooLong,
     {"Makro zu lang, Rest übersprungen.", "Macro too long, the rest skipped.",
      "Macro trop longue, le reste ignoré."}},
    {CamNote::BadMacroStatement,
     {"Ungültige Makroanweisung, übersprungen.", "Invalid macro statement, skipped.",
      "Instruction de macro invalide, ignorée."}},
    {CamNote::VariableRange,
     {"Makrovariable außerhalb $1..$10, übersprungen.", "Macro variable outside $1..$10, skipped.",
      "Variable de macro hors de $1..$10, ignorée."}},
    {CamNote::TooManyParameters,
     {"Mehr als 10 Blendenparameter, Rest übersprungen.", "More than 10 aperture parameters, the rest skipped.",
      "Plus de 10 paramètres d'ouverture, le reste ignoré."}},
    {CamNote::PrimitiveTooLarge,
     {"Zu viele Ecken, Punkte oder Ringe, übersprungen.", "Too many vertices, points or rings, skipped.",
      "Trop de sommets, points ou anneaux, ignoré."}},
    {CamNote::TooManyElements,
     {"Die Datei ergibt zu viele Elemente.", "The file gives too many elements.",
      "Le fichier donne trop d'éléments."}},
    {CamNote::ToolNumber,
     {"Werkzeugnummer außerhalb 1..200, übersprungen.", "Tool number outside 1..200, skipped.",
      "Numéro d'outil hors de 1..200, ignoré."}},
    {CamNote::HitBeforeTool,
     {"Bohrung vor der ersten Werkzeugwahl, Rest der Datei übersprungen.",
      "Drill hit before the first tool selection, the rest of the file skipped.",
      "Perçage avant le premier choix d'outil, le reste du fichier ignoré."}},
    {CamNote::NothingFound,
     {"Die Datei ergibt keine Elemente.", "The file gives no elements.", "Le fichier ne donne aucun élément."}},
    {CamNote::StepRepeat,
     {"Schritt und Wiederholung (%SR) nicht ausgeführt, nur eine Kopie importiert.",
      "Step and repeat (%SR) not applied, only one copy imported.",
      "Répétition (%SR) non appliquée, une seule copie importée."}},
    {CamNote::ImagePolarity,
     {"Negative Bildpolarität (%IPNEG) nicht angewandt, Kupfer und Freiflächen sind vertauscht.",
      "Negative image polarity (%IPNEG) not applied, copper and clear areas are swapped.",
      "Polarité d'image négative (%IPNEG) non appliquée, cuivre et zones dégagées sont inversés."}},
    {CamNote::ClearPolarity,
     {"Freistellende Objekte (%LPC) nicht ausgeschnitten, das Kupfer deckt die Abstände.",
      "Clear-polarity objects (%LPC) not cut out, the copper covers the clearances.",
      "Objets en polarité claire (%LPC) non découpés, le cuivre couvre les isolements."}},
    {CamNote::ThermalPrimitive,
     {"Thermal-Grundform eines Makros nicht gezeichnet.", "Thermal macro primitive not drawn.",
      "Primitive thermique de macro non dessinée."}},
    {CamNote::ExposureOff,
     {"Makro-Grundform mit Belichtung aus nicht ausgeschnitten.", "Macro primitive with exposure off not cut out.",
      "Primitive de macro à exposition désactivée non découpée."}},
    {CamNote::UnknownPrimitive,
     {"Unbekannte Makro-Grundform nicht gezeichnet.", "Unknown macro primitive not drawn.",
      "Primitive de macro inconnue non dessinée."}},
    {CamNote::ArcInRegion,
     {"Bogen im Umriss einer Fläche nicht übernommen, der Umriss verläuft dort gerade.",
      "Arc in a region outline not taken, the outline runs straight there.",
      "Arc dans le contour d'une surface non repris, le contour y est droit."}},
}};

// " (3 times)" in the current language.
std::string timesText(std::size_t n)
{
    const std::string count = std::to_string(n);
    switch (LanguageState) {
    // German writes "einmal" for one and "3-mal" for three. French has no singular here, so 1
    // gives " (1 fois)". Any other LanguageState falls through to English.
    case 0: return n == 1 ? " (einmal)" : " (" + count + "-mal)";
    case 2: return " (" + count + " fois)";
    default: return n == 1 ? " (once)" : " (" + count + " times)";
    }
}

}  // namespace

std::string CamNoteText(CamNote note)
{
    // Language values above 2 use the English column (index 1), so the index stays within Text.
    const int lang = LanguageState <= 2 ? LanguageState : 1;
    for (const NoteTexts& t : Texts)
        if (t.Note == note)
            return t.Text[lang];
    // Reached only for a note without a row in Texts.
    return {};
}

std::string_view TrimCamText(std::string_view s)
{
    // Every byte up to the space character counts as blank, including tab, CR and LF. The unsigned
    // cast keeps UTF-8 bytes (above 0x7F) from comparing as negative and being trimmed.
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

std::string CamEntryText(const CamReadEntry& entry)
{
    // A counted skip puts its count before the final full stop: "Too many apertures, skipped."
    // with Times 3 becomes "Too many apertures, skipped (3 times).".
    if (entry.Times > 0) {
        std::string text = CamNoteText(entry.Note);
        // A text with no final stop, or an empty one, gets the count appended with no stop added.
        const bool stop = !text.empty() && text.back() == '.';
        if (stop)
            text.pop_back();
        return text + timesText(entry.Times) + (stop ? "." : "");
    }
    if (entry.Line <= 0)
        return CamNoteText(entry.Note);
    const char* word = LanguageState == 0 ? "Zeile " : LanguageState == 2 ? "Ligne " : "Line ";
    return word + std::to_string(entry.Line) + ": " + CamNoteText(entry.Note);
}
