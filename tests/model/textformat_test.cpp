// Element text records: the writer's exact form, the reader's tolerance and
// defaults, the round trip of every kind, and how a bad file is refused.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/stroketext.h"
#include "model/textformat.h"

namespace {

// Tests the element text records: ElementToText writes one record, ElementFromText reads one back,
// WriteElementsText and ReadElementsText carry a whole list through a stream, and TextImportResult
// with TextImportErrorMessage reports the first record refused. The fixture resets the common and
// document state around each test and sets the tool's track width, clearance and active layer,
// because the reader falls back on these for absent keys of some kinds. The read helper expects a
// record to parse, and import feeds a string through a stream the way a file would be read.
class TextFormatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCommonState();
        ResetDocumentState();
        // These tool values are the ones AbsentKeysTakeEachKindsDefault expects a zone to take for
        // clearance and width, and LayerC2 is the layer a zone or track takes when LAYER is
        // absent.
        CurrentTrackWidth = 2540;
        CurrentClearance = 1234;
        ActiveLayer = LayerC2;
    }
    void TearDown() override
    {
        // Resets in the reverse order of SetUp, so the next test starts from the same state.
        ResetDocumentState();
        ResetCommonState();
    }

    static std::unique_ptr<TObjekt> read(const std::string& record)
    {
        auto e = ElementFromText(record);
        // EXPECT and not ASSERT, because gtest's ASSERT macros only work in functions returning
        // void; on failure the returned pointer is null.
        EXPECT_TRUE(e) << record;
        return e;
    }
    static TextImportResult import(const std::string& text, TObjectList& list)
    {
        std::istringstream in(text);
        return ReadElementsText(in, list);
    }
};

TEST_F(TextFormatTest, TrackIsWrittenInTheDocumentedForm)
{
    TObjekt track;
    track.InitTrack(3000, LayerC1);
    track.Clearance = DefaultClearance;
    track.Points = {{10000, -20000}, {30000, -20000}};
    // Y is written with its sign flipped (-20000 becomes 20000), CLEAR is left out while it equals
    // DefaultClearance, and CUTOUT and SOLDERMASK are left out while they are zero.
    EXPECT_EQ(ElementToText(track), "TRACK,LAYER=1,WIDTH=3000,P0=10000/20000,P1=30000/20000;");

    track.Clearance = 0;
    track.Cutout = 1;
    track.SolderMask = 1;
    // With clearance 0 the CLEAR key appears, before the flags, in the fixed order LAYER, CLEAR,
    // CUTOUT, SOLDERMASK, WIDTH and then the points.
    EXPECT_EQ(ElementToText(track),
              "TRACK,LAYER=1,CLEAR=0,CUTOUT=true,SOLDERMASK=true,WIDTH=3000,P0=10000/20000,P1=30000/20000;");
}

TEST_F(TextFormatTest, PadKeysComeInTheirFixedOrder)
{
    TObjekt pad;
    pad.InitPad({1000, -2000}, LayerC1, 8000, 4000, FormSquare);
    pad.Clearance = 500;
    pad.SolderMask = 0;
    pad.Via = 1;
    pad.Thermal = 1;
    pad.SpokesIndividual = 1;
    pad.Spokes = 0x55;
    pad.SpokeWidth = 150;
    // The expected text shows SIZE and DRILL as twice the InitPad arguments (8000 gives 16000,
    // 4000 gives 8000), Spokes 0x55 written as decimal 85, and SOLDERMASK=false written because
    // the mask is off.
    EXPECT_EQ(ElementToText(pad),
              "PAD,LAYER=1,CLEAR=500,SOLDERMASK=false,POS=1000/2000,FORM=3,SIZE=16000,DRILL=8000,VIA=true,"
              "THERMAL=true,THERMAL_TRACKS_INDIVIDUAL=true,THERMAL_TRACKS=85,THERMAL_TRACKS_WIDTH=150;");
}

TEST_F(TextFormatTest, LowerCaseWithBlanksReadsLikeTheWrittenForm)
{
    // Each pair holds the written form and a form with lower case, blanks around every sign and
    // "fill=t" for true.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"TRACK,LAYER=3,WIDTH=3000,FLATEND=true,P0=10000/20000,P1=30000/20000;",
         " track , layer = 3 , width = 3000 , flatend = true , p0 = 10000 / 20000 , p1 = 30000/20000 ;"},
        {"PAD,LAYER=1,POS=5000/-7000,FORM=2,SIZE=16000,DRILL=8000,ROTATION=4500;",
         "pad ,layer= 1, pos =5000/-7000 ,form = 2, size = 16000 , drill = 8000, rotation = 4500;"},
        {"CIRCLE,LAYER=2,CENTER=100/200,RADIUS=5000,WIDTH=1000,START=90000,STOP=180000,FILL=true;",
         "circle, layer=2, center=100/200, radius=5000, width=1000, start=90000, stop=180000, fill=t;"},
    };
    for (const auto& [upper, lower] : cases) {
        auto a = read(upper), b = read(lower);
        ASSERT_TRUE(a && b);
        // Both are compared by writing them out again, so every key the writer emits must read the
        // same from either form.
        EXPECT_EQ(ElementToText(*a), ElementToText(*b)) << lower;
    }
}

TEST_F(TextFormatTest, CircleRadiiRoundHalvesToEven)
{
    auto c = read("CIRCLE,LAYER=1,CENTER=0/0,RADIUS=9500,WIDTH=999;");
    // Half the width is 499.5, so the radii 9999.5 and 9000.5 both lie halfway and round to the
    // even 10000 and 9000.
    EXPECT_EQ(c->Size.X, 10000.0f);
    EXPECT_EQ(c->Size.Y, 9000.0f);
}

TEST_F(TextFormatTest, AbsentKeysTakeEachKindsDefault)
{
    auto zone = read("ZONE,P0=0/0,P1=1000/0,P2=1000/1000;");
    // A zone takes the tool's clearance and width, whereas the track and pad below take
    // DefaultClearance.
    EXPECT_EQ(zone->Clearance, 1234);  // the tool's current clearance
    EXPECT_EQ(zone->Layer, LayerC2);   // the active layer
    EXPECT_EQ(zone->Width, 2540);
    EXPECT_TRUE(zone->HatchAuto);

    auto track = read("TRACK,P0=0/0,P1=1000/0;");
    EXPECT_EQ(track->Clearance, DefaultClearance);
    EXPECT_EQ(track->Layer, LayerC2);

    auto pad = read("PAD,SIZE=16000,DRILL=8000;");
    EXPECT_EQ(pad->Clearance, DefaultClearance);
    // A pad, like the text below, takes LayerC1 even though the active layer is LayerC2.
    EXPECT_EQ(pad->Layer, LayerC1);
    EXPECT_EQ(pad->Form, FormRound);
    EXPECT_TRUE(pad->SolderMask);

    auto text = read("TEXT,HEIGHT=20000,TEXT=|AB|;");
    EXPECT_EQ(text->Style(), 1);
    EXPECT_EQ(text->Size.Y, 1.0f);
    EXPECT_EQ(text->Layer, LayerC1);
    // Reading a text record builds its strokes at once.
    EXPECT_FALSE(text->Strokes.Empty());
}

TEST_F(TextFormatTest, FlatStartOnATooShortSegmentIsNotWritten)
{
    TObjekt track;
    track.InitTrack(3000, LayerC1);
    track.Points = {{0, 0}, {1000, 0}, {20000, 0}};  // first segment 1000 <= 3000 / 2
    track.EndFlags() = 3;
    // The writer drops FLATSTART because the first segment is no longer than half the width; the
    // last segment of 19000 keeps FLATEND.
    const std::string text = ElementToText(track);
    EXPECT_EQ(text.find("FLATSTART"), std::string::npos);
    EXPECT_NE(text.find("FLATEND=true"), std::string::npos);
}

TEST_F(TextFormatTest, VerticesStopAtTheFirstMissingNumber)
{
    // With P2 absent, P3 is never looked at, so only two vertices are read.
    auto track = read("TRACK,P0=0/0,P1=1000/0,P3=5000/5000;");
    ASSERT_EQ(track->Points.size(), 2u);
    EXPECT_EQ(track->Points[1].X, 1000.0f);
}

TEST_F(TextFormatTest, WidthIsNotTakenFromHatchWidth)
{
    auto zone = read("ZONE,HATCH=true,HATCH_AUTO=false,HATCH_WIDTH=7000,P0=0/0;");
    // WIDTH is absent, so Width keeps the tool's 2540 while HATCH_WIDTH sets the hatch width
    // alone.
    EXPECT_EQ(zone->Width, 2540);
    EXPECT_EQ(zone->HatchWidth(), 7000);
}

TEST_F(TextFormatTest, EveryKindRoundTrips)
{
    TObjectList list;
    TObjekt* track = list.Add();
    track->InitTrack(3000, LayerC2);
    track->Clearance = 0;
    track->Points = {{0, 0}, {50000, 0}, {50000, -30000}};
    track->EndFlags() = 3;
    TObjekt* zone = list.Add();
    zone->InitZone(1000, LayerI1);
    zone->Clearance = 2000;
    zone->Hatch() = 1;
    zone->HatchAuto = 0;
    zone->HatchWidth() = 5000;
    zone->Points = {{0, 0}, {10000, 0}, {10000, -10000}};
    TObjekt* pad = list.Add();
    pad->InitPad({20000, -10000}, LayerC1, 8000, 4000, FormRectH);
    pad->Clearance = DefaultClearance;
    pad->Thermal = 1;
    pad->Spokes = 0x11223344;
    {
        // RotationAngle is 30 only inside this block, so the pad is turned by 30 degrees, which
        // back[2]->PadAngle() later confirms.
        ScopedValue<double> angle(RotationAngle, 30.0);
        pad->Rotate(pad->Pos);
    }
    TObjekt* smd = list.Add();
    smd->InitSmdPad({-5000, 7000}, 16000, 6000, LayerC2);
    smd->Clearance = 300;
    smd->SolderMask = 0;
    TObjekt* text = list.Add();
    // The text holds '=', '|' and " STYLE=2", so the barred value must carry them back unchanged
    // without the reader taking STYLE=2 as a key; style 1 and thickness 2 come back from their own
    // keys.
    text->InitText({1000, -1000}, "A=B|C STYLE=2", 90, 20000, 2, 1, LayerS1, 1, 1);
    text->Clearance = DefaultClearance;
    BuildTextStrokes(*text, false);
    TObjekt* circle = list.Add();
    circle->InitCircle({3000, -3000}, 10000, 8000, LayerC1);
    circle->Clearance = DefaultClearance;
    circle->StartAngle() = 45000;
    circle->StopAngle() = 270000;
    circle->Filled() = 1;
    circle->Cutout = 1;

    std::ostringstream out;
    // The return value is the number of records written, one for each of the six kinds.
    EXPECT_EQ(WriteElementsText(out, list, false), 6);
    TObjectList back;
    const TextImportResult r = import(out.str(), back);
    // ErrorLine 0 means no record was refused.
    ASSERT_EQ(r.ErrorLine, 0) << TextImportErrorMessage(r);
    ASSERT_EQ(back.Count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ElementToText(*back[i]), ElementToText(*list[i])) << i;

    const TObjekt& t = *back[4];
    EXPECT_EQ(t.Text, "A=B|C STYLE=2");
    EXPECT_EQ(t.Style(), 1);
    EXPECT_EQ(t.Rotation(), 90);
    EXPECT_TRUE(t.MirrorH());
    EXPECT_TRUE(t.MirrorV());
    EXPECT_EQ(t.Size.Y, 2.0f);
    EXPECT_NEAR(back[2]->PadAngle(), 30.0, 0.01);
    EXPECT_EQ(back[3]->Clearance, 300);
}

TEST_F(TextFormatTest, TextValuesWithoutBarsReadAsBefore)
{
    // Two bars give the empty text, blanks inside the bars are kept, and a value with no closing
    // bar runs to the semicolon.
    EXPECT_EQ(RecordText("TEXT,HEIGHT=1,TEXT=||;"), "");
    EXPECT_EQ(RecordText("TEXT,HEIGHT=1,TEXT=| Mixed Case |;"), " Mixed Case ");
    EXPECT_EQ(RecordText("TEXT,HEIGHT=1,TEXT=|open;"), "open");

    TObjekt empty;
    empty.InitText({0, 0}, "", 0, 10000, 1, 1, LayerS1, 0, 0);
    empty.Clearance = DefaultClearance;
    // An empty text is written as two bars, so it reads back as empty rather than as a missing
    // key.
    EXPECT_NE(ElementToText(empty).find("TEXT=||;"), std::string::npos);
    EXPECT_EQ(read(ElementToText(empty))->Text, "");
}

TEST_F(TextFormatTest, KindsWithoutARecordWriteAnEmptyLineAndAreSkipped)
{
    TObjectList list;
    TObjekt* label = list.Add();
    label->Kind = KindLabel;
    TObjekt* track = list.Add();
    track->InitTrack(3000, LayerC1);
    track->Clearance = DefaultClearance;
    track->Points = {{0, 0}, {1000, 0}};
    std::ostringstream out;
    WriteElementsText(out, list, false);
    // The label has no record form and leaves only the \r\n that ends every record line.
    EXPECT_EQ(out.str(), "\r\nTRACK,LAYER=1,WIDTH=3000,P0=0/0,P1=1000/0;\r\n");

    TObjectList back;
    // A kind the reader does not know and a line of stray words are passed over without an error.
    const TextImportResult r = import(out.str() + "VIA,LAYER=1;\nnothing here\n", back);
    EXPECT_EQ(r.ErrorLine, 0);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back[0]->Kind, KindTrack);
}

TEST_F(TextFormatTest, ARecordMaySpreadOverSeveralLines)
{
    TObjectList back;
    // A record runs until its semicolon across line breaks and leading blank lines; the final
    // record needs no newline after it.
    const TextImportResult r = import("\n\nTRACK,LAYER=1,\r\n  WIDTH=500,P0=0/0,\r\nP1=10/10;\r\nPAD,SIZE=100,DRILL=50;", back);
    EXPECT_EQ(r.ErrorLine, 0) << TextImportErrorMessage(r);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[0]->Width, 500);
    EXPECT_EQ(back[0]->Points.size(), 2u);
}

TEST_F(TextFormatTest, ABadRecordStopsTheImportAndNamesItsLine)
{
    const std::string good = "TRACK,P0=0/0,P1=10/0;\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"PAD,LAYER=1,\nDRILL=8000;", "SIZE"},
        {"SMDPAD,\nSIZE_Y=100;", "SIZE_X"},
        {"TEXT,\nTEXT=|x|;", "HEIGHT"},
        {"CIRCLE,\nRADIUS=100;", "WIDTH"},
        {"PAD,\nPOS=5,SIZE=100,DRILL=50;", "POS"},  // y would begin at "S"
        {"TRACK,\nWIDTH=abc,P0=0/0;", "WIDTH"},
        {"TRACK,\nWIDTH=,P0=0/0;", "WIDTH"},
        {"TRACK,\nLAYER=9;", "LAYER"},
        {"TRACK,\nWIDTH=99999999999;", "WIDTH"},
        {"TEXT,\nHEIGHT=100,TEXT=|" + std::string(300, 'x') + "|;", ""},
        // heights the text tools do not allow (0.1 to 99.99 mm); 20 m would
        // overflow the painters
        {"TEXT,\nHEIGHT=999,TEXT=|x|;", "HEIGHT"},
        {"TEXT,\nHEIGHT=999901,TEXT=|x|;", "HEIGHT"},
        {"TEXT,\nHEIGHT=200000000,TEXT=|x|;", "HEIGHT"},
    };
    for (const auto& [bad, key] : cases) {
        TObjectList list;
        const TextImportResult r = import(good + "\n" + bad + "\n" + good, list);
        EXPECT_EQ(r.ErrorLine, 3) << bad;
        EXPECT_EQ(r.Problem.Key, key) << bad;
        // An empty key is expected for the overlong text, whose refusal names no key.
        EXPECT_EQ(list.Count(), 1) << bad;  // the record before it stays, nothing after it
        EXPECT_NE(TextImportErrorMessage(r).find("3"), std::string::npos);
    }
    // A point cut off after its x at the very end of the file.
    for (const char* cut : {"TRACK,LAYER=1,WIDTH=3000,P0=\n1", "TRACK,P0=1;", "TRACK,P0=1/"}) {
        TObjectList list;
        const TextImportResult r = import(cut, list);
        EXPECT_EQ(r.ErrorLine, 1) << cut;
        EXPECT_EQ(r.Problem.Key, "P0") << cut;
    }
}

TEST_F(TextFormatTest, AnOverlongRecordIsRefusedWithoutReadingOn)
{
    std::string huge = "TRACK";
    // Adds vertices until the record is longer than MaxTextRecordLength; the first copy has no
    // semicolon, so the record runs on into the second line.
    while (huge.size() <= MaxTextRecordLength)
        huge += ",P0=1/1";
    TObjectList list;
    const TextImportResult r = import(huge + "\n" + huge + ";\n", list);
    EXPECT_EQ(r.ErrorLine, 1);
    EXPECT_EQ(list.Count(), 0);
}

// Each cause of a refused record in the three languages: the value quoted as
// written and nothing after it, lengths in millimetres with the language's
// decimal separator, and a value that is no number called so even where the
// reader took a number from its start.
TEST_F(TextFormatTest, ARefusedRecordIsExplainedInTheInterfaceLanguage)
{
    // The blanks put the record past MaxTextRecordLength before its first key.
    const std::string longRecord = "TRACK" + std::string(MaxTextRecordLength, ' ') + ",P0=0/0;";
    const struct {
        std::string record;
        std::string de, en, fr;
    } cases[] = {
        {"TEXT,HEIGHT=12abc,POS=0/0,TEXT=|x|;", "Der Wert \"12abc\" von HEIGHT ist keine Zahl",
         "the value \"12abc\" of HEIGHT is not a number", "la valeur \"12abc\" de HEIGHT n'est pas un nombre"},
        {"text, height = 12 abc , text=|x|;", "Der Wert \"12 abc\" von HEIGHT ist keine Zahl",
         "the value \"12 abc\" of HEIGHT is not a number", "la valeur \"12 abc\" de HEIGHT n'est pas un nombre"},
        {"TRACK,WIDTH=abc;", "Der Wert \"abc\" von WIDTH ist keine Zahl", "the value \"abc\" of WIDTH is not a number",
         "la valeur \"abc\" de WIDTH n'est pas un nombre"},
        {"TRACK,WIDTH= ,P0=0/0;", "Auf WIDTH= folgt keine Zahl", "WIDTH= is not followed by a number",
         "WIDTH= n'est suivi d'aucun nombre"},
        {"CIRCLE,RADIUS=-5mm,WIDTH=100;", "Der Wert \"-5mm\" von RADIUS ist keine Zahl",
         "the value \"-5mm\" of RADIUS is not a number", "la valeur \"-5mm\" de RADIUS n'est pas un nombre"},
        {"TRACK,WIDTH=" + std::string(45, 'a') + "bc;",
         "Der Wert \"" + std::string(40, 'a') + "\u2026\" von WIDTH ist keine Zahl",
         "the value \"" + std::string(40, 'a') + "\u2026\" of WIDTH is not a number",
         "la valeur \"" + std::string(40, 'a') + "\u2026\" de WIDTH n'est pas un nombre"},
        {"PAD,POS=5,SIZE=100,DRILL=50;", "Der Wert \"5\" von POS ist kein Punkt aus zwei Zahlen x/y",
         "the value \"5\" of POS is not a point of two numbers x/y",
         "la valeur \"5\" de POS n'est pas un point de deux nombres x/y"},
        {"TRACK,P0=1/", "Der Wert \"1/\" von P0 ist kein Punkt aus zwei Zahlen x/y",
         "the value \"1/\" of P0 is not a point of two numbers x/y",
         "la valeur \"1/\" de P0 n'est pas un point de deux nombres x/y"},
        {"CIRCLE,CENTER=,RADIUS=100,WIDTH=10;", "Auf CENTER= folgt kein Punkt aus zwei Zahlen x/y",
         "CENTER= is not followed by a point of two numbers x/y",
         "CENTER= n'est suivi d'aucun point de deux nombres x/y"},
        {"TRACK,WIDTH=99999999999;", "Der Wert \"99999999999\" von WIDTH ist zu groß",
         "the value \"99999999999\" of WIDTH is too large", "la valeur \"99999999999\" de WIDTH est trop grande"},
        {"TRACK,P0=0/-99999999999;", "Der Wert \"0/-99999999999\" von P0 ist zu klein",
         "the value \"0/-99999999999\" of P0 is too small", "la valeur \"0/-99999999999\" de P0 est trop petite"},
        {"CIRCLE,RADIUS=-5,WIDTH=100;", "Der Wert \"-5\" von RADIUS darf nicht negativ sein",
         "the value \"-5\" of RADIUS must not be negative", "la valeur \"-5\" de RADIUS ne doit pas être négative"},
        {"TEXT,HEIGHT=999,TEXT=|x|;",
         "Der Wert \"999\" von HEIGHT (0,0999 mm) muss zwischen 0,1 mm und 99,99 mm liegen",
         "the value \"999\" of HEIGHT (0.0999 mm) must lie between 0.1 mm and 99.99 mm",
         "la valeur \"999\" de HEIGHT (0,0999 mm) doit être comprise entre 0,1 mm et 99,99 mm"},
        {"TEXT,HEIGHT=200000000,TEXT=|x|;",
         "Der Wert \"200000000\" von HEIGHT (20000 mm) muss zwischen 0,1 mm und 99,99 mm liegen",
         "the value \"200000000\" of HEIGHT (20000 mm) must lie between 0.1 mm and 99.99 mm",
         "la valeur \"200000000\" de HEIGHT (20000 mm) doit être comprise entre 0,1 mm et 99,99 mm"},
        {"PAD,FORM=10,SIZE=100,DRILL=50;", "Der Wert \"10\" von FORM muss zwischen 1 und 9 liegen",
         "the value \"10\" of FORM must lie between 1 and 9",
         "la valeur \"10\" de FORM doit être comprise entre 1 et 9"},
        {"TRACK,LAYER=9;", "Der Wert \"9\" von LAYER ist kein Layer (1 bis 7)",
         "the value \"9\" of LAYER is not a layer (1 to 7)", "la valeur \"9\" de LAYER n'est pas une couche (1 à 7)"},
        {"TEXT,POS=0/0,TEXT=|x|;", "Der Schlüssel HEIGHT fehlt (für TEXT erforderlich)",
         "the key HEIGHT is missing (required for TEXT)", "la clé HEIGHT est absente (obligatoire pour TEXT)"},
        {"TEXT,HEIGHT=1000,TEXT=|" + std::string(256, 'x') + "|;", "Der Text ist länger als 255 Zeichen",
         "the text is longer than 255 characters", "le texte dépasse 255 caractères"},
        {longRecord, "Der Datensatz ist länger als 1048576 Zeichen", "the record is longer than 1048576 characters",
         "l'enregistrement dépasse 1048576 caractères"},
    };
    // In the cases above, a value is quoted up to its comma and cut to 40 characters followed by
    // an ellipsis (45 a's and "bc" give 40 a's), and HEIGHT is shown in millimetres as a tenth of
    // a thousandth of a millimetre per unit: 999 gives 0.0999 mm and 200000000 gives 20000 mm.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.substr(0, 60));
        TObjectList list;
        const TextImportResult r = import("TRACK,P0=0/0,P1=10/0;\n" + c.record + "\n", list);
        ASSERT_EQ(r.ErrorLine, 2);
        // LanguageState 0, 1 and 2 select German, English and French; the message is the line
        // prefix, the cause, a full stop and the sentence saying the import stopped.
        LanguageState = 0;
        EXPECT_EQ(TextImportErrorMessage(r),
                  "Fehler im Datensatz ab Zeile 2: " + c.de + ".\nDer Import wurde abgebrochen.");
        LanguageState = 1;
        EXPECT_EQ(TextImportErrorMessage(r),
                  "Error in the record starting at line 2: " + c.en + ".\nThe import was stopped.");
        LanguageState = 2;
        EXPECT_EQ(TextImportErrorMessage(r), "Erreur dans l'enregistrement de la ligne 2 : " + c.fr +
                                                 ".\nL'importation a été interrompue.");
    }
}

// What the reader takes stays as it was: digits are read as far as they go,
// and only what is then refused is called no number.
TEST_F(TextFormatTest, OddValuesTheReaderTakesStayAccepted)
{
    // "12000abc" reads as 12000, which lies within the allowed heights and is kept; "12abc" in the
    // test above reads as 12, is refused, and only then is called no number.
    auto text = read("TEXT,HEIGHT=12000abc,TEXT=|x|;");
    EXPECT_EQ(text->Size.X, 12000.0f);
    // The expected values show y with its sign flipped (7 becomes -7), "+100 0" read as 1000 and
    // stored halved as 500, and "50mm" read as 50 and stored halved as 25.
    auto pad = read("PAD,POS=5x7,SIZE=+100 0,DRILL=50mm;");
    EXPECT_EQ(pad->Pos.X, 5.0f);
    EXPECT_EQ(pad->Pos.Y, -7.0f);
    EXPECT_EQ(pad->Size.X, 500.0f);
    EXPECT_EQ(pad->Size.Y, 25.0f);
}

TEST_F(TextFormatTest, MessagesFollowTheLanguage)
{
    LanguageState = 0;
    // The message for an import that found nothing follows LanguageState in the same three
    // languages.
    EXPECT_EQ(TextImportEmptyMessage(), "Keine gültigen Daten gefunden.");
    LanguageState = 1;
    EXPECT_EQ(TextImportEmptyMessage(), "No valid data found.");
    LanguageState = 2;
    EXPECT_EQ(TextImportEmptyMessage(), "Pas de données valides trouvé.");
}

}  // namespace
