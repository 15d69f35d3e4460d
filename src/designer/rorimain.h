#pragma once
// The visual designer: the current document edited as rendered HTML in a window of its own,
// with menus, three toolbars, three combo boxes, a colour picker and a status bar driving the
// editing component. The source window is hidden while it is open; closing asks whether to send
// the result back.
#include "designerhost.h"
#include "platform/commandmap.h"
#include "platform/htmleditor.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>

class QComboBox;
class QLabel;
class QMenu;
class QToolBar;

namespace korvel {

class RoriMain : public QMainWindow {
    Q_OBJECT
public:
    static QString caption() {
        return QStringLiteral("Dynamic HTML Designer ㆍ Korvel HTML Editor");
    }
    static QString makerAddress() { return QStringLiteral("http://www.korvelsoft.co.kr"); }

    // Opens the designer on the host's document: the designer-active flag is set, the window
    // takes the source window's place and loads the page; once the page is ready the source
    // window is hidden (opened()). A page the component cannot show is reported and the
    // designer closes again (openFailed()), leaving the source window as it was. A page holding
    // server code the engine would turn into text asks first; No opens nothing (returns null).
    static RoriMain* open(DesignerHost& host);
    // The open designer, if any.
    static RoriMain* current();

    ~RoriMain() override;

    // Runs the closing question as the window's close box does; true when the window closed.
    bool closeWithQuestion();

    // The refresh of every control from the selection (one round trip to the component).
    void refresh();
    bool isReady() const { return m_ready; }

    QString workingPath() const { return m_workingPath; }

    // Controls, under the names the program knows them by.
    HtmlEditor* DHTMLEdit1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QToolBar* Toolbar3 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QComboBox* Combo3 = nullptr;
    QWidget* As1 = nullptr; // the colour picker; null when its library cannot be loaded
    std::array<QLabel*, 4> panels{};
    QMenu* File = nullptr;
    QMenu* Edit = nullptr;
    QMenu* Insert = nullptr;
    QMenu* I4 = nullptr;
    QMenu* FM = nullptr;
    QMenu* Table = nullptr;
    QMenu* Tool = nullptr;
    QMenu* T1 = nullptr;

    // A menu item by name ("F1", "II3", "TT2", "KorvelSoft"); a toolbar button by its toolbar's
    // name and 1-based index. Null when there is none.
    QAction* item(const QString& name) const { return m_items.value(name); }
    QAction* button(const QString& toolbar, int index) const;
    // Runs a named command the way its menu item does.
    bool run(const QString& name) { return m_commands.run(name); }

signals:
    void opened();
    void openFailed();
    // The window closed; sentBack tells whether the text went back to the source window.
    void closed(bool sentBack);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit RoriMain(DesignerHost& host);

    void buildMenus();
    void buildToolbars();
    void buildStatusBar();
    void bindCommands();
    void addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                     const QString& picture);
    void runWhenToggledDirectly(QToolBar* toolbar, QAction* action);
    void addButton(QToolBar* toolbar, int index, const QString& tip, const QString& command,
                   const QString& picture, bool twoState = false);
    void follow(const QString& name);
    void startLoading();
    void onDocumentComplete();
    void failOpening();
    void finishClosing(bool sentBack, const std::optional<QString>& text);
    void applyState(const HtmlEditor::State& state);
    void exec(int command, int option, const QVariant& input = QVariant(), bool focus = false);
    void openDialog(const std::function<void(QWidget*)>& opener);
    void updateContextMenu();
    void onContextMenuAction(int index);
    void startExternalProgram(int program);
    QRect sourceGeometry() const;

    DesignerHost& m_host;
    CommandMap m_commands;
    QHash<QString, QAction*> m_items;
    QHash<QString, QAction*> m_buttons; // "Toolbar1_6"
    QString m_workingPath;
    bool m_ready = false;
    bool m_closing = false; // close() was decided: let it through
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    bool m_sentBack = false;
    bool m_showingState = false; // the refresh sets the two-state buttons
};

} // namespace korvel
