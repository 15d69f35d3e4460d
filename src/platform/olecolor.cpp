#include "olecolor.h"

#include <QGuiApplication>
#include <QPalette>

namespace korvel {
namespace {

// System colour numbers as the program stores them, mapped onto the application palette.
QColor systemColor(int index) {
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 0: // scroll bar
        return pal.color(QPalette::Button);
    case 1: // desktop
        return pal.color(QPalette::Dark);
    case 2:  // active title bar
    case 27: // active title gradient
        return pal.color(QPalette::Active, QPalette::Highlight);
    case 3:  // inactive title bar
    case 28: // inactive title gradient
        return pal.color(QPalette::Inactive, QPalette::Mid);
    case 4:  // menu
    case 30: // menu bar
        return pal.color(QPalette::Window);
    case 5: // window background
        return pal.color(QPalette::Base);
    case 6: // window frame
        return pal.color(QPalette::Shadow);
    case 7: // menu text
        return pal.color(QPalette::WindowText);
    case 8: // window text
        return pal.color(QPalette::Text);
    case 9: // title bar text
        return pal.color(QPalette::Active, QPalette::HighlightedText);
    case 10: // active border
    case 11: // inactive border
    case 15: // button face
        return pal.color(QPalette::Button);
    case 12: // application workspace
        return pal.color(QPalette::Mid);
    case 13: // highlight
    case 29: // menu highlight
        return pal.color(QPalette::Highlight);
    case 14: // highlighted text
        return pal.color(QPalette::HighlightedText);
    case 16: // button shadow
        return pal.color(QPalette::Dark);
    case 17: // grey text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return pal.color(QPalette::ButtonText);
    case 19: // inactive title text
        return pal.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: // button highlight
        return pal.color(QPalette::Light);
    case 21: // 3-D dark shadow
        return pal.color(QPalette::Shadow);
    case 22: // 3-D light
        return pal.color(QPalette::Midlight);
    case 23: // tooltip text
        return pal.color(QPalette::ToolTipText);
    case 24: // tooltip background
        return pal.color(QPalette::ToolTipBase);
    case 26: // hot-tracked item
        return pal.color(QPalette::Link);
    default:
        return pal.color(QPalette::Text);
    }
}

} // namespace

QColor toQColor(OleColor c) {
    if (isSystemColor(c)) return systemColor(int(c & 0xFF));
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

OleColor fromQColor(const QColor& c) {
    if (!c.isValid()) return 0;
    const QColor rgb = c.toRgb();
    return rgbColor(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace korvel
