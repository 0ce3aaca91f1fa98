// Printing from the File menu: the print dialog with its live preview over a
// deep copy of the board in print units, and the print job its print button
// runs. Without an installed printer the page goes to a PDF file.
#include "app/main_window.h"
#include "ui/save_file_dialog.h"
#include "dialogs/control_texts.h"

#include <QAction>
#include <QToolButton>
#include <QFileInfo>
#include <QMenu>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QDateTime>
#include <QLocale>
#include <QTabBar>

#include <cmath>

#include "dialogs/print_dialog.h"
#include "dialogs/print_option_dialogs.h"
#include "cam/gerber_export.h"
#include "cam/print_render.h"
#include "edit/toolmodes.h"
#include "model/common.h"
#include "model/layoutfile.h"
#include "model/document.h"
#include "platform/canvas.h"

namespace {

// The PDF output format counts as printing to a file. CreatePrintDialogs chooses it when no
// printer is installed.
bool printsToFile(const QPrinter& printer) { return printer.outputFormat() == QPrinter::PdfFormat; }

}  // namespace

void TForm1::BuildPrintMenu()
{
    // AddMenuCommand appends at the end of the menu, so both actions are moved afterwards.
    auto* print = AddMenuCommand(Datei1, "Drucken1");
    auto* setup = AddMenuCommand(Datei1, "Druckereinrichten1");
    // before the recent files and Exit
    Datei1->removeAction(print);
    Datei1->removeAction(setup);
    Datei1->insertAction(Beenden1, print);
    Datei1->insertAction(Beenden1, setup);
    Datei1->insertSeparator(Beenden1);
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, &TForm1::SB_PrintClick);
    connect(setup, &QAction::triggered, this, &TForm1::Druckereinrichten1Click);
}

void TForm1::CreatePrintDialogs()
{
    // The dialog gets only the raw pointer, so this shared printer must stay alive as long as
    // Print_Dlg. PrintBoard prints on the same object.
    PrintPrinter = std::make_shared<QPrinter>(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        PrintPrinter->setOutputFormat(QPrinter::PdfFormat);
    KorrekturDlg = new TKorrekturDlg(this);
    Kachel_Dlg = new TKachel_Dlg(this);
    Print_Dlg = new TPrint_Dlg(PrintPrinter.get(), KorrekturDlg, Kachel_Dlg, this);
    // The print button fires while SB_PrintClick's dialog run is still open, so PrintCopy is valid
    // when PrintBoard runs.
    Print_Dlg->OnPrint = [this] { PrintBoard(); };
    if (auto* button = findChild<QToolButton*>(QStringLiteral("TB_Print")))
        connect(button, &QToolButton::clicked, this, &TForm1::SB_PrintClick);
    AskPrintFileName = [this](const std::string& folder, const std::string& name) -> std::optional<std::string> {
        // A name typed without an ending gets ".pdf".
        return AskSaveFileName(this, QString::fromStdString(folder), QStringLiteral("PDF (*.pdf)"),
                               QStringLiteral("pdf"), QString::fromStdString(name));
    };
}

void TForm1::Druckereinrichten1Click()
{
    EraseXorOverlays();
    if (Print_Dlg)
        Print_Dlg->SetupClick();
}

void TForm1::SB_PrintClick()
{
    if (!Print_Dlg || !ObjectList || !PrintPrinter)
        return;
    // A real printer with no name prints nothing, and the dialog does not open.
    if (!printsToFile(*PrintPrinter) && PrintPrinter->printerName().isEmpty())
        return;
    if (Tool != ToolEdit) {
        SB_StandardClick();
        EraseXorOverlays();
    }
    // The copy lives on the stack only for the dialog run. PrintCopy is cleared afterwards, so
    // nothing keeps pointing at the destroyed copy.
    TObjectList copy;
    // The factor 0.1 turns board units into print units. For example, a BoardWidth of 16000
    // becomes 1600, as the two lines below compute for the size.
    MakePrintCopy(copy, *ObjectList, 0.1);
    TPrint_Dlg& d = *Print_Dlg;
    d.PrintCopy = &copy;
    d.PrintBoardWidth = std::int32_t(std::lround(BoardWidth * 0.1));
    d.PrintBoardHeight = std::int32_t(std::lround(BoardHeight * 0.1));
    // Ampersands are removed from the tab text. For example, the tab "Board &1" gives the title
    // "name.lay [Board 1]".
    QString tab = TabSet && TabSet->currentIndex() >= 0 ? TabSet->tabText(TabSet->currentIndex()).trimmed() : QString();
    d.PrintTitle = QFileInfo(QString::fromStdString(DocumentFileName)).fileName().toStdString() + " [" +
                   tab.remove(QLatin1Char('&')).toStdString() + "]";
    d.SetLanguageCaptions();
    // A RunPrintDialog hook, when set, replaces the modal exec.
    if (RunPrintDialog)
        RunPrintDialog(d);
    else
        d.exec();
    d.PrintCopy = nullptr;
}

void TForm1::PrintBoard()
{
    // PrintCopy is set only during SB_PrintClick's dialog run, so a call outside it does nothing.
    if (!Print_Dlg || !Print_Dlg->PrintCopy || !PrintPrinter)
        return;
    QPrinter& printer = *PrintPrinter;
    const bool toFile = printsToFile(printer);
    if (toFile) {
        // The page goes where the pictures of the board go, beside the
        // document with its name, as the other outputs do.
        std::string folder = ImageLastFolder();
        if (folder.empty())
            folder = DocumentsFolder;
        const std::string prefix = GerberFilePrefix(DocumentFileName);
        // An empty prefix gives an empty suggested name; otherwise "board" gives "board.pdf". A
        // cancelled or empty answer returns before anything is drawn.
        const std::optional<std::string> name =
            AskPrintFileName ? AskPrintFileName(folder, prefix.empty() ? prefix : prefix + ".pdf") : std::nullopt;
        if (!name || name->empty())
            return;
        printer.setOutputFileName(QString::fromStdString(*name));
    }
    printer.setDocName(DocumentFileName.empty() ? QStringLiteral("Brenvale")
                                                : QFileInfo(QString::fromStdString(DocumentFileName)).fileName());
    printer.setFullPage(false);
    TPrint_Dlg& d = *Print_Dlg;
    const TPrintOptions o = d.Options();
    bool printed = false;
    {
        // The canvas lives in its own block, so painting has ended before the output file name is
        // read and cleared.
        GdiCanvas canvas(&printer);
        canvas.begin();
        // When the session cannot paint, nothing is drawn. For file output, this case leads to the
        // cannot-write message.
        printed = canvas.sessionPaints();
        if (printed) {
            const int dpi = printer.resolution();
            const QRect page = printer.pageLayout().paintRectPixels(dpi);
            // The info line is drawn first, in page pixels, before the board's mapping is set.
            canvas.setMapMode(MapMode::Text);
            DrawPrintInfoLine(canvas, QRect(0, 0, page.width(), page.height()), o,
                              QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat).toStdString());
            // Without the correction dialog, both factors are 1.0 and leave the scale unchanged.
            const double kx = KorrekturDlg ? KorrekturDlg->FactorX : 1.0;
            const double ky = KorrekturDlg ? KorrekturDlg->FactorY : 1.0;
            const TPrintPageMapping m = PrintPageMapping(printer.logicalDpiX(), printer.logicalDpiY(),
                                                         d.EffectiveScale(), kx, ky);
            // The window origin is set to the page origin, so the board's area starting there maps
            // to the page's top-left corner.
            canvas.setMapMode(MapMode::Anisotropic);
            canvas.setWindowExt(m.WindowX, m.WindowY);
            canvas.setViewportExt(m.ViewportX, m.ViewportY);
            canvas.setViewportOrg(0, 0);
            canvas.setWindowOrg(d.PageOrigin.X, d.PageOrigin.Y);
            RenderPrintBoard(canvas, *d.PrintCopy, o, d.PageOrigin);
        }
        canvas.end();
    }
    if (toFile) {
        const std::string file = printer.outputFileName().toStdString();
        // The output file name is cleared after each job, so the next PDF asks for a name again.
        // The folder is remembered only when the page was printed.
        printer.setOutputFileName(QString());
        if (printed)
            RememberImageFolder(file);
        else
            ShowCannotWriteMessage(file);
    }
}
