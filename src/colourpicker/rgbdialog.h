/*
 * Declares the RGB dialog and its two-arrow spin button. otxSpinButton turns a press on one half
 * into a click signal that repeats every Delay milliseconds while the button is held. frmRGBDialog
 * keeps a scroll bar, value box, spin button and gradient strip for each row (0 red, 1 green, 2
 * blue), and run() opens it modally in a single call.
 */
#pragma once
// The library's RGB dialog and its spin button.
#include <QDialog>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;

namespace tintbox {

class otxSpinButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Delay READ Delay WRITE setDelay)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(int Orientation READ Orientation WRITE setOrientation)
public:
    explicit otxSpinButton(QWidget* parent = nullptr);
    int Delay() const { return m_delay; }
    void setDelay(int ms);
    bool Enabled() const { return isEnabled(); }
    void setEnabled(bool v) {
        QWidget::setEnabled(v);
        update();
    }
    int Orientation() const { return m_orientation; }
    void setOrientation(int v);
    // 1 for the first half (up or left), 2 for the second, 0 when none is pressed.
    int pressedHalf() const { return m_pressedHalf; }
    // Half 1 is the top half (vertical) or the left half (horizontal); any other number gives the
    // second half.
    QRect halfRect(int half) const;

signals:
    // Left-button press, or a repeat of it, on the first half; ClickDown is the same on the second
    // half.
    void ClickUp();
    void ClickDown();
    // The same pair for the right button.
    void RightClickUp();
    void RightClickDown();
    // Emitted for presses and repeats with any other mouse button.
    void MouseOver();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void fire();
    // Repeat interval in milliseconds; setDelay keeps it at least 1.
    int m_delay = 200;
    // 1 is vertical (up and down), 0 is horizontal (left and right).
    int m_orientation = 1;
    int m_pressedHalf = 0;
    // The half under the press for any button, and 0 once released; fire() does nothing while it
    // is 0.
    int m_heldHalf = 0;
    Qt::MouseButton m_button = Qt::NoButton;
    // Last pointer position while pressed; repeats pause while it lies outside the widget.
    QPoint m_mouse;
    QTimer* m_repeat;
};

class frmRGBDialog : public QDialog {
    Q_OBJECT
public:
    explicit frmRGBDialog(QWidget* parent = nullptr);
    // Opens modally; true and the chosen components on OK, false and them unchanged on Cancel.
    static bool run(const QString& caption, int& red, int& green, int& blue, const QFont& font,
                    QWidget* parent = nullptr);

    void setValues(int red, int green, int blue);
    bool ok() const { return m_ok; }
    // Reads the row's scroll bar: 0 red, 1 green, 2 blue.
    int value(int row) const;
    QColor previewColour() const;
    QScrollBar* scrollBar(int row) const { return m_bars[row]; }
    QLineEdit* valueBox(int row) const { return m_boxes[row]; }
    otxSpinButton* spinButton(int row) const { return m_spins[row]; }
    QLabel* strip(int row) const { return m_strips[row]; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void scrolled(int row);
    void boxChanged(int row);
    void spin(int row, int delta);
    void paintStrips();
    void colourPreview();
    // The values the dialog returns; the boxes mirror them.
    QScrollBar* m_bars[3];
    QLineEdit* m_boxes[3];
    otxSpinButton* m_spins[3];
    QLabel* m_strips[3];
    QLabel* m_preview;
    // Set by done(): true only after OK.
    bool m_ok = false;
    bool m_waitCursor = false; // our hourglass is still set
    // Bar values copied by done() on OK; run() hands them back.
    int m_result[3] = {0, 0, 0};
};

} // namespace tintbox
