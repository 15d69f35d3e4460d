#pragma once
// The main window: the source window, its title bar, the status bar and the File menu.
#include "document.h"
#include "platform/dialogs.h"

#include <QMainWindow>
#include <QPixmap>
#include <array>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QStatusBar;

namespace korvel {

class RichTextBox;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // programDir is the program folder: the executable, the start document and working files.
    explicit Form1(const QString& programDir, QWidget* parent = nullptr);
    ~Form1() override;

    static QString windowTitleText();

    QString programDir() const { return m_programDir; }
    Document& document() { return *m_document; }

    // Controls, under the names other windows know them by.
    RichTextBox* Text1 = nullptr;
    RichTextBox* SelSaveText = nullptr; // holds the selection while it is saved
    QFrame* CaP = nullptr;
    QLabel* FileCap = nullptr;
    QLabel* CH1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 5> panels{};
    std::array<QPixmap, 2> Chkk; // clean, changed
    Dialogs::FileRequest DB;     // its file name is the document path
    Dialogs::FileRequest SelSave;

    QMenu* File = nullptr;
    std::array<QAction*, 12> F{}; // F[1] .. F[11]
    // External programs 1 to 4 of the Tools menu (placed there with the rest of that menu).
    std::array<QAction*, 4> T9T{};

    QString panelText(int panel) const; // panel 1 to 5
    void setPanelText(int panel, const QString& text);

    // Runs Save when the document has a path, else Save as.
    bool saveOrSaveAs();

    // Called by the exit sequence to end the program; replaced by tests.
    std::function<void()> endProgram;
    // Releases the banner window at exit; set by whoever created it.
    std::function<void()> releaseBanner;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMenus();
    void Text1_SelChange();

    QString m_programDir;
    QWidget* m_client = nullptr;
    Document* m_document = nullptr;
};

} // namespace korvel
