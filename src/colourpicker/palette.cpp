/*
 * Builds, lays out, draws and runs the drop-down colour grid. Colours come from a built-in set or
 * a JASC palette file. frmPalette::RefreshPalette copies them, the custom colours and the captions
 * into an otcPalette model, lets it lay out its cells, and sizes the window from the height it
 * returns. The model keeps one cell list: slot 0 for the enhanced button, then palette colours,
 * then custom colours, plus the extended-select button's cell at extendedIndex(). Hit-testing and
 * painting share that list. popUpBelow shows the window and grabs the mouse; a release picks a
 * cell, sets m_picked and hides the window, whose hideEvent emits closed.
 */
#include "palette.h"
#include "colours.h"
#include "systemdialog.h"
#include "tintboxerror.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

namespace tintbox {

namespace {

// Cells are 16 pixels square on a 20-pixel pitch, leaving 4 pixels between them. The 4-pixel
// margin is also where each wrapped row starts.
constexpr int kCell = 16;
constexpr int kPitch = 20;
constexpr int kMargin = 4;
constexpr int kButtonHeight = 20;
// Room around a button's caption: the enhanced button's inner frame and some air.
constexpr int kButtonPadding = 14;

// Hands rgb the value shifted right by 16, 8 and 0 bits as red, green and blue.
int hexColour(unsigned rrggbb) {
    return rgb(int(rrggbb >> 16), int(rrggbb >> 8), int(rrggbb));
}

// The 16-colour set, in table order as cells 1 to 16.
const unsigned k16[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                          0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                          0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The 48-colour set, filling the 8-wide grid row by row in table order.
const unsigned k48[48] = {0xFFFFFF, 0xFFC0C0, 0xFFE0C0, 0xFFFFC0, 0xC0FFC0, 0xC0FFFF, 0xC0C0FF,
                          0xFFC0FF, 0xE0E0E0, 0xFF8080, 0xFFC080, 0xFFFF80, 0x80FF80, 0x80FFFF,
                          0x8080FF, 0xFF80FF, 0xC0C0C0, 0xFF0000, 0xFF8000, 0xFFFF00, 0x00FF00,
                          0x00FFFF, 0x0000FF, 0xFF00FF, 0x808080, 0xC00000, 0xC04000, 0xC0C000,
                          0x00C000, 0x00C0C0, 0x0000C0, 0xC000C0, 0x404040, 0x800000, 0x804000,
                          0x808000, 0x008000, 0x008080, 0x000080, 0x800080, 0x000000, 0x400000,
                          0x804040, 0x404000, 0x004000, 0x004040, 0x000040, 0x400040};

// Dark top and left over light bottom and right makes r look pressed in; raisedEdge swaps the two
// colours. Both draw on r's own outer pixels.
void sunkenEdge(QPainter& p, const QRect& r, const QPalette& pal) {
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void raisedEdge(QPainter& p, const QRect& r, const QPalette& pal) {
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// Dark outline with a light one a pixel down and right, both inside r.
void etchedFrame(QPainter& p, const QRect& r, const QPalette& pal) {
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(r.adjusted(0, 0, -2, -2));
    p.setPen(pal.color(QPalette::Light));
    p.drawRect(r.adjusted(1, 1, -1, -1));
}

// Cells hold float geometry; converting to int gives the pixel rectangle used for drawing.
QRect cellRect(const otcPalette::Cell& c) {
    return QRect(int(c.left), int(c.top), int(c.width), int(c.height));
}

} // namespace

// Only 16, 48 and 256 are known; any other count gives an empty list.
QList<int> builtInColours(int count) {
    QList<int> out;
    if (count == 16) {
        for (unsigned c : k16)
            out.append(hexColour(c));
    } else if (count == 48) {
        for (unsigned c : k48)
            out.append(hexColour(c));
    } else if (count == 256) {
        // The 256 set starts with a 6 by 6 by 6 cube of these levels, green outermost and blue
        // innermost, so entry g*36 + r*6 + b. For example, entry 7 (g 0, r 1, b 1) is rgb(51, 0,
        // 51).
        static const int levels[6] = {0, 51, 102, 153, 204, 255};
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r)
                for (int b = 0; b < 6; ++b)
                    out.append(rgb(levels[r], levels[g], levels[b]));
        // The cube fills 216 entries; the last 40 are 0, so the list holds exactly 256.
        while (out.size() < 256)
            out.append(0);
    }
    return out;
}

// Returns exactly count colours from the file. Every failure throws TintBoxError, so no partial
// list is ever returned.
QList<int> readJascPalette(const QString& path, int count) {
    // Raised by the palette, not the control: the source is the library's name alone.
    const QString source = QStringLiteral("TintBox5");
    QFile file(path);
    // A missing file and one that fails to open raise the same not-found error.
    if (!QFile::exists(path) || !file.open(QIODevice::ReadOnly))
        throw TintBoxError(kErrFileNotFound, QStringLiteral("Cannot find palette '%1'").arg(path),
                           source);
    // Reading stops at a generous size: a 256-colour palette is a few kilobytes.
    const QByteArray data = file.read(1 << 20);
    file.close();
    // Lines are split on LF alone and a trailing CR is then cut, so files with CRLF and LF endings
    // read alike.
    QList<QByteArray> lines = data.split('\n');
    for (auto& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    auto line = [&](int i) -> QByteArray {
        // Asking past the data throws. The empty element that split leaves after a final newline
        // also counts as past the end, so a file that ends early fails here rather than yielding
        // an empty line.
        if (i >= lines.size() || (i == lines.size() - 1 && lines[i].isEmpty()))
            throw TintBoxError(62, QStringLiteral("Input past end of file"), source);
        return lines[i];
    };
    // Header and version lines must match byte for byte, with no surrounding spaces; only the
    // count line is trimmed.
    if (line(0) != "JASC-PAL")
        throw TintBoxError(kErrNotJascPalette,
                           QStringLiteral("File '%1' is not a JASC palette.").arg(path), source);
    if (line(1) != "0100")
        throw TintBoxError(kErrPaletteVersion,
                           QStringLiteral("File '%1' is not a version 1.0 palette.").arg(path),
                           source);
    bool ok = false;
    // A non-numeric count fails through ok. Any other number fails the comparison, so a 48-entry
    // file asked for as 16 is rejected rather than cut short.
    if (line(2).trimmed().toInt(&ok) != count || !ok)
        throw TintBoxError(
            kErrPaletteCount,
            QStringLiteral("File '%1' does not contain the specified amount of colour entries.")
                .arg(path),
            source);
    QList<int> out;
    for (int i = 0; i < count; ++i) {
        // The line is split on single spaces after its ends are trimmed: "255 128 0" gives three
        // parts, but a doubled space gives four and is rejected.
        const QList<QByteArray> parts = line(3 + i).trimmed().split(' ');
        if (parts.size() != 3) throw TintBoxError(13, QStringLiteral("Type mismatch"), source);
        int c[3];
        for (int k = 0; k < 3; ++k) {
            c[k] = parts[k].toInt(&ok);
            // Each component must parse and lie in 0..255; 256 or -1 raises the same error as a
            // malformed line.
            if (!ok || c[k] < 0 || c[k] > 255)
                throw TintBoxError(13, QStringLiteral("Type mismatch"), source);
        }
        out.append(rgb(c[0], c[1], c[2]));
    }
    return out;
}

// ---- otcPalette ----

otcPalette::otcPalette(QObject* parent) : QObject(parent), m_cells(2) {
    // An 8 by 8 checkerboard, pixel index (x + y) % 2, that paint uses to dither the selected
    // enhanced button.
    m_checker = QImage(8, 8, QImage::Format_Mono);
    m_checker.setColor(0, qRgb(0, 0, 0));
    m_checker.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            m_checker.setPixel(x, y, (x + y) % 2);
}

void otcPalette::setCount(int count) {
    count = std::max(0, count);
    // The last cell is copied and put back at the new end, so a change of colour count does not
    // lose it. Custom cells are not moved, which is why RefreshPalette clears them first.
    const Cell ext = m_cells.last();
    m_cells.resize(count + m_customCount + 2);
    m_cells.last() = ext;
    m_count = count;
}

void otcPalette::setCustomColorsCount(int count) {
    count = std::max(0, count);
    // Unlike setCount, this neither preserves the last cell nor moves anything; Refresh rebuilds
    // every cell's geometry afterwards.
    m_cells.resize(m_count + count + 2);
    m_customCount = count;
}

int otcPalette::Colors(int index) const {
    // Out-of-range indices read as 0, and setColors ignores them.
    return index >= 0 && index < m_cells.size() ? m_cells[index].colour : 0;
}

void otcPalette::setColors(int index, int colour) {
    if (index >= 0 && index < m_cells.size()) m_cells[index].colour = colour;
}

// Cells run in rows across the grid width; x and y are those of the grid, which starts
// m_gridOffset pixels right of the window's left margin.
void otcPalette::placeColourCells(int first, int last, float& x, float& y, int gridWidth) {
    // Each cell is placed at x, then x moves 20 right. When x + 16 reaches gridWidth, the row
    // wraps to x = 4 and y moves 20 down. For example, with grid width 86 and x starting at 4,
    // cells land at 4, 24, 44 and 64; then x = 84, and 100 >= 86 wraps.
    for (int i = first; i <= last; ++i) {
        Cell& c = m_cells[i];
        c.left = x + m_gridOffset;
        c.top = y;
        c.width = c.height = kCell;
        x += kPitch;
        if (x + kCell >= gridWidth) {
            y += kPitch;
            x = kMargin;
        }
    }
}

// Lays out every cell from the public fields and returns the inner height the window needs. It
// also clears the hover state, resets Active to Color, and may add Color as a custom colour. It
// must therefore run after the colours and custom colours are loaded.
int otcPalette::Refresh(int innerWidth, int gridWidth) {
    // A grid width that is missing or wider than the window falls back to the full inner width.
    // Example: inner width 200 with grid 86 gives an offset of 57.
    if (gridWidth <= 0 || gridWidth > innerWidth) gridWidth = innerWidth;
    // A window wider than its grid (for a long button caption) centres the grid.
    m_gridOffset = (innerWidth - gridWidth) / 2;
    float x = kMargin + DefaultX;
    float y = kMargin + DefaultY;
    const float fullWidth = innerWidth + 1 - 2 * (kMargin + DefaultX);
    m_fullWidth = fullWidth;
    m_separators.clear();
    m_highlight = 0;
    m_lastHit = 0;
    Active = Color;

    Cell& enhanced = m_cells[0];
    // A visible enhanced button spans the full width and pushes the grid down 24 pixels. A hidden
    // one gets width -1, which keeps it out of hit-testing.
    enhanced = Cell{x, y, EnhancedColorVisible ? fullWidth : -1, kButtonHeight, 0};
    if (EnhancedColorVisible) y += 24;

    placeColourCells(1, m_count, x, y, gridWidth);
    m_current = 0;
    // The first palette cell equal to Color becomes current; among duplicates the earlier one
    // wins.
    for (int i = 1; i <= m_count; ++i)
        if (m_cells[i].colour == Color) {
            m_current = i;
            break;
        }
    // When Color is neither in the palette nor among the customs, it is appended as a custom
    // colour, so the list grows by one each time a new Color arrives.
    if (m_current == 0) {
        bool inCustom = false;
        for (int i = 1; i <= m_customCount; ++i)
            inCustom = inCustom || CustomColors(i) == Color;
        if (!inCustom) {
            // The current colour is always shown: it joins the custom colours.
            setCustomColorsCount(m_customCount + 1);
            setCustomColors(m_customCount, Color);
            // frmPalette stores this in CustomColours, so the next RefreshPalette loads it as an
            // ordinary custom colour and does not add it again.
            emit CustomColorAdded(Color);
        }
    }
    const float customTop = y + 6;
    m_customRows = m_customVisibleRows = 0;
    if (m_customCount > 0) {
        // The separator sits at the old y, and custom rows start 6 pixels below it, at customTop.
        m_separators.append(y);
        y += 6;
        x = kMargin;
        placeColourCells(m_count + 1, m_count + m_customCount, x, y, gridWidth);
        // A palette match takes precedence. Only without one is the current cell sought among the
        // customs, with its index offset past the palette cells.
        if (m_current == 0)
            for (int i = 1; i <= m_customCount; ++i)
                if (CustomColors(i) == Color) {
                    m_current = m_count + i;
                    break;
                }
    }
    // With the enhanced button selected, no colour cell is current, so paint frames none.
    if (EnhancedIsSelected) m_current = 0;
    // Closes a partly filled last row; x is back at the margin only if the row just wrapped.
    if (x != kMargin) {
        y += kPitch;
        x = kMargin;
    }
    // Only the custom rows are limited to the screen, and y becomes the bottom of the rows shown.
    if (m_customCount > 0) y = fitCustomRows(customTop, y);
    Cell& ext = m_cells[extendedIndex()];
    if (AllowExtendedSelect) {
        m_separators.append(y);
        // Placed 6 pixels below its separator; y then skips the button's 20 pixels and 4 more.
        ext = Cell{kMargin, y + 6, fullWidth, kButtonHeight, 0};
        y += 6 + kButtonHeight + 4;
    } else {
        // Width -1 keeps it out of hit-testing.
        ext = Cell{0, 0, -1, -1, 0};
    }
    if (Parent) Parent->update();
    // The bottom margin is added here; the window adds its border outside this height.
    return int(y) + kMargin;
}

// Custom colours from saved data may be more than a screen holds: the rows that do not fit
// above the extended-select button are scrolled out of the window (hidden cells are neither
// drawn nor hit). Returns the bottom of the rows shown.
float otcPalette::fitCustomRows(float top, float bottom) {
    // rows counts every custom row from top to bottom. visible is how many fit above the extended
    // button within MaxHeight.
    const int rows = int((bottom - top) / kPitch);
    int visible = rows;
    if (MaxHeight > 0) {
        const float below = (AllowExtendedSelect ? 6 + kButtonHeight + 4 : 0) + kMargin;
        // Example: MaxHeight 600 with the extended button shown gives below = 6 + 20 + 4 + 4 = 34.
        // With top 200, (600 - 34 - 200) / 20 = 18.3, so 18 rows show. At least one row always
        // shows, and never more than exist.
        visible = std::clamp(int((MaxHeight - below - top) / kPitch), 1, std::max(1, rows));
    }
    m_customRows = rows;
    m_customVisibleRows = visible;
    m_customBand = QRectF(kMargin, top, m_fullWidth, float(visible * kPitch));
    auto rowOf = [&](int index) { return int((m_cells[index].top - top) / kPitch); };
    // Centres a current custom colour: in row 30 of 40 with 18 visible, the first row is 30 - 9 =
    // 21, within the clamp's 0..22. A current palette colour starts the customs at row 0.
    if (ScrollToCurrent)
        m_customFirstRow = m_current > m_count ? rowOf(m_current) - visible / 2 : 0;
    // Cleared so that relayouts from scrolling keep the position the wheel set.
    ScrollToCurrent = false;
    // Bounds any first row, whether set by centring or left from earlier scrolling, to 0..rows -
    // visible.
    m_customFirstRow = std::clamp(m_customFirstRow, 0, std::max(0, rows - visible));
    for (int i = m_count + 1; i <= m_count + m_customCount; ++i) {
        const int row = rowOf(i);
        Cell& c = m_cells[i];
        // Hidden cells get size -1 so PointInRect and paint skip them. Shown cells move up by the
        // scrolled rows. Refresh re-places every top each time, so this shift does not accumulate.
        if (row < m_customFirstRow || row >= m_customFirstRow + visible)
            c.width = c.height = -1;
        else
            c.top -= float(m_customFirstRow * kPitch);
    }
    // The shown band ends here, however many rows exist in all.
    return top + float(visible * kPitch);
}

bool otcPalette::scrollCustom(int rows) {
    // Returns false when clamping leaves the first row unchanged, at the top or the bottom, so the
    // caller skips the relayout. It only sets the first row; cells move when Refresh runs.
    const int first =
        std::clamp(m_customFirstRow + rows, 0, std::max(0, m_customRows - m_customVisibleRows));
    if (first == m_customFirstRow) return false;
    m_customFirstRow = first;
    return true;
}

int otcPalette::PointInRect(float x, float y) const {
    // Returns the 1-based index of the hit cell, or 0 for none. Edges are inclusive and the last
    // match is kept, so where rectangles touch, the later cell wins.
    int hit = 0;
    for (int i = 0; i < m_cells.size(); ++i) {
        const Cell& c = m_cells[i];
        if (c.width < 0) continue;
        if (x >= c.left && x <= c.left + c.width && y >= c.top && y <= c.top + c.height)
            hit = i + 1;
    }
    return hit;
}

int otcPalette::CheckHighlight(float x, float y, bool overWindow) {
    // Outside the window nothing is hit, whatever the coordinates.
    const int hit = overWindow ? PointInRect(x, y) : 0;
    if (hit == 0) {
        m_lastHit = 0;
        IsOverEnhanced = IsOverExtended = false;
        ClearLast();
        return 0;
    }
    // Staying on the same cell changes nothing and asks for no repaint.
    if (hit == m_lastHit) return m_highlight;
    ClearLast();
    const int index = hit - 1;
    IsOverEnhanced = index == 0;
    IsOverExtended = index == extendedIndex();
    // m_highlight is -1 for the enhanced button, the cell index for colours and the extended
    // button, and 0 for none. Hovering a colour cell previews it in Active; the buttons leave
    // Active as ClearLast set it.
    if (IsOverEnhanced) {
        m_highlight = -1;
    } else {
        m_highlight = index;
        if (!IsOverExtended) Active = m_cells[index].colour;
    }
    m_lastHit = hit;
    if (Parent) Parent->update();
    return m_highlight;
}

void otcPalette::ClearLast() {
    // With no highlight there is nothing to clear and no repaint is asked.
    if (m_highlight == 0) return;
    m_highlight = 0;
    Active = Color;
    if (Parent) Parent->update();
}

void otcPalette::paint(QPainter& p, const QPalette& pal, const QFont& font) const {
    p.setFont(font);
    const QColor face = pal.color(QPalette::Button);
    auto caption = [&](const QRect& r, const QString& text) {
        p.setPen(pal.color(QPalette::ButtonText));
        // An "&" is shown as itself: no mnemonic processing. The window is as wide as the
        // captions need; only one wider than the screen is cut, at its end.
        const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, r.width() - 4);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, shown);
    };

    if (EnhancedColorVisible) {
        const QRect r = cellRect(m_cells[0]);
        const bool hover = m_highlight == -1;
        // When selected and not hovered, the face is sunken with a light checker over it. When
        // hovered, it shows a sunken edge if selected and a raised one if not.
        if (EnhancedIsSelected && !hover) {
            p.fillRect(r, face);
            QImage dither = m_checker.convertToFormat(QImage::Format_ARGB32);
            const QRgb set = pal.color(QPalette::Light).rgb();
            for (int yy = 0; yy < 8; ++yy)
                for (int xx = 0; xx < 8; ++xx)
                    dither.setPixel(xx, yy, m_checker.pixelIndex(xx, yy) ? set : qRgba(0, 0, 0, 0));
            p.fillRect(r.adjusted(1, 1, -1, -1), QBrush(dither));
            sunkenEdge(p, r, pal);
        } else {
            p.fillRect(r, face);
            if (hover) (EnhancedIsSelected ? sunkenEdge : raisedEdge)(p, r, pal);
        }
        p.setPen(pal.color(QPalette::Dark));
        // An inner outline 3 pixels in from the button's edges.
        p.drawRect(r.adjusted(3, 3, -4, -4));
        caption(r, EnhancedColorCaption);
    }

    // Each separator is a dark line over a light one, as wide as the buttons.
    for (float sy : m_separators) {
        const int w = int(m_fullWidth);
        p.fillRect(QRect(kMargin, int(sy), w, 1), pal.color(QPalette::Dark));
        p.fillRect(QRect(kMargin, int(sy) + 1, w, 1), pal.color(QPalette::Light));
    }

    for (int i = 1; i <= m_count + m_customCount; ++i) {
        if (m_cells[i].width < 0) continue; // scrolled out of the window
        // A 14 by 14 fill inside a one-pixel sunken edge of the 16 by 16 square.
        const QRect r = cellRect(m_cells[i]);
        sunkenEdge(p, r, pal);
        p.fillRect(r.adjusted(1, 1, -1, -1), toQColor(m_cells[i].colour, &pal));
    }
    if (m_customRows > m_customVisibleRows) {
        // Where the rows shown lie among all of them: a slim bar at the band's right edge.
        const QRectF& band = m_customBand;
        // Bar position and length scale with the share of rows shown. For example, 40 rows in a
        // 360-pixel band give 9 pixels a row, so 18 visible rows from row 21 draw a 162-pixel bar
        // starting 189 pixels down. The bar is never shorter than 4.
        const qreal step = band.height() / m_customRows;
        p.fillRect(QRectF(band.right() - 3, band.top() + m_customFirstRow * step, 2,
                          std::max<qreal>(4, m_customVisibleRows * step)),
                   pal.color(QPalette::Dark));
    }
    // The current cell is framed only while it is scrolled into view.
    if (m_current > 0 && m_cells[m_current].width > 0)
        etchedFrame(p, cellRect(m_cells[m_current]).adjusted(-2, -2, 2, 2), pal);
    // The hover edge circles colour cells only. The extended button gets its raised edge on the
    // button itself below, and the enhanced button (-1) is drawn above.
    if (m_highlight > 0 && m_highlight != extendedIndex())
        raisedEdge(p, cellRect(m_cells[m_highlight]).adjusted(-2, -2, 2, 2), pal);

    if (AllowExtendedSelect) {
        const QRect r = cellRect(m_cells[extendedIndex()]);
        p.fillRect(r, face);
        if (m_highlight == extendedIndex()) raisedEdge(p, r, pal);
        caption(r, ExtendedSelectCaption);
    }
}

// ---- frmPalette ----

frmPalette::frmPalette(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      m_model(new otcPalette(this)), m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("frmPalette"));
    // Together with the focus-refusing window flag, showing the window leaves the keyboard focus
    // with the control that opened it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    resize(104, 400); // 1560 by 6000 twips until the first opening sizes it
    // Every 100 ms timerTick clears a hover preview left behind once the pointer is outside.
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &frmPalette::timerTick);
    // Colours the model adds to show the current one are kept in CustomColours, so the next
    // opening lists them as ordinary customs and does not add them twice.
    connect(m_model, &otcPalette::CustomColorAdded, this, [this](int colour) {
        CustomColours.append(colour);
        emit CustomColorAdded(colour);
    });
}

frmPalette::~frmPalette() {
    // Gives up the grab only if this window still holds it.
    if (QWidget::mouseGrabber() == this) releaseMouse();
}

void frmPalette::RefreshPalette() {
    // -1 means nothing picked; the release handler sets a colour only for a colour cell or a
    // dialog choice.
    m_picked = -1;
    m_hit = 0;
    m_model->Parent = this;
    resize(width(), 400);
    // Colours are read before the model changes, so a palette file that throws leaves the cells
    // from the last opening in place.
    QList<int> colours = PaletteFile.isEmpty() ? builtInColours(ColourCount)
                                               : readJascPalette(PaletteFile, ColourCount);
    // 4, 8 or 16 cells a row; palette files get the same widths as the built-in sets.
    const int gridOuterWidth = ColourCount == 16 ? 90 : ColourCount == 48 ? 169 : 329;
    // The full-width buttons take their captions whole ("More Colours..." is wider than the
    // four cells of the 16-colour set in most fonts): the window widens, up to the screen.
    int captionWidth = 0;
    const QFontMetrics metrics(font());
    if (AllowExtendedSelect)
        captionWidth = std::max(captionWidth, metrics.horizontalAdvance(ExtendedSelectCaption));
    if (EnhancedColorVisible)
        captionWidth = std::max(captionWidth, metrics.horizontalAdvance(EnhancedColorCaption));
    int outerWidth = std::max(gridOuterWidth,
                              captionWidth + kButtonPadding + 2 * kMargin - 1 + 2 * kPaletteBorder);
    if (const QScreen* s = screen()) outerWidth = std::min(outerWidth, s->geometry().width());
    outerWidth = std::max(outerWidth, gridOuterWidth);
    // Customs are cleared before setCount so its resize cannot leave old custom colours among the
    // new palette cells; they are loaded again below.
    m_model->setCustomColorsCount(0);
    m_model->setCount(int(colours.size()));
    for (int i = 0; i < colours.size(); ++i)
        m_model->setColors(i + 1, colours[i]);
    m_model->AllowExtendedSelect = AllowExtendedSelect;
    m_model->EnhancedColorCaption = EnhancedColorCaption;
    m_model->EnhancedColorVisible = EnhancedColorVisible;
    m_model->ExtendedSelectCaption = ExtendedSelectCaption;
    m_model->EnhancedIsSelected = EnhancedIsSelected;
    m_model->setCustomColorsCount(int(CustomColours.size()));
    for (int i = 0; i < CustomColours.size(); ++i)
        m_model->setCustomColors(i + 1, CustomColours[i]);
    m_model->Color = Current;
    m_model->Active = Current;
    // Custom rows are limited so the window fits the screen height. With no screen, MaxHeight is 0
    // and every row shows.
    m_model->MaxHeight = screen() ? screen()->geometry().height() - 2 * kPaletteBorder : 0;
    // Each opening centres the current custom colour; wheel scrolling afterwards keeps its own
    // position.
    m_model->ScrollToCurrent = true;
    m_innerWidth = outerWidth - 2 * kPaletteBorder;
    m_gridWidth = gridOuterWidth - 2 * kPaletteBorder;
    // Refresh may append Current as a custom colour, which reaches CustomColours through the
    // model's signal.
    const int innerHeight = m_model->Refresh(m_innerWidth, m_gridWidth);
    resize(outerWidth, innerHeight + 2 * kPaletteBorder);
    unsetCursor();
}

void frmPalette::popUpBelow(QWidget* anchor) {
    // Opens at the anchor's bottom-left corner and is then pushed back onto the screen, right and
    // bottom edges first, then left and top. On a screen too small for it, the top-left corner
    // stays visible.
    QPoint pos = anchor->mapToGlobal(QPoint(0, anchor->height()));
    QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect s = screen->geometry();
        // Thousands of custom colours from saved data would make the window taller than the
        // screen (and than the window system allows): its top part stays on the screen.
        if (height() > s.height()) resize(width(), s.height());
        if (pos.x() + width() > s.x() + s.width()) pos.setX(s.x() + s.width() - width());
        if (pos.y() + height() > s.y() + s.height()) pos.setY(s.y() + s.height() - height());
        pos.setX(std::max(pos.x(), s.x()));
        pos.setY(std::max(pos.y(), s.y()));
    }
    move(pos);
    show();
    raise();
    m_timer->start();
    // The grab brings every release here, including one outside the window, which closes it with
    // nothing picked.
    grabMouse();
}

// Closing only hides the window: it stays with its picker for the next opening. A close asked
// for by anyone else (the host quitting, the window system) is the same close, with nothing
// picked; refusing it would cancel the host's quit.
void frmPalette::closePalette() {
    // Hiding runs hideEvent, which stops the timer, releases the grab and emits closed.
    hide();
}

void frmPalette::KillMe() {
    if (QWidget::mouseGrabber() == this) releaseMouse();
    close();
}

void frmPalette::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    // Thin frame: light outside edge over a dark one.
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The model works in coordinates inside the border; the mouse handlers subtract the same
    // border.
    p.translate(kPaletteBorder, kPaletteBorder);
    m_model->paint(p, pal, font());
}

void frmPalette::mouseMoveEvent(QMouseEvent* e) {
    const QPointF pt = e->position() - QPointF(kPaletteBorder, kPaletteBorder);
    // A pointer outside the window clears any highlight, even though the grab still delivers its
    // moves.
    m_model->CheckHighlight(float(pt.x()), float(pt.y()), rect().contains(e->position().toPoint()));
    m_hit = m_model->PointInRect(float(pt.x()), float(pt.y()));
}

void frmPalette::mouseReleaseEvent(QMouseEvent* e) {
    const QPointF pt = e->position() - QPointF(kPaletteBorder, kPaletteBorder);
    // Hit numbers are 1-based: 0 is outside any cell, 1 is the enhanced button, extendedIndex() +
    // 1 is the extended button, and any other n is the colour in cell n - 1.
    m_hit = rect().contains(e->position().toPoint())
                ? m_model->PointInRect(float(pt.x()), float(pt.y()))
                : 0;
    const int hit = m_hit;
    const int extended = m_model->extendedIndex() + 1;
    if (hit == 0) {
        closePalette();
    } else if (hit == 1) {
        closePalette();
        emit EnhancedButtonClicked();
    } else if (hit == extended) {
        // The grab is dropped so the dialog gets the mouse; m_dialogOpen marks the time it is up.
        m_dialogOpen = true;
        releaseMouse();
        QPointer<frmPalette> self(this);
        const int colour = showSystemColourDialog(this, Current, ExpandedDialogs, true);
        // The host may have deleted the picker, and with it this window, meanwhile.
        if (!self) return;
        m_dialogOpen = false;
        // -1 means the dialog was cancelled: the palette stays open and takes the grab back if it
        // is still shown.
        if (colour == -1) {
            if (isVisible()) grabMouse();
        } else {
            m_picked = colour;
            closePalette();
        }
    } else {
        m_picked = m_model->Colors(hit - 1);
        closePalette();
    }
}

void frmPalette::wheelEvent(QWheelEvent* e) {
    // One notch is 120, and smaller deltas give 0 steps and are ignored. A delta of -120
    // (scrolling down) moves the custom rows one row forward.
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0 || !m_model->scrollCustom(-steps)) return;
    // Cells move under a still pointer, so layout and highlight are redone for where the pointer
    // now is.
    m_model->Refresh(m_innerWidth, m_gridWidth);
    const QPointF pt = e->position() - QPointF(kPaletteBorder, kPaletteBorder);
    m_model->CheckHighlight(float(pt.x()), float(pt.y()), rect().contains(e->position().toPoint()));
    m_hit = m_model->PointInRect(float(pt.x()), float(pt.y()));
    update();
}

void frmPalette::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) closePalette();
}

void frmPalette::hideEvent(QHideEvent*) {
    m_timer->stop();
    if (QWidget::mouseGrabber() == this) releaseMouse();
    // Every hide, whether by a pick, Escape or close, ends here and emits closed.
    emit closed();
}

void frmPalette::timerTick() {
    // Acts only while a preview or button hover is still showing and the pointer is outside the
    // window.
    const bool over = rect().contains(mapFromGlobal(QCursor::pos()));
    if (!over &&
        (m_model->Active != m_model->Color || m_model->IsOverEnhanced || m_model->IsOverExtended))
        m_model->CheckHighlight(-1, -1, false);
}

} // namespace tintbox
