// Closing the program: the save prompt, then the settings of the main window
// and of every window that keeps its own, and a changed macro.

#include "dialogs/help_window.h"
#include "app/main_window.h"
#include "model/closesave.h"
#include "model/common.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "model/macrofile.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"

#include <QLineEdit>

#include <exception>


bool TForm1::FormCloseQuery()
{
    // Asks whether to save a changed document; Cancel keeps the program
    // running with the document as it is.
    return AskSaveAndCloseDocument();
}

void TForm1::FormClose()
{
    closed_ = true;
    PaintingSuspended = 1;
    try {
        if (SettingsIni) {
            WriteSettings();
            // The windows with settings of their own, then the value presets.
            RunCloseSaves();
        }
    } catch (...) {
        // What was written so far is kept; the close goes on.
    }
    // Apart from the settings, so that a settings file that cannot be
    // written never costs the user the changes of a macro.
    WriteBackChangedMacro();
    for (auto* help : findChildren<THelpWindow*>())
        help->close();
    if (settingsFile_) {
        settingsFile_->UpdateFile();
        if (SettingsIni == settingsFile_.get())
            SettingsIni = nullptr;
        settingsFile_.reset();
    }
}

void TForm1::WriteBackChangedMacro()
{
    if (!MacroModified || ShownMacroPath.empty())
        return;
    const std::string line1 = E_Makrotext1->text().toStdString();
    const std::string line2 = E_Makrotext2->text().toStdString();
    try {
        // The writer reports a file it cannot write itself.
        if (MacroWriter)
            MacroWriter(ShownMacroPath, line1, MacroObjects, line2);
        else
            WriteMacroFile(ShownMacroPath, line1, MacroObjects, line2);
    } catch (const std::exception&) {
        const std::string q = "\"" + ShownMacroPath + "\"";
        ShowMessageBox(LanguagePick(("Das Makro " + q + " konnte nicht gespeichert werden.").c_str(),
                            ("The macro " + q + " could not be saved.").c_str(),
                            ("La macro " + q + " n\xE2\x80\x99" "a pas pu \xC3\xAAtre sauvegard\xC3\xA9" "e.").c_str()),
                       "Brenvale", MsgIcon::Error);
    }
}
