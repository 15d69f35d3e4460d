/*
 * Fills three tree palettes from list files under the program folder and acts when an entry is
 * chosen. A general tag is wrapped around the source window's selection; a JavaScript or
 * dynamic-HTML entry opens its sample file. TagPalette::show keeps the CommandMap's ticks for V1
 * to V3 and the enabled states of TreeTool_1 to TreeTool_3 in step with the one tree shown.
 * bindPaletteCommands gives the map those names and gives the palette the map; load fills the
 * trees, and a double-click or Enter goes through activate.
 */
#include "palette.h"

#include "insertion/sourcepack.h"
#include "platform/commandmap.h"
#include "platform/richtextbox.h"
#include "platform/textfile.h"
#include "settingsaccess.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QSet>
#include <QTreeWidget>

// The pictures live in this static library; their resource must be registered by hand.
static void registerPalettePictures() {
    // A function-local static is initialized once, so the first call registers the resource and
    // later calls do nothing.
    static const bool registered = [] {
        Q_INIT_RESOURCE(palette);
        return true;
    }();
    (void)registered;
}

namespace korvel {

namespace {
struct PaletteInfo {
    const char16_t* caption;
    const char* listFile;
    const char* folder; // samples; nullptr for the general tags
};
// Index k - 1 holds palette k; a null folder marks the palette whose entries are tags, not file
// names.
const PaletteInfo kPalettes[3] = {
    {u"일반 태그", "set/starttag.aaa", nullptr},
    {u"자바 스크립트", "set/javasrc.aaa", "java"},
    {u"다이나믹 HTML", "set/dhtmlsrc.aaa", "dhtml"},
};

const QString kComment = QStringLiteral("<!-- -->");

// Example: viewItem(2) gives "V2", the View row of palette 2.
QString viewItem(int k) {
    return QStringLiteral("V%1").arg(k);
}
} // namespace

// Example: {"<b>", "", "<b>", "<i>"} gives {"<b>", "<i>"}; lines that differ only in spaces stay
// separate.
QStringList paletteEntries(const QStringList& lines) {
    QStringList entries;
    QSet<QString> seen;
    seen.reserve(lines.size());
    for (const QString& line : lines) {
        if (line.isEmpty() || seen.contains(line)) continue;
        seen.insert(line);
        entries.append(line);
    }
    return entries;
}

bool isSafeSampleName(const QString& name) {
    if (name.isEmpty()) return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
    // Any pair of dots is refused, even one inside a name such as "a..b".
    if (name.contains(QLatin1String(".."))) return false;
    // A NUL would cut the file name short where the system reads it.
    return !name.contains(QChar(0));
}

void wrapWithPaletteTag(RichTextBox* source, const QString& entry) {
    if (!source) return;
    QString head;
    QString tail;
    if (entry == kComment) {
        head = QStringLiteral("<!--");
        tail = QStringLiteral("-->");
    } else {
        // The opening tag ends at the first '>' after the first character.
        const qsizetype close = entry.indexOf(QLatin1Char('>'), 1);
        // Example: "<b></b>" has its first '>' at 2, so head is "<b>" and tail is "</b>". "<br>"
        // leaves tail empty, so the tag goes in front. Text without '>' leaves head empty, so it
        // all goes behind. Starting the search at 1 skips a '>' at index 0.
        const qsizetype split = close < 0 ? 0 : close + 1;
        head = entry.left(split);
        tail = entry.mid(split);
    }
    // One replacement, so one undo takes the tag out and gives the selection back.
    source->SetSelText(head + source->SelText() + tail);
    // Moves the selection start back by the tail's length, 4 for "</b>", so it lands before the
    // closing tag.
    source->SetSelStart(source->SelStart() - int(tail.size()));
    source->SetFocus();
}

TagPalette::TagPalette(const Widgets& widgets, const QString& programDir, QObject* parent)
    : QObject(parent), m_widgets(widgets), m_programDir(programDir) {
    registerPalettePictures();
    for (int i = 0; i < 3; ++i) {
        QTreeWidget* tree = m_widgets.TreeView[size_t(i)];
        if (!tree) continue;
        // k is the palette number 1 to 3, captured by value for the double-click handler; a
        // missing tree is skipped and gets no handler.
        const int k = i + 1;
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(false);
        tree->setColumnCount(1);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The filter lets Enter do what a double-click does.
        tree->installEventFilter(this);
        connect(tree, &QTreeWidget::itemDoubleClicked, this,
                [this, k](QTreeWidgetItem* item) { activate(k, item); });
    }
}

QString TagPalette::caption(int k) {
    // Anything outside 1 to 3 gives an empty caption.
    return k >= 1 && k <= 3 ? QString::fromUtf16(kPalettes[k - 1].caption) : QString();
}

QIcon TagPalette::picture(int n) {
    registerPalettePictures();
    // Outside 1 to 4 the icon is null.
    if (n < 1 || n > 4) return {};
    return QIcon(QStringLiteral(":/korvel/palette/%1.png").arg(n));
}

void TagPalette::load() {
    const QIcon selected = picture(4);
    for (int i = 0; i < 3; ++i) {
        const PaletteInfo& info = kPalettes[i];
        // Example: palette 2 reads <programDir>/set/javasrc.aaa.
        const QString path = QDir(m_programDir).filePath(QString::fromLatin1(info.listFile));
        // A missing file leaves the palette empty; nothing is reported.
        const QStringList lines = TextFile::readDataLines(path).value_or(QStringList());
        if (QListWidget* list = m_widgets.List1[size_t(i)]) {
            list->clear();
            // The hidden list keeps every line as read, blanks and repeats included; the tree gets
            // only the filtered entries.
            list->addItems(lines);
        }
        QTreeWidget* tree = m_widgets.TreeView[size_t(i)];
        if (!tree) continue;
        // The selected entry shows the selection picture instead of the palette's own.
        QIcon icon;
        icon.addPixmap(picture(i + 1).pixmap(16, 16), QIcon::Normal);
        icon.addPixmap(selected.pixmap(16, 16), QIcon::Selected);
        QList<QTreeWidgetItem*> items;
        for (const QString& entry : paletteEntries(lines)) {
            // Only the sample palettes drop names that fail isSafeSampleName; general tags are
            // never used as file names.
            if (info.folder && !isSafeSampleName(entry)) continue;
            auto* item = new QTreeWidgetItem(QStringList{entry});
            item->setIcon(0, icon);
            items.append(item);
        }
        // The items are built first and then added together, replacing whatever an earlier load
        // put in.
        tree->clear();
        tree->addTopLevelItems(items);
    }
}

void TagPalette::show(int k) {
    // An out-of-range k changes nothing, not even m_current.
    if (k < 1 || k > 3) return;
    for (int i = 1; i <= 3; ++i) {
        // Without a map (before setCommands, or after the map is destroyed) the trees still
        // switch, and only the ticks and enabled states stay as they were.
        if (m_commands) {
            m_commands->setEnabled(treeToolButton(i), true);
            m_commands->setChecked(viewItem(i), false);
        }
        if (QTreeWidget* tree = m_widgets.TreeView[size_t(i - 1)]) tree->hide();
    }
    // Example: show(2) first resets all three, then disables TreeTool_2, ticks V2 and shows
    // TreeView2.
    if (m_commands) {
        m_commands->setEnabled(treeToolButton(k), false);
        m_commands->setChecked(viewItem(k), true);
    }
    if (QTreeWidget* tree = m_widgets.TreeView[size_t(k - 1)]) tree->show();
    if (m_widgets.TreeToolCap) m_widgets.TreeToolCap->setText(caption(k));
    m_current = k;
    emit shown(k);
}

void TagPalette::activate(int k, QTreeWidgetItem* item) {
    const QString text = item ? item->text(0) : QString();
    if (k == General) {
        if (!item) {
            // Nothing chosen: the selection stays as it is.
            if (m_widgets.Text1) m_widgets.Text1->SetFocus();
            return;
        }
        wrapWithPaletteTag(m_widgets.Text1, text);
        return;
    }
    // A sample palette with no item does nothing, and any k outside the three kinds does nothing.
    if ((k == JavaScript || k == DynamicHtml) && item) openSample(k, text);
}

void TagPalette::openSample(int k, const QString& name) {
    // The list file is data anyone can edit: never open a file outside the sample folder.
    if (!isSafeSampleName(name)) return;
    // Example: the name "clock" in palette 2 gives <programDir>/java/clock.aaa.
    const QString path = QDir(m_programDir)
                             .filePath(QString::fromLatin1(kPalettes[k - 1].folder) +
                                       QLatin1Char('/') + name + QStringLiteral(".aaa"));
    // The source font from the settings; what they leave out stays as the source window has it.
    const QFont base = m_widgets.Text1 ? m_widgets.Text1->Font() : QFont();
    const QFont font = sourceFont(loadSettings(), base);
    QWidget* parent = m_widgets.dialogParent;
    // Without a given dialog parent, the source window's top-level window is used; with neither,
    // the window has no parent.
    if (!parent && m_widgets.Text1) parent = m_widgets.Text1->window();
    showSourcePack(parent, name, path, font);
}

bool TagPalette::eventFilter(QObject* watched, QEvent* event) {
    // Enter on an entry does what a double-click does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (int i = 0; i < 3; ++i) {
                QTreeWidget* tree = m_widgets.TreeView[size_t(i)];
                if (watched != tree) continue;
                // Enter is consumed on a palette tree even when no item is current; other keys and
                // other watched objects go on to QObject.
                if (QTreeWidgetItem* item = tree->currentItem()) activate(i + 1, item);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void bindPaletteCommands(CommandMap& commands, TagPalette& palette) {
    // The QPointer makes the bound commands do nothing once the palette is destroyed.
    QPointer<TagPalette> target(&palette);
    for (int k = 1; k <= 3; ++k) {
        const auto show = [target, k] {
            if (target) target->show(k);
        };
        commands.bind(viewItem(k), show);
        // The View row and the switch button both show palette k.
        commands.bind(TagPalette::treeToolButton(k), show);
    }
    // From here on, every show keeps the map's states up to date.
    palette.setCommands(&commands);
    for (int k = 1; k <= 3; ++k) {
        // Before any show, current() is 0, so all three View items start unticked and all three
        // buttons start enabled.
        const bool current = palette.current() == k;
        commands.setChecked(viewItem(k), current);
        commands.setEnabled(TagPalette::treeToolButton(k), !current);
    }
}

} // namespace korvel
