// The Gerber and Excellon import of the File menu: the dialog, reading the
// whole set into a list of its own, joining tracks, and only then one undo
// step that puts the result on a new or the current board.

#include "app/main_window.h"
#include "render/previews.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QCheckBox>

#include <algorithm>
#include <cmath>

#include "dialogs/color_schemes.h"
#include "dialogs/progress_dialog.h"
#include "dialogs/gerber_import_dialog.h"
#include "cam/gerberimport.h"
#include "edit/limitguard.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/elementstream.h"
#include "model/geometry.h"
#include "model/undo.h"
#include "platform/canvas.h"
#include "platform/messagebox.h"
#include "render/boardpaint.h"

namespace {

// One decimal as the program formats numbers.
std::string oneDecimal(double v)
{
    // Rounds to tenths, then prints one decimal; for example, 12.34 becomes 123.4, then 123, then
    // "12.3".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", std::nearbyint(v * 10) / 10);
    return buf;
}

}  // namespace

void TForm1::AttachImportCommands()
{
    // The command is connected only when the action exists.
    if (GerberImportieren1)
        connect(GerberImportieren1, &QAction::triggered, this, [this] { GerberImportieren1Click(); });
}

void TForm1::GerberImportieren1Click()
{
    // The edit tool is selected before the import dialog opens.
    CallHook(Shell.ReturnToEditTool);
    ImportGerber();
}

void TForm1::ShowImportPreview(TGerberImport_Dlg& dialog, QImage& image)
{
    // Nothing is drawn until the dialog has a combined preview.
    if (dialog.CombinedPreview.empty())
        return;
    // Maps the browsed slot to the layer that becomes active, so that slot's layer follows the
    // active layer's draw order. Slot 0 is unused. Slots from ImportDrillSlot upward leave the
    // active layer as it was.
    static constexpr std::uint8_t SlotLayers[] = {0, LayerC1, LayerC1, LayerC2, LayerC2, LayerI1, LayerI2, LayerO};
    ScopedValue<std::uint8_t> layer(ActiveLayer);
    if (dialog.BrowsingSlot >= 1 && dialog.BrowsingSlot < ImportDrillSlot)
        ActiveLayer = SlotLayers[dialog.BrowsingSlot];

    // SelectedOnly is forced to 0 while the preview draws, and restored when the function ends.
    ScopedValue<std::uint8_t> selectedOnly(SelectedOnly, 0);
    const TIntRect r = ListRect(dialog.CombinedPreview);
    const PreviewMapping m = ComputePreviewMapping(r, {0, 0, image.width(), image.height()});

    // The preview shows every layer, whatever the board hides.
    TBoardRecord* rec = CurrentBoardRecord();
    // The board's layer visibility is saved, every layer is shown while drawing, and the saved
    // values are put back afterwards.
    const auto visible = rec ? rec->LayerVisible : std::array<std::uint8_t, 7>{};
    if (rec)
        rec->LayerVisible.fill(1);
    {
        // The inner block restores the drawing state (target, offset, zoom, antialiasing, real
        // view) as soon as the preview is drawn.
        ScopedValue<std::uint8_t> target(DrawTarget, DrawTargetMacro);
        ScopedValue<TPoint> offset(DrawOffset, m.DrawOffset);
        ScopedValue<double> zoom(Zoom, m.Scale);
        ScopedValue<std::uint8_t> antialias(Antialias, 0);
        ScopedValue<std::uint8_t> realView(RealView, 0);
        GdiCanvas canvas(&image);
        SetPreviewMapping(canvas, m);
        BoardPaintContext context;
        context.GridVisible = false;
        // Only slot layers 1 up to ImportDrillSlot - 1 are drawn, in the active layer's order,
        // each from the preview list at index l - 1. The drill list is drawn last, on top.
        for (std::uint8_t l : GetLayerDrawOrder(ActiveLayer))
            if (l >= 1 && l < ImportDrillSlot)
                RenderLayers(canvas, dialog.PreviewLists[static_cast<std::size_t>(l - 1)], context);
        RenderLayers(canvas, dialog.PreviewLists[ImportDrillSlot - 1], context);
    }
    if (rec)
        rec->LayerVisible = visible;

    // Size in mm; for example, a width of 1234567 units gives 123.4567, shown as "123.5".
    const double w = std::abs(static_cast<double>(r.Right) - r.Left) / 10000;
    const double h = std::abs(static_cast<double>(r.Top) - r.Bottom) / 10000;
    const std::string size = std::string(LanguageState == 2 ? "Taille: " : "Size: ") + oneDecimal(w) + " x " +
                             oneDecimal(h) + " mm";
    dialog.L_Size->setText(QString::fromStdString(size));
}

void TForm1::ImportGerber()
{
    // The dialog is created on first use and then kept, along with its settings.
    if (!GerberImport_Dlg)
        GerberImport_Dlg = new TGerberImport_Dlg(this);
    TGerberImport_Dlg& dialog = *GerberImport_Dlg;
    dialog.PreviewCallback = [this](TGerberImport_Dlg& d, QImage& image) { ShowImportPreview(d, image); };
    // Swatch i gets colour i + 1 of the current scheme.
    for (std::size_t i = 0; i < dialog.Swatches.size(); ++i) {
        QPalette pal = dialog.Swatches[i]->palette();
        pal.setColor(QPalette::Window, QtColor(CurrentColorScheme[i + 1]));
        dialog.Swatches[i]->setPalette(pal);
    }
    dialog.UpdateFormatSample();
    // The RunImportDialog hook replaces exec when it is set.
    const int result = RunImportDialog ? RunImportDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    update();

    const bool newBoard = dialog.RB_NeuePlatine->isChecked();
    // Confirmation is asked only when the elements would replace the contents of a current board
    // that is not empty.
    if (!newBoard && !ObjectList->Empty()) {
        const std::string question =
            LanguagePick("Alle Elemente auf der aktuellen Platine werden gelöscht.\n\nMöchten Sie fortfahren?",
                 "All elements on the current board will be deleted.\n\nDo you want to continue?",
                 "Tous les éléments de la carte courante seront effacés.\n\nDésirez-vous continuer?");
        if (ShowMessageBox(question, "Brenvale", MsgIcon::Question, MsgButtons::OkCancel, 0, true, this) != IDOK)
            return;
    }

    // Everything is read into a list of its own first: a file that fails
    // leaves the board as it was.
    TObjectList imported;
    std::vector<TImportFileLog> logs;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dialog.ApplyDrillSettings();
    const bool ok = ImportFileSet(dialog.Files(), imported, logs);
    // The cursor is restored before any message can appear.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        ShowMessageBox(ImportFailureText(logs), "Gerber-Import", MsgIcon::Warning, MsgButtons::Ok, 0, false, this);
        return;
    }

    if (dialog.CB_OptimizeTracks->isChecked()) {
        if (!FortschrittDlg)
            FortschrittDlg = new TFortschrittDlg(this);
        TFortschrittDlg& progress = *FortschrittDlg;
        TrackJoinProgress calls;
        calls.Begin = [&](int maximum) {
            progress.Label1->setText(QString::fromUtf8(LanguagePick("Optimiere zusammenhängende Leiterbahnen...",
                                                            "Optimize connected tracks...",
                                                            "Optimiser connexions des pistes...")));
            progress.Label2->setText(
                QString::fromUtf8(LanguagePick("Abbruch mit <ESC>", "Cancel with <ESC>", "Annuler avec <ESC>")));
            // A range of at least 0 to 1 keeps a zero maximum from turning the bar into a busy
            // indicator.
            progress.ProgressBar->setRange(0, std::max(1, maximum));
            progress.ProgressBar->setValue(0);
            progress.show();
            progress.repaint();
        };
        int lastShown = -1;
        calls.Step = [&](int position) {
            // Repaint about a hundred times over the run.
            if (position - lastShown > progress.ProgressBar->maximum() / 100) {
                progress.ProgressBar->setValue(position);
                lastShown = position;
            }
        };
        int polls = 0;
        // The Escape key is checked only on every 256th poll.
        calls.Cancelled = [&] { return ++polls % 256 == 0 && progress.EscapePressed(); };
        calls.End = [&] { progress.hide(); };
        OptimizeConnectedTracks(imported, calls);
    }

    // The elements are put in their place before the board changes, so
    // that a board the document could not hold is refused as a whole.
    const TImportPlacement place = ComputeImportPlacement(imported);
    for (TObjekt* e : imported)
        e->Move(place.Dx, place.Dy);
    // A refusal returns before the board or the undo history is touched.
    if (!BoardSizeWithinLimits(place.Width, place.Height, place.Origin) || !ElementsBeyondLimits(imported).empty()) {
        ShowLimitRefusal();
        return;
    }

    if (newBoard) {
        // This new board's size is replaced further down by the size the import placement
        // computes.
        AddBoard("XGerber", 1600000, 1000000);
        ShowBoardTabs();
    }
    // The undo step is taken before the board is emptied, so undo brings back the earlier
    // contents.
    PushUndo();  // the import is one undo step
    ClearObjectList(*ObjectList);
    std::vector<std::unique_ptr<TObjekt>> elements;
    elements.reserve(static_cast<std::size_t>(imported.Count()));
    // Each element is taken out from the end, and the elements are then added in reverse. The
    // original order survives: A, B, C becomes C, B, A and is added as A, B, C.
    while (!imported.Empty())
        elements.push_back(imported.Extract(imported.Count() - 1));
    ObjectList->Reserve(static_cast<int>(elements.size()));
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        ObjectList->Add(std::move(*it));
    // The board takes its size and origin from the placement computed for the imported elements.
    BoardWidth = place.Width;
    BoardHeight = place.Height;
    Origin = place.Origin;
    StoreBoardState();
    ResizeBoardView();
    ZoomToBoard();
    UpdateCommandStates();
    DocumentModified = 1;
    RedrawBoard();

    // Notes from the logs are shown only after the new board has been drawn, and only when there
    // are any.
    const std::string notes = ImportNotesText(logs);
    if (!notes.empty())
        ShowMessageBox(notes, "Gerber-Import", MsgIcon::Information, MsgButtons::Ok, 0, false, this);
}
