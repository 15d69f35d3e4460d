/*
 * Paints a 48 by 56 icon for each template on a transparent pixmap: a sheet with a folded corner,
 * then, picked by the template's index, a coloured badge over a few text lines, one of four frame
 * layouts, or plain text lines inside the sheet's margins.
 */
#include "templateicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace korvel {
namespace {

constexpr int kWidth = 48, kHeight = 56, kFold = 12;

// The sheet with a folded corner; returns the area inside its margins.
QRectF drawSheet(QPainter& p) {
    // The half-pixel offsets put the one-pixel antialiased pen on pixel centres; the sheet spans
    // 35 by 51, right edge 41.5, bottom 53.5.
    const QRectF sheet(6.5, 2.5, kWidth - 13, kHeight - 5);
    QPainterPath outline;
    outline.moveTo(sheet.topLeft());
    outline.lineTo(sheet.right() - kFold, sheet.top());
    outline.lineTo(sheet.right(), sheet.top() + kFold);
    outline.lineTo(sheet.bottomRight());
    outline.lineTo(sheet.bottomLeft());
    outline.closeSubpath();
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    p.setBrush(Qt::white);
    p.drawPath(outline);
    // The fold is drawn over the outline as an open path; drawPath fills it as if closed, which
    // shades the turned-down triangle.
    QPainterPath fold;
    fold.moveTo(sheet.right() - kFold, sheet.top());
    fold.lineTo(sheet.right() - kFold, sheet.top() + kFold);
    fold.lineTo(sheet.right(), sheet.top() + kFold);
    p.setBrush(QColor(0xE4, 0xE4, 0xE4));
    p.drawPath(fold);
    // The area below the fold: from (10.5, 17.5) to (37.5, 49.5), so 27 wide and 32 high.
    return sheet.adjusted(4, kFold + 3, -4, -4);
}

void drawLines(QPainter& p, const QRectF& area, int count) {
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    for (int i = 0; i < count; ++i) {
        // Lines are 5 apart starting 3.5 down; in the 32-high area the seventh (33.5 down) passes
        // the bottom, so seven asked for gives six drawn.
        const qreal y = area.top() + 3.5 + i * 5;
        if (y > area.bottom()) break;
        // Every third line stops at the middle.
        const qreal right = i % 3 == 2 ? area.center().x() : area.right();
        p.drawLine(QPointF(area.left(), y), QPointF(right, y));
    }
}

void drawBadge(QPainter& p, const QRectF& area, const QString& text, const QColor& colour) {
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(11);
    p.setFont(font);
    // The badge takes 15 pixels 2 below the area's top; the lines fill what remains beneath it, so
    // in the 27 by 32 area they get a 13-high strip.
    const QRectF badge(area.left(), area.top() + 2, area.width(), 15);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(badge, 2, 2);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, text);
    drawLines(
        p,
        QRectF(area.left(), badge.bottom() + 2, area.width(), area.bottom() - badge.bottom() - 2),
        4);
}

// Frame layouts, in the units of the area: which rectangles each template divides into.
void drawFrames(QPainter& p, const QRectF& a, int layout) {
    const QColor menu(0xDD, 0xE8, 0xF6), main(0xFF, 0xFF, 0xFF), band(0xF3, 0xE3, 0xC7);
    // Banner is a quarter of the height, menu 36% of the width, footer a fifth: 8, about 9.7 and
    // 6.4 in the 27 by 32 area.
    const qreal top = a.height() * 0.25, left = a.width() * 0.36, foot = a.height() * 0.2;
    QList<QPair<QRectF, QColor>> parts;
    switch (layout) {
    case 0: // menu | main
        parts = {{QRectF(a.left(), a.top(), left, a.height()), menu},
                 {QRectF(a.left() + left, a.top(), a.width() - left, a.height()), main}};
        break;
    case 1: // banner / main
        parts = {{QRectF(a.left(), a.top(), a.width(), top), band},
                 {QRectF(a.left(), a.top() + top, a.width(), a.height() - top), main}};
        break;
    case 2: // banner / (menu | main)
        parts = {
            {QRectF(a.left(), a.top(), a.width(), top), band},
            {QRectF(a.left(), a.top() + top, left, a.height() - top), menu},
            {QRectF(a.left() + left, a.top() + top, a.width() - left, a.height() - top), main}};
        break;
    // Any layout number past 2 gets the three bands.
    default: // banner / main / footer
        parts = {{QRectF(a.left(), a.top(), a.width(), top), band},
                 {QRectF(a.left(), a.top() + top, a.width(), a.height() - top - foot), main},
                 {QRectF(a.left(), a.bottom() - foot, a.width(), foot), band}};
        break;
    }
    p.setPen(QPen(QColor(0x4A, 0x6E, 0xA8), 1));
    for (const auto& [rect, colour] : parts) {
        p.setBrush(colour);
        p.drawRect(rect);
    }
}

} // namespace

QIcon templateIcon(int index) {
    QPixmap pixmap(kWidth, kHeight);
    // Without the transparent fill the parts of the pixmap outside the sheet would show whatever
    // it held.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = drawSheet(p);
    switch (index) {
    case 0:
        drawBadge(p, area, QStringLiteral("</>"), QColor(0x2E, 0x6B, 0xC4));
        break;
    case 1:
        drawBadge(p, area, QStringLiteral("JS"), QColor(0xD0, 0x8A, 0x10));
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        // Indexes 2 to 5 map to layouts 0 to 3.
        drawFrames(p, area.adjusted(0, 0, 0, 0), index - 2);
        break;
    // Any other index, negative ones included, gets plain text lines.
    default:
        drawLines(p, area, 7);
        break;
    }
    // The painter is ended so the pixmap is no longer being painted on when the icon is made from
    // it.
    p.end();
    return QIcon(pixmap);
}

} // namespace korvel
