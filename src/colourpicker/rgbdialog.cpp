/*
 * Builds the library's RGB colour dialog and the two-arrow spin button it uses. Each of the three
 * rows ties a scroll bar, a digits-only value box and a spin button to one component. The scroll
 * bar holds the value: a change to the box or to the bar is passed to the other through scrolled()
 * and boxChanged() until both agree, and the preview is then repainted. run() is the entry point:
 * it sets a wait cursor, builds and fonts the dialog, fills the boxes and runs it modally, then
 * reads back the components that done() copied from the bars on OK. All positions are given in
 * twips and turned into pixels by tw().
 */
#include "rgbdialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOption>
#include <QTimer>
#include <QValidator>
#include <cmath>

namespace tintbox {

namespace {
// Converts twips to pixels at 15 twips per pixel, rounded to the nearest: 6630 gives 442, 45 gives
// 3 and 7 gives 0.
constexpr int tw(int twips) {
    return (twips + 7) / 15;
}

// The number a value box's text begins with (digits, and a fraction after a point), converted
// to the nearest whole number; 0 when it begins with none. Never below 0: the scroll bar starts
// there.
int boxNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        negative = t[i++] == QLatin1Char('-');
    double n = 0;
    // The total is capped at a million, so it stays bounded however long the run of digits is.
    for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i)
        n = std::min(n * 10 + (t[i].unicode() - '0'), 1e6);
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        double place = 0.1;
        for (++i; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i) {
            n += (t[i].unicode() - '0') * place;
            place /= 10;
        }
    }
    // A leading minus gives 0; otherwise halves round away from zero: "12.5" gives 13, "007" gives
    // 7 and "" gives 0.
    return negative ? 0 : int(std::lround(n));
}

// Only digits get into a value box, however they come: typed, pasted, dropped or composed.
class DigitsOnly : public QValidator {
public:
    using QValidator::QValidator;
    // An empty text is Acceptable, so the user may clear a box; boxNumber reads it as 0.
    State validate(QString& text, int&) const override {
        for (QChar ch : text)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return Invalid;
        return Acceptable;
    }
};
} // namespace

// ---- otxSpinButton ----

otxSpinButton::otxSpinButton(QWidget* parent) : QWidget(parent), m_repeat(new QTimer(this)) {
    setObjectName(QStringLiteral("otxSpinButton"));
    // The repeat interval starts at the default delay; setDelay keeps the two in step.
    m_repeat->setInterval(m_delay);
    connect(m_repeat, &QTimer::timeout, this, &otxSpinButton::fire);
}

void otxSpinButton::setDelay(int ms) {
    // Zero or negative delays become 1 ms, so the repeat timer always has a positive interval.
    m_delay = std::max(1, ms);
    m_repeat->setInterval(m_delay);
}

void otxSpinButton::setOrientation(int v) {
    // Only 0 means horizontal, with left and right arrows; any other value is stored as 1,
    // vertical.
    m_orientation = v == 0 ? 0 : 1;
    update();
}

QRect otxSpinButton::halfRect(int half) const {
    if (m_orientation == 1) {
        // The first half gets the rounded-down half and the second the rest: a height of 9 splits
        // into 4 and 5.
        const int first = height() / 2;
        return half == 1 ? QRect(0, 0, width(), first) : QRect(0, first, width(), height() - first);
    }
    const int first = width() / 2;
    return half == 1 ? QRect(0, 0, first, height()) : QRect(first, 0, width() - first, height());
}

void otxSpinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int half = 1; half <= 2; ++half) {
        QStyleOption opt;
        opt.initFrom(this);
        opt.rect = halfRect(half);
        opt.state = isEnabled() ? QStyle::State_Enabled : QStyle::State_None;
        // Only a half pressed with the left button is drawn sunken, and its arrow shifts one pixel
        // down and right.
        if (m_pressedHalf == half)
            opt.state |= QStyle::State_Sunken;
        else
            opt.state |= QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
        if (m_pressedHalf == half) opt.rect.translate(1, 1);
        const auto arrow =
            m_orientation == 1
                ? (half == 1 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown)
                : (half == 1 ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowRight);
        style()->drawPrimitive(arrow, &opt, &p, this);
    }
}

void otxSpinButton::mousePressEvent(QMouseEvent* e) {
    m_mouse = e->position().toPoint();
    // Any press picks a half, so m_heldHalf is never 0 after this; the point is kept for fire().
    m_heldHalf = halfRect(1).contains(m_mouse) ? 1 : 2;
    m_button = e->button();
    // Right and middle presses still fire and repeat, but the face stays raised.
    if (m_button == Qt::LeftButton) m_pressedHalf = m_heldHalf;
    update();
    // The first event comes at once; the timer repeats it while the button is held.
    fire();
    if (m_heldHalf != 0) m_repeat->start();
}

void otxSpinButton::mouseMoveEvent(QMouseEvent* e) {
    // With mouse tracking left off, moves arrive only while a button is held; fire() uses the
    // latest point to pause repeats while the pointer is outside the widget and resume them when
    // it returns.
    m_mouse = e->position().toPoint();
}

void otxSpinButton::mouseReleaseEvent(QMouseEvent*) {
    m_repeat->stop();
    m_heldHalf = 0;
    m_pressedHalf = 0;
    m_button = Qt::NoButton;
    update();
}

void otxSpinButton::fire() {
    if (m_heldHalf == 0 || !rect().contains(m_mouse)) return;
    if (m_button == Qt::LeftButton)
        emit(m_heldHalf == 1 ? ClickUp() : ClickDown());
    else if (m_button == Qt::RightButton)
        emit(m_heldHalf == 1 ? RightClickUp() : RightClickDown());
    else
        emit MouseOver();
}

// ---- frmRGBDialog ----

frmRGBDialog::frmRGBDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmRGBDialog"));
    setWindowTitle(QStringLiteral("Browse Colour"));
    // 442 by 193 pixels, fixed so that the twip-based layout below stays in place.
    setFixedSize(tw(6630), tw(2895));

    auto* frame = new QGroupBox(QStringLiteral("Colour Values:"), this);
    frame->setObjectName(QStringLiteral("fraColour"));
    frame->setGeometry(tw(135), tw(45), tw(5010), tw(2715));

    static const char* labels[3] = {"&Red:", "&Green:", "&Blue:"};
    static const char* names[3] = {"Red", "Green", "Blue"};
    // Twip y positions of each row's label, scroll bar, gradient strip and value box, in Red,
    // Green, Blue order.
    static const int labelY[3] = {315, 1080, 1800};
    static const int barY[3] = {450, 1215, 1980};
    static const int stripY[3] = {765, 1530, 2295};
    static const int boxY[3] = {540, 1305, 2025};
    for (int row = 0; row < 3; ++row) {
        const QString name = QString::fromLatin1(names[row]);
        auto* label = new QLabel(QString::fromLatin1(labels[row]), frame);
        label->setObjectName(QStringLiteral("lbl") + name);
        label->move(tw(3960), tw(labelY[row]));

        auto* bar = new QScrollBar(Qt::Horizontal, frame);
        bar->setObjectName(QStringLiteral("hsb") + name);
        // 0..255 is the component range, and the bar's value is what the dialog returns.
        bar->setRange(0, 255);
        bar->setGeometry(tw(270), tw(barY[row]), tw(3480), tw(240));
        m_bars[row] = bar;

        auto* strip = new QLabel(frame);
        strip->setObjectName(QStringLiteral("pic") + name);
        strip->setGeometry(tw(270), tw(stripY[row]), tw(3480), tw(150));
        m_strips[row] = strip;

        auto* box = new QLineEdit(QStringLiteral("0"), frame);
        box->setObjectName(QStringLiteral("txt") + name);
        // Six digits leave room for out-of-range input, which boxChanged() pulls back to 255.
        box->setMaxLength(6);
        box->setValidator(new DigitsOnly(box));
        // A refused key or paste beeps; the box keeps what it had.
        connect(box, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
        box->setGeometry(tw(3960), tw(boxY[row]), tw(645), tw(285));
        // The dialog's eventFilter() selects the box's whole text when the box gets focus.
        box->installEventFilter(this);
        label->setBuddy(box);
        m_boxes[row] = box;

        auto* spinButton = new otxSpinButton(frame);
        spinButton->setObjectName(QStringLiteral("spn") + name);
        spinButton->setGeometry(tw(4605), tw(boxY[row]), tw(195), tw(270));
        // Holding an arrow steps every 50 ms instead of the default 200.
        spinButton->setDelay(50);
        m_spins[row] = spinButton;

        // Bar and box update each other: a new bar value rewrites the box only when its number
        // differs, and new box text moves the bar only when the number differs, so the exchange
        // stops after one round.
        connect(bar, &QScrollBar::valueChanged, this, [this, row] { scrolled(row); });
        connect(box, &QLineEdit::textChanged, this, [this, row] { boxChanged(row); });
        connect(spinButton, &otxSpinButton::ClickUp, this, [this, row] { spin(row, +1); });
        // Only left-button clicks step the value; the right-click and MouseOver signals are not
        // connected here.
        connect(spinButton, &otxSpinButton::ClickDown, this, [this, row] { spin(row, -1); });
    }

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("picPreview"));
    m_preview->setGeometry(tw(5265), tw(1530), tw(1230), tw(1230));
    // The preview's colour is its Window palette role, which autofill paints.
    m_preview->setAutoFillBackground(true);
    m_preview->setFrameShape(QFrame::Panel);
    m_preview->setFrameShadow(QFrame::Sunken);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(tw(5265), tw(135), tw(1230), tw(375));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cance&l"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setGeometry(tw(5265), tw(540), tw(1230), tw(375));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The strips' sizes are final only now that every geometry is set.
    paintStrips();
    colourPreview();
}

void frmRGBDialog::paintStrips() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int depth = screen ? screen->depth() : 0;
    // Number of colours from the screen depth: 24 bits gives 16777216. An unknown or 31-bit-plus
    // depth counts as 65000, which still takes the gradient branch.
    const double colours = depth > 0 && depth < 31 ? double(1 << depth) : 65000.0;
    for (int row = 0; row < 3; ++row) {
        QLabel* strip = m_strips[row];
        const int w = std::max(1, strip->width());
        QPixmap pm(w, std::max(1, strip->height()));
        auto component = [row](int v) {
            return QColor(row == 0 ? v : 0, row == 1 ? v : 0, row == 2 ? v : 0);
        };
        // Draws from the right edge leftwards in 2-pixel columns, dropping 510/w per column, so
        // the w/2 columns run from 255 down to near 0: a 232-pixel strip steps about 2.2 per
        // column and ends near 2 at the left.
        if (colours > 16) {
            QPainter p(&pm);
            double intensity = 255;
            for (int x = w - 1; x >= 0; x -= 2) {
                p.fillRect(QRect(x - 1, 0, 2, pm.height()),
                           component(std::clamp(int(intensity + 0.5), 0, 255)));
                intensity -= 510.0 / w;
            }
        } else {
            pm.fill(component(255));
        }
        strip->setPixmap(pm);
    }
}

// Only the boxes are set; each textChanged moves its bar through boxChanged(). A value above 255
// ends as 255, and a negative one leaves the bar at 0.
void frmRGBDialog::setValues(int red, int green, int blue) {
    const int v[3] = {red, green, blue};
    for (int row = 0; row < 3; ++row)
        m_boxes[row]->setText(QString::number(v[row]));
}

// The scroll bar, not the box text, is the row's value; an empty box counts as 0.
int frmRGBDialog::value(int row) const {
    return m_bars[row]->value();
}

QColor frmRGBDialog::previewColour() const {
    return QColor(m_bars[0]->value(), m_bars[1]->value(), m_bars[2]->value());
}

void frmRGBDialog::colourPreview() {
    QPalette pal = m_preview->palette();
    pal.setColor(QPalette::Window, previewColour());
    m_preview->setPalette(pal);
}

void frmRGBDialog::scrolled(int row) {
    // Comparing by number keeps typed text such as "007" from being rewritten to "7".
    if (boxNumber(m_boxes[row]->text()) != m_bars[row]->value())
        m_boxes[row]->setText(QString::number(m_bars[row]->value()));
    colourPreview();
}

void frmRGBDialog::boxChanged(int row) {
    int n = boxNumber(m_boxes[row]->text());
    if (n > 255) {
        // The scroll bar stops at 255, so the box does too.
        n = 255;
        // Rewriting the text re-enters boxChanged() with 255, which moves the bar and the preview,
        // so this call stops here: typing "300" leaves "255" and the bar at 255.
        m_boxes[row]->setText(QStringLiteral("255"));
        return;
    }
    // When the numbers are equal, no valueChanged is raised and there is no round trip through
    // scrolled().
    if (n != m_bars[row]->value()) m_bars[row]->setValue(n);
    colourPreview();
}

void frmRGBDialog::spin(int row, int delta) {
    // Steps from the box's number and wraps at the ends: up from 255 gives 0 and down from 0 gives
    // 255. Writing the box moves the bar through boxChanged().
    const int n = boxNumber(m_boxes[row]->text());
    int next;
    if (delta > 0)
        next = n > 254 ? 0 : n + 1;
    else
        next = n <= 0 ? 255 : n - 1;
    m_boxes[row]->setText(QString::number(next));
}

bool frmRGBDialog::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn)
        for (QLineEdit* box : m_boxes)
            if (o == box) QTimer::singleShot(0, box, &QLineEdit::selectAll);
    // The event is not consumed; the box still receives it.
    return QDialog::eventFilter(o, e);
}

void frmRGBDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    colourPreview();
    // The wait cursor set by run() lasts until the dialog first appears; the flag makes sure it is
    // restored only once.
    if (m_waitCursor) {
        m_waitCursor = false;
        QApplication::restoreOverrideCursor();
    }
}

void frmRGBDialog::done(int r) {
    // Every way of closing arrives here, the title bar's close button included; only Accepted
    // copies the bars into m_result.
    m_ok = r == QDialog::Accepted;
    if (m_ok)
        for (int row = 0; row < 3; ++row)
            m_result[row] = m_bars[row]->value();
    QDialog::done(r);
}

bool frmRGBDialog::run(const QString& caption, int& red, int& green, int& blue, const QFont& font,
                       QWidget* parent) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmRGBDialog dialog(parent);
    // Tells showEvent() to drop the wait cursor once the dialog is up.
    dialog.m_waitCursor = true;
    dialog.setWindowIcon(QIcon());
    // Every attribute set explicitly, so the controls inside the frame do not inherit its bold.
    QFont own = font;
    own.setResolveMask(QFont::AllPropertiesResolved);
    dialog.setFont(own);
    for (QWidget* w : dialog.findChildren<QWidget*>())
        w->setFont(own);
    QFont bold = own;
    bold.setBold(true);
    // The dialog's only group box, the Colour Values frame, gets the bold heading.
    dialog.findChild<QGroupBox*>()->setFont(bold);
    // An empty caption keeps the default title, "Browse Colour".
    if (!caption.isEmpty()) dialog.setWindowTitle(caption);
    dialog.setValues(red, green, blue);
    dialog.exec();
    // If the dialog closed without ever showing, the cursor is restored here, so the
    // setOverrideCursor above always gets its restore.
    if (dialog.m_waitCursor) QApplication::restoreOverrideCursor();
    // On Cancel the caller's components are left as they were.
    if (!dialog.m_ok) return false;
    red = dialog.m_result[0];
    green = dialog.m_result[1];
    blue = dialog.m_result[2];
    return true;
}

} // namespace tintbox
