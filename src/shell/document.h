#pragma once
// The one document of a running copy: its path, title, unchanged copy, modified indicator,
// byte count and the File commands that load, save and print it.
#include "bytecount.h"
#include "platform/textfile.h"

#include <QObject>
#include <QString>
#include <memory>

class QPrinter;
class QTextDocument;

namespace korvel {

class Form1;

class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(Form1& window);
    ~Document() override;

    QString path() const;
    QString title() const; // the title label's text
    bool isModified() const;
    bool saveEnabled() const;
    qsizetype byteCount() const { return m_counter.count(); }

    // Loads the file into the source window and makes it the named, clean document, then shows
    // the colour conversion. A file that cannot be read leaves the window as it was but still
    // names the document, so that saving creates it. Returns whether the file was read.
    bool openAt(const QString& path);
    // The document becomes untitled: no path, "제목없음", Save disabled.
    void setUntitled();
    // Names the document without loading anything.
    void setPath(const QString& path);
    // The unchanged copy takes the current text; the indicator shows clean.
    void markSaved();

    // Selection-change handling: the modified indicator and the byte count.
    void refresh();

    // File commands. Save and Save as report whether the text was written.
    void newWindow();
    bool save();
    bool saveAs();
    void saveSelection();
    void printerSetup();
    void print();
    // Asks about unsaved changes; true when the program may end.
    bool confirmExit();
    // Removes the preview file that belongs to the document.
    void deletePreviewFile() const;

private:
    void follow(QTextDocument* doc);
    void onContentsChange(int position, int removed, int added);
    // recheck: judge from the texts even when no change has been reported since the last time.
    bool isModified(bool recheck) const;
    bool encodeForSave(const QString& plain, TextFormat& format, QByteArray& bytes);
    bool writeDocument(const QString& path);
    void reportWriteFailure(const QString& path, const QString& reason);
    void afterSave(const QString& path);
    QPrinter& printer();

    Form1& m_window;
    ByteCounter m_counter;
    QString m_unchanged;
    bool m_textChanged = true; // the text changed since the last modified check
    bool m_modified = false;
    // Since the unchanged copy was taken, the first m_samePrefix and the last m_sameSuffix
    // characters of the document (its own positions) are known to be untouched, so two texts of
    // equal length need comparing only between them. -1 characters: not known, compare all.
    int m_unchangedChars = -1;
    int m_samePrefix = 0;
    int m_sameSuffix = 0;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace korvel
