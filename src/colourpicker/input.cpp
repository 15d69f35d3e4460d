// Mouse, keyboard, access key and focus: each input first raises the host's event, then the
// control handles it with the values the host left.
#include "keycodes.h"
#include "palette.h"
#include "tintbox5.h"

#include <QCursor>
#include <QKeyEvent>
#include <QTimer>

namespace tintbox {

namespace {
constexpr int kLeft = 1;
constexpr int kSpace = 32;
constexpr int kDown = 40;
constexpr int kF4 = 115;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
} // namespace

bool otxColourPicker::overEllipsis(int x) const {
    return m_style == cpsyComboBoxExtended && x >= width() - (arrowWidth() + 2);
}

// ---- mouse ----

void otxColourPicker::trackingTick() {
    if (m_paletteOpen) return;
    // The cursor itself, not the last move we were sent: the button may be held elsewhere.
    const QPoint at = mapFromGlobal(QCursor::pos());
    const bool over = rect().contains(at);
    bool pushed = m_pushed, ellipsis = m_ellipsisPushed;
    if (m_style == cpsyComboBoxExtended && overEllipsis(at.x())) {
        ellipsis = over;
        pushed = false;
    } else {
        pushed = over;
        ellipsis = false;
    }
    if (pushed != m_pushed || ellipsis != m_ellipsisPushed) {
        m_pushed = pushed;
        m_ellipsisPushed = ellipsis;
        repaintFace();
    }
}

void otxColourPicker::mousePressEvent(QMouseEvent* e) {
    int button = buttonMask(e->button()), shift = shiftMask(e->modifiers());
    int x = e->position().toPoint().x(), y = e->position().toPoint().y();
    m_lastMouse = e->position().toPoint();
    QPointer<otxColourPicker> self(this);
    emit MouseDown(button, shift, x, y);
    // The host may have changed the button or the position.
    if (self) pressed(button, x);
}

void otxColourPicker::pressed(int button, int x) {
    if (button != kLeft) return;
    m_hasFocus = true;
    setFocus(Qt::MouseFocusReason);
    m_trackingTimer->start();
    if (overEllipsis(x)) {
        m_ellipsisPushed = true;
        m_pushed = false;
    } else {
        m_pushed = true;
    }
    repaintFace();
}

void otxColourPicker::mouseMoveEvent(QMouseEvent* e) {
    m_lastMouse = e->position().toPoint();
    emit MouseMove(buttonMask(e->buttons()), shiftMask(e->modifiers()), m_lastMouse.x(),
                   m_lastMouse.y());
}

void otxColourPicker::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    m_lastMouse = pos;
    QPointer<otxColourPicker> self(this);
    emit MouseUp(buttonMask(e->button()), shiftMask(e->modifiers()), pos.x(), pos.y());
    if (!self) return;
    m_trackingTimer->stop();
    if (!rect().contains(pos)) {
        // Released away from the control: nothing starts.
        m_pushed = m_ellipsisPushed = false;
        repaintFace();
        return;
    }
    if (e->button() == Qt::LeftButton) {
        if (m_style == cpsyComboBoxExtended && (m_ellipsisPushed || overEllipsis(pos.x()))) {
            const int saved = m_pickerStyle;
            m_pickerStyle = cppsDialogCommon;
            activate(false, false, true);
            if (self) m_pickerStyle = saved;
        } else {
            activate(false, false, true);
        }
    } else if (e->button() == Qt::RightButton) {
        emit RightClick();
    }
}

void otxColourPicker::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click raises DblClick in place of MouseDown.
    QPointer<otxColourPicker> self(this);
    emit DblClick();
    if (self) pressed(buttonMask(e->button()), e->position().toPoint().x());
}

// ---- keyboard ----

void otxColourPicker::keyPressEvent(QKeyEvent* e) {
    QPointer<otxColourPicker> self(this);
    int code = virtualKeyCode(e->key(), e->modifiers());
    int shift = shiftMask(e->modifiers());
    if (code != 0) {
        emit KeyDown(code, shift);
        if (!self) return;
        // From here on the key is the one the host left.
        if (code == kSpace && !e->isAutoRepeat()) {
            m_keyboardActivation = true;
            m_pushed = true;
            m_ellipsisPushed = false;
            if (!repaintFace()) return;
        } else if ((code == kDown || code == kF4) && isComboStyle() && !m_paletteOpen) {
            m_keyboardActivation = true;
            m_pushed = true;
            if (!repaintFace()) return;
            activate(true, false, false);
            if (!self) return;
            m_pushed = m_ellipsisPushed = m_keyboardActivation = false;
            repaintFace();
            e->accept();
            return;
        }
    }
    const QString text = e->text();
    if (text.isEmpty() || code == kTab) {
        e->ignore();
        return;
    }
    int ascii = text.at(0).unicode();
    if (m_paletteOpen) {
        if (ascii == kEsc) HidePalette();
        e->accept();
        return;
    }
    emit KeyPress(ascii);
    if (!self) return;
    if (ascii == kEnter) {
        activate(true, false, false);
        if (self) m_keyboardActivation = false;
    } else if (ascii == kEsc) {
        e->ignore(); // lets a dialog hosting the control close on Esc
        return;
    }
    e->accept();
}

void otxColourPicker::keyReleaseEvent(QKeyEvent* e) {
    // A held key repeats its press only, as the host expects.
    if (e->isAutoRepeat()) return;
    QPointer<otxColourPicker> self(this);
    const int code = virtualKeyCode(e->key(), e->modifiers());
    if (code == 0) return;
    emit KeyUp(code, shiftMask(e->modifiers()));
    if (!self) return;
    if (code == kSpace) {
        if (m_pushed) {
            activate(true, false, false);
        } else {
            m_pushed = m_ellipsisPushed = false;
            repaintFace();
        }
        if (self) m_keyboardActivation = false;
    }
}

bool otxColourPicker::event(QEvent* e) {
    if (e->type() == QEvent::Shortcut) {
        auto* se = static_cast<QShortcutEvent*>(e);
        if (m_shortcutIds.contains(se->shortcutId())) {
            if (!isEnabled()) return true;
            m_keyboardActivation = true;
            m_hasFocus = true;
            setFocus(Qt::ShortcutFocusReason);
            m_pushed = true;
            if (!repaintFace()) return true;
            QPointer<otxColourPicker> self(this);
            activate(true, false, false);
            if (self) m_keyboardActivation = false;
            return true;
        }
    }
    return QWidget::event(e);
}

// ---- focus ----

void otxColourPicker::focusInEvent(QFocusEvent*) {
    m_hasFocus = true;
    repaintFace();
}

void otxColourPicker::focusOutEvent(QFocusEvent*) {
    if (m_paletteOpen && !paletteOrItsDialogActive()) HidePalette();
    m_hasFocus = false;
    // Space or the mouse button may still be held, but its release will go elsewhere: the face
    // must not stay pressed. A running picker (a dialog took the focus) clears it when done.
    if (!m_activating) releaseFace();
    repaintFace();
}

void otxColourPicker::releaseFace() {
    m_trackingTimer->stop();
    m_pushed = m_ellipsisPushed = false;
    m_keyboardActivation = false;
}

} // namespace tintbox
