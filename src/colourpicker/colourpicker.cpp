// otxColourPicker: construction, properties, and the glue between the control and its face.
// Saved settings are in persistence.cpp, activation and the methods in activation.cpp, mouse
// and keyboard in input.cpp, the face itself in facepainter.cpp.
#include "colours.h"
#include "facepainter.h"
#include "library.h"
#include "palette.h"
#include "tintbox5.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <atomic>

namespace tintbox {

namespace {

// Counts pickers constructed minus those destroyed.
std::atomic<int> g_liveControls{0};

void invalidValue() {
    // Always throws; setters call it before assigning, so a rejected value leaves the property
    // unchanged.
    throw TintBoxError(kErrInvalidPropertyValue, standardErrorText(kErrInvalidPropertyValue));
}

} // namespace

int liveControlCount() {
    return g_liveControls.load();
}

// ---- construction ----

otxColourPicker::otxColourPicker(QWidget* parent) : QWidget(parent) {
    // Paired with the decrement in the destructor.
    ++g_liveControls;
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The font is left unset: the picker shows its host's (ambient) font until given its own.
    m_picture = builtInArrow();

    // One palette per picker, parented to it; the destructor tells it to go through KillMe.
    m_palette = new frmPalette(this);
    connect(m_palette, &frmPalette::CustomColorAdded, this,
            [this](int colour) { m_customColours.append(colour); });
    connect(m_palette, &frmPalette::EnhancedButtonClicked, this, [this] {
        m_enhancedSelected = true;
        // The signal is emitted only if the picker survived its redraw.
        if (repaintFace()) emit EnhancedButtonClicked();
    });

    m_trackingTimer = new QTimer(this);
    // Drives trackingTick every 100 ms while it runs.
    m_trackingTimer->setInterval(100);
    connect(m_trackingTimer, &QTimer::timeout, this, &otxColourPicker::trackingTick);
    m_watchTimer = new QTimer(this);
    // Runs only while a palette is open: runPalette starts and stops it.
    m_watchTimer->setInterval(100);
    connect(m_watchTimer, &QTimer::timeout, this, &otxColourPicker::watchTick);

    // Until a caption is set, the caption is the instance's own name.
    connect(this, &QObject::objectNameChanged, this, [this] {
        // Once a caption has been set, renaming the instance changes neither the face nor the
        // access keys.
        if (!m_captionSet) {
            updateAccessKeys();
            repaintFace();
        }
    });
    // The first access keys come from the object name, until a caption is set.
    updateAccessKeys();
}

otxColourPicker::~otxColourPicker() {
    --g_liveControls;
    try {
        // Exceptions are swallowed because a destructor must not let them out.
        if (m_palette) m_palette->KillMe();
    } catch (...) {
    }
}

// ---- error plumbing ----

bool otxColourPicker::guarded(const std::function<void()>& f) {
    // Cleared before each call, so after a success the last error is 0 with an empty description.
    m_lastErrorNumber = 0;
    m_lastErrorDescription.clear();
    try {
        f();
        return true;
    } catch (const TintBoxError& e) {
        reportError(e);
    } catch (const std::exception& e) {
        // Any other standard exception is reported as number 5, with its what() text as the
        // description.
        reportError(TintBoxError(5, QString::fromLocal8Bit(e.what())));
    }
    return false;
}

void otxColourPicker::reportError(const TintBoxError& e) {
    m_lastErrorNumber = e.number();
    m_lastErrorDescription = e.description();
    emit Error(e.number(), e.description(), e.source());
}

// ---- property setters ----

void otxColourPicker::setRedraw(bool v) {
    m_redraw = v;
    if (v) repaintFace();
}

void otxColourPicker::setPaletteFile(int which, const QString& v) {
    // An empty path clears the file; a non-empty one must name an existing file, otherwise the old
    // value stays and the call throws.
    if (!v.isEmpty() && !QFileInfo(v).isFile())
        throw TintBoxError(kErrFileNotFound, QStringLiteral("Cannot find palette '%1'").arg(v));
    m_paletteFile[which] = v;
}

void otxColourPicker::setPickerStyle(int v) {
    // Accepts 0 through cppsPropertyPage.
    if (v < 0 || v > cppsPropertyPage) invalidValue();
    m_pickerStyle = v;
}

void otxColourPicker::setForeColor(int v) {
    m_foreColor = v;
    // Repaints only in the cpsyButton style.
    if (m_style == cpsyButton) repaintFace();
}

QString otxColourPicker::Caption() const {
    return m_captionSet ? m_caption : objectName();
}

void otxColourPicker::setCaption(const QString& v) {
    m_caption = v;
    // From here on Caption() no longer follows objectName().
    m_captionSet = true;
    updateAccessKeys();
    repaintFace();
}

void otxColourPicker::setColor(int v) {
    m_color = v;
    repaintFace();
}

void otxColourPicker::setDropDownMaskColor(int v) {
    m_maskColor = v;
    if (m_style == cpsyDropDown) repaintFace();
}

void otxColourPicker::setDropDownPicture(const QImage& v) {
    m_pictureSet = !v.isNull();
    // A null image restores the built-in arrow and marks the picture as not set.
    m_picture = v.isNull() ? builtInArrow() : v;
    if (m_style == cpsyDropDown) repaintFace();
}

void otxColourPicker::setStyle(int v) {
    if (v < 0 || v > cpsyComboBoxExtended) invalidValue();
    m_style = v;
    // Every style change resets BackColor to one of two fixed values, so BackColor must be set
    // after Style or it is lost.
    m_backColor =
        (v == cpsyComboBox || v == cpsyComboBoxExtended) ? int(0x80000005u) : int(0x8000000Fu);
    repaintFace();
}

void otxColourPicker::setBackColor(int v) {
    m_backColor = v;
    repaintFace();
}
void otxColourPicker::setHighlightColor(int v) {
    m_highlightColor = v;
    repaintFace();
}
void otxColourPicker::setHighlightDkColor(int v) {
    m_highlightDkColor = v;
    repaintFace();
}
void otxColourPicker::setShadowColor(int v) {
    m_shadowColor = v;
    repaintFace();
}
void otxColourPicker::setShadowDkColor(int v) {
    m_shadowDkColor = v;
    repaintFace();
}

void otxColourPicker::setBorderStyle(int v) {
    if (v < 0 || v > cpbsStandard) invalidValue();
    m_borderStyle = v;
    repaintFace();
}

// Each font attribute goes through QWidget::setFont, which repaints through changeEvent().
void otxColourPicker::setFontName(const QString& v) {
    // An empty or whitespace-only name is rejected.
    if (v.trimmed().isEmpty()) invalidValue();
    QFont f = font();
    f.setFamily(v);
    setFont(f);
}
void otxColourPicker::setFontBold(bool v) {
    QFont f = font();
    f.setBold(v);
    setFont(f);
}
void otxColourPicker::setFontItalic(bool v) {
    QFont f = font();
    f.setItalic(v);
    setFont(f);
}
void otxColourPicker::setFontUnderline(bool v) {
    QFont f = font();
    f.setUnderline(v);
    setFont(f);
}
void otxColourPicker::setFontStrikethru(bool v) {
    QFont f = font();
    f.setStrikeOut(v);
    setFont(f);
}
void otxColourPicker::setFontSize(double v) {
    // The negated test also rejects NaN, which fails every comparison.
    if (!(v > 0 && v <= 2048)) invalidValue();
    QFont f = font();
    f.setPointSizeF(v);
    setFont(f);
}

double otxColourPicker::FontSize() const {
    const QFont f = font();
    if (f.pointSizeF() > 0) return f.pointSizeF();
    // A font given in pixels: its size in points on this screen.
    return f.pixelSize() * 72.0 / std::max(1, logicalDpiY());
}

void otxColourPicker::setFontNothing() {
    // Always throws, so the font can never be cleared.
    throw TintBoxError(kErrInvalidPropertyValue, QStringLiteral("Cannot set Font to Nothing"));
}

QString otxColourPicker::Version() const {
    return versionText(kVersionMajor, kVersionMinor, kVersionRevision);
}

void otxColourPicker::setOwnerDrawMode(int v) {
    if (v < 0 || v > cpodAfterRefresh) invalidValue();
    m_ownerDrawMode = v;
    repaintFace();
}

void otxColourPicker::setEnhancedColorVisible(bool v) {
    m_enhancedVisible = v;
    // The face changes only while the enhanced entry is selected, so that is the only case that
    // repaints.
    if (m_enhancedSelected) repaintFace();
}

void otxColourPicker::setEnhancedColorCaption(const QString& v) {
    m_enhancedCaption = v;
    if (m_enhancedSelected) repaintFace();
}

int otxColourPicker::CustomColor(int index) const {
    // Indexes are 1-based, so 0 and anything past the count are rejected.
    if (index < 1 || index > m_customColours.size()) invalidValue();
    return m_customColours[index - 1];
}

void otxColourPicker::setCustomColor(int index, int colour) {
    // Reported as a subscript error rather than as an invalid value.
    if (index < 1 || index > m_customColours.size())
        throw TintBoxError(kErrSubscriptOutOfRange, standardErrorText(kErrSubscriptOutOfRange));
    m_customColours[index - 1] = colour;
}

void otxColourPicker::setCustomColorCount(int v) {
    if (v < 0 || v > 32767) invalidValue();
    // Growing pads the list with 0; shrinking drops the colours at the end.
    m_customColours.resize(v, 0);
}

void otxColourPicker::setEnhancedIsSelected(bool v) {
    m_enhancedSelected = v;
    repaintFace();
}

void otxColourPicker::setMousePointer(int v) {
    // Accepts 0 to 15 and 99.
    if (!((v >= 0 && v <= 15) || v == 99)) invalidValue();
    m_mousePointer = v;
    updateCursor();
}

void otxColourPicker::setMouseIcon(const QImage& v) {
    m_mouseIcon = v;
    updateCursor();
}

void otxColourPicker::updateCursor() {
    static const Qt::CursorShape shapes[16] = {
        Qt::ArrowCursor,     Qt::ArrowCursor,   Qt::CrossCursor,     Qt::IBeamCursor,
        Qt::ArrowCursor,     Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,
        Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::UpArrowCursor,   Qt::WaitCursor,
        Qt::ForbiddenCursor, Qt::BusyCursor,    Qt::WhatsThisCursor, Qt::SizeAllCursor};
    // 0 and any unmatched value unset the cursor; 99 uses MouseIcon, or the default cursor when no
    // icon is set.
    if (m_mousePointer == 0)
        unsetCursor();
    else if (m_mousePointer == 99)
        m_mouseIcon.isNull() ? unsetCursor() : setCursor(QCursor(QPixmap::fromImage(m_mouseIcon)));
    else if (m_mousePointer > 0 && m_mousePointer < 16)
        setCursor(shapes[m_mousePointer]);
    else
        unsetCursor();
}

void otxColourPicker::updateAccessKeys() {
    // Shortcuts grabbed for the previous caption are released before the new ones are grabbed.
    for (int id : m_shortcutIds)
        releaseShortcut(id);
    m_shortcutIds.clear();
    const QString caption = Caption();
    // i + 1 < size skips a trailing ampersand; "Sa&ve && Exit" grabs only the shortcut for v.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i; // "&&" is a literal ampersand
            continue;
        }
        const QKeySequence key = QKeySequence::mnemonic(QStringLiteral("&") + caption[i + 1]);
        if (!key.isEmpty()) m_shortcutIds.append(grabShortcut(key));
        // Steps past the letter that was just used.
        ++i;
    }
}

// ---- the widget's own state ----

void otxColourPicker::changeEvent(QEvent* e) {
    switch (e->type()) {
    case QEvent::EnabledChange:
        // However the picker was disabled (Enabled, QWidget::setEnabled on it or a parent), it
        // lets go of any press and of the focus mark, and shows its disabled face.
        m_trackingTimer->stop();
        m_pushed = m_hasFocus = m_ellipsisPushed = false;
        // A disabled picker closes its open palette.
        if (!isEnabled()) HidePalette();
        // The picker was deleted during the repaint, so the base handler is not called.
        if (!repaintFace()) return;
        break;
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        if (!repaintFace()) return;
        break;
    default:
        break;
    }
    QWidget::changeEvent(e);
}

void otxColourPicker::resizeEvent(QResizeEvent*) {
    repaintFace();
}

// ---- painting ----

FaceState otxColourPicker::faceState() const {
    // System colours keep their values while disabled; the disabled look is drawn explicitly.
    QPalette active = palette();
    active.setCurrentColorGroup(QPalette::Active);
    // Colours are resolved against the Active group whatever the widget state.
    auto C = [&](int c) { return toQColor(c, &active); };
    FaceState s;
    s.size = size();
    s.style = m_style;
    s.borderStyle = m_borderStyle;
    s.arrowWidth = arrowWidth();
    s.color = C(m_color);
    s.backColor = C(m_backColor);
    s.foreColor = C(m_foreColor);
    s.highlightColor = C(m_highlightColor);
    s.highlightDkColor = C(m_highlightDkColor);
    s.shadowColor = C(m_shadowColor);
    s.shadowDkColor = C(m_shadowDkColor);
    s.selectionColor = C(int(0x8000000Du));
    s.caption = Caption();
    s.picture = m_picture;
    s.maskColor = C(m_maskColor);
    s.enhancedSelected = m_enhancedSelected;
    s.enhancedCaption = m_enhancedCaption;
    s.enabled = isEnabled();
    s.pushed = m_pushed;
    s.ellipsisPushed = m_ellipsisPushed;
    // The focus mark: with the focus, or while the picker's palette is the active window.
    s.focusMark = m_hasFocus || (m_paletteOpen && QApplication::activeWindow() == m_palette);
    s.font = font();
    s.palette = palette();
    return s;
}

bool otxColourPicker::repaintFace() {
    // Nothing is drawn while loading, but it returns true so callers go on as if it succeeded.
    if (m_loading) return true;
    if (!renderFace()) return false;
    update();
    return true;
}

bool otxColourPicker::renderFace() {
    // A zero-sized widget draws nothing and still counts as success.
    if (width() <= 0 || height() <= 0) return true;
    // Drawn into an image of its own: a host's OwnerDraw handler may delete the picker, and
    // its painter must not outlive the image it paints on.
    QImage face = m_face.size() == size() ? m_face : QImage();
    // m_face stays empty while drawing and holds the new face only once drawing finishes.
    m_face = QImage();
    if (face.isNull()) {
        face = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        face.fill(Qt::transparent);
    }
    QPainter p(&face);
    const FaceState s = faceState();
    // With Redraw off the reused image keeps its old contents; only the owner draw below still
    // runs.
    if (m_redraw) {
        try {
            paintFace(p, s, style());
        } catch (...) {
            // A failed drawing step leaves the rest of the face as it is.
        }
    }
    // In this mode the host draws over the finished face through the same painter.
    if (m_ownerDrawMode == cpodAfterRefresh) {
        const QRect c = colourArea(s), f = focusArea(s);
        QPointer<otxColourPicker> self(this);
        emit OwnerDraw(&p, m_color, c.x(), c.y(), c.width(), c.height(), m_pushed, m_hasFocus,
                       f.x(), f.y(), f.width(), f.height());
        // false tells callers the picker was deleted by the handler.
        if (!self) return false;
    }
    p.end();
    m_face = face;
    return true;
}

void otxColourPicker::paintEvent(QPaintEvent*) {
    // A face of the wrong size is re-rendered here, so a resize never shows a stretched or stale
    // image.
    if (m_face.size() != size() && !renderFace()) return;
    QPainter p(this);
    p.drawImage(0, 0, m_face);
}

int otxColourPicker::arrowWidth() const {
    // The arrow is at least 8 pixels wide, whatever the style reports.
    return std::max(8, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
}

} // namespace tintbox
