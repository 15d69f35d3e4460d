/*
 * Declares ColorTag, a widget that keeps its text in a RichTextBox held in rtf_ and its
 * highlighting styles in a ColorScheme held in scheme_. Text, font, selection, file and line
 * properties forward straight to the box. The bold, italic and colour properties of the five
 * styled categories (comment, entity, tag, property name and property value) read and write fields
 * of scheme_ through two shared setters. Colorize takes a 1-based range, and applyRuns takes a
 * range with a vector of ColorRun values. ReadProperties and WriteProperties move the saved
 * properties to and from a PropertyBag, and the signals hand input and change events to the host.
 */
#pragma once
// ColorTag: HTML source in a rich-text box, colour-coded by the colouring pass. Hosts reach it
// through Qt's meta-object system, so the published names are kept as they are.
#include "colorscheme.h"
#include "propertybag.h"
#include "richtextbox.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

// A forward declaration is enough because SelPrint only takes a pointer to the printer.
class QPrinter;

namespace korvel {

// Q_OBJECT together with the Q_PROPERTY lines makes each getter and setter pair reachable by name
// through QObject::property and setProperty, and the Q_INVOKABLE methods callable through
// QMetaObject::invokeMethod.
class ColorTag : public QWidget {
    Q_OBJECT
    // In the order the control declares them.
    Q_PROPERTY(bool AutoColorize READ AutoColorize WRITE SetAutoColorize)
    Q_PROPERTY(bool AutoVerbMenu READ AutoVerbMenu WRITE SetAutoVerbMenu)
    Q_PROPERTY(uint BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(bool CommentBold READ CommentBold WRITE SetCommentBold)
    Q_PROPERTY(uint CommentColor READ CommentColor WRITE SetCommentColor)
    Q_PROPERTY(bool CommentItalic READ CommentItalic WRITE SetCommentItalic)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Entities READ Entities WRITE SetEntities)
    Q_PROPERTY(bool EntityBold READ EntityBold WRITE SetEntityBold)
    Q_PROPERTY(uint EntityColor READ EntityColor WRITE SetEntityColor)
    Q_PROPERTY(bool EntityItalic READ EntityItalic WRITE SetEntityItalic)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)
    Q_PROPERTY(quintptr hWnd READ hWnd)
    Q_PROPERTY(bool Locked READ Locked WRITE SetLocked)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(QPixmap MouseIcon READ MouseIcon WRITE SetMouseIcon)
    Q_PROPERTY(int MousePointer READ MousePointer WRITE SetMousePointer)
    Q_PROPERTY(QObject* ProgressBar READ ProgressBar WRITE SetProgressBar)
    Q_PROPERTY(bool PropNameBold READ PropNameBold WRITE SetPropNameBold)
    Q_PROPERTY(uint PropNameColor READ PropNameColor WRITE SetPropNameColor)
    Q_PROPERTY(bool PropNameItalic READ PropNameItalic WRITE SetPropNameItalic)
    Q_PROPERTY(bool PropValBold READ PropValBold WRITE SetPropValBold)
    Q_PROPERTY(uint PropValColor READ PropValColor WRITE SetPropValColor)
    Q_PROPERTY(bool PropValItalic READ PropValItalic WRITE SetPropValItalic)
    Q_PROPERTY(float RightMargin READ RightMargin WRITE SetRightMargin)
    Q_PROPERTY(int SelLength READ SelLength WRITE SetSelLength)
    Q_PROPERTY(int SelStart READ SelStart WRITE SetSelStart)
    Q_PROPERTY(QVariant SelTabCount READ SelTabCount WRITE SetSelTabCount)
    Q_PROPERTY(QString SelText READ SelText WRITE SetSelText)
    Q_PROPERTY(bool Silent READ Silent WRITE SetSilent)
    Q_PROPERTY(bool TagBold READ TagBold WRITE SetTagBold)
    Q_PROPERTY(uint TagColor READ TagColor WRITE SetTagColor)
    Q_PROPERTY(bool TagItalic READ TagItalic WRITE SetTagItalic)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString TextRTF READ TextRTF WRITE SetTextRTF)

public:
    explicit ColorTag(QWidget* parent = nullptr);
    ~ColorTag() override;

    static inline const QString kDefaultText = QStringLiteral("Z - UVAR Ovizev");
    // The default entity mask, inside the 0 to 63 range that SetEntities accepts; entities_ starts
    // from it.
    static constexpr int kDefaultEntities = 62;

    bool AutoColorize() const { return autoColorize_; }
    // This is a plain assignment: unlike the style setters, it passes no property name to a
    // helper.
    void SetAutoColorize(bool on) { autoColorize_ = on; }
    bool AutoVerbMenu() const { return autoVerbMenu_; }
    void SetAutoVerbMenu(bool on);
    // The background colour is stored in the box, not in scheme_, so it is read back from rtf_.
    uint BackColor() const { return rtf_->BackColor(); }
    void SetBackColor(uint color);

    bool CommentBold() const { return scheme_.comment.bold; }
    // Each style setter passes the scheme field by reference together with the exact published
    // property name, so setStyleField both stores the value and knows which property changed; a
    // misspelt name would not match its Q_PROPERTY.
    void SetCommentBold(bool on) { setStyleField(scheme_.comment.bold, on, "CommentBold"); }
    uint CommentColor() const { return scheme_.comment.color; }
    // The colour arrives from the property system as uint and is stored in a std::uint32_t field
    // of the scheme by setColorField.
    void SetCommentColor(uint c) { setColorField(scheme_.comment.color, c, "CommentColor"); }
    bool CommentItalic() const { return scheme_.comment.italic; }
    void SetCommentItalic(bool on) { setStyleField(scheme_.comment.italic, on, "CommentItalic"); }

    // The control's own state, whatever the form around it does.
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void SetEnabled(bool on);
    int Entities() const { return entities_; }
    void SetEntities(int mask); // 0 to 63, else error 5 and the old value stays

    bool EntityBold() const { return scheme_.entity.bold; }
    void SetEntityBold(bool on) { setStyleField(scheme_.entity.bold, on, "EntityBold"); }
    uint EntityColor() const { return scheme_.entity.color; }
    void SetEntityColor(uint c) { setColorField(scheme_.entity.color, c, "EntityColor"); }
    bool EntityItalic() const { return scheme_.entity.italic; }
    void SetEntityItalic(bool on) { setStyleField(scheme_.entity.italic, on, "EntityItalic"); }

    // These getters dereference rtf_ without a check, and rtf_ starts as nullptr, so a live box
    // must be in place before any of them is called.
    QString FileName() const { return rtf_->FileName(); }
    void SetFileName(const QString& path);
    QFont Font() const { return rtf_->Font(); }
    void SetFont(const QFont& font);
    bool HideSelection() const { return rtf_->HideSelection(); }
    void SetHideSelection(bool hide);
    // Read-only, since the property declares no WRITE; the value comes from the box.
    quintptr hWnd() const { return rtf_->hWnd(); }
    bool Locked() const { return rtf_->Locked(); }
    void SetLocked(bool locked);
    int MaxLength() const { return rtf_->MaxLength(); }
    void SetMaxLength(int length);
    // The icon and pointer are kept in fields of this control, not read back from the box.
    QPixmap MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const QPixmap& icon);
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);

    // Recognised by class name: "ProgressBar" (Min, Max, Value) or "htPrgBar" (Percent).
    QObject* ProgressBar() const { return progress_; }
    // progress_ is a QPointer, so if the bar is destroyed, ProgressBar() returns nullptr instead
    // of a dangling pointer; the setter accepts any QObject without checking its class.
    void SetProgressBar(QObject* progress) { progress_ = progress; }

    bool PropNameBold() const { return scheme_.propName.bold; }
    void SetPropNameBold(bool on) { setStyleField(scheme_.propName.bold, on, "PropNameBold"); }
    uint PropNameColor() const { return scheme_.propName.color; }
    void SetPropNameColor(uint c) { setColorField(scheme_.propName.color, c, "PropNameColor"); }
    bool PropNameItalic() const { return scheme_.propName.italic; }
    void SetPropNameItalic(bool on) {
        setStyleField(scheme_.propName.italic, on, "PropNameItalic");
    }
    bool PropValBold() const { return scheme_.propValue.bold; }
    void SetPropValBold(bool on) { setStyleField(scheme_.propValue.bold, on, "PropValBold"); }
    uint PropValColor() const { return scheme_.propValue.color; }
    void SetPropValColor(uint c) { setColorField(scheme_.propValue.color, c, "PropValColor"); }
    bool PropValItalic() const { return scheme_.propValue.italic; }
    void SetPropValItalic(bool on) { setStyleField(scheme_.propValue.italic, on, "PropValItalic"); }

    // Twips are 1/1440 inch, so 1440 means a one-inch margin. The getter returns rightMargin_
    // rather than asking the box.
    float RightMargin() const { return rightMargin_; }
    void SetRightMargin(float twips);
    int SelLength() const { return rtf_->SelLength(); }
    void SetSelLength(int length);
    int SelStart() const { return rtf_->SelStart(); }
    void SetSelStart(int offset);
    // Tab stops of the selected paragraphs in twips; empty when the paragraphs differ.
    QVariant SelTabCount() const;
    void SetSelTabCount(const QVariant& count);
    // These are invokable methods rather than a Q_PROPERTY because a property cannot take an Index
    // argument.
    Q_INVOKABLE QVariant SelTabs(short Index) const;
    Q_INVOKABLE void SetSelTabs(short Index, const QVariant& twips);
    QString SelText() const { return rtf_->SelText(); }
    // Writes straight into the box's selection, with no scheme or property-name step.
    void SetSelText(const QString& text) { rtf_->SetSelText(text); }
    bool Silent() const { return silent_; }
    void SetSilent(bool on);

    bool TagBold() const { return scheme_.tag.bold; }
    void SetTagBold(bool on) { setStyleField(scheme_.tag.bold, on, "TagBold"); }
    uint TagColor() const { return scheme_.tag.color; }
    void SetTagColor(uint c) { setColorField(scheme_.tag.color, c, "TagColor"); }
    bool TagItalic() const { return scheme_.tag.italic; }
    void SetTagItalic(bool on) { setStyleField(scheme_.tag.italic, on, "TagItalic"); }

    QString Text() const { return rtf_->Text(); }
    void SetText(const QString& text);
    QString TextRTF() const { return rtf_->TextRTF(); }
    void SetTextRTF(const QString& rtf);

    // These are plain C++ accessors, neither Q_PROPERTY nor Q_INVOKABLE, so callers going through
    // the meta-object system cannot reach them; box() hands out the non-const box pointer.
    const ColorScheme& scheme() const { return scheme_; }
    RichTextBox* box() const { return rtf_; }
    bool isBusy() const { return busy_; }

    // Positions are 1-based and inclusive; 0 means the first character and the text length.
    Q_INVOKABLE void Colorize(int lngStartPos = 0, int lngEndPos = 0);
    // 0 for lngStart or lngEnd leaves that bound out of the search.
    Q_INVOKABLE QVariant Find(const QString& strString, int lngStart = 0, int lngEnd = 0,
                              int fndOptions = 0);
    Q_INVOKABLE void Span(const QString& strString, bool blnGoForward = true,
                          bool blnNegate = false);
    Q_INVOKABLE void UpTo(const QString& strString, bool blnGoForward = true,
                          bool blnNegate = false);
    // The line queries forward unchanged, so their indexing is whatever RichTextBox uses, unlike
    // the 1-based positions of Colorize.
    Q_INVOKABLE int GetLineCount() const { return rtf_->GetLineCount(); }
    Q_INVOKABLE int GetLineFirstCharIndex(int lngLineIndex) const {
        return rtf_->GetLineFirstCharIndex(lngLineIndex);
    }
    Q_INVOKABLE int GetLineFromChar(int lngCharIndex) const {
        return rtf_->GetLineFromChar(lngCharIndex);
    }
    Q_INVOKABLE int GetLineSelected() const { return rtf_->GetLineSelected(); }
    Q_INVOKABLE QVariant LoadFile(const QString& strFilePath);
    Q_INVOKABLE void SaveFile(const QString& strFilePath);
    // The caller supplies and keeps the printer.
    Q_INVOKABLE void SelPrint(QPrinter* printer);
    Q_INVOKABLE void Refresh() { rtf_->Refresh(); }

    // Persistence with the hosting form: every saved property under its key, in declaration
    // order, Text last; values equal to their defaults are not stored.
    void ReadProperties(const PropertyBag& bag);
    // The method is const: it only fills the bag and leaves the control as it is.
    void WriteProperties(PropertyBag& bag) const;

signals:
    void Change();
    void Click();
    void DblClick();
    // KeyDown, KeyPress and KeyUp pass int references, so a slot on a direct connection writes
    // into the emitter's own variables. Such references cannot travel over a queued connection.
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    // Mouse coordinates are passed as float rather than as Qt's integer positions.
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void SelChange();
    // A saved property changed, so the hosting form has something new to save.
    void propertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    // Returning true from eventFilter stops the watched object's event from going further;
    // returning false lets it pass.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setStyleField(bool& field, bool value, const char* name);
    void setColorField(std::uint32_t& field, uint value, const char* name);
    QFont hostFont() const;
    void applyMousePointer();
    void applyRuns(int baseFrom, int baseTo, const std::vector<ColorRun>& runs);

    void onBoxChange();
    void onBoxSelChange();
    // keyCode is a reference that the handler may change, while shift arrives by value, unlike the
    // KeyDown signal, which passes both by reference.
    void onBoxKeyDown(int& keyCode, int shift);
    void onBoxKeyPress(int& keyAscii);
    void recolourCheck();
    void substituteEntity(int& keyAscii);
    void stepHistory(bool redo);

    RichTextBox* rtf_ = nullptr;
    ColorScheme scheme_;
    bool autoColorize_ = true;
    bool autoVerbMenu_ = false;
    // Only SetEntities changes this, and it keeps the old value when the mask is out of range.
    int entities_ = kDefaultEntities;
    // Silent starts out true.
    bool silent_ = true;
    float rightMargin_ = 0;
    int mousePointer_ = 0;
    QPixmap mouseIcon_;
    bool fontSet_ = false;
    QPointer<QObject> progress_;

    // busy_ is exposed read-only through isBusy(); no public setter exists.
    bool busy_ = false;
    bool changed_ = false;
    bool changeFromEdit_ = false;
    bool navigationKey_ = false;
    int historyKey_ = 0; // -1 undo, 1 redo: the key being handled asks for it
    int lastCaretLine_ = 0;
};

} // namespace korvel
