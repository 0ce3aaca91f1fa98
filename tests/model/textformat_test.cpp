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

class TextFormatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCommonState();
        ResetDocumentState();
        CurrentTrackWidth = 2540;
        CurrentClearance = 1234;
        ActiveLayer = LayerC2;
    }
    void TearDown() override
    {
        ResetDocumentState();
        ResetCommonState();
    }

    static std::unique_ptr<TObjekt> read(const std::string& record)
    {
        auto e = ElementFromText(record);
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
    EXPECT_EQ(ElementToText(track), "TRACK,LAYER=1,WIDTH=3000,P0=10000/20000,P1=30000/20000;");

    track.Clearance = 0;
    track.Cutout = 1;
    track.SolderMask = 1;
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
    EXPECT_EQ(ElementToText(pad),
              "PAD,LAYER=1,CLEAR=500,SOLDERMASK=false,POS=1000/2000,FORM=3,SIZE=16000,DRILL=8000,VIA=true,"
              "THERMAL=true,THERMAL_TRACKS_INDIVIDUAL=true,THERMAL_TRACKS=85,THERMAL_TRACKS_WIDTH=150;");
}

TEST_F(TextFormatTest, LowerCaseWithBlanksReadsLikeTheWrittenForm)
{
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
        EXPECT_EQ(ElementToText(*a), ElementToText(*b)) << lower;
    }
}

TEST_F(TextFormatTest, CircleRadiiRoundHalvesToEven)
{
    auto c = read("CIRCLE,LAYER=1,CENTER=0/0,RADIUS=9500,WIDTH=999;");
    EXPECT_EQ(c->Size.X, 10000.0f);
    EXPECT_EQ(c->Size.Y, 9000.0f);
}

TEST_F(TextFormatTest, AbsentKeysTakeEachKindsDefault)
{
    auto zone = read("ZONE,P0=0/0,P1=1000/0,P2=1000/1000;");
    EXPECT_EQ(zone->Clearance, 1234);  // the tool's current clearance
    EXPECT_EQ(zone->Layer, LayerC2);   // the active layer
    EXPECT_EQ(zone->Width, 2540);
    EXPECT_TRUE(zone->HatchAuto);

    auto track = read("TRACK,P0=0/0,P1=1000/0;");
    EXPECT_EQ(track->Clearance, DefaultClearance);
    EXPECT_EQ(track->Layer, LayerC2);

    auto pad = read("PAD,SIZE=16000,DRILL=8000;");
    EXPECT_EQ(pad->Clearance, DefaultClearance);
    EXPECT_EQ(pad->Layer, LayerC1);
    EXPECT_EQ(pad->Form, FormRound);
    EXPECT_TRUE(pad->SolderMask);

    auto text = read("TEXT,HEIGHT=20000,TEXT=|AB|;");
    EXPECT_EQ(text->Style(), 1);
    EXPECT_EQ(text->Size.Y, 1.0f);
    EXPECT_EQ(text->Layer, LayerC1);
    EXPECT_FALSE(text->Strokes.Empty());
}

TEST_F(TextFormatTest, FlatStartOnATooShortSegmentIsNotWritten)
{
    TObjekt track;
    track.InitTrack(3000, LayerC1);
    track.Points = {{0, 0}, {1000, 0}, {20000, 0}};  // first segment 1000 <= 3000 / 2
    track.EndFlags() = 3;
    const std::string text = ElementToText(track);
    EXPECT_EQ(text.find("FLATSTART"), std::string::npos);
    EXPECT_NE(text.find("FLATEND=true"), std::string::npos);
}

TEST_F(TextFormatTest, VerticesStopAtTheFirstMissingNumber)
{
    auto track = read("TRACK,P0=0/0,P1=1000/0,P3=5000/5000;");
    ASSERT_EQ(track->Points.size(), 2u);
    EXPECT_EQ(track->Points[1].X, 1000.0f);
}

TEST_F(TextFormatTest, WidthIsNotTakenFromHatchWidth)
{
    auto zone = read("ZONE,HATCH=true,HATCH_AUTO=false,HATCH_WIDTH=7000,P0=0/0;");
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
        ScopedValue<double> angle(RotationAngle, 30.0);
        pad->Rotate(pad->Pos);
    }
    TObjekt* smd = list.Add();
    smd->InitSmdPad({-5000, 7000}, 16000, 6000, LayerC2);
    smd->Clearance = 300;
    smd->SolderMask = 0;
    TObjekt* text = list.Add();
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
    EXPECT_EQ(WriteElementsText(out, list, false), 6);
    TObjectList back;
    const TextImportResult r = import(out.str(), back);
    ASSERT_EQ(r.ErrorLine, 0) << r.Error;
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
    EXPECT_EQ(RecordText("TEXT,HEIGHT=1,TEXT=||;"), "");
    EXPECT_EQ(RecordText("TEXT,HEIGHT=1,TEXT=| Mixed Case |;"), " Mixed Case ");
    EXPECT_EQ(RecordText("TEXT,HEIGHT=1,TEXT=|open;"), "open");

    TObjekt empty;
    empty.InitText({0, 0}, "", 0, 10000, 1, 1, LayerS1, 0, 0);
    empty.Clearance = DefaultClearance;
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
    EXPECT_EQ(out.str(), "\r\nTRACK,LAYER=1,WIDTH=3000,P0=0/0,P1=1000/0;\r\n");

    TObjectList back;
    const TextImportResult r = import(out.str() + "VIA,LAYER=1;\nnothing here\n", back);
    EXPECT_EQ(r.ErrorLine, 0);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back[0]->Kind, KindTrack);
}

TEST_F(TextFormatTest, ARecordMaySpreadOverSeveralLines)
{
    TObjectList back;
    const TextImportResult r = import("\n\nTRACK,LAYER=1,\r\n  WIDTH=500,P0=0/0,\r\nP1=10/10;\r\nPAD,SIZE=100,DRILL=50;", back);
    EXPECT_EQ(r.ErrorLine, 0) << r.Error;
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
        {"TEXT,\nHEIGHT=100,TEXT=|" + std::string(300, 'x') + "|;", "text"},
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
        EXPECT_NE(r.Error.find(key), std::string::npos) << r.Error;
        EXPECT_EQ(list.Count(), 1) << bad;  // the record before it stays, nothing after it
        EXPECT_NE(TextImportErrorMessage(r).find("3"), std::string::npos);
    }
    // A point cut off after its x at the very end of the file.
    for (const char* cut : {"TRACK,LAYER=1,WIDTH=3000,P0=\n1", "TRACK,P0=1;", "TRACK,P0=1/"}) {
        TObjectList list;
        const TextImportResult r = import(cut, list);
        EXPECT_EQ(r.ErrorLine, 1) << cut;
        EXPECT_NE(r.Error.find("P0"), std::string::npos) << r.Error;
    }
}

TEST_F(TextFormatTest, AnOverlongRecordIsRefusedWithoutReadingOn)
{
    std::string huge = "TRACK";
    while (huge.size() <= MaxTextRecordLength)
        huge += ",P0=1/1";
    TObjectList list;
    const TextImportResult r = import(huge + "\n" + huge + ";\n", list);
    EXPECT_EQ(r.ErrorLine, 1);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(TextFormatTest, MessagesFollowTheLanguage)
{
    LanguageState = 0;
    EXPECT_EQ(TextImportEmptyMessage(), "Keine gültigen Daten gefunden.");
    LanguageState = 1;
    EXPECT_EQ(TextImportEmptyMessage(), "No valid data found.");
    LanguageState = 2;
    EXPECT_EQ(TextImportEmptyMessage(), "Pas de données valides trouvé.");
}

}  // namespace
