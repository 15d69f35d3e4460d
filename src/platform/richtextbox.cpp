#include "richtextbox.h"

#include "codepage.h"
#include "rtf.h"
#include "twips.h"

#include <QGuiApplication>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <functional>

namespace korvel {
namespace {

constexpr char16_t kParagraph = 0x2029;

QString toInternal(QStringView text) {
    return DocumentText::fromPlain(text);
}

QString toCrLf(QStringView raw) {
    return DocumentText::toCrLf(raw);
}

// The form of the line break before a block, kept as a block property for the breaks of a loaded
// file that differ from its most common one: (unique number << 2) | form. Qt copies a block's
// format into the blocks split off it, so a block whose number repeats the one before it got a
// break typed by the user; joining lines keeps the first block's format, and undo restores
// formats, so a break keeps its form for as long as it exists.
constexpr int kBreakProperty = QTextFormat::UserProperty + 0x4C;

// The unique number of the break before the block; -1 where the block keeps none.
int breakNumber(const QTextBlock& block) {
    const QVariant value = block.blockFormat().property(kBreakProperty);
    return value.isValid() ? value.toInt() >> 2 : -1;
}

// Appends a document-form text whose lines are the blocks from `first` on, each break in the form
// kept with the block after it, or in the common form. `firstNumber` is taken as the number of the
// break before `first`.
void appendWithKeptBreaks(TextFile::Encoder& encoder, QStringView text, QTextBlock first,
                          int firstNumber, TextFormat::LineEnd common) {
    // Breaks are numbered in order, so the blocks after them are visited in order too.
    QTextBlock after = first;
    int previousNumber = firstNumber;
    encoder.appendText(text, [&](int) {
        after = after.next();
        const int number = breakNumber(after);
        if (std::exchange(previousNumber, number) == number || number < 0) return common;
        return TextFormat::LineEnd(after.blockFormat().property(kBreakProperty).toInt() & 3);
    });
}

// Source text needs no typographic shaping (ligatures, kerning); scripts that cannot be read
// without it still get it. Skipping it halves the layout of a long line after each edit.
QFont withoutShaping(QFont f) {
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
    return f;
}

// Lines longer than this keep their shaped glyphs between edits (a few dozen bytes a character).
constexpr int kLongLine = 4096;

// Windows virtual-key codes for Qt keys, so key handlers see the codes they were written for.
const QHash<int, int>& vkTable() {
    static const QHash<int, int> table = [] {
        QHash<int, int> t{{Qt::Key_Backspace, 8},     {Qt::Key_Tab, 9},
                          {Qt::Key_Backtab, 9},       {Qt::Key_Clear, 12},
                          {Qt::Key_Return, 13},       {Qt::Key_Enter, 13},
                          {Qt::Key_Shift, 16},        {Qt::Key_Control, 17},
                          {Qt::Key_Alt, 18},          {Qt::Key_Pause, 19},
                          {Qt::Key_CapsLock, 20},     {Qt::Key_Hangul, 21},
                          {Qt::Key_Hangul_Hanja, 25}, {Qt::Key_Escape, 27},
                          {Qt::Key_Space, 32},        {Qt::Key_PageUp, 33},
                          {Qt::Key_PageDown, 34},     {Qt::Key_End, 35},
                          {Qt::Key_Home, 36},         {Qt::Key_Left, 37},
                          {Qt::Key_Up, 38},           {Qt::Key_Right, 39},
                          {Qt::Key_Down, 40},         {Qt::Key_Print, 42},
                          {Qt::Key_Insert, 45},       {Qt::Key_Delete, 46},
                          {Qt::Key_Help, 47},         {Qt::Key_Meta, 91},
                          {Qt::Key_Menu, 93},         {Qt::Key_NumLock, 144},
                          {Qt::Key_ScrollLock, 145},  {Qt::Key_Semicolon, 186},
                          {Qt::Key_Colon, 186},       {Qt::Key_Equal, 187},
                          {Qt::Key_Plus, 187},        {Qt::Key_Comma, 188},
                          {Qt::Key_Less, 188},        {Qt::Key_Minus, 189},
                          {Qt::Key_Underscore, 189},  {Qt::Key_Period, 190},
                          {Qt::Key_Greater, 190},     {Qt::Key_Slash, 191},
                          {Qt::Key_Question, 191},    {Qt::Key_QuoteLeft, 192},
                          {Qt::Key_AsciiTilde, 192},  {Qt::Key_BracketLeft, 219},
                          {Qt::Key_BraceLeft, 219},   {Qt::Key_Backslash, 220},
                          {Qt::Key_Bar, 220},         {Qt::Key_BracketRight, 221},
                          {Qt::Key_BraceRight, 221},  {Qt::Key_Apostrophe, 222},
                          {Qt::Key_QuoteDbl, 222},    {Qt::Key_Exclam, '1'},
                          {Qt::Key_At, '2'},          {Qt::Key_NumberSign, '3'},
                          {Qt::Key_Dollar, '4'},      {Qt::Key_Percent, '5'},
                          {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},
                          {Qt::Key_Asterisk, '8'},    {Qt::Key_ParenLeft, '9'},
                          {Qt::Key_ParenRight, '0'}};
        for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
            t.insert(k, '0' + (k - Qt::Key_0));
        for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
            t.insert(k, 'A' + (k - Qt::Key_A));
        for (int k = Qt::Key_F1; k <= Qt::Key_F24; ++k)
            t.insert(k, 112 + (k - Qt::Key_F1));
        return t;
    }();
    return table;
}

int vkFromEvent(const QKeyEvent* e) {
    const int key = e->key();
    if (e->modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Period:
            return 110;
        case Qt::Key_Slash:
            return 111;
        default:
            break;
        }
    }
    return vkTable().value(key, 0);
}

int qtKeyFromVk(int vk) {
    static const QHash<int, int> reverse = [] {
        QHash<int, int> r;
        // The first Qt key listed for a code wins, so Return beats Enter and Tab beats Backtab.
        for (auto it = vkTable().constBegin(); it != vkTable().constEnd(); ++it)
            if (!r.contains(it.value()) || it.key() < r.value(it.value()))
                r.insert(it.value(), it.key());
        return r;
    }();
    return reverse.value(vk, Qt::Key_unknown);
}

int shiftMask(Qt::KeyboardModifiers m) {
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
           ((m & Qt::AltModifier) ? 4 : 0);
}

int buttonMask(Qt::MouseButtons b) {
    return ((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) |
           ((b & Qt::MiddleButton) ? 4 : 0);
}

// The desktop's own keys, and the usual ones everywhere: Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z
// redo, whichever the desktop's key scheme names.
bool isUndoKey(const QKeyEvent* e) {
    return e->matches(QKeySequence::Undo) ||
           e->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Z);
}

bool isRedoKey(const QKeyEvent* e) {
    const QKeyCombination key = e->keyCombination();
    return e->matches(QKeySequence::Redo) ||
           key == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
           key == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

bool inSet(QChar ch, QStringView set) {
    if (ch.unicode() == kParagraph) return set.contains(u'\r') || set.contains(u'\n');
    return set.contains(QChar(DocumentText::original(ch.unicode())));
}

} // namespace

struct RichTextBox::Impl {
    QString fileName;
    TextFormat loadedFormat;
    bool hideSelection = true;
    int rightMargin = 0;
    bool locked = false;
    int maxLength = 0;
    OleColor backColor = 0x80000005;
    quint64 textGeneration = 0;
    bool textChangePending = false;
    int formatOnly = 0; // inside a formatting call: equal-length document changes are not edits
    int quiet = 0;      // inside a compound operation: events wait until it ends
    int lastAnchor = -1;
    int lastPosition = -1;
    quint64 lastGeneration = ~quint64(0);
    bool pressedInside = false;
    int lastUndo = 0; // undo and redo steps as last seen, to tell an undo from an edit
    int lastRedo = 0;
    int nextBreakNumber = 1; // also: whether any block carries a break form (above 1)
    std::function<void()>
        notify; // raises Change and SelChange for what changed since the last call

    // Runs a multi-step edit and raises its events once, at the end.
    template <class F> void compound(F&& f) {
        ++quiet;
        f();
        --quiet;
        notify();
    }
};

RichTextBox::RichTextBox(QWidget* parent) : QPlainTextEdit(parent), d(new Impl) {
    document()->setDefaultFont(withoutShaping(font()));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(false);
    // The space right of a narrow wrap width belongs to the box: it shows the box's colour.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int pos, int removed, int added) {
                QTextDocument* doc = document();
                // A long line is shaped whole by every layout; its layout keeps the shaped glyphs,
                // so that placing the caret and painting after an edit do not shape it again.
                for (QTextBlock b = doc->findBlock(pos); b.isValid() && b.position() <= pos + added;
                     b = b.next()) {
                    if (b.length() > kLongLine && !b.layout()->cacheEnabled())
                        b.layout()->setCacheEnabled(true);
                }
                const int undo = doc->availableUndoSteps();
                const int redo = doc->availableRedoSteps();
                // Undo adds a redo step; redo takes one and adds an undo step.
                const bool undoOrRedo =
                    redo > d->lastRedo || (redo < d->lastRedo && undo > d->lastUndo);
                d->lastUndo = undo;
                d->lastRedo = redo;
                if (removed != added || undoOrRedo) {
                    d->textChangePending = true;
                    return;
                }
                if (d->formatOnly > 0) return;
                // Equal lengths: formatting, or text replaced by text as long. An edit stamps the
                // blocks it touches with the document's revision; formatting leaves them alone.
                const int revision = doc->revision();
                for (QTextBlock b = doc->findBlock(pos); b.isValid() && b.position() <= pos + added;
                     b = b.next()) {
                    if (b.revision() == revision) {
                        d->textChangePending = true;
                        return;
                    }
                }
            });
    d->notify = [this] {
        if (d->quiet > 0) return;
        if (d->textChangePending) {
            d->textChangePending = false;
            ++d->textGeneration;
            emit Change();
        }
        d->lastUndo = document()->availableUndoSteps();
        d->lastRedo = document()->availableRedoSteps();
        const QTextCursor c = textCursor();
        if (c.anchor() != d->lastAnchor || c.position() != d->lastPosition ||
            d->textGeneration != d->lastGeneration) {
            d->lastAnchor = c.anchor();
            d->lastPosition = c.position();
            d->lastGeneration = d->textGeneration;
            emit SelChange();
        }
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] { d->notify(); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { d->notify(); });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] { d->notify(); });
    SetHideSelection(true);
}

RichTextBox::~RichTextBox() {
    delete d;
}

// ------------------------------------------------------------------------------ offsets

int RichTextBox::textLength() const {
    const QTextDocument* doc = document();
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

int RichTextBox::offsetFromPosition(int position) const {
    const QTextDocument* doc = document();
    position = std::clamp(position, 0, doc->characterCount() - 1);
    return position + doc->findBlock(position).blockNumber();
}

int RichTextBox::positionFromOffset(int offset) const {
    const QTextDocument* doc = document();
    const int maxPos = doc->characterCount() - 1;
    if (offset <= 0) return 0;
    // The wanted block B is the last whose start offset (position + block number) is <= offset.
    // Its position lies in [offset - B - length - 1, offset - B], which bounds B from both
    // sides through two block lookups; a few rounds narrow it, a bisection finishes.
    auto blockAt = [&](int pos) {
        return doc->findBlock(std::clamp(pos, 0, maxPos)).blockNumber();
    };
    int hi = blockAt(offset);
    int lo = blockAt(offset - hi - 1);
    for (int round = 0; round < 4 && hi - lo > 4; ++round) {
        hi = std::min(hi, blockAt(offset - lo));
        lo = std::max(lo, blockAt(offset - hi - 1));
    }
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= offset)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    const int inside = std::min(offset - (block.position() + lo), block.length() - 1);
    return block.position() + inside;
}

// ------------------------------------------------------------------------------ content

QString RichTextBox::Text() const {
    return toCrLf(document()->toRawText());
}

void RichTextBox::SetText(const QString& text) {
    const QString internal = toInternal(text);
    d->compound([&] {
        setPlainText(internal);
        d->nextBreakNumber = 1;
        d->textChangePending = true; // a load is a change even when the text is the same
    });
}

QString RichTextBox::TextRTF() const {
    return Rtf::write(document(), 0, document()->characterCount() - 1, document()->defaultFont());
}

void RichTextBox::SetTextRTF(const QString& rtf) {
    const QList<Rtf::Run> runs = Rtf::read(rtf);
    d->compound([&] {
        document()->clear();
        QTextCursor c(document());
        c.beginEditBlock();
        Rtf::insert(c, runs);
        c.endEditBlock();
        c.setPosition(0);
        setTextCursor(c);
        document()->clearUndoRedoStacks();
        d->textChangePending = true;
    });
}

// ------------------------------------------------------------------------------ selection

int RichTextBox::SelStart() const {
    return offsetFromPosition(textCursor().selectionStart());
}

bool RichTextBox::SetSelStart(int offset) {
    if (offset < 0) return false;
    QTextCursor c = textCursor();
    c.setPosition(positionFromOffset(std::min(offset, textLength())));
    setTextCursor(c);
    return true;
}

int RichTextBox::SelLength() const {
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) return 0;
    return offsetFromPosition(c.selectionEnd()) - offsetFromPosition(c.selectionStart());
}

void RichTextBox::SetSelLength(int length) {
    if (length < 0) return;
    const int start = SelStart();
    const int end = std::min<qint64>(qint64(start) + length, textLength());
    QTextCursor c = textCursor();
    c.setPosition(positionFromOffset(start));
    c.setPosition(positionFromOffset(end), QTextCursor::KeepAnchor);
    d->compound([&] { setTextCursor(c); });
}

QString RichTextBox::SelText() const {
    return toCrLf(textCursor().selectedText());
}

void RichTextBox::SetSelText(const QString& text) {
    d->compound([&] {
        QTextCursor c = textCursor();
        c.insertText(toInternal(text));
        setTextCursor(c);
    });
}

QString RichTextBox::SelRTF() const {
    const QTextCursor c = textCursor();
    return Rtf::write(document(), c.selectionStart(), c.selectionEnd(), document()->defaultFont());
}

void RichTextBox::SetSelRTF(const QString& textOrRtf) {
    if (!textOrRtf.startsWith(QLatin1StringView("{\\rtf"))) {
        SetSelText(textOrRtf);
        return;
    }
    const QList<Rtf::Run> runs = Rtf::read(textOrRtf);
    d->compound([&] {
        QTextCursor c = textCursor();
        c.beginEditBlock();
        c.removeSelectedText();
        Rtf::insert(c, runs);
        c.endEditBlock();
        setTextCursor(c);
    });
}

// ------------------------------------------------------------------------------ formatting

namespace {
// The colour value as set, so that a system colour reads back as its number.
constexpr int kOleColorProperty = QTextFormat::UserProperty + 0x4B;

QTextCharFormat formatAtSelection(const QPlainTextEdit* box) {
    const QTextCursor c = box->textCursor();
    if (!c.hasSelection()) return c.charFormat();
    QTextCursor first(box->document());
    first.setPosition(c.selectionStart() + 1);
    return first.charFormat();
}
} // namespace

OleColor RichTextBox::SelColor() const {
    const QTextCharFormat f = formatAtSelection(this);
    if (!f.hasProperty(QTextFormat::ForegroundBrush) || f.foreground().style() == Qt::NoBrush)
        return 0x80000008; // window text
    const QColor shown = f.foreground().color();
    const OleColor set = OleColor(f.intProperty(kOleColorProperty));
    if (isSystemColor(set) && toQColor(set) == shown) return set;
    return fromQColor(shown);
}

void RichTextBox::SetSelColor(OleColor color) {
    QTextCharFormat f;
    f.setForeground(toQColor(color));
    f.setProperty(kOleColorProperty, int(color));
    ++d->formatOnly;
    mergeCurrentCharFormat(f);
    --d->formatOnly;
}

bool RichTextBox::SelBold() const {
    return formatAtSelection(this).font().resolve(document()->defaultFont()).bold();
}

void RichTextBox::SetSelBold(bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    ++d->formatOnly;
    mergeCurrentCharFormat(f);
    --d->formatOnly;
}

bool RichTextBox::SelItalic() const {
    return formatAtSelection(this).font().resolve(document()->defaultFont()).italic();
}

void RichTextBox::SetSelItalic(bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    ++d->formatOnly;
    mergeCurrentCharFormat(f);
    --d->formatOnly;
}

QString RichTextBox::SelFontName() const {
    return formatAtSelection(this).font().resolve(document()->defaultFont()).family();
}

void RichTextBox::SetSelFontName(const QString& name) {
    if (name.isEmpty()) return;
    QTextCharFormat f;
    f.setFontFamilies(QStringList{name});
    ++d->formatOnly;
    mergeCurrentCharFormat(f);
    --d->formatOnly;
}

double RichTextBox::SelFontSize() const {
    const QTextCharFormat f = formatAtSelection(this);
    if (f.fontPointSize() > 0) return f.fontPointSize();
    return document()->defaultFont().pointSizeF();
}

void RichTextBox::SetSelFontSize(double points) {
    if (!(points > 0)) return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    ++d->formatOnly;
    mergeCurrentCharFormat(f);
    --d->formatOnly;
}

QFont RichTextBox::Font() const {
    // As it was given: without the shaping hint the document's font carries.
    QFont f = document()->defaultFont();
    f.setStyleStrategy(font().styleStrategy());
    return f;
}

void RichTextBox::SetFont(const QFont& font) {
    setFont(font);
    document()->setDefaultFont(withoutShaping(font));
}

void RichTextBox::changeEvent(QEvent* e) {
    QPlainTextEdit::changeEvent(e);
    // The editor gives the document the widget's font; keep the hint on it.
    if (e->type() == QEvent::FontChange) document()->setDefaultFont(withoutShaping(font()));
}

// ------------------------------------------------------------------------------ files

QString RichTextBox::FileName() const {
    return d->fileName;
}

bool RichTextBox::SetFileName(const QString& path) {
    return LoadFile(path, FileRtf);
}

bool RichTextBox::LoadFile(const QString& path, int fileType, QString* reason) {
    return load(path, fileType, TextKind::Data, reason, nullptr);
}

bool RichTextBox::LoadDocument(const QString& path, QString* reason, QString* documentText) {
    return load(path, FileRtf, TextKind::Document, reason, documentText);
}

bool RichTextBox::load(const QString& path, int fileType, TextKind kind, QString* reason,
                       QString* documentText) {
    std::optional<QByteArray> bytes = TextFile::read(path, reason);
    if (!bytes) return false;
    if (fileType == FileRtf && TextFile::looksLikeRtf(*bytes)) {
        SetTextRTF(QString::fromLatin1(*bytes));
        d->loadedFormat = TextFormat{}; // a plain save of it is a system code page file
        if (documentText) *documentText = rawText();
    } else {
        std::optional<LaidOutText> laid = TextFile::layOut(*bytes, kind, reason);
        if (!laid) return false;
        bytes.reset(); // the text is all that is needed from here on
        setLaidOut(*laid);
        if (documentText) *documentText = std::move(laid->text);
    }
    d->fileName = path;
    return true;
}

void RichTextBox::setLaidOut(const LaidOutText& laid) {
    d->compound([&] {
        setPlainText(laid.text);
        d->nextBreakNumber = 1; // the blocks that carried numbers are gone
        d->textChangePending = true;
        if (!laid.otherBreaks.empty()) {
            QTextDocument* doc = document();
            QTextCursor c(doc);
            c.beginEditBlock();
            QTextBlock block = doc->firstBlock();
            int number = 0;
            for (const auto& [breakNumber, form] : laid.otherBreaks) {
                // Break k lies before block k + 1.
                for (; number < breakNumber + 1 && block.isValid(); ++number)
                    block = block.next();
                if (!block.isValid()) break;
                QTextBlockFormat format;
                format.setProperty(kBreakProperty, (d->nextBreakNumber++ << 2) | int(form));
                QTextCursor(block).mergeBlockFormat(format);
            }
            c.endEditBlock();
            doc->clearUndoRedoStacks();
        }
    });
    d->loadedFormat = laid.format;
}

TextFormat RichTextBox::LoadedFormat() const {
    return d->loadedFormat;
}

void RichTextBox::SetLoadedFormat(const TextFormat& format) {
    d->loadedFormat = format;
}

QString RichTextBox::rawText() const {
    return document()->toRawText();
}

QByteArray RichTextBox::EncodeText(const TextFormat& format, bool* lossless,
                                   const QString* documentText) const {
    const QString own = documentText ? QString() : rawText();
    const QString& text = documentText ? *documentText : own;
    TextFile::Encoder encoder(format, text.size() + text.size() / 4);
    if (d->nextBreakNumber == 1) {
        // No break of a loaded file differs from the common one: no block needs looking at.
        encoder.appendText(text, [&](int) { return format.lineEnd; });
        if (lossless) *lossless = encoder.lossless();
        return encoder.take();
    }
    appendWithKeptBreaks(encoder, text, document()->firstBlock(), -1, format.lineEnd);
    if (lossless) *lossless = encoder.lossless();
    return encoder.take();
}

QByteArray RichTextBox::EncodeSelection(const TextFormat& format, bool* lossless) const {
    const QTextCursor c = textCursor();
    const QString text = c.selectedText();
    TextFile::Encoder encoder(format, text.size());
    const QTextBlock first = document()->findBlock(c.selectionStart());
    appendWithKeptBreaks(encoder, text, first, breakNumber(first), format.lineEnd);
    if (lossless) *lossless = encoder.lossless();
    return encoder.take();
}

bool RichTextBox::SaveFile(const QString& path, int fileType, QString* reason) const {
    const QByteArray bytes =
        fileType == FileRtf ? TextRTF().toLatin1() : EncodeText(d->loadedFormat, nullptr);
    return TextFile::write(path, bytes, reason);
}

void RichTextBox::SelPrint(QPrinter* printer) const {
    if (!printer) return;
    const QTextCursor c = textCursor();
    QTextDocument copy;
    copy.setDefaultFont(document()->defaultFont());
    QTextCursor into(&copy);
    if (c.hasSelection()) {
        into.insertFragment(c.selection());
    } else {
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        into.insertFragment(all.selection());
    }
    copy.print(printer);
}

// ------------------------------------------------------------------------------ searching

int RichTextBox::Find(const QString& text, std::optional<int> start, std::optional<int> end,
                      int options) {
    if (text.isEmpty()) return -1;
    const int length = textLength();
    const int from = std::clamp(start.value_or(SelStart()), 0, length);
    const int to = (end && *end >= 0) ? std::min(*end, length) : length;
    if (from >= to) return -1;
    const Qt::CaseSensitivity cs =
        (options & FindMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;

    int foundAt = -1;
    int foundEnd = -1;
    if (text.contains(u'\r') || text.contains(u'\n')) {
        // A line break in the pattern: search the flat text.
        const QString all = Text();
        qsizetype at = from;
        while ((at = all.indexOf(text, at, cs)) >= 0) {
            const bool wordOk =
                !(options & FindWholeWord) ||
                ((at == 0 || !all[at - 1].isLetterOrNumber()) &&
                 (at + text.size() >= all.size() || !all[at + text.size()].isLetterOrNumber()));
            if (wordOk) break;
            ++at;
        }
        if (at >= 0) {
            foundAt = int(at);
            foundEnd = int(at + text.size());
        }
    } else {
        QTextDocument::FindFlags flags;
        if (cs == Qt::CaseSensitive) flags |= QTextDocument::FindCaseSensitively;
        if (options & FindWholeWord) flags |= QTextDocument::FindWholeWords;
        const QTextCursor hit = document()->find(toInternal(text), positionFromOffset(from), flags);
        if (!hit.isNull()) {
            foundAt = offsetFromPosition(hit.selectionStart());
            foundEnd = offsetFromPosition(hit.selectionEnd());
        }
    }
    if (foundAt < 0 || foundEnd > to) return -1;
    if (!(options & FindNoHighlight)) {
        QTextCursor c = textCursor();
        c.setPosition(positionFromOffset(foundAt));
        c.setPosition(positionFromOffset(foundEnd), QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
    return foundAt;
}

void RichTextBox::Span(const QString& charSet, bool forward, bool negate) {
    const QTextDocument* doc = document();
    const int maxPos = doc->characterCount() - 1;
    QTextCursor c = textCursor();
    const int a = c.selectionStart();
    const int b = c.selectionEnd();
    if (forward) {
        int p = b;
        while (p < maxPos && inSet(doc->characterAt(p), charSet) != negate)
            ++p;
        c.setPosition(a);
        c.setPosition(p, QTextCursor::KeepAnchor);
    } else {
        int p = a;
        while (p > 0 && inSet(doc->characterAt(p - 1), charSet) != negate)
            --p;
        c.setPosition(b);
        c.setPosition(p, QTextCursor::KeepAnchor);
    }
    setTextCursor(c);
}

void RichTextBox::UpTo(const QString& charSet, bool forward, bool negate) {
    const QTextDocument* doc = document();
    const int maxPos = doc->characterCount() - 1;
    QTextCursor c = textCursor();
    int p = c.position();
    if (forward) {
        while (p < maxPos && inSet(doc->characterAt(p), charSet) == negate)
            ++p;
    } else {
        while (p > 0 && inSet(doc->characterAt(p - 1), charSet) == negate)
            --p;
    }
    c.setPosition(p);
    setTextCursor(c);
}

// ------------------------------------------------------------------------------ appearance

bool RichTextBox::HideSelection() const {
    return d->hideSelection;
}

void RichTextBox::SetHideSelection(bool hide) {
    d->hideSelection = hide;
    QPalette pal = palette();
    if (hide) {
        pal.setColor(QPalette::Inactive, QPalette::Highlight,
                     pal.color(QPalette::Active, QPalette::Base));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Active, QPalette::Text));
    } else {
        pal.setColor(QPalette::Inactive, QPalette::Highlight,
                     pal.color(QPalette::Active, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Active, QPalette::HighlightedText));
    }
    setPalette(pal);
}

int RichTextBox::RightMargin() const {
    return d->rightMargin;
}

void RichTextBox::SetRightMargin(int twips) {
    d->rightMargin = std::max(0, twips);
    setLineWrapMode(d->rightMargin >= 99999 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    QResizeEvent e(size(), size());
    resizeEvent(&e);
}

bool RichTextBox::Locked() const {
    return d->locked;
}

void RichTextBox::SetLocked(bool locked) {
    d->locked = locked;
    setReadOnly(locked);
    // Still selectable and with a caret, as a locked box is only closed to typing.
    if (locked) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

int RichTextBox::MaxLength() const {
    return d->maxLength;
}

void RichTextBox::SetMaxLength(int length) {
    d->maxLength = std::max(0, length);
}

OleColor RichTextBox::BackColor() const {
    return d->backColor;
}

void RichTextBox::SetBackColor(OleColor color) {
    d->backColor = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, toQColor(color));
    setPalette(pal);
    SetHideSelection(d->hideSelection);
}

quintptr RichTextBox::hWnd() const {
    return reinterpret_cast<quintptr>(this);
}

void RichTextBox::Refresh() {
    viewport()->update();
    update();
}

void RichTextBox::SetFocus() {
    setFocus(Qt::OtherFocusReason);
}

// ------------------------------------------------------------------------------ lines

int RichTextBox::GetLineCount() const {
    return document()->blockCount();
}

int RichTextBox::GetLineFirstCharIndex(int line) const {
    if (line == -1) line = textCursor().block().blockNumber();
    if (line < 0 || line >= document()->blockCount()) return -1;
    return document()->findBlockByNumber(line).position() + line;
}

int RichTextBox::GetLineFromChar(int offset) const {
    if (offset < 0) return textCursor().block().blockNumber();
    return document()->findBlock(positionFromOffset(std::min(offset, textLength()))).blockNumber();
}

int RichTextBox::GetLineSelected() const {
    return textCursor().block().blockNumber();
}

// ------------------------------------------------------------------------------ events

void RichTextBox::keyPressEvent(QKeyEvent* e) {
    // Shift+Enter would put a line separator inside a line; here every break is a line end.
    auto toEditor = [this](QKeyEvent* ev) {
        if (!ev->matches(QKeySequence::InsertLineSeparator)) {
            QPlainTextEdit::keyPressEvent(ev);
            return;
        }
        QKeyEvent plain(QEvent::KeyPress, Qt::Key_Return, ev->modifiers() & ~Qt::ShiftModifier,
                        QStringLiteral("\r"), ev->isAutoRepeat(), ushort(ev->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        ev->setAccepted(plain.isAccepted());
    };
    // Typing: KeyPress may replace or swallow the character; MaxLength and Locked apply.
    auto typed = [&](QKeyEvent* ev) {
        const QString text = ev->text();
        const bool alt = ev->modifiers() & Qt::AltModifier;
        const bool ctrl = ev->modifiers() & Qt::ControlModifier;
        if (text.isEmpty() || alt || text[0].unicode() == 0x7F) {
            toEditor(ev);
            return;
        }
        int code = text[0].unicode();
        if (ctrl && text[0].isLetter() && code < 0x80)
            code = text[0].toUpper().unicode() & 0x1F; // Ctrl+letter carries its control code
        if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) code = 13;
        const int original = code;
        emit KeyPress(code);
        if (code == 0) {
            ev->accept();
            return;
        }
        // A line break takes two characters of the limit, as it does in Text().
        auto fits = [&](int added) {
            return d->maxLength == 0 || textLength() - SelLength() + added <= d->maxLength;
        };
        if (code == original) {
            if (!ctrl && !d->locked && (code >= 0x20 || code == 9 || code == 13) &&
                !fits(code == 13 ? 2 : int(text.size()))) {
                ev->accept();
                return;
            }
            toEditor(ev);
            return;
        }
        ev->accept();
        if (d->locked || isReadOnly()) return;
        ++d->quiet;
        QTextCursor c = textCursor();
        switch (code) {
        case 8:
            if (c.hasSelection())
                c.removeSelectedText();
            else
                c.deletePreviousChar();
            break;
        case 13:
            if (fits(2)) c.insertText(QStringLiteral("\n"));
            break;
        default:
            if ((code >= 0x20 || code == 9) && fits(1)) {
                // Overwrite typing replaces the character after the caret, never a line break.
                if (overwriteMode() && !c.hasSelection() && !c.atBlockEnd()) c.deleteChar();
                c.insertText(QString(QChar(char16_t(code))));
            }
            break;
        }
        setTextCursor(c);
        --d->quiet;
        d->notify();
        ensureCursorVisible();
    };
    int vk = vkFromEvent(e);
    const int shift = shiftMask(e->modifiers());
    if (vk != 0) {
        const int original = vk;
        emit KeyDown(vk, shift);
        if (vk == 0) {
            e->accept();
            return;
        }
        if (vk != original) {
            // The handler turned the key into another one: act on that key instead.
            const int key = qtKeyFromVk(vk);
            QString text;
            if ((vk >= '0' && vk <= '9') || vk == ' ')
                text = QString(QChar(vk));
            else if (vk >= 'A' && vk <= 'Z')
                text = QString(QChar((shift & 1) ? vk : vk + 32));
            else if (vk == 13)
                text = QStringLiteral("\r");
            QKeyEvent replaced(QEvent::KeyPress, key, e->modifiers(), text);
            typed(&replaced);
            e->setAccepted(replaced.isAccepted());
            return;
        }
    }
    const bool undo = isUndoKey(e);
    if ((undo || isRedoKey(e)) && !isReadOnly() && document()->isUndoRedoEnabled()) {
        stepHistory(!undo);
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Insert && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        setOverwriteMode(!overwriteMode());
        emit overwriteModeChanged(overwriteMode());
        e->accept();
        return;
    }

    typed(e);
}

// Formatting steps (colours, fonts) are no stops of their own in the history: an undo goes back
// over them to the first step that changes the text, and a redo takes the formatting that
// followed that step along, so that Ctrl+Z never just strips colours.
void RichTextBox::stepHistory(bool redo) {
    QTextDocument* doc = document();
    QTextCursor cursor = textCursor();
    QString text = doc->toRawText();
    auto textMoved = [&] {
        QString now = doc->toRawText();
        const bool moved = now != text;
        text = std::move(now);
        return moved;
    };
    d->compound([&] {
        while (redo ? doc->isRedoAvailable() : doc->isUndoAvailable()) {
            if (redo)
                doc->redo(&cursor);
            else
                doc->undo(&cursor);
            if (textMoved()) break;
        }
        if (redo) {
            QTextCursor probe = cursor;
            while (doc->isRedoAvailable()) {
                doc->redo(&probe);
                if (textMoved()) {
                    doc->undo(&probe);
                    break;
                }
            }
        }
        setTextCursor(cursor);
    });
    ensureCursorVisible();
}

void RichTextBox::keyReleaseEvent(QKeyEvent* e) {
    int vk = vkFromEvent(e);
    if (vk != 0 && !e->isAutoRepeat()) {
        emit KeyUp(vk, shiftMask(e->modifiers()));
        if (vk == 0) {
            e->accept();
            return;
        }
    }
    QPlainTextEdit::keyReleaseEvent(e);
}

void RichTextBox::inputMethodEvent(QInputMethodEvent* e) {
    const QString commit = e->commitString();
    if (commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    // Composed characters (Hangul) reach key handlers one by one, by their UTF-16 codes. Each is
    // inserted before the next is offered, so whatever a handler types in place of one lands in
    // order. The first step takes the composition off the screen and applies the replacement.
    QInputMethodEvent start;
    start.setCommitString(QString(), e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&start);
    for (const QChar ch : commit) {
        int code = ch.unicode();
        emit KeyPress(code);
        if (code == 0) continue;
        if (d->maxLength > 0 && textLength() - SelLength() >= d->maxLength) continue;
        QInputMethodEvent step;
        step.setCommitString(QString(QChar(char16_t(code))));
        QPlainTextEdit::inputMethodEvent(&step);
    }
    if (!e->preeditString().isEmpty()) {
        QInputMethodEvent rest(e->preeditString(), e->attributes());
        QPlainTextEdit::inputMethodEvent(&rest);
    }
    e->accept();
}

void RichTextBox::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText() || d->locked) return;
    QString text = toInternal(source->text());
    if (d->maxLength > 0) {
        const int room = std::max(0, d->maxLength - (textLength() - SelLength()));
        // Line breaks count two towards the limit, as they do in Text().
        int used = 0;
        qsizetype keep = 0;
        while (keep < text.size() && used + (text[keep] == QChar(kParagraph) ? 2 : 1) <= room) {
            used += text[keep] == QChar(kParagraph) ? 2 : 1;
            ++keep;
        }
        text.truncate(keep);
    }
    if (text.isEmpty()) return;
    d->compound([&] {
        QTextCursor c = textCursor();
        c.insertText(text);
        setTextCursor(c);
    });
    ensureCursorVisible();
}

void RichTextBox::mousePressEvent(QMouseEvent* e) {
    d->pressedInside = true;
    const QPointF p = e->position();
    emit MouseDown(buttonMask(e->button()), shiftMask(e->modifiers()),
                   float(pixelsToTwips(1) * p.x()), float(pixelsToTwips(1) * p.y()));
    QPlainTextEdit::mousePressEvent(e);
}

void RichTextBox::mouseMoveEvent(QMouseEvent* e) {
    const QPointF p = e->position();
    emit MouseMove(buttonMask(e->buttons()), shiftMask(e->modifiers()),
                   float(pixelsToTwips(1) * p.x()), float(pixelsToTwips(1) * p.y()));
    QPlainTextEdit::mouseMoveEvent(e);
}

void RichTextBox::mouseReleaseEvent(QMouseEvent* e) {
    const QPointF p = e->position();
    QPlainTextEdit::mouseReleaseEvent(e);
    emit MouseUp(buttonMask(e->button()), shiftMask(e->modifiers()),
                 float(pixelsToTwips(1) * p.x()), float(pixelsToTwips(1) * p.y()));
    if (d->pressedInside && rect().contains(e->position().toPoint())) emit Click();
    d->pressedInside = false;
}

void RichTextBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseDoubleClickEvent(e);
    emit DblClick();
}

void RichTextBox::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    emit GotFocus();
}

void RichTextBox::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    emit LostFocus();
}

void RichTextBox::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    // A wrap width narrower than the window: keep the text out of the space to its right.
    int right = 0;
    if (d->rightMargin > 0 && d->rightMargin < 99999) {
        const int wrap = twipsToPixels(d->rightMargin);
        const int available = width() - 2 * frameWidth() -
                              (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0);
        right = std::max(0, available - wrap);
    }
    if (viewportMargins().right() != right) setViewportMargins(0, 0, right, 0);
}

} // namespace korvel
