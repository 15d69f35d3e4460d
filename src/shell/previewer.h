#pragma once
// The preview: the document as a browser renders it, from a copy written next to the document so
// that its relative links and pictures resolve as they will for the saved page.
#include "platform/textfile.h"

#include <QDialog>
#include <QString>
#include <QUrl>
#include <memory>
#include <sys/types.h>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolBar;

namespace korvel {

class Form1;
class WebBrowser;

// The preview copy of a document. It never takes the place of a file it did not create: when the
// usual name ("index.htm" -> "index.htmpre.htm") is taken, a fresh name beside it is used, so two
// copies of the program never share one either. An untitled document is previewed as
// "preview.htm" in this copy's own folder in the user's runtime folder; the program folder is
// never written. When the document's folder cannot be written, the copy goes to that same folder
// of this copy's and names the document's folder as its base address. remove() deletes the file
// only while it is still the one written here.
class PreviewFile {
public:
    PreviewFile();
    ~PreviewFile(); // removes the file
    PreviewFile(const PreviewFile&) = delete;
    PreviewFile& operator=(const PreviewFile&) = delete;

    // The name the preview of a document usually has; empty when an untitled document has no
    // place at all.
    static QString usualPath(const QString& documentPath);
    // The bytes of the preview: the text in the document's own format, except that text the
    // browser would have to guess is marked as UTF-8 by a byte-order mark, and text the format
    // cannot hold is written as UTF-8.
    static QByteArray encode(const QString& crlfText, const TextFormat& format);
    // The text with a <base> naming the folder its relative addresses belong to, unless it names
    // one itself.
    static QString withBase(const QString& text, const QString& folder);

    // Writes the text; false when no place at all could take it.
    bool write(const QString& documentPath, const QString& crlfText, const TextFormat& format);
    QString path() const { return m_path; }
    bool inTemporaryFolder() const { return m_temporary; }
    void remove();

private:
    bool writeAt(const QString& folder, const QString& baseName, const QByteArray& bytes);

    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        time_t modified = 0;
        long modifiedNs = 0;
        bool operator==(const Identity&) const = default;
    };

    QString m_path;
    bool m_temporary = false;
    Identity m_identity;
};

// The preview window.
class PreViewer : public QDialog {
    Q_OBJECT
public:
    explicit PreViewer(QWidget* owner = nullptr);
    ~PreViewer() override;

    static QString titleText() { return QStringLiteral("미리보기   -   Korvel HTML Editor"); }

    // The file the window shows and deletes when it closes.
    void setPreviewFile(std::unique_ptr<PreviewFile> file);
    PreviewFile* previewFile() const { return m_file.get(); }

    QFrame* CoolBar1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QLineEdit* Text1 = nullptr; // the document's title
    WebBrowser* WebBrowser1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* Panel1 = nullptr;
    // Toolbar1's buttons by position, 1 to 6 (5 is the gap before Close).
    QAction* button(int position) const;

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    QList<QAction*> m_buttons;
    std::unique_ptr<PreviewFile> m_file;
};

// Tools > preview: writes the preview file and shows it, modally.
void showPreview(Form1& form);

// Deletes the preview files this program has written and still holds: what the exit sequence
// may delete. A file of the usual preview name that the program did not write is left alone.
void deletePreviewFiles();

} // namespace korvel
