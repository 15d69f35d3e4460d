#pragma once
// The main window: tag palettes on the left, the source window in the middle, the toolbar
// bands, the menus, the banner areas and the status bar. The menus and toolbars are built from
// the tables in menutables.h; what their items do is bound by each subsystem in commands().
#include "document.h"
#include "platform/commandmap.h"
#include "platform/dialogs.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QStatusBar;
class QToolBar;
class QTreeWidget;

namespace korvel {

class BannerBinding;
class CommandActions;
class RichTextBox;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // programDir is the program folder: the executable, the banner library, the start document
    // and working files.
    explicit Form1(const QString& programDir, QWidget* parent = nullptr);
    ~Form1() override;

    static QString windowTitleText();

    QString programDir() const { return m_programDir; }
    Document& document() { return *m_document; }

    // Every menu item and toolbar button runs and is enabled by its name here.
    CommandMap& commands() { return m_commands; }
    // A menu item, submenu or pop-up item by its name ("F6", "I5", "p3"); nullptr if none.
    QAction* item(const QString& name) const { return m_items.value(name); }
    // A toolbar button by its key ("A4", "TreeTool_2"); nullptr if none.
    QAction* button(const QString& key) const { return m_buttons.value(key); }

    // Controls, under the names other windows know them by.
    RichTextBox* Text1 = nullptr;
    RichTextBox* SelSaveText = nullptr; // holds the selection while it is saved, a file inserted
    QFrame* CaP = nullptr;
    QLabel* FileCap = nullptr;
    QLabel* CH1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 5> panels{};
    std::array<QPixmap, 2> Chkk; // clean, changed
    Dialogs::FileRequest DB;     // its file name is the document path
    Dialogs::FileRequest SelSave;
    Dialogs::FileRequest FBD; // the insert-a-file dialog

    QFrame* CoolBar1 = nullptr;
    QFrame* CoolBar2 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QToolBar* Toolbar3 = nullptr;
    QToolBar* Toolbar4 = nullptr;
    QCheckBox* Check1 = nullptr; // word wrap
    QComboBox* Combo1 = nullptr; // font names
    QWidget* AsCol = nullptr;    // the colour picker; null when its library is missing
    QLabel* KorvelSoftBanner = nullptr;
    QFrame* Shape1 = nullptr;
    QFrame* Frame1 = nullptr;
    QToolBar* TreeTool = nullptr;
    QFrame* ToolCAP = nullptr;
    QLabel* TreeToolCap = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QTreeWidget* TreeView2 = nullptr;
    QTreeWidget* TreeView3 = nullptr;
    QLabel* ZentaBanner = nullptr;
    // Tag completion's box and list, shown at the caret when needed.
    QLineEdit* Text2 = nullptr;
    QListWidget* List2 = nullptr;
    // The palettes' entry lists, never shown.
    std::array<QListWidget*, 3> List1{};
    // The palette pictures: general tag, script, dynamic HTML, selected entry.
    std::array<QIcon, 4> TreeToolIMG;

    QMenu* File = nullptr;
    QMenu* Edit = nullptr;
    QMenu* View = nullptr;
    QMenu* Insert = nullptr;
    QMenu* Format = nullptr;
    QMenu* Tool = nullptr;
    QMenu* Help = nullptr;
    QMenu* I5 = nullptr;
    QMenu* I10 = nullptr;
    QMenu* O4 = nullptr;
    QMenu* T9 = nullptr;
    QMenu* T5 = nullptr;
    QMenu* popmmm = nullptr;      // the source window's pop-up menu
    std::array<QAction*, 12> F{}; // F[1] .. F[11]
    // External programs 1 to 4 of the Tools menu.
    std::array<QAction*, 4> T9T{};

    // Tag completion lists events instead of tags while this is set.
    bool eventListMode = false;

    QString panelText(int panel) const; // panel 1 to 5
    void setPanelText(int panel, const QString& text);

    // Runs Save when the document has a path, else Save as.
    bool saveOrSaveAs();

    // The banner library's control, 0 when there is none.
    quintptr bannerHandle() const { return m_bannerHandle; }

    // Called by the exit sequence to end the program; replaced by tests.
    std::function<void()> endProgram;
    // Releases the banner window at exit.
    std::function<void()> releaseBanner;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDocumentState();
    void createControls();
    void createMenus();
    void createToolbars();
    void createBanner();
    void fillFontList();
    void Form_Resize();
    void Check1_Click();

    QString m_programDir;
    QWidget* m_client = nullptr;
    Document* m_document = nullptr;
    CommandMap m_commands;
    QHash<QString, QAction*> m_items;
    QHash<QString, QAction*> m_buttons;
    CommandActions* m_actions = nullptr;
    QHash<int, QAction*> m_menuKeys; // the menu bar's items by their shortcut
    std::unique_ptr<BannerBinding> m_banner;
    quintptr m_bannerHandle = 0;
};

} // namespace korvel
