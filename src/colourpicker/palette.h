#pragma once
// The drop-down palette: otcPalette lays out, draws and hit-tests the cells; frmPalette is the
// borderless window that shows it below a picker.
#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QWidget>

class QTimer;

namespace tintbox {

// The built-in colour sets (colour values 0x00BBGGRR), 16, 48 or 256 entries.
QList<int> builtInColours(int count);
// Reads a JASC palette of exactly `count` colours; throws TintBoxError.
QList<int> readJascPalette(const QString& path, int count);

class otcPalette : public QObject {
    Q_OBJECT
public:
    struct Cell {
        float left = 0, top = 0, width = 0, height = 0;
        int colour = 0;
        QRectF rect() const { return QRectF(left, top, width, height); }
    };

    explicit otcPalette(QObject* parent = nullptr);

    QWidget* Parent = nullptr;
    float DefaultX = 0;
    float DefaultY = 0;
    int Color = 0;
    int Active = 0;
    bool AllowExtendedSelect = true;
    bool EnhancedColorVisible = false;
    bool EnhancedIsSelected = false;
    QString EnhancedColorCaption;
    QString ExtendedSelectCaption;
    bool IsOverEnhanced = false;
    bool IsOverExtended = false;
    // The tallest content the window may have (0: no limit); custom colours beyond it scroll.
    int MaxHeight = 0;
    // The next Refresh scrolls the custom colours to show the current cell.
    bool ScrollToCurrent = false;

    int Count() const { return m_count; }
    void setCount(int count);
    int CustomColorsCount() const { return m_customCount; }
    void setCustomColorsCount(int count);
    int Colors(int index) const;
    void setColors(int index, int colour);
    int CustomColors(int index) const { return Colors(m_count + index); }
    void setCustomColors(int index, int colour) { setColors(m_count + index, colour); }
    const Cell& cell(int index) const { return m_cells[index]; }
    int cellCount() const { return int(m_cells.size()); }
    int extendedIndex() const { return m_count + m_customCount + 1; }

    // Lays out every cell for the parent's inner width; returns the content height (y + 4).
    // The colour cells wrap at gridWidth (the inner width when not given), centred in the
    // window; buttons and separators span the whole inner width.
    int Refresh(int innerWidth, int gridWidth = 0);
    void paint(QPainter& p, const QPalette& pal, const QFont& font) const;
    // Hover tracking; returns the highlighted index (0 none, -1 enhanced button).
    int CheckHighlight(float x, float y, bool overWindow = true);
    int PointInRect(float x, float y) const;
    void ClearLast();
    int currentIndex() const { return m_current; }
    int highlightedIndex() const { return m_highlight; }
    QList<float> separators() const { return m_separators; }
    // Scrolls the custom colours by `rows`; false when they are already at that end.
    bool scrollCustom(int rows);
    int customFirstRow() const { return m_customFirstRow; }

signals:
    void CustomColorAdded(int colour);

private:
    void placeColourCells(int first, int last, float& x, float& y, int gridWidth);
    float fitCustomRows(float top, float bottom);
    int m_count = 0;
    int m_customCount = 0;
    QList<Cell> m_cells; // 0 enhanced, 1..count colours, custom, extended
    QList<float> m_separators;
    float m_fullWidth = 0; // separators and full-width buttons span this
    int m_gridOffset = 0;  // the colour cells' offset from the left margin
    int m_current = 0;     // cell index with the current mark, 0 none
    int m_highlight = 0;   // 0 none, -1 enhanced, else cell index (also the extended button)
    int m_lastHit = 0;
    int m_customRows = 0;        // rows of custom colours
    int m_customVisibleRows = 0; // of which the window shows this many
    int m_customFirstRow = 0;    // from this one on
    QRectF m_customBand;         // where the rows shown are
    QImage m_checker;
};

class frmPalette : public QWidget {
    Q_OBJECT
public:
    explicit frmPalette(QWidget* parent = nullptr);
    ~frmPalette() override;

    // Set by the control before every opening.
    int ColourCount = 16;
    QString PaletteFile;
    int Current = 0xFFFFFF;
    bool AllowExtendedSelect = true;
    QString EnhancedColorCaption;
    bool EnhancedColorVisible = false;
    QString ExtendedSelectCaption;
    bool EnhancedIsSelected = false;
    bool ExpandedDialogs = false;
    QList<int> CustomColours;

    int CustomColor(int index) const { return CustomColours.value(index - 1); }
    int CustomColorCount() const { return int(CustomColours.size()); }
    // Fills and lays out for an opening; throws TintBoxError for a bad palette file.
    void RefreshPalette();
    // Shows the window below `anchor`, moved inwards at the screen edges, without activating it.
    void popUpBelow(QWidget* anchor);
    void closePalette();
    void KillMe();
    bool dialogOpen() const { return m_dialogOpen; }
    // The colour picked in the last opening, -1 when none.
    int picked() const { return m_picked; }
    otcPalette* model() const { return m_model; }

signals:
    void EnhancedButtonClicked();
    void CustomColorAdded(int colour);
    void closed();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void timerTick();
    otcPalette* m_model;
    QTimer* m_timer;
    int m_hit = 0;
    int m_picked = -1;
    bool m_dialogOpen = false;
    int m_innerWidth = 0; // the widths of the last layout
    int m_gridWidth = 0;
};

constexpr int kPaletteBorder = 1;

} // namespace tintbox
