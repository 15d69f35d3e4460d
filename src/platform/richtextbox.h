#pragma once
// The rich-text box: the text model of every source window.
//
// Offsets count characters of Text(), whose line ends are CR LF, so a line break counts two.
// The document inside keeps one position per line break; offsets and document positions are
// mapped through the block number and the position inside the block, never by scanning text.
#include "olecolor.h"
#include "textfile.h"

#include <QFont>
#include <QPlainTextEdit>
#include <optional>

class QPrinter;

namespace korvel {

class RichTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    enum FindOption { FindWholeWord = 2, FindMatchCase = 4, FindNoHighlight = 8 };
    enum FileType { FileRtf = 0, FileText = 1 };

    explicit RichTextBox(QWidget* parent = nullptr);
    ~RichTextBox() override;

    // Whole content.
    QString Text() const;
    void SetText(const QString& text);
    QString TextRTF() const;
    void SetTextRTF(const QString& rtf);

    // Selection. SetSelStart clamps past the end and refuses (returns false) a negative value.
    int SelStart() const;
    bool SetSelStart(int offset);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SetSelText(const QString& text);
    QString SelRTF() const;
    void SetSelRTF(const QString& textOrRtf);

    // Formatting of the selected characters (of the caret's insertion format when none).
    OleColor SelColor() const;
    void SetSelColor(OleColor color);
    bool SelBold() const;
    void SetSelBold(bool on);
    bool SelItalic() const;
    void SetSelItalic(bool on);
    QString SelFontName() const;
    void SetSelFontName(const QString& name);
    double SelFontSize() const;
    void SetSelFontSize(double points);

    // Default font of the box (name, size, bold, italic).
    QFont Font() const;
    void SetFont(const QFont& font);

    // Files. SetFileName loads as RTF when the file begins with the RTF signature, else as text.
    QString FileName() const;
    bool SetFileName(const QString& path);
    // FileRtf detects the RTF signature; FileText always loads plain text, in the system code
    // page (program data is never guessed). Returns false and leaves the box as it was when the
    // file cannot be read (reason set). Every line break keeps its form for SaveFile.
    bool LoadFile(const QString& path, int fileType = FileRtf, QString* reason = nullptr);
    // A user's document: RTF by its signature, else plain text in the encoding its bytes show
    // (byte-order mark, declared charset, UTF-8 that cannot be code page 949). documentText
    // receives the text as the document now holds it (see rawText()).
    bool LoadDocument(const QString& path, QString* reason = nullptr,
                      QString* documentText = nullptr);
    // Format of the last plain-text load (CP949, CR LF for a box that never loaded a file).
    TextFormat LoadedFormat() const;
    void SetLoadedFormat(const TextFormat& format);
    // Writes the plain text in LoadedFormat() (format FileText), or RTF (FileRtf), atomically.
    bool SaveFile(const QString& path, int fileType = FileText, QString* reason = nullptr) const;
    // The plain text as a file's bytes: each line break a loaded file had in the form it had,
    // breaks typed since in format.lineEnd. documentText may pass rawText() already taken.
    QByteArray EncodeText(const TextFormat& format, bool* lossless = nullptr,
                          const QString* documentText = nullptr) const;
    QByteArray EncodeSelection(const TextFormat& format, bool* lossless = nullptr) const;
    // The text as the document holds it: one U+2029 per line break, and stand-ins for the
    // characters U+2029, U+FDD0 and U+FDD1 (see DocumentText). Positions index it directly.
    QString rawText() const;

    // Prints the selection, or everything when nothing is selected, with its formatting.
    void SelPrint(QPrinter* printer) const;

    // Searches. Returns the offset of the first match at or after start (before end), or -1;
    // a match is selected unless FindNoHighlight. Case-insensitive unless FindMatchCase.
    // An omitted start searches from the caret; an omitted end searches to the end of the text.
    int Find(const QString& text, std::optional<int> start = {}, std::optional<int> end = {},
             int options = 0);
    // Span extends the selection over characters in (or, negated, not in) the set; UpTo moves
    // the caret up to the first character in (or, negated, not in) the set.
    void Span(const QString& charSet, bool forward = true, bool negate = false);
    void UpTo(const QString& charSet, bool forward = true, bool negate = false);

    bool HideSelection() const;
    void SetHideSelection(bool hide);
    // 0 wraps at the window edge, 99999 (or more) means no wrapping; else a width in twips.
    int RightMargin() const;
    void SetRightMargin(int twips);
    bool Locked() const;
    void SetLocked(bool locked);
    int MaxLength() const; // 0: no limit
    void SetMaxLength(int length);
    OleColor BackColor() const;
    void SetBackColor(OleColor color);
    quintptr hWnd() const; // stable identity for the box's lifetime
    void Refresh();
    void SetFocus();

    // Line queries (0-based).
    int GetLineCount() const;
    int GetLineFirstCharIndex(int line) const; // -1: the caret's line; -1 if no such line
    int GetLineFromChar(int offset) const;
    int GetLineSelected() const;

    // Offset (CR LF counting) <-> document position, O(log n).
    int positionFromOffset(int offset) const;
    int offsetFromPosition(int position) const;
    int textLength() const; // length of Text() without building it

signals:
    void Change();
    void SelChange();
    // Handlers may change the key code (0 swallows the key), as by-reference key codes allow.
    void KeyDown(int& keyCode, int shift);
    void KeyPress(int& keyAscii);
    void KeyUp(int& keyCode, int shift);
    void Click();
    void DblClick();
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void GotFocus();
    void LostFocus();
    // The Insert key switched between insert and overwrite typing.
    void overwriteModeChanged(bool overwrite);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool load(const QString& path, int fileType, TextKind kind, QString* reason,
              QString* documentText);
    void setLaidOut(const LaidOutText& laid);
    void stepHistory(bool redo);

    struct Impl;
    Impl* d;
};

} // namespace korvel
