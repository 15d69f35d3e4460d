/*
 * Builds a frameless, fixed-size browser dialog painted over a frame picture. It holds a
 * WebBrowser view, a close button and four picture buttons (back, forward, stop, reload), plus an
 * address line, a status label and a progress bar along the bottom bar. ImageButton is a QLabel
 * that greys its picture when unavailable and sinks by a pixel while pressed. It emits clicked
 * only for a left release inside itself. The WebBRW constructor wires the buttons to the browser's
 * commands, and the browser's events to the address line, the status, the progress bar and the
 * buttons' availability. The window is dragged by its background, and openBrowser runs it modally
 * on one address.
 */
#include "browserwindow.h"

#include "platform/dialogs.h"
#include "platform/inputmethod.h"
#include "platform/twips.h"
#include "platform/webbrowser.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QWindow>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this file-scope wrapper.
static void registerBrowserPictures() {
    Q_INIT_RESOURCE(webpictures);
}

namespace korvel {

namespace {

// Converts a rectangle given in twips to pixels, field by field.
QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

// Loads a PNG from the web resource folder; an unknown name gives a null pixmap.
QPixmap picture(const char* name) {
    return QPixmap(QStringLiteral(":/korvel/web/%1.png").arg(QLatin1String(name)));
}

// The bottom bar, in pixels inside the frame picture.
const int kBarTop = 548;
// Buttons are 22 pixels square and placed every 24 pixels; the status area starts at x 419, and
// the bar ends at x 792.
const int kButtonSize = 22;
const int kButtonStep = 24;
const int kStatusLeft = 419;
const int kBarRight = 792;
const QColor kAddressColour(192, 255, 255); // light cyan
const QColor kStatusColour(232, 240, 255);

// What the keys of a Latin word produce while the keyboard is in Hangul mode.
const InputMethod::Correction kCorrections[] = {
    {u"ㅈㅈㅈ", u"www"},
    {u"ㅗㅅ세", u"http"},
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Picture buttons

ImageButton::ImageButton(const QPixmap& picture, const QString& tip, QWidget* parent)
    : QLabel(parent), m_picture(picture) {
    setToolTip(tip);
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // One extra pixel in each direction, so that the picture shifted by a press still fits.
    setFixedSize(picture.size() + QSize(1, 1)); // room to show the press
    showPicture();
}

void ImageButton::setAvailable(bool available) {
    // Nothing to restyle when the availability does not change.
    if (m_available == available) return;
    m_available = available;
    setCursor(available ? Qt::PointingHandCursor : Qt::ArrowCursor);
    showPicture();
}

void ImageButton::showPicture() {
    QPixmap shown = m_picture;
    // An unavailable button shows the style's disabled rendering of the same picture.
    if (!m_available) {
        QStyleOption option;
        option.initFrom(this);
        shown = style()->generatedIconPixmap(QIcon::Disabled, m_picture, &option);
    }
    // A pressed button sinks by one pixel.
    setContentsMargins(m_pressed ? 1 : 0, m_pressed ? 1 : 0, 0, 0);
    setPixmap(shown);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    // Pressed on a button, never on the window's background: no dragging from here.
    event->accept();
    // A press with another mouse button, or on an unavailable button, is swallowed without effect.
    if (event->button() != Qt::LeftButton || !m_available) return;
    m_pressed = true;
    showPicture();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // Only a release that ends a tracked press counts, and clicked fires only if the mouse is
    // still over the button and the button is still available, so sliding off cancels the click.
    if (event->button() != Qt::LeftButton || !m_pressed) return;
    m_pressed = false;
    showPicture();
    if (m_available && rect().contains(event->position().toPoint())) emit clicked();
}

// ---------------------------------------------------------------------------------------------
// The window

WebBRW::WebBRW(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    registerBrowserPictures();
    setObjectName(QStringLiteral("WebBRW"));
    setWindowTitle(QStringLiteral("Korvel HTML Editor"));
    m_frame = picture("frame");
    // 12000 by 8700 twips; the mask below is applied only when the frame picture has exactly this
    // size.
    setFixedSize(twipsToPixels(12000), twipsToPixels(8700));
    // The frame's rounded corners are not part of the window.
    if (m_frame.size() == size() && m_frame.hasAlphaChannel())
        setMask(QBitmap::fromImage(m_frame.toImage().createAlphaMask()));

    WebBrowser1 = new WebBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(twipsRect(150, 270, 11730, 7860));

    Image1 = new ImageButton(picture("close"), QStringLiteral("닫기"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The close button sits at the top-right corner, 5 pixels in from the right edge and 1 pixel
    // down.
    Image1->move(width() - Image1->width() - 5, 1);
    const char* names[] = {"back", "forward", "stop", "reload"};
    const char16_t* tips[] = {u"뒤로", u"앞으로", u"중지", u"새로 고침"};
    // Pointers to the members, so that the loop fills Image2 to Image5 in order.
    ImageButton** buttons[] = {&Image2, &Image3, &Image4, &Image5};
    for (int i = 0; i < 4; ++i) {
        auto* button = new ImageButton(picture(names[i]), QString::fromUtf16(tips[i]), this);
        button->setObjectName(QStringLiteral("Image%1").arg(i + 2));
        // Left to right from x 10, one button every 24 pixels, along the bar's top.
        button->move(10 + i * kButtonStep, kBarTop);
        *buttons[i] = button;
    }

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("주소"));
    Text1->setFrame(false);
    QPalette address = Text1->palette();
    address.setColor(QPalette::Base, kAddressColour);
    address.setColor(QPalette::Text, Qt::black);
    Text1->setPalette(address);
    // The address line starts 6 pixels after the fourth button, at 10 + 4 × 24 + 6 = 112, and
    // stops 6 pixels before the status area, so it is 419 − 6 − 112 = 301 pixels wide.
    const int textLeft = 10 + 4 * kButtonStep + 6;
    Text1->setGeometry(textLeft, kBarTop + 3, kStatusLeft - 6 - textLeft, kButtonSize - 3);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setIndent(4);
    QPalette status = Label1->palette();
    status.setColor(QPalette::WindowText, kStatusColour);
    Label1->setPalette(status);
    // Starts at its idle width; WebBrowser1_ProgressChange switches it between the idle and
    // loading widths.
    Label1->setGeometry(kStatusLeft, kBarTop + 1, kStatusWidthIdle, kButtonSize - 1);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // The bar starts 4 pixels right of the label's loading width and runs to 4 pixels short of the
    // bar's right edge, so it never overlaps the narrowed label.
    const int barLeft = kStatusLeft + kStatusWidthLoading + 4;
    ProgressBar1->setGeometry(barLeft, kBarTop + 5, kBarRight - 4 - barLeft, kButtonSize - 9);
    ProgressBar1->hide();

    // The idle text is shown before the browser reports any status.
    m_status = idleStatus();
    showStatus();

    connect(Image1, &ImageButton::clicked, this, &QDialog::reject);
    connect(Image2, &ImageButton::clicked, WebBrowser1, &WebBrowser::GoBack);
    connect(Image3, &ImageButton::clicked, WebBrowser1, &WebBrowser::GoForward);
    connect(Image4, &ImageButton::clicked, WebBrowser1, &WebBrowser::Stop);
    connect(Image5, &ImageButton::clicked, WebBrowser1, &WebBrowser::Refresh);
    connect(Text1, &QLineEdit::textChanged, this, &WebBRW::Text1_Change);
    connect(Text1, &QLineEdit::returnPressed, this, &WebBRW::Text1_Enter);
    connect(WebBrowser1, &WebBrowser::StatusTextChange, this,
            &WebBRW::WebBrowser1_StatusTextChange);
    connect(WebBrowser1, &WebBrowser::ProgressChange, this, &WebBRW::WebBrowser1_ProgressChange);
    // DownloadComplete is connected twice: it refreshes the address and also rechecks the buttons.
    connect(WebBrowser1, &WebBrowser::DownloadComplete, this, &WebBRW::showAddress);
    connect(WebBrowser1, &WebBrowser::NavigateComplete2, this, &WebBRW::showAddress);
    connect(WebBrowser1, &WebBrowser::CommandStateChange, this, &WebBRW::followCommands);
    connect(WebBrowser1, &WebBrowser::DownloadBegin, this, &WebBRW::followCommands);
    connect(WebBrowser1, &WebBrowser::DownloadComplete, this, &WebBRW::followCommands);
    // Sets the buttons' first availability before any browser event arrives.
    followCommands();

    // Centred on its owner, or on the screen without one.
    const QRect around =
        owner ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    // With neither an owner nor a screen, the rectangle is invalid and the window keeps its
    // default position.
    if (around.isValid()) {
        QRect placed(QPoint(), size());
        placed.moveCenter(around.center());
        move(placed.topLeft());
    }
}

WebBRW::~WebBRW() = default;

void WebBRW::followCommands() {
    Image2->setAvailable(WebBrowser1->CanGoBack());
    Image3->setAvailable(WebBrowser1->CanGoForward());
    // Stop is available only while the browser is busy.
    Image4->setAvailable(WebBrowser1->Busy());
}

void WebBRW::Text1_Change() {
    // Rewrites keys typed in Hangul mode into the Latin words listed in kCorrections.
    InputMethod::correctTyping(Text1, kCorrections);
}

void WebBRW::Text1_Enter() {
    WebBrowser1->Navigate(Text1->text());
    // Focus moves to the page, so further keys go to it rather than to the address.
    WebBrowser1->setFocus();
}

void WebBRW::showAddress() {
    Text1->setText(WebBrowser1->LocationURL());
    // The cursor goes back to the start, so a long address shows its beginning.
    Text1->setCursorPosition(0);
}

void WebBRW::WebBrowser1_StatusTextChange(const QString& text) {
    // An empty status text shows the idle text instead of a blank label.
    m_status = text.isEmpty() ? idleStatus() : text;
    showStatus();
}

void WebBRW::WebBrowser1_ProgressChange(int progress, int progressMax) {
    // Any progress above zero narrows the label to make room for the bar; zero or less widens it
    // again and hides the bar. The maximum is at least 1, so progress 30 of 0 gives maximum 1 and
    // value 1, a full bar.
    if (progress > 0) {
        Label1->resize(kStatusWidthLoading, Label1->height());
        ProgressBar1->setMaximum(qMax(1, progressMax));
        ProgressBar1->setValue(qMin(progress, ProgressBar1->maximum()));
        ProgressBar1->show();
    } else {
        Label1->resize(kStatusWidthIdle, Label1->height());
        ProgressBar1->setValue(0);
        ProgressBar1->hide();
    }
    // Re-elides the status text, since the label's width may just have changed.
    showStatus();
}

void WebBRW::showStatus() {
    // Long addresses are shortened in the middle to the label's width; the whole one is its tip.
    const int room = Label1->width() - Label1->indent() - 4;
    const QString shown = Label1->fontMetrics().elidedText(m_status, Qt::ElideMiddle, room);
    Label1->setText(shown);
    // The tooltip carries the full text only when the shown text was shortened.
    Label1->setToolTip(shown == m_status ? QString() : m_status);
}

void WebBRW::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    if (!m_frame.isNull()) {
        // The frame picture covers the whole window, including the bar behind the controls.
        painter.drawPixmap(0, 0, m_frame);
        return;
    }
    // Without its picture the window still has a frame to hold on to.
    painter.fillRect(rect(), QColor(28, 57, 102));
}

void WebBRW::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Only the window's own background moves it; its controls keep their presses.
    if (event->button() != Qt::LeftButton || childAt(at)) {
        QDialog::mousePressEvent(event);
        return;
    }
    event->accept();
    // Hands the move to the window system when it accepts; the manual drag below is used only when
    // it does not.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    // No window manager to ask: follow the mouse ourselves.
    m_dragging = true;
    // Offset from the window's top-left to the grab point, so the window moves with the cursor
    // instead of jumping.
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void WebBRW::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    move(event->globalPosition().toPoint() - m_dragOffset);
}

void WebBRW::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left release ends a manual drag.
    if (m_dragging && event->button() == Qt::LeftButton) m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void WebBRW::keyPressEvent(QKeyEvent* event) {
    // Escape stops loading, as in any browser, rather than closing the window under the page.
    if (event->key() == Qt::Key_Escape) {
        // Escape stops loading and is consumed, so QDialog never sees it as a reject.
        WebBrowser1->Stop();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void openBrowser(QWidget* owner, const QString& address) {
    // Lives for the modal run and is destroyed when the call returns.
    WebBRW window(owner);
    // Until the page arrives, the box shows where the browser is going.
    window.Text1->setText(WebBrowser::urlFor(address).toString());
    // Navigation starts before the modal loop, so the page loads while the window opens.
    window.WebBrowser1->Navigate(address);
    Dialogs::showModal(&window);
}

} // namespace korvel
