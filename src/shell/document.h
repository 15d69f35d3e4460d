#pragma once
// The one document of a running copy: its path, title, unchanged copy, modified state, byte count
// and the File commands that load, save and print it. The document owns this state and announces
// every change; the main window's widgets only show what it announces.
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

    QString path() const { return m_path; }
    QString title() const; // the path, or "제목없음"
    bool isModified() const;
    bool saveEnabled() const { return !m_path.isEmpty(); }
    qsizetype byteCount() const { return m_counter.count(); }

    // Loads the file into the source window and makes it the named, clean document, then shows
    // the colour conversion. A file that cannot be read changes nothing: the user is told why
    // (or, when failure is given, it receives the reason instead), and false is returned.
    bool openAt(const QString& path, QString* failure = nullptr);
    // Start-up with a path: a file that does not exist yet names a new, empty document that a
    // save creates; one that exists but cannot be read is reported, and false is returned.
    bool openNamed(const QString& path);
    // The document becomes untitled: no path, "제목없음", Save disabled.
    void setUntitled();
    // Names the document without loading anything.
    void setPath(const QString& path);
    // The unchanged copy takes the current text; the document is clean.
    void markSaved();

    // Selection-change handling: the modified state and the byte count.
    void refresh();

    // File commands. Save and Save as report whether the text was written.
    void newWindow();
    bool save();
    bool saveAs();
    bool saveOrSaveAs(); // Save when the document has a path, else Save as
    void saveSelection();
    void printerSetup();
    void print();
    // Asks about unsaved changes; true when the program may end.
    bool confirmExit();

signals:
    void pathChanged(const QString& path);
    void titleChanged(const QString& title);
    void modifiedChanged(bool modified);
    void saveEnabledChanged(bool enabled);
    void byteCountChanged(qsizetype bytes);

private:
    void follow(QTextDocument* doc);
    void onContentsChange(int position, int removed, int added);
    void setModified(bool modified);
    void takeUnchangedCopy(QString documentText);
    // recheck: judge from the texts even when no change has been reported since the last time.
    bool isModified(bool recheck) const;
    // The text (or the selection) in the format, the question asked when the format cannot hold
    // it; the declaration is made to agree with the bytes, so the file reads back as shown.
    bool encodeForSave(TextFormat& format, QByteArray& bytes, bool selectionOnly);
    QByteArray encodeText(const TextFormat& format, bool selectionOnly, bool* lossless);
    bool askForUtf8(const TextFormat& format, bool selectionOnly);
    // Changes a declared charset that disagrees with the format; true when the text changed.
    bool declareCharset(const TextFormat& format);
    bool writeDocument(const QString& path);
    void reportFailure(const QString& what, const QString& path, const QString& reason);
    void afterSave(const QString& path);
    QPrinter& printer();

    Form1& m_window;
    ByteCounter m_counter;
    QString m_path;
    // The text as the source window's document held it at the last load or save (one U+2029 per
    // line break), so that positions index both alike.
    QString m_unchanged;
    bool m_textChanged = true; // the text changed since the last modified check
    bool m_modified = false;
    bool m_loading = false;
    qsizetype m_announcedBytes = -1;
    // Since the unchanged copy was taken, the first m_samePrefix and the last m_sameSuffix
    // characters of the document are known to be untouched, so two texts of equal length need
    // comparing only between them.
    int m_samePrefix = 0;
    int m_sameSuffix = 0;
    bool m_copyValid = false; // the copy was taken from the document now followed
    QString m_pendingCopy;    // the text a save is writing: the next unchanged copy
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace korvel
