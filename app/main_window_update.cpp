// The update check from the Info menu and at start-up.

#include "dialogs/update_dialog.h"
#include "app/main_window.h"
#include "model/common.h"
#include "platform/inifile.h"

#include <QAction>
#include <QCheckBox>

void TForm1::AttachUpdate()
{
    if (!InternetUpdate1 || InternetUpdate1->property("bvWired").toBool())
        return;
    InternetUpdate1->setProperty("bvWired", true);
    connect(InternetUpdate1, &QAction::triggered, this, &TForm1::InternetUpdate1Click);
}

namespace {

void PrepareUpdater(TForm1* form, TIUpdater& dlg, bool autoUpdate)
{
    dlg.UpdateFileName = kUpdateFileName;
    dlg.cb_Auto->show();
    dlg.cb_Auto->setChecked(autoUpdate);
    dlg.CloseProgram = [form, &dlg] {
        // The box's state is part of the settings the close writes.
        form->AutoUpdate = dlg.cb_Auto->isChecked();
        return form->close();
    };
}

}  // namespace

void TForm1::InternetUpdate1Click()
{
    TIUpdater dlg(this);
    PrepareUpdater(this, dlg, AutoUpdate);
    dlg.exec();
    AutoUpdate = dlg.cb_Auto->isChecked();
}

void TForm1::AutoCheckForUpdate()
{
    // Without a server in the settings nothing is contacted.
    if (!SettingsIni || !ReadUpdateServer(*SettingsIni).Configured())
        return;
    TIUpdater dlg(this);
    PrepareUpdater(this, dlg, AutoUpdate);
    if (!dlg.IsNewerUpdate())
        return;
    dlg.B_SucheUpdatesClick();
    dlg.exec();
    AutoUpdate = dlg.cb_Auto->isChecked();
}
