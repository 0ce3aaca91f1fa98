// Printing through File > Print: the print dialog prints a deep copy of the
// board into a PDF file, measured here after pdftoppm has turned its page
// into a bitmap at 254 dots per inch (one pixel = 0.1 mm).

#include "tests/app/fresh_form_fixture.h"
#include "tests/support/user_events.h"
#include "tests/support/qt_app.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "dialogs/print_dialog.h"
#include "dialogs/print_option_dialogs.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/layoutfile.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QDeadlineTimer>
#include <QDir>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct Run {
    int start = 0, length = 0;
};

// Longest run of dark pixels in any row (horizontal) or column.
Run LongestRun(const QImage& img, bool horizontal)
{
    Run best;
    const int outer = horizontal ? img.height() : img.width();
    const int inner = horizontal ? img.width() : img.height();
    for (int o = 0; o < outer; ++o) {
        int first = -1, last = -1;
        for (int i = 0; i < inner; ++i) {
            const QRgb p = horizontal ? img.pixel(i, o) : img.pixel(o, i);
            if (qGray(p) < 128) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        if (first >= 0 && last - first + 1 > best.length)
            best = {first, last - first + 1};
    }
    return best;
}

// Left edges of the groups of columns that hold dark pixels.
std::vector<int> DarkColumnGroups(const QImage& img)
{
    std::vector<int> starts;
    bool inGroup = false;
    for (int x = 0; x < img.width(); ++x) {
        bool dark = false;
        for (int y = 0; y < img.height() && !dark; ++y)
            dark = qGray(img.pixel(x, y)) < 128;
        if (dark && !inGroup)
            starts.push_back(x);
        inGroup = dark;
    }
    return starts;
}

class MainWindowPrintTest : public FreshFormTest {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
        ASSERT_TRUE(StartForm());
        form_->PrintPrinter->setOutputFormat(QPrinter::PdfFormat);
        form_->PrintPrinter->setPageSize(QPageSize(QPageSize::A4));
        form_->PrintPrinter->setPageOrientation(QPageLayout::Portrait);
        askFileName_ = form_->AskPrintFileName;
        form_->AskPrintFileName = [this](const std::string&, const std::string&) -> std::optional<std::string> {
            return Pdf().toStdString();
        };
        BoardWidth = 1600000;
        BoardHeight = 1200000;
    }
    QString Pdf() const { return out_.filePath(QStringLiteral("page.pdf")); }

    TObjekt* Track(float x1, float y1, float x2, float y2, std::uint8_t layer = LayerC1)
    {
        TObjekt* e = ObjectList->Add();
        e->InitTrack(5000, layer);  // 0.5 mm
        e->Points = {{x1 * 10000, -y1 * 10000}, {x2 * 10000, -y2 * 10000}};
        return e;
    }

    // File > Print, set up the dialog, press its print button; the page
    // as a bitmap (null when nothing was printed).
    QImage Print(const std::function<void(TPrint_Dlg&)>& setup)
    {
        QFile::remove(Pdf());
        form_->RunPrintDialog = [&](TPrint_Dlg& d) {
            d.show();
            d.CB_Infozeile->setChecked(false);
            setup(d);
            d.B_Print->click();
            d.hide();
        };
        QAction* print = form_->findChild<QAction*>(QStringLiteral("Drucken1"));
        EXPECT_NE(print, nullptr);
        if (!print)
            return {};
        print->trigger();
        const QString prefix = out_.filePath(QStringLiteral("page"));
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"),
                                                       QStringLiteral("-aa"), QStringLiteral("no"),
                                                       QStringLiteral("-aaVector"), QStringLiteral("no"), Pdf(), prefix});
        pages_ = 0;
        while (QFile::exists(prefix + QStringLiteral("-%1.pgm").arg(pages_ + 1)))
            ++pages_;
        QImage page(prefix + QStringLiteral("-1.pgm"));
        for (int i = 1; i <= pages_; ++i)
            QFile::remove(prefix + QStringLiteral("-%1.pgm").arg(i));
        return page;
    }

    int pages_ = 0;
    // The window's own file dialog.
    std::function<std::optional<std::string>(const std::string&, const std::string&)> askFileName_;
};

TEST_F(MainWindowPrintTest, PrintedLengthsFollowScaleAndCalibration)
{
    Track(10, 20, 60, 20);  // 50 mm across
    Track(5, 30, 5, 80);    // 50 mm down
    struct Case {
        int slider;  // 0: 1:1
        double kx, ky;
        double wantX, wantY;  // mm, the round ends included
    } cases[] = {
        {0, 1.0, 1.0, 50.5, 50.5},
        {40, 1.0, 1.0, 101.0, 101.0},  // 200 %
        {10, 1.0, 1.0, 25.25, 25.25},  // 50 %
        // the pen width follows the horizontal scale: 0.6 mm
        {0, 1.2, 0.8, 60.6, 40.6},
    };
    // a pixel is 0.1 mm: each end may land on either side of a pixel edge
    constexpr double tolerance = 0.15 + 1e-9;
    for (const Case& c : cases) {
        form_->KorrekturDlg->FactorX = c.kx;
        form_->KorrekturDlg->FactorY = c.ky;
        const QImage page = Print([&](TPrint_Dlg& d) {
            if (c.slider) {
                d.S_Frei->setChecked(true);
                d.S_Wert->setValue(c.slider);
            } else {
                d.S_1zu1->setChecked(true);
            }
            d.PageOrigin = {-100, 100};
        });
        ASSERT_FALSE(page.isNull()) << c.slider;
        EXPECT_EQ(pages_, 1);
        EXPECT_NEAR(LongestRun(page, true).length / 10.0, c.wantX, tolerance) << c.slider << " " << c.kx;
        EXPECT_NEAR(LongestRun(page, false).length / 10.0, c.wantY, tolerance) << c.slider << " " << c.ky;
    }
}

TEST_F(MainWindowPrintTest, OneToOneHundredMillimetresAndTheBoardIsUntouched)
{
    TObjekt* track = Track(10, 20, 110, 20);
    const std::vector<TFloatPoint> before = track->Points;
    const int count = ObjectList->Count();
    const QImage page = Print([](TPrint_Dlg& d) {
        d.Spiegeln->setChecked(true);  // mirrored copy, mirrored back afterwards
    });
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(LongestRun(page, true).length / 10.0, 100.5, 0.1 + 1e-9);
    EXPECT_EQ(ObjectList->Count(), count);
    EXPECT_EQ(track->Points, before);
    EXPECT_EQ(track->Width, 5000);
}

TEST_F(MainWindowPrintTest, TilesBesideEachOtherWithTheSecondSide)
{
    BoardWidth = 400000;  // 40 mm
    BoardHeight = 300000;
    Track(2, 5, 2, 25);
    const QImage page = Print([](TPrint_Dlg& d) {
        d.SB_Nebeneinander->setChecked(true);
        d.TilesX = 2;
        d.TilesY = 1;
        d.TileGap = 5000;  // 5 mm
    });
    ASSERT_FALSE(page.isNull());
    const std::vector<int> columns = DarkColumnGroups(page);
    ASSERT_EQ(columns.size(), 2u);
    // W + 5 + W + 10 mm
    EXPECT_NEAR((columns[1] - columns[0]) / 10.0, 95.0, 0.1 + 1e-9);
}

TEST_F(MainWindowPrintTest, CancelledFileNameWritesNothing)
{
    Track(10, 20, 60, 20);
    form_->AskPrintFileName = [](const std::string&, const std::string&) { return std::optional<std::string>(); };
    const QImage page = Print([](TPrint_Dlg&) {});
    EXPECT_TRUE(page.isNull());
    EXPECT_FALSE(QFile::exists(Pdf()));
}

// A PDF that cannot be written (its folder is gone) is said so, and no
// folder is remembered for the next pictures.
TEST_F(MainWindowPrintTest, UnwritablePdfIsReported)
{
    Track(10, 20, 60, 20);
    const std::string missing = out_.filePath(QStringLiteral("gone/page.pdf")).toStdString();
    form_->AskPrintFileName = [&](const std::string&, const std::string&) { return std::optional<std::string>(missing); };
    const std::string folderBefore = form_->ImageLastFolder();
    ScopedMessageBoxHook boxes(IDOK);
    const QImage page = Print([](TPrint_Dlg&) {});
    EXPECT_TRUE(page.isNull());
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_NE(boxes.requests()[0].text.find(missing), std::string::npos) << boxes.requests()[0].text;
    EXPECT_EQ(form_->ImageLastFolder(), folderBefore);
}

// The print button of the command bar opens the same dialog as the menu.
TEST_F(MainWindowPrintTest, ToolbarButtonOpensThePrintDialog)
{
    int shown = 0;
    form_->RunPrintDialog = [&](TPrint_Dlg&) { ++shown; };
    auto* button = form_->findChild<QToolButton*>(QStringLiteral("TB_Print"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(shown, 1);
}

// File > Print, Print, a file name typed into the window's file dialog: a
// name without an ending gets ".pdf", one typed with it stays as it is.
TEST_F(MainWindowPrintTest, TypedFileNameGetsThePdfEnding)
{
    Track(10, 20, 60, 20);
    ASSERT_TRUE(askFileName_);
    form_->AskPrintFileName = askFileName_;
    const std::pair<const char*, const char*> cases[] = {{"test", "test.pdf"}, {"board.pdf", "board.pdf"}};
    for (const auto& [typed, written] : cases) {
        SCOPED_TRACE(typed);
        const QString path = out_.filePath(QLatin1String(typed));
        bool answered = false, closedByEnter = false;
        QTimer::singleShot(50, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit)
                return dialog->reject();
            answered = true;
            // The dialog up and active, as the user sees it before typing.
            MakeActive(dialog);
            edit->setFocus();
            edit->selectAll();
            UserType(path, edit);
            // The name as typed, not a suggestion of the completer.
            if (QCompleter* c = edit->completer(); c && c->popup()->isVisible())
                c->popup()->hide();
            UserKey(edit, Qt::Key_Return);
            closedByEnter = !dialog->isVisible();
            if (dialog->isVisible())
                dialog->reject();
        });
        Print([](TPrint_Dlg&) {});
        EXPECT_TRUE(answered);
        EXPECT_TRUE(closedByEnter);
        EXPECT_TRUE(QFile::exists(out_.filePath(QLatin1String(written))));
        if (QLatin1String(typed) != QLatin1String(written))
            EXPECT_FALSE(QFile::exists(path));
    }
}

// Calls answer once a modal window of kind W is up, polled from the event
// loop for at most ten seconds; tells whether it came.
template <class W>
std::shared_ptr<bool> WhenModal(std::function<void(W&)> answer)
{
    auto came = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    timer->setInterval(20);
    const QDeadlineTimer deadline(10000);
    QObject::connect(timer, &QTimer::timeout, [timer, came, deadline, answer] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (w) {
            *came = true;
            answer(*w);
        }
    });
    timer->start();
    return came;
}

// Ctrl+P with a document open, Print: the page's save dialog starts in the
// document's folder, as the other outputs do, with the document's name and
// the PDF ending proposed; Return writes the page there.
TEST_F(MainWindowPrintTest, PdfDialogStartsBesideTheDocumentWithItsName)
{
    Track(10, 20, 60, 20);
    const QString folder = out_.filePath(QStringLiteral("boards"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string document = (folder + QStringLiteral("/relay.bvl6")).toStdString();
    ASSERT_TRUE(WriteDocument(document));
    form_->OpenCommandLineDocument(document);
    ASSERT_EQ(DocumentFileName, document);
    ASSERT_NE(QDir(QString::fromStdString(DocumentsFolder)).absolutePath(), folder);
    form_->AskPrintFileName = askFileName_;
    form_->show();
    ASSERT_TRUE(MakeActive(form_.get()));
    form_->Panel4->setFocus();

    QString startFolder, proposed;
    std::shared_ptr<bool> saveDialog;
    const auto printDialog = WhenModal<TPrint_Dlg>([&](TPrint_Dlg& d) {
        d.CB_Infozeile->setChecked(false);
        saveDialog = WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            startFolder = dialog.directory().absolutePath();
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit)
                return dialog.reject();
            proposed = edit->text();
            MakeActive(&dialog);
            edit->setFocus();
            if (QCompleter* c = edit->completer(); c && c->popup()->isVisible())
                c->popup()->hide();
            UserKey(edit, Qt::Key_Return);
            if (dialog.isVisible())
                dialog.reject();
        });
        UserClick(d.B_Print);
        UserClick(d.CancelBtn);
    });
    UserKey(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(*printDialog);
    ASSERT_TRUE(saveDialog && *saveDialog);
    EXPECT_EQ(startFolder.toStdString(), folder.toStdString());
    EXPECT_EQ(proposed.toStdString(), "relay.pdf");
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/relay.pdf")));
}

}  // namespace
