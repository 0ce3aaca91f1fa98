/*
 * Reads and writes the three user colour-scheme files and the colour dialog's custom-colour file.
 * A scheme file is raw bytes, four little-endian bytes per slot, decoded into TColor values.
 * LoadColorSchemes puts the built-in scheme in ColorSchemes slot 0 and fills slots 1 to 3 from
 * C_USER1.DAT to C_USER3.DAT, collecting the paths of damaged files into one warning. Custom
 * colours are text lines parsed into a temporary array, which is handed to QColorDialog only after
 * every line has passed, so a bad file changes nothing. Both writers go through WriteWhole.
 */
#include "dialogs/color_schemes.h"

#include "model/common.h"
#include "platform/binstream.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// This is the size of one scheme. A file shorter than this counts as damaged.
constexpr qint64 kSchemeBytes = 48;
// The file size is checked before the file is read, so an oversized file is refused without being
// loaded.
constexpr qint64 kMaxCustomColorBytes = 4096;
// The dialog has sixteen custom colours, named by the letters A to P in the file.
constexpr int kCustomColors = 16;

// The settings folder is made when something is first stored in it.
bool WriteWhole(const std::string& path, const QByteArray& bytes)
{
    const QString name = QString::fromStdString(path);
    // The result of mkpath is ignored. If the folder cannot be made, the open below fails and the
    // write reports false.
    QDir().mkpath(QFileInfo(name).absolutePath());
    // Opening a pipe for writing would wait for a reader.
    if (isSpecialFile(path))
        return false;
    QFile file(name);
    // Truncate makes sure a shorter new content leaves no old bytes behind it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure, even though the file is already truncated at that point.
    return file.write(bytes) == bytes.size();
}

}  // namespace

std::string UserSchemeFileName(int n)
{
    return SettingsFolder + "C_USER" + std::to_string(n) + ".DAT";
}

SchemeFileResult ReadSchemeFile(const std::string& path, TColorScheme& scheme)
{
    // The defaults are set first, so every early return leaves the scheme at the built-in colours.
    scheme = DefaultColorScheme;
    QFile file(QString::fromStdString(path));
    // A missing file is kept apart from a damaged one, so LoadColorSchemes warns only about
    // damaged files.
    if (!file.exists())
        return SchemeFileResult::Missing;
    if (isSpecialFile(path) || !file.open(QIODevice::ReadOnly))
        return SchemeFileResult::Damaged;
    // Only the first 48 bytes are read, so any bytes after them are ignored.
    const QByteArray bytes = file.read(kSchemeBytes);
    if (bytes.size() < kSchemeBytes)
        return SchemeFileResult::Damaged;
    for (int slot = 0; slot < ColorSlotCount; ++slot) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + slot * 4;
        // The colour is assembled low byte first. For example, the bytes 11 22 33 44 (hex) give
        // 0x44332211.
        scheme[std::size_t(slot)] = TColor(p[0]) | (TColor(p[1]) << 8) | (TColor(p[2]) << 16) | (TColor(p[3]) << 24);
    }
    for (TColorSlot slot : {SlotBackground, SlotC1, SlotS1, SlotC2, SlotS2, SlotConnections, SlotPlating})
        if (std::int32_t(scheme[slot]) < 0)
            scheme[slot] = 0;
    return SchemeFileResult::Read;
}

bool WriteSchemeFile(const std::string& path, const TColorScheme& scheme)
{
    QByteArray bytes;
    // This is the inverse of the reader: it writes four bytes per slot, low byte first, in slot
    // order.
    for (TColor c : scheme)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((c >> shift) & 0xFF));
    return WriteWhole(path, bytes);
}

QString LoadColorSchemes()
{
    QStringList damaged;
    // Slot 0 is reset to the built-in scheme on every call.
    ColorSchemes[0] = DefaultColorScheme;
    for (int n = 1; n <= 3; ++n) {
        const std::string path = UserSchemeFileName(n);
        // A missing file is silent. Its slot simply keeps the defaults that ReadSchemeFile set.
        if (ReadSchemeFile(path, ColorSchemes[std::size_t(n)]) == SchemeFileResult::Damaged)
            damaged << QString::fromStdString(path);
    }
    if (damaged.isEmpty())
        return {};
    return QStringLiteral("These colour scheme files are damaged; the default colours are used instead:\n")
        + damaged.join(QLatin1Char('\n'));
}

bool LoadCustomColors(const std::string& path, QString* error)
{
    QFile file(QString::fromStdString(path));
    // A missing file is not an error. The call returns true and leaves the custom colours
    // untouched.
    if (!file.exists())
        return true;
    // The reason is written only when the caller passed a place for it. Every refusal returns
    // false.
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("The custom colours in %1 are not used: %2")
                         .arg(QString::fromStdString(path), why);
        return false;
    };
    if (isSpecialFile(path))
        return fail(QStringLiteral("it is not a regular file (a pipe, a device or a socket)."));
    if (file.size() > kMaxCustomColorBytes)
        return fail(QStringLiteral("the file is too big."));
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // The array starts from the current colours, so slots the file does not name keep their
    // values.
    std::array<QColor, kCustomColors> colors;
    for (int i = 0; i < kCustomColors; ++i)
        colors[std::size_t(i)] = QColorDialog::customColor(i);
    // Blank lines are skipped. trimmed() below also drops the carriage return of CRLF lines.
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        const QString name = line.left(eq);
        bool ok = false;
        const uint value = line.mid(eq + 1).toUInt(&ok, 16);
        // The name must be exactly "Color" plus one letter. "ColorC" gives index 2, while "ColorQ"
        // gives 16 and lowercase "Colora" gives 32, and both are refused.
        const int index = name.size() == 6 ? name.at(5).unicode() - 'A' : -1;
        // If there is no '=', eq is -1, so left(-1) returns the whole line. The eq < 0 test
        // refuses it. A value above 0xFFFFFF is refused too, for example "ColorA=1FFFFFF".
        if (eq < 0 || !name.startsWith(QLatin1String("Color")) || index < 0 || index >= kCustomColors || !ok
            || value > 0xFFFFFF)
            return fail(QStringLiteral("the line \"%1\" is no colour.").arg(line.left(40)));
        // fromRgb ignores the alpha byte of a QRgb, so the colour is always opaque.
        colors[std::size_t(index)] = QColor::fromRgb(QRgb(value));
    }
    // The colours are handed over only after every line has passed. A refusal part-way through
    // therefore changes nothing.
    for (int i = 0; i < kCustomColors; ++i)
        QColorDialog::setCustomColor(i, colors[std::size_t(i)]);
    return true;
}

bool SaveCustomColors(const std::string& path)
{
    QByteArray text;
    for (int i = 0; i < kCustomColors; ++i) {
        const QColor c = QColorDialog::customColor(i);
        // The name and hex value are built, then toUpper makes the hex digits capitals; it also
        // turns "Color" into "COLOR", which the replace puts back. For example, index 1 with
        // colour 0x00ab12 gives "ColorB=00AB12".
        text += QStringLiteral("Color%1=%2\n")
                    .arg(QChar('A' + i))
                    .arg(c.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .toUpper()
                    .replace(QLatin1String("COLOR"), QLatin1String("Color"))
                    .toLatin1();
    }
    return WriteWhole(path, text);
}
