// Colour scheme files read from outside and the grid dialog's arithmetic.

#include "tests/support/qt_app.h"
#include "dialogs/color_schemes.h"
#include "dialogs/grid_dialogs.h"
#include "model/common.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Writes each colour as four bytes, lowest byte first, in slot order, so 0x123456 becomes 56 34 12
// 00. The file tests below build their expected file images with this layout.
QByteArray SchemeBytes(const TColorScheme& scheme)
{
    QByteArray b;
    for (TColor c : scheme)
        for (int s = 0; s < 32; s += 8)
            b.append(char((c >> s) & 0xFF));
    return b;
}

// ASSERT_TRUE in a void helper only returns from the helper. The calling test goes on, but the
// failure is still recorded.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(SchemeFile, DamagedOrOddFilesGiveUsableColours)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("C_USER1.DAT"));
    // Slots that hold values with the top bit set are negative when read as signed 32-bit numbers.
    // The reader clears them to 0 in the colour slots but keeps them in the inner-layer slot I1.
    TColorScheme odd = DefaultColorScheme;
    odd[SlotBackground] = 0x80000005;  // a system colour code
    odd[SlotPlating] = 0xFFFFFFFF;
    odd[SlotI1] = 0x80000001;          // inner layers are taken as read
    odd[SlotC1] = 0x123456;

    struct Case {
        const char* what;
        QByteArray bytes;
        bool present;
        SchemeFileResult result;
        TColorScheme expected;
    };
    // The result expected from a whole file: only background and plating are cleared, while I1 and
    // C1 come through unchanged.
    TColorScheme cleared = odd;
    cleared[SlotBackground] = 0;
    cleared[SlotPlating] = 0;
    const Case cases[] = {
        {"missing", {}, false, SchemeFileResult::Missing, DefaultColorScheme},
        {"short", SchemeBytes(odd).left(47), true, SchemeFileResult::Damaged, DefaultColorScheme},
        {"empty", {}, true, SchemeFileResult::Damaged, DefaultColorScheme},
        {"negatives", SchemeBytes(odd), true, SchemeFileResult::Read, cleared},
        {"longer", SchemeBytes(odd) + QByteArray(20, '\xff'), true, SchemeFileResult::Read, cleared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed before every case so one case's file cannot reach the next; the
        // "missing" case relies on this.
        QFile::remove(path);
        if (c.present)
            Write(path, c.bytes);
        // Every slot is set to 0x111111 first, so a slot the reader did not write would show up as
        // a mismatch. Each case proves the reader sets all slots, either from the file or from the
        // defaults.
        TColorScheme read{};
        read.fill(0x111111);
        EXPECT_EQ(ReadSchemeFile(path.toStdString(), read), c.result);
        EXPECT_EQ(read, c.expected);
    }
}

TEST(SchemeFile, WrittenSchemeReadsBackAndIsFortyEightBytes)
{
    QTemporaryDir dir;
    // The "sub" folder does not exist in the fresh temporary folder, so this write succeeds only
    // if WriteSchemeFile creates the missing folder.
    const std::string path = dir.filePath(QStringLiteral("sub/C_USER3.DAT")).toStdString();
    TColorScheme s = DefaultColorScheme;
    s[SlotGridDots] = 0x00ABCDEF;
    ASSERT_TRUE(WriteSchemeFile(path, s));
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), SchemeBytes(s));
    TColorScheme back{};
    EXPECT_EQ(ReadSchemeFile(path, back), SchemeFileResult::Read);
    EXPECT_EQ(back, s);
}

TEST(SchemeFile, LoadingReportsADamagedFileAndUsesTheDefaults)
{
    QTemporaryDir dir;
    // SettingsFolder is global. It gets a trailing slash because file names are added to it
    // directly, and it is put back at the end.
    const std::string old = SettingsFolder;
    SettingsFolder = dir.path().toStdString() + "/";
    TColorScheme two = DefaultColorScheme;
    two[SlotC2] = 0x010203;
    // Ten bytes are too few for a scheme. The damaged scheme is named in the warning and is
    // replaced by the defaults, even though slot 1 was filled with 7 just before.
    Write(dir.filePath(QStringLiteral("C_USER1.DAT")), QByteArray(10, 'x'));
    Write(dir.filePath(QStringLiteral("C_USER2.DAT")), SchemeBytes(two));
    ColorSchemes[1].fill(7);
    const QString warning = LoadColorSchemes();
    EXPECT_TRUE(warning.contains(QStringLiteral("C_USER1.DAT")));
    EXPECT_FALSE(warning.contains(QStringLiteral("C_USER2.DAT")));
    EXPECT_EQ(ColorSchemes[1], DefaultColorScheme);
    EXPECT_EQ(ColorSchemes[2], two);
    // C_USER3.DAT is never written, so its scheme comes out as the defaults.
    EXPECT_EQ(ColorSchemes[3], DefaultColorScheme);
    SettingsFolder = old;
}

// A pipe or a device in place of a colour file is neither read nor written
// (either would wait for the other end for good); a scheme counts as
// damaged, custom colours are refused with the reason.
TEST(SchemeFile, PipesAndDevicesAreNotWaitedOn)
{
    QTemporaryDir dir;
    const std::string fifo = dir.filePath(QStringLiteral("C_USER2.DAT")).toStdString();
    // A named pipe: opening it for reading or writing would block until another process opens the
    // other end.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // /dev/zero is a character device whose reads never end. It must be refused for the same
    // reason as the pipe.
    for (const std::string& special : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(special);
        TColorScheme read{};
        EXPECT_EQ(ReadSchemeFile(special, read), SchemeFileResult::Damaged);
        EXPECT_EQ(read, DefaultColorScheme);
        QString error;
        EXPECT_FALSE(LoadCustomColors(special, &error));
        EXPECT_TRUE(error.endsWith(QStringLiteral("it is not a regular file (a pipe, a device or a socket)."))) << error.toStdString();
    }
    EXPECT_FALSE(WriteSchemeFile(fifo, DefaultColorScheme));
}

TEST(CustomColors, AForeignFileIsRefusedWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("COLORS.DAT"));
    // A well-formed file is accepted first, so later refusals can be told apart from a loader that
    // refuses everything.
    Write(path, "ColorA=FF0000\nColorB=00FF00\n");
    QString error;
    ASSERT_TRUE(LoadCustomColors(path.toStdString(), &error));
    Write(path, "ColorA=0000FF\nrm -rf /\n");
    EXPECT_FALSE(LoadCustomColors(path.toStdString(), &error));
    EXPECT_FALSE(error.isEmpty());
    // A single 5000-character line with no equals sign.
    Write(path, QByteArray(5000, 'A'));
    EXPECT_FALSE(LoadCustomColors(path.toStdString(), &error));
    // nothing of the refused files was taken
    ASSERT_TRUE(SaveCustomColors(path.toStdString()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The check is startsWith, not equality, because the saved file may hold more than these two
    // lines.
    EXPECT_TRUE(text.startsWith("ColorA=FF0000\nColorB=00FF00\n")) << text.constData();
}

TEST(GridCode, TextsEncodeToPackedCodes)
{
    struct Case {
        const char* number;
        GridUnit unit;
        const char* text;
        TGridCode code;
    };
    const Case cases[] = {
        {".5", GridUnit::Mm, "0.5 mm", 10000056},
        {"2.54", GridUnit::Mm, "2.54 mm", 10002545},
        {"0.635", GridUnit::Mm, "0.635 mm", 10006354},
        {"79.375", GridUnit::Um, "79.375 µm", 20793754},
        {"1", GridUnit::Mil, "1 mil", 30000010},
        {"25.", GridUnit::Mil, "25 mil", 30000250},
        {"123456", GridUnit::Um, "123456 µm", 21234560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // GridTextOf adds a leading zero to ".5", drops the trailing point of "25." and appends
        // the unit after a space.
        const QString text = GridTextOf(QString::fromUtf8(c.number), c.unit, QChar('.'));
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(EncodeGridText(text, QChar('.')), c.code);
        // Each packed code must also decode again.
        ASSERT_TRUE(DecodeGridCode(c.code).has_value());
    }
    // a comma typed where the separator is a point
    const std::optional<QChar> ch = FilterGridKey(QString(), 0, QChar(','), QChar('.'));
    ASSERT_TRUE(ch.has_value());
    EXPECT_EQ(*ch, QChar('.'));
}

TEST(GridCode, LimitsRefuseTooSmallAndTooLargeGrids)
{
    struct Case {
        const char* number;
        GridUnit unit;
        const char* message;  // "" accepted
    };
    // The limits are inclusive: 0.001 mm to 10 mm, and 0.03937 mil to 393.7 mil, the same range in
    // mil. In µm the lower limit is 1.
    const Case cases[] = {
        {"0.0009", GridUnit::Mm, "The grid must be at least 0.001 mm."},
        {"0.001", GridUnit::Mm, ""},
        {"10", GridUnit::Mm, ""},
        {"10.5", GridUnit::Mm, "The grid must not exceed 10 mm."},
        {"0.03", GridUnit::Mil, "The grid must be at least 0.03937 mil."},
        {"0.04", GridUnit::Mil, ""},
        {"393.7", GridUnit::Mil, ""},
        {"393.8", GridUnit::Mil, "The grid must not exceed 393.7 mil."},
        {"0.5", GridUnit::Um, "The grid must be at least 1 µm."},
        {"abc", GridUnit::Mm, "The grid must be at least 0.001 mm."},
    };
    // Language 1 gives the English messages the cases expect.
    LanguageState = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const double mm = GridValueMm(QString::fromUtf8(c.number), c.unit, QChar('.'));
        EXPECT_EQ(GridLimitMessage(mm, c.unit), QString::fromUtf8(c.message));
    }
}

TEST(GridCode, KeyFilterKeepsTheNumberShort)
{
    const QChar sep('.');
    struct Case {
        const char* text;
        int selected;
        char typed;
        bool accepted;
    };
    // A field holds at most six digits, or seven characters when one of them is the separator. A
    // key is accepted when the text left after removing the selected characters still fits.
    const Case cases[] = {
        {"1.2", 0, '.', false},      // a second separator
        {"1.2", 3, '.', true},       // replaces the selection
        {"12", 0, 'a', false},
        {"123456", 0, '7', false},   // six digits without separator
        {"123456", 0, '.', true},
        {"1.23456", 0, '7', false},  // seven characters with one
        {"1.23456", 1, '7', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " + " + c.typed);
        EXPECT_EQ(FilterGridKey(QString::fromLatin1(c.text), c.selected, QChar(c.typed), sep).has_value(),
                  c.accepted);
    }
}

}  // namespace
