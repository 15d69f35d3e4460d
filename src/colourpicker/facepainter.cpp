/*
 * Draws the picker's face from a FaceState alone, so it can be rendered to an image with no
 * widget. paintFace paints in a fixed order: background, then border and the platform's drop or
 * ellipsis buttons, then the focus rectangle, then the picture or caption. The colour area comes
 * last; colourArea places it by style, and it may hold the enhanced caption instead of a colour.
 * colourArea, focusArea and captionArea share the same W, H and arrow-width arithmetic, and a
 * pushed face shifts most parts by one pixel. renderFace runs paintFace on a fresh transparent
 * image.
 */
#include "facepainter.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace tintbox {

namespace {

// Below this a caption is no longer readable; it is clipped instead of made smaller.
constexpr int kSmallestCaptionPixels = 7;

// A one-pixel frame on the rectangle inset by `inset` from the face's edge.
void frame(QPainter& p, const QSize& size, int inset, const QColor& topLeft,
           const QColor& bottomRight) {
    // r and b are the last pixels inside the face, hence the -1. A 20 by 10 face at inset 1 frames
    // x 1..18 and y 1..8.
    const int l = inset, t = inset, r = size.width() - 1 - inset, b = size.height() - 1 - inset;
    p.setPen(topLeft);
    p.drawLine(l, t, r, t);
    p.drawLine(l, t, l, b);
    p.setPen(bottomRight);
    p.drawLine(l, b, r, b);
    p.drawLine(r, t, r, b);
}

void platformButton(QPainter& p, const FaceState& s, const QStyle* style, const QRect& r,
                    bool sunken, bool withArrow) {
    QStyleOptionButton opt;
    opt.rect = r;
    opt.palette = s.palette;
    opt.fontMetrics = QFontMetrics(s.font);
    opt.state = (s.enabled ? QStyle::State_Enabled : QStyle::State_None) |
                (sunken ? QStyle::State_Sunken : QStyle::State_Raised);
    // A disabled button draws from the palette's disabled group, not just from the state flag.
    if (!s.enabled) opt.palette.setCurrentColorGroup(QPalette::Disabled);
    style->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, nullptr);
    if (withArrow) {
        QStyleOption a = opt;
        // The arrow sits 2 pixels inside the button and moves 1 pixel right and down with it when
        // sunken.
        a.rect = r.adjusted(2, 2, -2, -2).translated(sunken ? 1 : 0, sunken ? 1 : 0);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &a, &p, nullptr);
    }
}

// The picture with its mask colour made transparent.
QImage maskedPicture(const FaceState& s) {
    QImage pic = s.picture.convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced opaque on both sides so only RGB is compared. Matching pixels become 0,
    // which is fully transparent.
    const QRgb mask = s.maskColor.rgb() | 0xFF000000u;
    for (int y = 0; y < pic.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(pic.scanLine(y));
        for (int x = 0; x < pic.width(); ++x)
            if ((line[x] | 0xFF000000u) == mask) line[x] = 0;
    }
    return pic;
}

// The platform's disabled look for a picture: its dark shape in the shadow colour over a copy
// in the highlight colour one pixel right and down.
void drawEmbossed(QPainter& p, const QPoint& at, const QImage& pic, const FaceState& s) {
    QImage light(pic.size(), QImage::Format_ARGB32), dark(pic.size(), QImage::Format_ARGB32);
    light.fill(0);
    dark.fill(0);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            if (qAlpha(pic.pixel(x, y)) && qGray(pic.pixel(x, y)) < 192) {
                light.setPixel(x, y, s.highlightColor.rgb());
                dark.setPixel(x, y, s.shadowColor.rgb());
            }
    // The light copy is drawn first so the dark shape covers it, leaving light showing only along
    // the lower right edges.
    p.drawImage(at + QPoint(1, 1), light);
    p.drawImage(at, dark);
}

// One line of text centred by its ink in `box`. A font taller than the box (a Hangul caption
// such as "없음" in a 22-pixel control) is made smaller until the text fits, rather than cut.
void drawFittedText(QPainter& p, const QRect& box, const QString& text, QFont font) {
    if (text.isEmpty() || box.isEmpty()) return;
    QRect ink;
    for (;;) {
        // Each pass measures the ink and drops the font by one pixel. It stops once the text fits
        // or the size reaches kSmallestCaptionPixels.
        ink = QFontMetrics(font, p.device()).tightBoundingRect(text);
        if (ink.height() <= box.height() && ink.width() <= box.width()) break;
        const int pixels = QFontInfo(font).pixelSize();
        if (pixels <= kSmallestCaptionPixels) break;
        font.setPixelSize(pixels - 1);
    }
    p.save();
    p.setFont(font);
    p.setClipRect(box);
    QString shown = text;
    // Text still too wide at the smallest size is elided at the right, and the shortened text is
    // measured again.
    if (ink.width() > box.width()) {
        shown = QFontMetrics(font, p.device()).elidedText(text, Qt::ElideRight, box.width());
        ink = QFontMetrics(font, p.device()).tightBoundingRect(shown);
    }
    // tightBoundingRect is relative to the baseline origin, so its left and top are subtracted. A
    // 40 by 10 ink with top -10 and left 1, in a 100 by 20 box at (0, 0), is drawn from (29, 15).
    const QPointF origin(box.left() + (box.width() - ink.width()) / 2.0 - ink.left(),
                         box.top() + (box.height() - ink.height()) / 2.0 - ink.top());
    // Rounding keeps the glyphs on whole pixels.
    p.drawText(QPointF(std::round(origin.x()), std::round(origin.y())), shown);
    p.restore();
}

// The colour area grows to the enhanced caption's height where the face has room for it (up to
// a pixel inside the focus rectangle), so that the caption keeps its size.
QRect captionArea(const FaceState& s, const QRect& area, const QFontMetrics& metrics) {
    // The extra 4 pixels leave room above and below the ink.
    const int needed = metrics.tightBoundingRect(s.enhancedCaption).height() + 4;
    if (area.height() >= needed) return area;
    const QRect focus = focusArea(s);
    // A band of the needed height is centred on the area and kept one pixel inside the focus
    // rectangle. For an area at y 6..15, needed 14 and focus y 3..18, the centre is 10. That gives
    // top max(4, 3) = 4 and bottom min(17, 17) = 17, a height of 14.
    const int top = std::max(focus.top() + 1, area.center().y() - needed / 2);
    const int bottom = std::min(focus.bottom() - 1, top + needed - 1);
    // If the clamp leaves no more height than the area already had, the area is kept unchanged.
    if (bottom - top + 1 <= area.height()) return area;
    return QRect(area.left(), top, area.width(), bottom - top + 1);
}

} // namespace

QImage builtInArrow() {
    QImage img(9, 5, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 255));
    // Row r is black from x = r to 8 - r: 9 pixels on row 0, down to 1 pixel at x = 4 on row 4,
    // forming a downward point.
    for (int row = 0; row < 5; ++row)
        for (int x = row; x < 9 - row; ++x)
            img.setPixel(x, row, qRgb(0, 0, 0));
    return img;
}

QRect colourArea(const FaceState& s) {
    const int W = s.size.width(), H = s.size.height(), A = s.arrowWidth, p = s.pushed ? 1 : 0;
    switch (s.style) {
    case 0: { // cpsyDropDown: left of the picture
        // X is where the picture starts, and the area ends 10 pixels short of it to leave room for
        // the separator lines at X - 5 and X - 4. With W 100, a 9-wide picture and no push, X is
        // 86 and the area spans x 5..75.
        const int X = W - (5 + s.picture.width()) + p;
        return QRect(5 + p, 5 + p, X - 15, H - 10);
    }
    case 1: // cpsyButton: a square at the left
        return QRect(5 + p, 5 + p, H - 10, H - 10);
    case 3: // cpsyComboBox
        // Combo areas ignore the push and stop short of one button in style 3, or two buttons in
        // style 4.
        return QRect(6, 6, W - (A + 12), H - 12);
    case 4: // cpsyComboBoxExtended
        return QRect(6, 6, W - 2 * (A + 6), H - 12);
    default: // cpsyButtonNoText, and styles only saved data can hold
        return QRect(5 + p, 5 + p, W - 10, H - 10);
    }
}

QRect focusArea(const FaceState& s) {
    const int W = s.size.width(), H = s.size.height(), A = s.arrowWidth, p = s.pushed ? 1 : 0;
    // In the combo styles the focus rectangle also stops before the buttons and does not move when
    // pushed.
    if (s.style == 3) return QRect(3, 3, W - (A + 6), H - 6);
    if (s.style == 4) return QRect(3, 3, W - (2 * A + 6), H - 6);
    return QRect(3 + p, 3 + p, W - 6, H - 6);
}

void paintFace(QPainter& p, const FaceState& s, const QStyle* style) {
    if (!style) style = QApplication::style();
    const int W = s.size.width(), H = s.size.height(), A = s.arrowWidth;
    const int pp = s.pushed ? 1 : 0;
    const bool combo = s.style == 3 || s.style == 4;
    // The background is filled first so every later part draws over it.
    p.fillRect(QRect(0, 0, W, H), s.backColor);

    // Border and buttons.
    if (combo) {
        if (s.borderStyle >= 1) frame(p, s.size, 0, s.shadowColor, s.highlightColor);
        if (s.borderStyle >= 2) frame(p, s.size, 1, s.shadowDkColor, s.highlightDkColor);
        // Each button is A wide, inset 2 pixels from the top, bottom and right edge. In style 4
        // the drop button sits left of the ellipsis button.
        const int dropX = s.style == 3 ? W - (A + 2) : W - (2 * A + 2);
        platformButton(p, s, style, QRect(dropX, 2, A, H - 4), s.pushed, true);
        if (s.style == 4) {
            const int bx = W - (A + 2);
            platformButton(p, s, style, QRect(bx, 2, A, H - 4), s.ellipsisPushed, false);
            const int e = s.ellipsisPushed ? 1 : 0;
            const QColor dots = s.enabled ? s.foreColor : s.shadowColor;
            // Three 1 by 2 dots, 2 pixels apart near the bottom, shift by one pixel when the
            // ellipsis button is pushed.
            for (int i = 0; i < 3; ++i)
                p.fillRect(QRect(bx + (A - 5) / 2 + e + 2 * i, H - 10 + e, 1, 2), dots);
        }
    } else if (s.borderStyle == 1) {
        // Pushing swaps the light and dark edges so the raised face looks sunken.
        s.pushed ? frame(p, s.size, 0, s.shadowColor, s.highlightColor)
                 : frame(p, s.size, 0, s.highlightColor, s.shadowColor);
    } else if (s.borderStyle >= 2) {
        s.pushed ? frame(p, s.size, 0, s.shadowDkColor, s.highlightColor)
                 : frame(p, s.size, 0, s.highlightColor, s.shadowDkColor);
        s.pushed ? frame(p, s.size, 1, s.shadowColor, s.highlightDkColor)
                 : frame(p, s.size, 1, s.highlightDkColor, s.shadowColor);
    }

    // Focus mark.
    if (s.focusMark && s.enabled) {
        const QRect f = focusArea(s);
        // Combo styles fill the focus area with the selection colour before the platform draws its
        // rectangle over it.
        if (combo) p.fillRect(f, s.selectionColor);
        QStyleOptionFocusRect fo;
        fo.rect = f;
        fo.palette = s.palette;
        fo.backgroundColor = combo ? s.selectionColor : s.backColor;
        fo.state =
            QStyle::State_Enabled | QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &fo, &p, nullptr);
    }

    // Picture or caption beside the colour area.
    if (s.style == 0) {
        const int X = W - (5 + s.picture.width()) + pp;
        const QImage pic = maskedPicture(s);
        const QPoint at(X, (H - pic.height()) / 2 + pp);
        if (s.enabled)
            p.drawImage(at, pic);
        else
            drawEmbossed(p, at, pic, s);
        p.setPen(s.shadowColor);
        p.drawLine(X - 5, 5 + pp, X - 5, H - 5 + pp);
        p.setPen(s.highlightColor);
        p.drawLine(X - 4, 5 + pp, X - 4, H - 5 + pp);
    } else if (s.style == 1) {
        // The caption starts just right of the H - 10 square and moves with the push.
        const QRect r(H + pp, pp, W - (H + 5), H);
        const int flags =
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
        p.setFont(s.font);
        if (s.enabled) {
            p.setPen(s.foreColor);
            p.drawText(r, flags, s.caption);
        } else {
            // Disabled text is drawn twice, highlight one pixel down and right under the shadow,
            // for an embossed look.
            p.setPen(s.highlightColor);
            p.drawText(r.translated(1, 1), flags, s.caption);
            p.setPen(s.shadowColor);
            p.drawText(r, flags, s.caption);
        }
    }

    // The colour area.
    QRect area = colourArea(s);
    // A face too small for a colour area stops here, with nothing more drawn.
    if (area.width() <= 0 || area.height() <= 0) return;
    QColor frameColour = s.shadowDkColor;
    if (!s.enabled) {
        p.fillRect(area, s.backColor); // no colour shows while disabled
        frameColour = s.shadowColor;
    } else if (s.enhancedSelected) {
        area = captionArea(s, area, QFontMetrics(s.font, p.device()));
        p.fillRect(area, s.backColor);
        p.setPen(s.foreColor);
        // The caption box sits 2 pixels in from the sides and 1 from the top and bottom so the
        // text stays off the frame.
        drawFittedText(p, area.adjusted(2, 1, -2, -1), s.enhancedCaption, s.font);
    } else {
        p.fillRect(area, s.color);
    }
    p.setPen(frameColour);
    p.setBrush(Qt::NoBrush);
    // A rectangle drawn with a one-pixel pen covers one pixel more than its size, hence the -1 on
    // width and height.
    p.drawRect(area.adjusted(0, 0, -1, -1));
}

QImage renderFace(const FaceState& s, const QStyle* style) {
    QImage image(s.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintFace(p, s, style);
    return image;
}

} // namespace tintbox
