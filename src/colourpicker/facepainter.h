#pragma once
// How a picker looks: the face is a function of a small state value, so it can be drawn (and
// checked) without a widget. The control fills a FaceState from its properties and private
// states and hands it to paintFace().
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;
class QStyle;

namespace tintbox {

struct FaceState {
    QSize size;          // the client area, W by H
    int style = 3;       // CPStyles
    int borderStyle = 2; // CPBorderStyles
    int arrowWidth = 16; // A: the width of a horizontal scroll-bar arrow
    // The control's colours, already translated from system colour numbers.
    QColor color, backColor, foreColor;
    QColor highlightColor, highlightDkColor, shadowColor, shadowDkColor;
    QColor selectionColor; // the focus area's fill in the combo styles
    QString caption;       // cpsyButton; "&" marks the access key
    QImage picture;        // the drop-down picture (cpsyDropDown)
    QColor maskColor;      // pixels of this colour in the picture are left out
    bool enhancedSelected = false;
    QString enhancedCaption;
    bool enabled = true;
    bool pushed = false;
    bool ellipsisPushed = false;
    bool focusMark = false; // the focus rectangle is drawn (has focus, or its palette is active)
    QFont font;
    QPalette palette; // for the platform's drop button, push button and focus rectangle
};

// Where the colour goes, and where the focus rectangle is drawn.
QRect colourArea(const FaceState& s);
QRect focusArea(const FaceState& s);

// Draws the whole face over `p`'s device from (0, 0). `style` draws the platform's buttons and
// focus rectangle; null means the application's style.
void paintFace(QPainter& p, const FaceState& s, const QStyle* style = nullptr);
// The face as a new image of s.size.
QImage renderFace(const FaceState& s, const QStyle* style = nullptr);

// The built-in 9 by 5 drop-down arrow: black on the mask colour 0xFF00FF.
QImage builtInArrow();

} // namespace tintbox
