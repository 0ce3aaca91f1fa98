// The main window's texts in the three languages: captions, hints (a hint
// starting with "|" gives no tooltip), file-dialog filters.

#include "tests/app/fresh_form_fixture.h"
#include "tests/app/language_file.h"

#include "dialogs/control_texts.h"
#include "model/common.h"
#include "ui/hints.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>

#include <cstring>

namespace {

class LanguageCaptionsTest : public FreshFormTest {
protected:
    // The caption of a named control, whatever its kind.
    QString Caption(const char* name) const
    {
        // findChild searches the whole window tree. When no object has the name, o is null, every
        // cast below fails and the marker string is returned, so a missing control fails the
        // comparison with a readable value instead of crashing.
        QObject* o = form_->findChild<QObject*>(QLatin1String(name));
        // A menu's caption is its title. Actions and buttons keep theirs as text, and labels as
        // label text.
        if (auto* menu = qobject_cast<QMenu*>(o))
            return menu->title();
        if (auto* action = qobject_cast<QAction*>(o))
            return action->text();
        if (auto* button = qobject_cast<QAbstractButton*>(o))
            return button->text();
        if (auto* label = qobject_cast<QLabel*>(o))
            return label->text();
        return QStringLiteral("<missing>");
    }
    // Reads the tooltip of either a widget or an action. A hint that gives no tooltip is expected
    // to leave this empty, which is what the rows with empty strings check.
    QString ToolTip(const char* name) const
    {
        QObject* o = form_->findChild<QObject*>(QLatin1String(name));
        if (auto* w = qobject_cast<QWidget*>(o))
            return w->toolTip();
        if (auto* a = qobject_cast<QAction*>(o))
            return a->toolTip();
        return QStringLiteral("<missing>");
    }
};

TEST_F(LanguageCaptionsTest, EveryGroupOfControlsSpeaksEachLanguage)
{
    ASSERT_TRUE(StartForm());
    // One row per control. The hint flag chooses the tooltip over the caption for the comparison.
    struct Case {
        const char* name;
        bool hint;  // compare the tooltip, else the caption
        const char* german;
        const char* english;
        const char* french;
    } cases[] = {
        {"Datei1", false, "&Datei", "&File", "&Fichier"},
        {"Export_TextIO", false, "Text-IO: Elemente exportieren...", "Text-IO: Export elements...",
         "Text-IO: Exporter éléments..."},
        {"Projektinfo1", false, "&Projektinfo...", "&Project info...", "&Infos projet..."},
        {"ZoomPlatine1", false, "Zoom Platine", "Zoom board", "Zoom carte"},
        {"SB_Messen", false, "Messen", "Measure", "Mesure"},
        {"SB_LineText", false, "Text", "Text", "Texte"},
        {"L_Key_Leer2", false, " = Change bend mode  ", " = Change bend mode  ", " = Modifier le mode de tracé  "},
        {"Panel2", false, "Bauteile    ", "Components    ", "Componsants    "},
        {"Panel3", false, "Eigenschaften    ", "Properties    ", "Propriétés    "},
        {"TB_Undo", true, "Rückgängig", "Undo", "Annuler"},
        {"TB_Info", true, "Projektinfo", "Project info", "Infos projet"},
        {"SE_Aussen", true, "Lötaugengröße", "Pad size", "Extérieur"},
        {"SB_K1", true, "K1 = Kupfer oben", "C1 = Copper - Top", ""},
        {"RB_U", true, "U = Platinenumriss", "O = PCB-Outline", ""},
        {"SB_Standard", true, "", "", ""},
        {"SB_Fang", true, "Automatisches Fangen", "Automatic Capture", "Capture Automatique"},
        {"L_XPos", true, "X-Position", "X position", "Position X"},
    };
    // Each pass sets the global language before applying the texts. The loop ends with French
    // applied, which the help-line check after it relies on.
    for (int language : {0, 1, 2}) {
        LanguageState = static_cast<std::uint8_t>(language);
        ApplyControlTexts(form_.get(), language);
        for (const Case& c : cases) {
            // Picks the column: 0 German, 1 English, anything else French.
            const char* expected = language == 0 ? c.german : language == 1 ? c.english : c.french;
            // The literals hold UTF-8, so fromUtf8 is needed for accented letters such as "ö" and
            // "é" to compare equal.
            EXPECT_EQ(c.hint ? ToolTip(c.name) : Caption(c.name), QString::fromUtf8(expected))
                << c.name << " in language " << language;
        }
    }
    // A hint without tooltip still gives the help line its text.
    EXPECT_EQ(LongHint(HintOf(form_->findChild<QObject*>(QStringLiteral("SB_K1")))),
              QString::fromUtf8("Montrer / cacher couche C1"));
}

// Every caption or hint row of the text table must name an object of a freshly started window, so
// a control renamed on only one side is caught.
TEST_F(LanguageCaptionsTest, EveryRowNamesAControlOfTheWindow)
{
    ASSERT_TRUE(StartForm());
    for (const ControlText& row : ControlTexts()) {
        // Only caption and hint rows name controls to look up here.
        if (row.kind != TextKind::Caption && row.kind != TextKind::Hint)
            continue;
        // Made each time the user grid menu opens.
        if (std::strcmp(row.name, "R_Hinzufuegen") == 0)
            continue;
        EXPECT_NE(form_->findChild<QObject*>(QLatin1String(row.name)), nullptr) << row.name;
    }
}

// Unlike the first test, the texts come from the window reading the language file at start, not
// from a later ApplyControlTexts call.
TEST_F(LanguageCaptionsTest, EveryRowReachesItsControlWhenTheWindowStartsInThatLanguage)
{
    for (int language : {0, 1, 2}) {
        // Each pass has a settings folder of its own that holds only this pass's language file.
        ScopedConfigHome config;
        ASSERT_TRUE(WriteLanguageFile(config.path(), language));
        ASSERT_TRUE(StartForm());
        // If the window had not read the file, every comparison below would check the wrong
        // language.
        ASSERT_EQ(LanguageState, language);
        for (const ControlText& row : ControlTexts()) {
            if (row.kind != TextKind::Caption && row.kind != TextKind::Hint)
                continue;
            // Controls that do not exist yet at start are skipped here; the previous test already
            // demands that all but one of them exist.
            QObject* o = form_->findChild<QObject*>(QLatin1String(row.name));
            // Made or written when a menu opens (the name item gets the
            // component's name then).
            if (!o || std::strcmp(row.name, "MarkiereNamen1") == 0)
                continue;
            const QString expected = LanguageText(row.name, row.kind);
            QString shown;
            // Hints are compared through HintOf rather than the tooltip, because a hint starting
            // with "|" gives no tooltip.
            if (row.kind == TextKind::Hint)
                shown = HintOf(o);
            else if (auto* menu = qobject_cast<QMenu*>(o))
                shown = menu->menuAction()->text();
            else
                shown = Caption(row.name);
            EXPECT_EQ(shown, expected) << row.name << (row.kind == TextKind::Hint ? " hint" : "") << " in language "
                                       << language;
        }
        // The window is destroyed before the next pass, so the next StartForm builds a new one
        // under the next language file.
        form_.reset();
    }
    // Leaves the global language at 0 so tests run after this one do not inherit French.
    LanguageState = 0;
}

// FileDialogFilter is read from LanguageState alone, so this test needs no window.
TEST_F(LanguageCaptionsTest, FileDialogFiltersFollowTheLanguage)
{
    struct Case {
        std::uint8_t language;
        const char* dialog;
        const char* filter;
    } cases[] = {
        {0, "SaveDrillDlg", "Bohrdaten (*.drl *.DRL)"},
        {1, "SaveDrillDlg", "Drill files (*.drl *.DRL)"},
        {2, "SaveDrillDlg", "Fichiers perçage (*.drl *.DRL)"},
        {1, "SaveDialog", "Layout files (*.bvl* *.BVL*);;All Files (*.*)"},
        {2, "OpenDialog", "Fichiers Layout (*.bvl* *.BVL*);;Tous les fichiers (*.*)"},
    };
    for (const Case& c : cases) {
        LanguageState = c.language;
        // The message names the dialog and the language number, since the same dialog appears in
        // several rows.
        EXPECT_EQ(FileDialogFilter(c.dialog), QString::fromUtf8(c.filter)) << c.dialog << int(c.language);
    }
    LanguageState = 0;
}

}  // namespace
