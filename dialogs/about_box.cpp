/*
 * Paints the program's title picture with QPainter and builds the about box around it. TInfoDlg
 * creates its labels and OK button and stacks them top to bottom in placeControls, inside a client
 * area 286 pixels wide. Hover and click events on the link label reach the dialog's own handlers
 * through TWebLabel. SetTitlePicture repeats the layout and reapplies splash mode when it is
 * already on. SetSplashMode hides the controls and shrinks or masks the window, and each showEvent
 * then frames a copy of the picture in FrameColor.
 */
#include "dialogs/about_box.h"

#include "model/common.h"

#include <QEnterEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 286;
constexpr int kPictureLeft = 14;
constexpr int kPictureTop = 10;
constexpr QRgb kSplashBackground = 0x7B9C45;  // $459C7B as red, green, blue

// Hands the three UTF-8 texts to LanguagePick, German, English and French in that order, and
// converts its choice to QString.
QString pick(const char* de, const char* en, const char* fr)
{
    return QString::fromUtf8(LanguagePick(de, en, fr));
}

// Program colours keep red in the low byte, so the bytes are swapped into QColor's order: 0x0000FF
// gives pure red.
QColor programColor(QRgb bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

}  // namespace

// Layers are painted back to front: board gradient, tracks, pads, SMD pads, text. Pads come after
// the tracks, so they cover the track ends.
QPixmap PaintTitlePicture()
{
    QImage image(260, 140, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The board: dark green solder mask.
    QLinearGradient board(0, 0, 0, 140);
    board.setColorAt(0.0, QColor(0x12, 0x55, 0x36));
    board.setColorAt(1.0, QColor(0x0A, 0x3B, 0x25));
    p.fillRect(image.rect(), board);

    // Copper tracks with a 45-degree bend each, ending in pads.
    const QColor copper(0xD8, 0xA3, 0x48);
    QPen track(copper, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(track);
    p.setBrush(Qt::NoBrush);
    const QPointF routes[][3] = {
        {{22, 112}, {52, 112}, {72, 92}},
        {{22, 126}, {120, 126}, {134, 112}},
        {{238, 24}, {200, 24}, {186, 38}},
        {{238, 116}, {212, 116}, {212, 100}},
    };
    for (const auto& r : routes) {
        QPainterPath path(r[0]);
        path.lineTo(r[1]);
        path.lineTo(r[2]);
        p.drawPath(path);
    }
    const QPointF pads[] = {{22, 112}, {72, 92}, {22, 126}, {134, 112}, {238, 24}, {186, 38}, {238, 116}, {212, 100}};
    // Each pad is a copper disc of radius 7 with a dark hole of radius 2.5. The pen is off, so no
    // outline widens the disc.
    for (const QPointF& c : pads) {
        p.setPen(Qt::NoPen);
        p.setBrush(copper);
        p.drawEllipse(c, 7, 7);
        p.setBrush(QColor(0x06, 0x20, 0x14));
        p.drawEllipse(c, 2.5, 2.5);
    }
    // An SMD footprint: two rectangular pads.
    p.setBrush(copper);
    p.drawRect(QRectF(150, 90, 12, 20));
    p.drawRect(QRectF(174, 90, 12, 20));

    // The name and version in silkscreen white.
    QFont name(QStringLiteral("Liberation Sans"));
    name.setPixelSize(38);
    name.setBold(true);
    p.setFont(name);
    p.setPen(QColor(0xF4, 0xF4, 0xEC));
    p.drawText(QRectF(18, 30, 200, 46), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Brenvale"));
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(15);
    p.setFont(small);
    p.setPen(QColor(0xB8, 0xDC, 0xC4));
    p.drawText(QRectF(20, 72, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("6.0  PCB layout"));
    // The painter is ended before the image is turned into a pixmap.
    p.end();
    return QPixmap::fromImage(image);
}

// ---------------------------------------------------------------------------

TWebLabel::TWebLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0x00, 0x33, 0xCC));
    setPalette(pal);
}

// The cast yields null when the label's top-level window is not a TInfoDlg, and then only the base
// handling runs.
void TWebLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    if (auto* box = qobject_cast<TInfoDlg*>(window()))
        box->WebLabelMouseEnter();
}

void TWebLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (auto* box = qobject_cast<TInfoDlg*>(window()))
        box->WebLabelMouseExit();
}

// A click counts only when the left button is released inside the label, so moving off before
// release cancels it.
void TWebLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
}

// ---------------------------------------------------------------------------

TInfoDlg::TInfoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InfoDlg"));
    setWindowTitle(pick("\xC3\x9C" "ber Brenvale", "About Brenvale", "\xC3\x80 propos de Brenvale"));
    Titel = new QLabel(this);
    Titel->setObjectName(QStringLiteral("Titel"));
    L_Adresse = new QLabel(this);
    L_Adresse->setObjectName(QStringLiteral("L_Adresse"));
    L_Adresse->setAlignment(Qt::AlignHCenter);
    L_Adresse->setText(pick("Brenvale 6.0\nEditor f\xC3\xBCr Leiterplatten",
                            "Brenvale 6.0\nPrinted-circuit board editor",
                            "Brenvale 6.0\n\xC3\x89" "diteur de circuits imprim\xC3\xA9s"));
    WebLabel = new TWebLabel(this);
    WebLabel->setObjectName(QStringLiteral("WebLabel"));
    WebLabel->setText(pick("Hilfe \xE2\x80\x93 Inhalt", "Help contents", "Aide \xE2\x80\x93 sommaire"));
    // A link click goes to SB_HomepageClick, which calls OnHomepage when one is set.
    WebLabel->OnClick = [this] { SB_HomepageClick(); };
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    // OK closes the dialog with result 1.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    FormCreate();
}

// Without a picture placeControls hides Titel and starts the text at the picture's top margin.
void TInfoDlg::FormCreate()
{
    SplashMode = false;
    FrameColor = 0xFFFFFF;
    placeControls();
}

// A vertical chain of controls, each centred in the 286-pixel width. A 260 x 140 picture at (14,
// 10) has its bottom at 149. The address text then starts at 158, the link 10 pixels below the
// address, and the button 34 below the link's top. The window ends 14 pixels below the button.
void TInfoDlg::placeControls()
{
    const bool hasPicture = !picture_.isNull();
    Titel->setVisible(hasPicture);
    Titel->setGeometry(kPictureLeft, kPictureTop, picture_.width(), picture_.height());
    const int below = hasPicture ? Titel->geometry().bottom() + 1 : kPictureTop;
    // Sizing comes before centring, so the width used is that of the current text.
    L_Adresse->adjustSize();
    L_Adresse->move((kClientWidth - L_Adresse->width()) / 2, below + 8);
    WebLabel->adjustSize();
    WebLabel->move((kClientWidth - WebLabel->width()) / 2, L_Adresse->geometry().bottom() + 1 + 10);
    OKBtn->resize(75, 25);
    OKBtn->move((kClientWidth - OKBtn->width()) / 2, WebLabel->y() + 34);
    setFixedSize(kClientWidth, OKBtn->geometry().bottom() + 1 + 14);
}

void TInfoDlg::SetTitlePicture(const QPixmap& picture)
{
    picture_ = picture;
    Titel->setPixmap(picture);
    placeControls();
    // Reapplying splash mode makes the window size and mask follow the new picture.
    if (SplashMode)
        SetSplashMode();
}

void TInfoDlg::SetSplashMode()
{
    // These flags replace the window's flags; they are not added to them.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(kSplashBackground));
    setPalette(pal);
    setAutoFillBackground(true);
    WebLabel->hide();
    OKBtn->hide();
    if (picture_.isNull()) {
        // Without a picture the splash shows the name and version alone.
        L_Adresse->show();
        setFixedSize(kClientWidth, L_Adresse->geometry().bottom() + 1 + 10);
        clearMask();
    } else {
        L_Adresse->hide();
        // The window ends at the picture's bottom edge.
        setFixedSize(kClientWidth, Titel->geometry().bottom() + 1);
        // Only the picture is seen; the border colour around it is cut away.
        setMask(Titel->geometry());
    }
    // Set last; SetTitlePicture and FormShow read it.
    SplashMode = true;
}

void TInfoDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// The 1-pixel rectangle is drawn on a copy, with its right and bottom at size - 1 so that it lies
// inside. picture_ therefore stays unframed, and a later show draws exactly one frame again.
void TInfoDlg::FormShow()
{
    if (!SplashMode || picture_.isNull())
        return;
    QPixmap framed = picture_;
    QPainter p(&framed);
    p.setPen(QPen(programColor(FrameColor), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, framed.width() - 1, framed.height() - 1);
    p.end();
    Titel->setPixmap(framed);
}

void TInfoDlg::SB_HomepageClick()
{
    if (OnHomepage)
        OnHomepage();
}

// repaint draws at once rather than waiting for the event loop.
void TInfoDlg::WebLabelMouseEnter()
{
    QFont f = WebLabel->font();
    f.setUnderline(true);
    WebLabel->setFont(f);
    WebLabel->repaint();
}

void TInfoDlg::WebLabelMouseExit()
{
    QFont f = WebLabel->font();
    f.setUnderline(false);
    WebLabel->setFont(f);
    WebLabel->repaint();
}
