/*
 * Paints the designer's toolbar and menu icons in code rather than loading image files. icon()
 * looks a key up in a cache and, on a miss, paints it at 16 and 32 pixels through draw(). draw()
 * picks a shape by key from a fixed set of names and builds it from a few shared drawing helpers.
 * Every shape is laid out in a 16-unit square, and the painter is scaled so the same coordinates
 * fill the larger pixmap. A key that draw() does not know gives a fully transparent icon, which is
 * cached like any other.
 */
#include "designericons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace korvel::designer {

namespace {

// Fixed colours that every shape draws with; one set, so the icons look alike.
const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 170);
const QColor kRed(190, 40, 40);
const QColor kGreen(40, 130, 60);
const QColor kPaper(255, 255, 250);
const QColor kGrey(130, 130, 130);

// Paper sheet with an ink border. The .5 offsets put 1-unit outlines on pixel centres at 16
// pixels, so antialiasing keeps them sharp. The default is a full page; copy and paste pass
// smaller sheets.
void page(QPainter& p, const QRectF& r = QRectF(3.5, 1.5, 10, 13)) {
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(r);
}

// Draws count horizontal lines, gap units apart, starting at top, standing for rows of text. For
// example, copy's call with top 7.5 and count 3 gives lines at y 7.5, 9.5 and 11.5. A count of
// zero draws nothing.
void lines(QPainter& p, qreal left, qreal right, qreal top, int count, qreal gap = 2,
           const QColor& colour = kGrey) {
    p.setPen(QPen(colour, 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * gap), QPointF(right, top + i * gap));
}

// Draws text centred in box with a pixel-sized font, so under the painter's scale the letter grows
// with the icon. Callers squeezing digits or "<>" into a small box pass sizes 7 or 8.
void letter(QPainter& p, const QString& text, const QColor& colour, bool bold, bool italic,
            bool underline, const QRectF& box = QRectF(0, 0, 16, 16), int pixelSize = 13) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

// Draws a shaft from `from` to `to`, then a filled triangular head whose tip is `to`. u is the
// unit direction and n its perpendicular, so the head's base sits 4 units back along the shaft and
// spreads 3 units to each side. The pen is left empty and the brush filled, so anything drawn
// after an arrow must set its own pen.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    // A zero-length arrow has no direction to divide by; the line is drawn but the head is
    // skipped.
    if (len <= 0) return;
    const QPointF u = d / len, n(-u.y(), u.x());
    QPolygonF head;
    head << to << to - u * 4 + n * 3 << to - u * 4 - n * 3;
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawPolygon(head);
}

// White frame with rows-1 horizontal and cols-1 vertical dividers, evenly spaced in floating
// point. For the default 3 by 3, horizontal dividers fall at y ≈ 6.17 and 9.83, and vertical ones
// at x ≈ 5.83 and 10.17. With 1 and 1, only the frame is drawn.
void grid(QPainter& p, int rows, int cols, const QRectF& r = QRectF(1.5, 2.5, 13, 11)) {
    p.setPen(kInk);
    p.setBrush(Qt::white);
    p.drawRect(r);
    for (int i = 1; i < rows; ++i) {
        const qreal y = r.top() + r.height() * i / rows;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    for (int j = 1; j < cols; ++j) {
        const qreal x = r.left() + r.width() * j / cols;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
}

// Five text rows of fixed widths, 2.5 units apart. Mode 0 starts each row at x 2. Mode 1 centres
// each row on x 8, so the row of width 6 spans 5 to 11. Any other mode ends each row at x 14, so
// the row of width 8 starts at 6.
void align(QPainter& p, int mode) {
    p.setPen(QPen(kInk, 1));
    const int widths[] = {12, 8, 12, 6, 10};
    for (int i = 0; i < 5; ++i) {
        const int w = widths[i];
        const qreal left = mode == 0 ? 2 : mode == 1 ? 8 - w / 2.0 : 14 - w;
        p.drawLine(QPointF(left, 3.5 + i * 2.5), QPointF(left + w, 3.5 + i * 2.5));
    }
}

// Picks the shape by comparing key with each name in turn; an unknown key leaves the pixmap
// untouched. Paired keys share one branch and differ only by a flag.
void draw(QPainter& p, const QString& key) {
    if (key == QLatin1String("source")) {
        page(p);
        letter(p, QStringLiteral("<>"), kBlue, true, false, false, QRectF(3, 2, 11, 12), 8);
    } else if (key == QLatin1String("print")) {
        p.setPen(kInk);
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
    } else if (key == QLatin1String("undo") || key == QLatin1String("redo")) {
        // Redo is undo mirrored about x = 8: every x is replaced by 16 - x, so the curve runs from
        // 3 to 12 instead of 13 to 4, and the arrow points right.
        const bool undo = key == QLatin1String("undo");
        QPainterPath path;
        path.moveTo(undo ? 13 : 3, 12);
        path.cubicTo(undo ? 13 : 3, 4, undo ? 6 : 10, 4, undo ? 4 : 12, 7);
        p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        arrow(p, QPointF(undo ? 6 : 10, 5.5), QPointF(undo ? 3 : 13, 8), kBlue);
    } else if (key == QLatin1String("cut")) {
        p.setPen(QPen(kInk, 1.2));
        p.drawLine(QPointF(5, 2), QPointF(10, 10));
        p.drawLine(QPointF(11, 2), QPointF(6, 10));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kRed, 1.4));
        p.drawEllipse(QPointF(5, 12.5), 2.3, 2.3);
        p.drawEllipse(QPointF(11, 12.5), 2.3, 2.3);
    } else if (key == QLatin1String("copy")) {
        page(p, QRectF(1.5, 1.5, 8, 10));
        page(p, QRectF(6.5, 4.5, 8, 10));
        lines(p, 8, 13, 7.5, 3);
    } else if (key == QLatin1String("paste")) {
        p.setPen(kInk);
        p.setBrush(QColor(190, 150, 90));
        p.drawRect(QRectF(2.5, 2.5, 10, 12));
        p.setBrush(QColor(210, 210, 210));
        p.drawRect(QRectF(5.5, 1.5, 4, 3));
        page(p, QRectF(7.5, 6.5, 7, 8));
    } else if (key == QLatin1String("delete")) {
        p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    } else if (key == QLatin1String("find")) {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(210, 230, 255));
        p.drawEllipse(QPointF(6.5, 6.5), 4, 4);
        p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    } else if (key == QLatin1String("rule")) {
        lines(p, 2, 14, 3.5, 2, 2);
        p.setPen(QPen(kInk, 2));
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
        lines(p, 2, 14, 11.5, 2, 2);
    } else if (key == QLatin1String("list") || key == QLatin1String("numlist")) {
        // Three rows 4.5 units apart. The number variant centres a digit in a 6 by 7 box around
        // each row's y instead of drawing a bullet.
        for (int i = 0; i < 3; ++i) {
            const qreal y = 3.5 + i * 4.5;
            if (key == QLatin1String("list")) {
                p.setPen(Qt::NoPen);
                p.setBrush(kBlue);
                p.drawEllipse(QPointF(3, y), 1.5, 1.5);
            } else {
                letter(p, QString::number(i + 1), kBlue, true, false, false,
                       QRectF(0, y - 3.5, 6, 7), 7);
            }
            p.setPen(kInk);
            p.drawLine(QPointF(6.5, y), QPointF(14.5, y));
        }
    } else if (key == QLatin1String("form")) {
        p.setPen(kInk);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 4));
        p.setBrush(QColor(215, 215, 215));
        p.drawRect(QRectF(5.5, 9.5, 9, 4));
        p.setBrush(kBlue);
        p.drawRect(QRectF(1.5, 10.5, 2, 2));
    } else if (key == QLatin1String("textbox") || key == QLatin1String("textarea")) {
        const bool area = key == QLatin1String("textarea");
        p.setPen(kInk);
        p.setBrush(Qt::white);
        p.drawRect(area ? QRectF(1.5, 2.5, 13, 11) : QRectF(1.5, 5.5, 13, 5));
        // The short vertical line is the text caret; the area variant also gets three text rows.
        p.drawLine(QPointF(3.5, area ? 4.5 : 7), QPointF(3.5, area ? 7.5 : 9));
        if (area) lines(p, 5, 12, 5.5, 3, 3);
    } else if (key == QLatin1String("checkbox")) {
        p.setPen(kInk);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        p.setPen(QPen(kGreen, 1.8));
        p.drawPolyline(QPolygonF() << QPointF(5, 8) << QPointF(7, 10.5) << QPointF(11, 5));
    } else if (key == QLatin1String("radio")) {
        p.setPen(kInk);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 8), 5, 5);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(8, 8), 2, 2);
    } else if (key == QLatin1String("button")) {
        p.setPen(kInk);
        p.setBrush(QColor(220, 220, 220));
        p.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 2, 2);
        lines(p, 5, 11, 8, 1, 2, kInk);
    } else if (key == QLatin1String("combo")) {
        p.setPen(kInk);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 4.5, 13, 7));
        p.setBrush(QColor(215, 215, 215));
        p.drawRect(QRectF(9.5, 4.5, 5, 7));
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF() << QPointF(10.5, 7) << QPointF(13.5, 7) << QPointF(12, 9));
    } else if (key == QLatin1String("image") || key == QLatin1String("imagebutton")) {
        p.setPen(kInk);
        p.setBrush(QColor(200, 225, 255));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF() << QPointF(2, 13) << QPointF(7, 6) << QPointF(11, 13));
        p.setBrush(QColor(240, 190, 40));
        p.drawEllipse(QPointF(11, 5.5), 1.8, 1.8);
        if (key == QLatin1String("imagebutton")) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(0.5, 1.5, 15, 13));
        }
    } else if (key == QLatin1String("marquee")) {
        letter(p, QStringLiteral("A"), kBlue, true, false, false, QRectF(5, 1, 10, 12), 11);
        arrow(p, QPointF(10, 13.5), QPointF(1.5, 13.5), kRed);
    } else if (key == QLatin1String("link")) {
        p.setPen(QPen(kBlue, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1.5, 5.5, 7, 5), 2.5, 2.5);
        p.drawRoundedRect(QRectF(7.5, 5.5, 7, 5), 2.5, 2.5);
    } else if (key == QLatin1String("layer")) {
        p.setPen(kInk);
        p.setBrush(QColor(200, 215, 240));
        p.drawRect(QRectF(1.5, 1.5, 9, 8));
        // The upper sheet's alpha of 220 lets the lower one show through where they overlap.
        p.setBrush(QColor(255, 235, 170, 220));
        p.drawRect(QRectF(5.5, 6.5, 9, 8));
    } else if (key == QLatin1String("table")) {
        grid(p, 3, 3);
    } else if (key == QLatin1String("insertrow") || key == QLatin1String("deleterow")) {
        grid(p, 2, 3, QRectF(1.5, 1.5, 13, 7));
        // A green plus below the grid adds a row; a red minus removes one.
        if (key == QLatin1String("insertrow")) {
            p.setPen(QPen(kGreen, 2));
            p.drawLine(QPointF(4, 12.5), QPointF(12, 12.5));
            p.drawLine(QPointF(8, 9.5), QPointF(8, 15.5));
        } else {
            p.setPen(QPen(kRed, 2));
            p.drawLine(QPointF(4, 12.5), QPointF(12, 12.5));
        }
    } else if (key == QLatin1String("insertcol") || key == QLatin1String("deletecol")) {
        grid(p, 3, 2, QRectF(1.5, 1.5, 7, 13));
        // Same as rows, but the grid is narrow and the plus or minus sits to its right.
        if (key == QLatin1String("insertcol")) {
            p.setPen(QPen(kGreen, 2));
            p.drawLine(QPointF(12.5, 4), QPointF(12.5, 12));
            p.drawLine(QPointF(9.5, 8), QPointF(15.5, 8));
        } else {
            p.setPen(QPen(kRed, 2));
            p.drawLine(QPointF(9.5, 8), QPointF(15.5, 8));
        }
    } else if (key == QLatin1String("split")) {
        // A single cell split by a dashed line down its middle.
        grid(p, 1, 1);
        p.setPen(QPen(kRed, 1, Qt::DashLine));
        p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
    } else if (key == QLatin1String("merge")) {
        // Two arrows meeting in the middle; the second sets its own pen, because each arrow leaves
        // the pen empty.
        grid(p, 1, 1);
        arrow(p, QPointF(3, 8), QPointF(7.5, 8), kGreen);
        arrow(p, QPointF(13, 8), QPointF(8.5, 8), kGreen);
    } else if (key == QLatin1String("font")) {
        letter(p, QStringLiteral("가"), kBlue, true, false, false, QRectF(0, 0, 16, 16), 12);
    } else if (key == QLatin1String("bold")) {
        letter(p, QStringLiteral("B"), kInk, true, false, false);
    } else if (key == QLatin1String("italic")) {
        letter(p, QStringLiteral("I"), kInk, true, true, false);
    } else if (key == QLatin1String("underline")) {
        letter(p, QStringLiteral("U"), kInk, true, false, true);
    } else if (key == QLatin1String("left")) {
        align(p, 0);
    } else if (key == QLatin1String("center")) {
        align(p, 1);
    } else if (key == QLatin1String("right")) {
        align(p, 2);
    } else if (key == QLatin1String("indent") || key == QLatin1String("outdent")) {
        p.setPen(QPen(kInk, 1));
        for (int i = 0; i < 5; ++i) {
            // The first and last rows are full width, and the middle three start at x 7, which
            // leaves a gap where the arrow points in for indent or out for outdent.
            const qreal left = (i == 0 || i == 4) ? 2 : 7;
            p.drawLine(QPointF(left, 3.5 + i * 2.5), QPointF(14, 3.5 + i * 2.5));
        }
        if (key == QLatin1String("indent"))
            arrow(p, QPointF(1, 8.5), QPointF(5.5, 8.5), kBlue);
        else
            arrow(p, QPointF(5.5, 8.5), QPointF(1, 8.5), kBlue);
    } else if (key == QLatin1String("program")) {
        p.setPen(kInk);
        p.setBrush(QColor(225, 225, 235));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(kBlue);
        p.drawRect(QRectF(1.5, 2.5, 13, 3));
        arrow(p, QPointF(5, 12), QPointF(11, 8), kGreen);
    } else if (key == QLatin1String("special")) {
        letter(p, QStringLiteral("※"), kBlue, false, false, false, QRectF(0, 0, 16, 16), 13);
    } else if (key == QLatin1String("help")) {
        letter(p, QStringLiteral("?"), kBlue, true, false, false);
    }
}

} // namespace

// Returns the icon for key, painting it only the first time that key is asked for.
QIcon icon(const QString& key) {
    // Lives for the whole program; entries are never removed, so each key is painted at most once.
    static QHash<QString, QIcon> made;
    const auto found = made.constFind(key);
    if (found != made.cend()) return *found;
    QIcon result;
    for (int size : {16, 32}) {
        QPixmap picture(size, size);
        // A new pixmap's contents are undefined, so it is cleared before drawing, leaving
        // unpainted areas transparent.
        picture.fill(Qt::transparent);
        {
            // The painter is scoped so that it ends before the pixmap is handed to the icon.
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            // Factor 1 at 16 pixels and 2 at 32, so draw()'s 16-unit coordinates fill either size.
            p.scale(size / 16.0, size / 16.0);
            draw(p, key);
        }
        // Holds both sizes, so QIcon can choose the closer one for the size it is shown at.
        result.addPixmap(picture);
    }
    made.insert(key, result);
    return result;
}

} // namespace korvel::designer
