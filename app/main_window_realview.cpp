// The photo view: its settings strip above the board view, the change
// callback that mirrors the view for the bottom side, and the painters'
// hooks that read the strip's colours.

#include <QVBoxLayout>

#include "app/main_window.h"
#include "dialogs/photo_view_dialog.h"
#include "edit/boardcontroller.h"
#include "model/closesave.h"
#include "model/common.h"
#include "model/document.h"
#include "render/boardpaint.h"
#include "render/painters.h"
#include "render/previews.h"
#include "render/realview.h"

// Creates the photo view dialog, which gets the board panel's layout for its strip, and wires its
// callbacks: closing it returns to the edit tool, the controller's hook enters or leaves the photo
// view, two hooks hand the strip's colours and switches to the painters, and the macro preview
// switches between the saved scheme and the photo colours.
void TForm1::BuildRealView()
{
    RealAnsichtDlg = new TRealAnsichtDlg(this);
    RealAnsichtDlg->DockLayout = qobject_cast<QVBoxLayout*>(Panel4->layout());
    RealAnsichtDlg->OnChanged = [this] { RealViewChanged(); };
    RealAnsichtDlg->OnClose = [this] {
        SetTool(ToolEdit);
        ShowToolButton(ToolEdit);
    };
    Controller->Hooks.SetPhotoView = [this](bool on) {
        if (on)
            RealAnsichtDlg->EnterRealView();
        else
            RealAnsichtDlg->LeaveRealView();
    };
    RealViewPanelColors = [this] {
        TRealViewPaintColors c;
        c.MaskedCopper = RealAnsichtDlg->Colors.MaskedCopper;
        c.Finish = RealAnsichtDlg->Colors.Finish;
        c.Dark = RealAnsichtDlg->Colors.Dark;
        c.TopSide = RealAnsichtDlg->TopSide();
        c.XRay = RealAnsichtDlg->XRay();
        c.Silkscreen = RealAnsichtDlg->Silkscreen();
        return c;
    };
    PaintHooks.TakeRealViewColors = [this] {
        RealBoardColor = RealAnsichtDlg->Colors.Board;
        RealMaskedCopperColor = RealAnsichtDlg->Colors.MaskedCopper;
        RealSilkColor = RealAnsichtDlg->Colors.Silk;
    };
    PaintHooks.DrawRealViewLayers = [this](GdiCanvas& canvas) {
        TRealViewPlainOptions options;
        options.TopSide = RealAnsichtDlg->TopSide();
        options.XRay = RealAnsichtDlg->XRay();
        options.Silkscreen = RealAnsichtDlg->Silkscreen();
        options.Finish = RealAnsichtDlg->Colors.Finish;
        ::DrawRealViewLayers(canvas, *ObjectList, options);
    };
    MacroPreview.OrdinaryColors = [this] { CurrentColorScheme = RealAnsichtDlg->SavedScheme; };
    MacroPreview.PhotoColors = [this] { RealAnsichtDlg->ApplyRealViewColors(); };
    RegisterCloseSave(CloseSavePlace::PhotoView, [this] { RealAnsichtDlg->SaveSettings(); });
}

void TForm1::RealViewChanged()
{
    // Mirrors the horizontal scroll so the same strip stays in view: with a paint box 1000 wide,
    // scroll 100 and a client 300 wide, the scroll becomes 600.
    auto mirrorScroll = [this] {
        View.SetScrollX(View.PaintBoxWidth - View.ScrollX() - View.ClientWidth());
    };
    const bool top = RealAnsichtDlg->TopSide();
    // The top side wants an unmirrored view and the bottom side a mirrored one; only when the flag
    // disagrees is it flipped, the board redrawn and the scroll mirrored.
    if (top == (MirrorView != 0)) {
        MirrorView = MirrorView ? 0 : 1;
        RedrawBoard();
        mirrorScroll();
        View.Update();
    } else {
        RedrawBoard();
    }
    // While the dialog is switching to the bottom side the scroll is mirrored once more.
    if (RealAnsichtDlg->Switching && !top)
        mirrorScroll();
    UpdateOverviewViewport();
}
