/*
 * Checks the parts-list export. BuildComponentEntries makes one entry per component id from its
 * pad and its name and value labels, takes the placement data from the name label, and sorts the
 * entries by identifier. BuildPartsLines filters entries by mount type, side and placement data,
 * and numbers the kept ones from 1. FormatPartsValue, RotationText, QuoteField and BuildLine shape
 * single fields and lines, and PartsListFileText adds the header; where LibreOffice is installed,
 * a written file is read back as a spreadsheet.
 */
#include "cam/partslist.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"

namespace {

// BoardHeight is set explicitly because listed positions count up from the lower edge: y -950000
// lies 50000 units (5 mm) above it.
class PartsListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCommonState();
        ResetDocumentState();
        AddBoard("Parts", 1600000, 1000000);
        BoardHeight = 1000000;
    }
    void TearDown() override
    {
        ResetDocumentState();
        ResetCommonState();
    }

    // A component of one pad (SMD or through-hole) at x, y (board units, y
    // negative downwards from the top edge) with a name and a value label.
    void AddComponent(std::int16_t id, const std::string& name, const std::string& value, float x, float y,
                      bool smd = true, std::uint8_t layer = LayerC1, bool placeData = true)
    {
        TObjekt* pad = ObjectList->Add();
        if (smd)
            pad->InitSmdPad({x, y}, 10000, 6000, layer);
        else
            pad->InitPad({x, y}, layer, 8000, 4000, FormRound);
        pad->ComponentId = id;
        // The labels go on the silk layer of the same side as the pad.
        const std::uint8_t silk = layer == LayerC1 ? LayerS1 : LayerS2;
        for (int bit : {1, 2}) {
            TObjekt* t = ObjectList->Add();
            t->InitText({x, y + 20000}, bit == 1 ? name : value, 0, 13000, 1, 1, silk, 0, 0);
            // Bit 1 marks the name label and bit 2 the value label. Rotation 90.04, package and
            // comment are stored on the name label only, and PlaceData says whether the entry
            // counts as having pick-and-place data.
            t->LabelBits() = std::uint8_t(bit);
            t->ComponentId = id;
            if (bit == 1) {
                TObjektRare& place = t->EnsureRare();
                place.PlaceData = placeData ? 1 : 0;
                place.PlaceRotation = 90.04;
                place.Package = "0805";
                place.Comment = "c" + name;
            }
        }
    }
    static std::vector<std::string> Idents(const std::vector<TListEintrag>& entries)
    {
        std::vector<std::string> out;
        for (const TListEintrag& e : entries)
            out.push_back(e.Ident + "#" + std::to_string(e.ComponentNo));
        return out;
    }
};

TEST_F(PartsListTest, EntriesAreSortedByPrefixThenNumber)
{
    struct Case {
        std::vector<std::string> names;  // component ids 1, 2, ... in list order
        std::vector<std::string> expected;
    };
    // Names compare by prefix regardless of case, then by the digit run as a number, so r1 comes
    // before R2 and R2 before R10. Equal names keep id order, an empty name comes first, and a
    // prefix comes before a longer name. Digit runs of any length compare by value, so the run
    // with leading zeros (value 1) comes first.
    const std::vector<Case> cases = {
        {{"R10", "R2", "r1"}, {"r1#3", "R2#2", "R10#1"}},
        {{"R1", "c2", "C1"}, {"C1#3", "c2#2", "R1#1"}},
        {{"R5", "R5", "r5"}, {"R5#1", "R5#2", "r5#3"}},  // equal names go by number
        {{"U", "U1", ""}, {"#3", "U#1", "U1#2"}},          // a prefix comes before a longer one
        // Digit runs far beyond any integer compare by their digits.
        {{"R99999999999999999999", "R100000000000000000000", "R000000000000000000001"},
         {"R000000000000000000001#3", "R99999999999999999999#1", "R100000000000000000000#2"}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty document, so the entries of the previous case are gone.
        ResetDocumentState();
        AddBoard("Parts", 1600000, 1000000);
        for (std::size_t i = 0; i < c.names.size(); ++i)
            AddComponent(std::int16_t(i + 1), c.names[i], "v", 10000.0f * float(i), -500000);
        EXPECT_EQ(Idents(BuildComponentEntries()), c.expected) << c.names[0];
    }
}

TEST_F(PartsListTest, EntryFieldsFromTheLabels)
{
    AddComponent(1, "R1", "4k7", 100000, -500000, true, LayerC1, true);
    AddComponent(2, "J1", "Header", 200000, -500000, false, LayerC2, false);
    const std::vector<TListEintrag> entries = BuildComponentEntries();
    ASSERT_EQ(entries.size(), 2u);
    // J1 sorts before R1, so it is the first entry.
    const TListEintrag& j = entries[0];
    const TListEintrag& r = entries[1];
    EXPECT_EQ(r.Value, "4k7");
    // The stored 90.04 degrees are listed as "90".
    EXPECT_EQ(r.Rotation, "90");
    EXPECT_EQ(r.Package, "0805");
    EXPECT_EQ(r.Comment, "cR1");
    EXPECT_TRUE(r.HasPickPlace);
    EXPECT_TRUE(r.IsSmd);
    EXPECT_TRUE(r.TopSide);
    EXPECT_EQ(j.Rotation, "---");
    EXPECT_EQ(j.Package, "---");
    EXPECT_EQ(j.Comment, "cJ1");  // the comment is listed without placement data too
    EXPECT_FALSE(j.HasPickPlace);
    // A through-hole pad on LayerC2 gives an entry that is neither SMD nor top side.
    EXPECT_FALSE(j.IsSmd);
    EXPECT_FALSE(j.TopSide);
}

TEST_F(PartsListTest, RotationTextRoundsToTenthsWithoutTrailingZero)
{
    // Rotation is rounded to tenths and a trailing ".0" is dropped. -0.01 gives "0", not "-0", and
    // 359.95 gives "360" without wrapping to 0.
    const std::vector<std::pair<double, std::string>> cases = {
        {90.04, "90"}, {90.06, "90.1"}, {0.0, "0"}, {-0.01, "0"}, {359.95, "360"}, {12.34, "12.3"}, {-45.5, "-45.5"}};
    for (const auto& [deg, text] : cases)
        EXPECT_EQ(RotationText(deg), text) << deg;
}

TEST_F(PartsListTest, FormatPartsValueTable)
{
    struct Case {
        double v;
        bool mil;
        int decimals;
        bool zeroDel;
        const char* text;
    };
    // Values are length units at 10000 per mm, so 125000 is 12.50. ZeroDel strips trailing zeros
    // and a bare point (10.00 becomes 10). With UnitMil, 10000 units (1 mm) is 39.37 mil, shown as
    // 39.4, and with no decimals no point is written either way.
    const Case cases[] = {
        {125000, false, 2, false, "12.50"}, {125000, false, 2, true, "12.5"}, {100000, false, 2, true, "10"},
        {10000, true, 1, false, "39.4"},    {1000000, false, 0, true, "100"}, {1000000, false, 0, false, "100"},
        {5, false, 4, false, "0.0005"},     {-25000, false, 3, true, "-2.5"}, {0, false, 2, true, "0"},
    };
    for (const Case& c : cases) {
        TPartsListOptions o;
        o.UnitMil = c.mil;
        o.Decimals = c.decimals;
        o.ZeroDel = c.zeroDel;
        EXPECT_EQ(FormatPartsValue(c.v, o), c.text) << c.v << " " << c.decimals;
    }
}

TEST_F(PartsListTest, DefaultLinesPositionAndRotation)
{
    AddComponent(1, "R1", "4k7", 100000, -950000);
    AddComponent(2, "R2", "1k", 200000, -900000, true, LayerC1, false);
    TPartsListOptions o;  // No., ID, Value, Layer, Position, Rotation; tab
    o.Separator = ';';
    const std::vector<std::string> lines = BuildPartsLines(BuildComponentEntries(), o);
    ASSERT_EQ(lines.size(), 2u);
    // x 100000 is 10.00 mm, and y -950000 + 1000000 = 50000 is 5.00 mm. R2 has no placement data,
    // so position and rotation both read "---".
    EXPECT_EQ(lines[0], "1;R1;4k7;Top;10.00;5.00;90");
    EXPECT_EQ(lines[1], "2;R2;1k;Top;---;---;---");
    o.RPrefix = true;
    CamOrigin = 1;
    Origin = TPoint{50000, -1000000};
    // With the manufacturing origin, x is 100000 - 50000 and y is -950000 + 1000000, both 5.00 mm.
    // RPrefix writes the rotation as R90.
    EXPECT_EQ(BuildPartsLines(BuildComponentEntries(), o)[0], "1;R1;4k7;Top;5.00;5.00;R90");
}

TEST_F(PartsListTest, FiltersKeepNumbersConsecutive)
{
    AddComponent(1, "R1", "a", 100000, -500000, true, LayerC1, false);
    AddComponent(2, "R2", "b", 110000, -500000, true, LayerC1, true);
    AddComponent(3, "R3", "c", 120000, -500000, false, LayerC1, true);
    AddComponent(4, "R4", "d", 130000, -500000, true, LayerC2, true);
    AddComponent(5, "R5", "e", 140000, -500000, true, LayerC1, true);
    const std::vector<TListEintrag> entries = BuildComponentEntries();
    struct Case {
        bool smd, th, top, bottom, pp;
        std::vector<std::string> lines;
    };
    // SMD only drops the through-hole R3, PickPlaceOnly drops R1, which lacks placement data, and
    // Top only drops R4 on LayerC2. Kept lines are numbered 1, 2, 3 regardless of component id,
    // and with neither mount type nothing is listed.
    const std::vector<Case> cases = {
        {true, false, true, true, false, {"1,R1", "2,R2", "3,R4", "4,R5"}},
        {true, false, true, true, true, {"1,R2", "2,R4", "3,R5"}},
        {true, true, true, false, true, {"1,R2", "2,R3", "3,R5"}},
        {false, true, true, true, false, {"1,R3"}},
        {true, true, false, true, false, {"1,R4"}},
        {false, false, true, true, false, {}},
    };
    for (const Case& c : cases) {
        TPartsListOptions o;
        o.Columns = {ColNumber, ColIdent};
        o.Separator = ',';
        o.Smd = c.smd;
        o.ThroughHole = c.th;
        o.Top = c.top;
        o.Bottom = c.bottom;
        o.PickPlaceOnly = c.pp;
        EXPECT_EQ(BuildPartsLines(entries, o), c.lines);
    }
}

TEST_F(PartsListTest, FieldsWithSeparatorOrQuotesAreQuoted)
{
    const std::vector<std::tuple<std::string, char, std::string>> cases = {
        {"10k, 1%", ',', "\"10k, 1%\""},   {"10k, 1%", ';', "10k, 1%"}, {"say \"hi\"", ';', "\"say \"\"hi\"\"\""},
        {"a\tb", '\t', "\"a\tb\""},         {"plain", '\t', "plain"},    {"", ',', ""},
    };
    // A field is quoted only if it holds the separator or a double quote, with inner quotes
    // doubled. A comma is no reason when ';' separates, and an empty field stays empty.
    for (const auto& [field, sep, quoted] : cases)
        EXPECT_EQ(QuoteField(field, sep), quoted) << field;
    TListEintrag u4;
    u4.ComponentNo = 4;
    u4.Ident = "U4";
    u4.Value = "LM317, TO-220";
    u4.Rotation = "90,5";
    TPartsListOptions o;
    o.Columns = {ColIdent, ColValue, ColRotation, ColLayer};
    o.Separator = ',';
    o.RPrefix = true;
    o.LayerTop = "Top \"A\"";
    // The rotation "90,5" comes out as R90.5 and needs no quotes, while the value and layer text
    // are quoted.
    EXPECT_EQ(BuildLine(u4, 1, o), "U4,\"LM317, TO-220\",R90.5,\"Top \"\"A\"\"\"");
}

TEST_F(PartsListTest, FileHeaderIsExact)
{
    TPartsListOptions o;
    o.Separator = ',';
    // Every line ends in CR LF and the column header uses the separator. The coordinates line
    // appears with the default columns, which include X and Y, but not with Comment and ID.
    EXPECT_EQ(PartsListFileText("board.bvl6", "13.12.2026 14:05:00", {"1,R1"}, o),
              "* Partlist from file: \"board.bvl6\" / 13.12.2026 14:05:00\r\n"
              "*\r\n"
              "* All coordinates in mm\r\n"
              "*\r\n"
              "* No.,ID,Value,Layer,X,Y,Rotation\r\n"
              "*\r\n"
              "1,R1\r\n");
    o.Columns = {ColComment, ColIdent};
    o.Separator = '\t';
    EXPECT_EQ(PartsListFileText("", "t", {}, o), "* Partlist from file: \"\" / t\r\n*\r\n* Comment\tID\r\n*\r\n");
}

// Cells of a tab-separated line, with quoted cells unquoted.
QStringList TabCells(const QString& line)
{
    // Undoes QuoteField's quoting for a tab separator: inside quotes, a doubled quote is one
    // literal quote, and a tab belongs to the cell.
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\t')) {
            cells << cell;
            cell.clear();
        } else if (c != QLatin1Char('\r')) {
            cell += c;
        }
    }
    cells << cell;
    return cells;
}

// A spreadsheet program reads the written cells back unchanged (skipped
// where LibreOffice is not installed).
TEST_F(PartsListTest, LibreOfficeReadsTheCellsBack)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice not installed";
    AddComponent(1, "R1", "4k7", 100000, -950000);
    AddComponent(4, "U4", "LM317, \"adj\"", 200000, -900000);
    TPartsListOptions o;
    o.Separator = ',';
    o.Columns = {ColNumber, ColIdent, ColValue, ColPackage};
    const std::vector<std::string> lines = BuildPartsLines(BuildComponentEntries(), o);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath(QStringLiteral("parts.txt"));
    ASSERT_TRUE(WritePartsListFile(in.toStdString(), PartsListFileText("b.bvl6", "now", lines, o)));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // A profile inside the temporary directory keeps the run apart from any user profile. The file
    // is read as comma-separated and written in the tab form TabCells parses.
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                      QStringLiteral("--headless"), QStringLiteral("--infilter=Text - txt - csv (StarCalc):44,34,76"),
                      QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):9,34,76"),
                      QStringLiteral("--outdir"), dir.filePath(QStringLiteral("out")), in});
    // Waits up to two minutes for the conversion.
    ASSERT_TRUE(p.waitForFinished(120000));
    QFile out(dir.filePath(QStringLiteral("out/parts.csv")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << p.readAllStandardError().toStdString();
    const QStringList rows = QString::fromUtf8(out.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QList<QStringList> data;
    for (const QString& row : rows) {
        const QStringList cells = TabCells(row);
        // Header lines start with '*' and are skipped, leaving the two parts rows.
        if (!cells.isEmpty() && !cells.front().startsWith(QLatin1Char('*')))
            data << cells;
    }
    ASSERT_EQ(data.size(), 2);
    EXPECT_EQ(data[0].mid(0, 4), (QStringList{"1", "R1", "4k7", "0805"}));
    // The second row is numbered 2 although its id is 4, and the value with a comma and quotes
    // survives the round trip.
    EXPECT_EQ(data[1].mid(0, 4), (QStringList{"2", "U4", "LM317, \"adj\"", "0805"}));
}

}  // namespace
