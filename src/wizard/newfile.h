#pragma once
// The new-document wizard: a document from a template, a page skeleton from page properties,
// or an existing file found and previewed. One modal dialog with three tabs.
#include "finder.h"
#include "pagegenerator.h"

#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTreeWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QVBoxLayout;

class QMouseEvent;

namespace korvel {

class RichTextBox;
class WebBrowser;
class WizardHost;

// The folder list: the folders from the drive's root down to the current one, then the
// current folder's subfolders. Double click or Enter on a folder moves there.
class FolderList : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    QString path() const { return m_path; }
    QString root() const { return m_root; }
    // Moves to the folder under the given root (a drive); false, and nothing changes, when the
    // folder cannot be opened.
    bool setPath(const QString& root, const QString& folder);

signals:
    void pathChanged(const QString& path);
    // A folder was chosen that cannot be opened.
    void refused(const QString& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A list of folders, not a tree to fold: no branch marks.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    void enter(QTreeWidgetItem* item);

    QString m_root;
    QString m_path;
};

// A sample line of the page's colours. It draws its own underline: with fonts that mix scripts
// the text engine may leave a line's underline out altogether.
class SampleLine : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    bool underlined() const { return m_underlined; }
    void setUnderlined(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_underlined = false;
};

class NewFile : public QDialog {
    Q_OBJECT
public:
    enum Tab { TemplatesTab = 0, PagePropertiesTab = 1, FileFinderTab = 2 };

    NewFile(WizardHost& host, int tab, QWidget* parent = nullptr);
    ~NewFile() override;

    // The dialog's controls, by their names.
    QTabWidget* SSTab1;
    QPushButton* Command1; // 닫기(&C)

    // Templates
    QGroupBox* Frame1;     // 파일의 종류
    QListWidget* NewMaker; // the seven templates
    QGroupBox* PreFrame;   // 미리보기
    // Page properties
    QLineEdit* Text1;      // title
    QLineEdit* Col[5];     // colour boxes
    QWidget* Asx[5];       // colour pickers; null when the picker library cannot be loaded
    SampleLine* Sample[4]; // sample lines
    QWidget* SamplePicture;
    QLineEdit* Text2;      // background image
    QPushButton* Command2; // 찾아보기
    QCheckBox* Check1;     // underlined links
    QGroupBox* Check2;     // automatic redirect, the frame's own check box
    QLineEdit* Text3;      // delay
    QScrollBar* Hs1;
    QLineEdit* Text4;      // address
    QPushButton* Command3; // 완성(&O)
    // File finder
    QComboBox* Drive1;
    FolderList* Dir1;
    QListWidget* File1;
    QComboBox* Combo1;
    QLabel* Filesize[3];

    // The preview views, created at the first preview (null until then).
    WebBrowser* WebBrowser1() const { return m_browser[0]; }
    WebBrowser* WebBrowser2() const { return m_browser[1]; }

    // What the controls do, for the keyboard and mouse handlers and for tests.
    void previewTemplate(int index);
    void createFromTemplate();
    PageProperties pageProperties() const;
    void generate();
    bool chooseDrive(int index);
    QString folder() const;
    void applyPattern();
    void previewFile(const QString& name);
    void openFile(const QString& name);
    // The text of the template previewed last, the file previewed last and its full path.
    QString templateText() const { return m_templateText; }
    int previewedTemplate() const { return m_previewed; }
    QString previewedFilePath() const { return m_previewPath; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTemplates();
    QWidget* buildPageProperties();
    QWidget* buildFinder();
    void setUpPicker(int index, int colour);
    void updateSamples();
    void showIn(int view, const QString& target);
    void createView(int view);
    bool refuseWhenModified();
    void listFolder(const QString& path);
    void folderRefused(const QString& path);
    QString filePathOf(const QString& name) const;
    bool secondPressOfADoubleClick(QListWidget* list, const QMouseEvent& press);

    WizardHost& m_host;
    QString m_programFolder;
    QList<Drive> m_drives;
    NamePattern m_pattern;
    QString m_templateText;
    int m_previewed = -1;
    QString m_previewPath;
    RichTextBox* m_filepre = nullptr;              // holds the previewed file's text
    WebBrowser* m_browser[2] = {nullptr, nullptr}; // children of the dialog
    QWidget* m_browserHolder[2] = {nullptr, nullptr};
    bool m_remembered = false;
    // What the first preview of each view will show once its view exists.
    QString m_pendingTarget[2];
    bool m_viewComing[2] = {false, false};
    // Where the window stood before the first web view; the window system may put the window
    // that replaces it elsewhere.
    std::optional<QPoint> m_placeBeforeEngine;
    // The last press on a template or a file: where, when, on which entry.
    struct Press {
        QListWidget* list = nullptr;
        QListWidgetItem* item = nullptr;
        QPoint at;
        quint64 time = 0;
    } m_lastPress;
};

} // namespace korvel
