// The layer information window: colours of the current scheme taken once,
// the name readable on the top side and mirrored on the bottom, the texts of
// the three languages and the help topic.

#include "tests/support/qt_app.h"
#include "dialogs/layer_info_dialog.h"
#include "model/common.h"
#include "model/designhooks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// TColor keeps red in the lowest byte, green in the next and blue in the third, so 0x0000C0
// becomes QColor(192, 0, 0); tests compare widget colours against this conversion of the scheme
// slot.
QColor Colour(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Each test starts from reset common state and design hooks and a known eight-slot colour scheme,
// and the same resets run again afterwards so no test leaks state into the next.
class LayerInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
        ResetDesignHooks();
        // Seven distinct layer colours and a background.
        const TColor colours[] = {0x101010, 0x0000C0, 0x00C000, 0xC00000, 0x00C0C0, 0xC000C0, 0xC0C000, 0x808080};
        // All eight slots hold different values, so a shape or label that reads the wrong slot
        // fails the comparison instead of matching by chance.
        for (int slot = 0; slot < 8; ++slot)
            CurrentColorScheme[std::size_t(slot)] = colours[slot];
    }
    void TearDown() override
    {
        ResetDesignHooks();
        ResetCommonState();
    }
};

TEST_F(LayerInfoTest, ShapesAndLegendInTheSchemeColours)
{
    TLayerInfo info(nullptr);
    // Each shape fills with its slot colour when brush is true and outlines with it when brush is
    // false; the test reads that member and nothing else.
    struct Part {
        const char* name;
        bool brush;
        int slot;
    } parts[] = {
        {"S_C1", false, SlotC2}, {"S_C2", false, SlotC2}, {"S_R1", false, SlotS1}, {"S_C3", false, SlotC1},
        {"S_C4", false, SlotC1}, {"S_R2", false, SlotS2}, {"S_P1", true, SlotC1},  {"S_P2", true, SlotC1},
        {"S_R3", false, SlotS1}, {"S_P3", true, SlotC2},  {"S_P4", true, SlotC2},  {"S_R4", false, SlotS2},
        {"S_K1", true, SlotC1},  {"S_B1", true, SlotS1},  {"S_I1", true, SlotI1},  {"S_I2", true, SlotI2},
        {"S_K2", true, SlotC2},  {"S_B2", true, SlotS2},
    };
    for (const Part& p : parts) {
        auto* shape = info.findChild<TLayerShape*>(QLatin1String(p.name));
        // A missing object name stops this iteration instead of dereferencing null, and the
        // streamed name shows which shape was missing.
        ASSERT_NE(shape, nullptr) << p.name;
        EXPECT_EQ(p.brush ? shape->brush : shape->pen, Colour(CurrentColorScheme[std::size_t(p.slot)])) << p.name;
    }
    const std::map<std::string, int> labels = {{"L_K1", SlotC1}, {"L_B1", SlotS1}, {"L_I1", SlotI1},
                                               {"L_I2", SlotI2}, {"L_K2", SlotC2}, {"L_B2", SlotS2}};
    for (const auto& [name, slot] : labels)
        EXPECT_EQ(info.findChild<QLabel*>(QString::fromStdString(name))->palette().color(QPalette::WindowText),
                  Colour(CurrentColorScheme[std::size_t(slot)]))
            << name;
    // The four name panels and Panel5 take the background slot as their window colour, not as text
    // colour.
    for (const char* name : {"P_BK1", "P_BK2", "P_BK3", "P_BK4", "Panel5"})
        EXPECT_EQ(info.findChild<QWidget*>(QLatin1String(name))->palette().color(QPalette::Window),
                  Colour(CurrentColorScheme[SlotBackground]))
            << name;

    // A scheme changed while the window is open shows the next time only.
    CurrentColorScheme[SlotC1] = 0x123456;
    // The open window still holds the colour it read when it was built, so changing the slot has
    // no effect on it.
    EXPECT_NE(info.findChild<TLayerShape*>(QStringLiteral("S_P1"))->brush, Colour(0x123456));
    TLayerInfo again(nullptr);
    // A window built after the change reads the new value, which shows the colours are read in the
    // constructor.
    EXPECT_EQ(again.findChild<TLayerShape*>(QStringLiteral("S_P1"))->brush, Colour(0x123456));
}

// Rows 1 and 3 show the name readable in the S1 colour, rows 2 and 4 mirrored
// in the S2 colour, each on the background.
TEST_F(LayerInfoTest, NameReadsOnTheTopAndMirroredOnTheBottom)
{
    TLayerInfo info(nullptr);
    const QImage sample = TLayerInfo::NameSample();
    // NameSample is an indexed 21 by 15 image; pixel index 1 marks ink and any other index marks
    // background.
    ASSERT_EQ(sample.size(), QSize(21, 15));
    const QColor bg = Colour(CurrentColorScheme[SlotBackground]);
    struct Row {
        const char* box;
        int slot;
        bool mirrored;
    } rows[] = {{"PaintBox1", SlotS1, false}, {"PaintBox2", SlotS2, true}, {"PaintBox3", SlotS1, false},
                {"PaintBox4", SlotS2, true}};
    for (const Row& r : rows) {
        auto* box = info.findChild<QWidget*>(QLatin1String(r.box));
        ASSERT_NE(box, nullptr) << r.box;
        const QImage shot = box->grab().toImage();
        const QColor ink = Colour(CurrentColorScheme[std::size_t(r.slot)]);
        int mismatches = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 21; ++x) {
                // Mirrored rows read the sample right to left: screen column 0 takes sample column
                // 20, and column 20 takes column 0.
                const int sx = r.mirrored ? 20 - x : x;
                const bool dark = sample.pixelIndex(sx, y) == 1;
                // Every pixel is counted rather than stopping at the first mismatch, so one
                // failure reports how far the row is off.
                mismatches += QColor(shot.pixel(x, y)) != (dark ? ink : bg);
            }
        EXPECT_EQ(mismatches, 0) << r.box;
    }
    // The sample is not symmetric, so mirroring shows.
    EXPECT_NE(sample, sample.mirrored(true, false));
}

TEST_F(LayerInfoTest, TextsByLanguage)
{
    struct Case {
        int language;
        const char *title, *c1, *s2;
    } cases[] = {{0, "Layer info", "K1", "B2"}, {1, "Layer info", "C1", "S2"}, {2, "Information couches", "C1", "S2"}};
    for (const Case& c : cases) {
        LanguageState = c.language;
        TLayerInfo info(nullptr);
        EXPECT_EQ(info.windowTitle(), QString::fromUtf8(c.title)) << c.language;
        for (const char* label : {"Label1", "Label3", "Label9", "Label13", "L_K1"})
            EXPECT_EQ(info.findChild<QLabel*>(QLatin1String(label))->text(), QLatin1String(c.c1)) << label;
        for (const char* label : {"Label6", "Label8", "Label12", "Label16", "L_B2"})
            EXPECT_EQ(info.findChild<QLabel*>(QLatin1String(label))->text(), QLatin1String(c.s2)) << label;
    }
    // LanguageState is a global, so it is set back to 0 here after the loop has left it at 2.
    LanguageState = 0;
}

TEST_F(LayerInfoTest, HelpOpensTopicEight)
{
    std::vector<int> topics;
    // The hook records topics instead of opening help, so the test can count how many requests
    // were made.
    Shell.ShowHelpTopic = [&topics](int topic) { topics.push_back(topic); };
    TLayerInfo info(nullptr);
    info.show();
    // The title bar's help button enters "What's this?" mode.
    QEvent whatsThis(QEvent::EnterWhatsThisMode);
    QApplication::sendEvent(qApp, &whatsThis);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&info, &f1);
    // Both the what's-this event and the F1 key must each ask for topic 8, so exactly two entries
    // are expected.
    EXPECT_EQ(topics, (std::vector<int>{8, 8}));
    info.hide();
}

}  // namespace
