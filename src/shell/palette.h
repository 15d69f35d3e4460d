#pragma once
// The tag palettes of the main window's left column: general tags, JavaScript samples and
// dynamic-HTML samples, one list each, one visible at a time.
#include "platform/commandmap.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>

class QLabel;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace korvel {

class CommandMap;
class RichTextBox;

// The entries a list file gives a palette: its lines in file order, blank lines skipped, each
// text once.
QStringList paletteEntries(const QStringList& lines);
// A sample entry names the file <folder>/<name>.aaa: a name that could reach outside that
// folder (a path separator or "..") or is empty is refused.
bool isSafeSampleName(const QString& name);
// The general-tag rule: an opening tag followed by its closing tag goes around the selection
// with the caret before the closing tag, a single tag goes in front of it, text without '>'
// behind it, and "<!-- -->" makes the selection a comment. One edit; the source gets the focus.
void wrapWithPaletteTag(RichTextBox* source, const QString& entry);

class TagPalette : public QObject {
    Q_OBJECT
public:
    enum Kind { General = 1, JavaScript = 2, DynamicHtml = 3 };

    struct Widgets {
        std::array<QTreeWidget*, 3> TreeView{}; // TreeView1 .. TreeView3
        QLabel* TreeToolCap = nullptr;
        std::array<QListWidget*, 3> List1{}; // hidden: each list file's lines as read
        RichTextBox* Text1 = nullptr;        // the source window
        QWidget* dialogParent = nullptr;     // parent of the source-pack window
    };

    // programDir holds set/, java/ and dhtml/.
    TagPalette(const Widgets& widgets, const QString& programDir, QObject* parent = nullptr);

    // The names the palette switch's buttons are bound to; button k runs "Vk".
    static QString treeToolButton(int k) { return QStringLiteral("TreeTool_%1").arg(k); }
    // Caption of the strip above palette k.
    static QString caption(int k);
    // Picture n (1 to 4) of the palette picture set: the entry pictures of the three palettes
    // and the picture of a selected entry.
    static QIcon picture(int n);

    // Reads the three list files into the trees (once, at the window's creation).
    void load();
    // Shows palette k (1 to 3): its tree, its caption, its View item ticked and its switch
    // button disabled; the others hidden, unticked and enabled.
    void show(int k);
    int current() const { return m_current; }

    // What a double-click (or Enter) on an entry of palette k does.
    void activate(int k, QTreeWidgetItem* item);

    // The commands whose ticks and enabled states follow the palette shown.
    void setCommands(CommandMap* commands) { m_commands = commands; }

    const Widgets& widgets() const { return m_widgets; }

signals:
    void shown(int k);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openSample(int k, const QString& name);

    Widgets m_widgets;
    QString m_programDir;
    QPointer<CommandMap> m_commands;
    int m_current = 0;
};

// Binds V1 to V3 and the palette switch's three buttons (TagPalette::treeToolButton), which
// run V1 to V3, and shows the current ticks and enabled states in the map.
void bindPaletteCommands(CommandMap& commands, TagPalette& palette);

} // namespace korvel
