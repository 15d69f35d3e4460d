#include "colortag.h"

#include "colorpass.h"
#include "componenterror.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <exception>
#include <string_view>
#include <utility>

namespace korvel {

namespace {

const QString kSource = QStringLiteral("ColorTag");

[[noreturn]] void fail(int number, const QString& text) {
    throw ComponentError(number, text, kSource);
}

[[noreturn]] void invalidArgument() {
    fail(5, QStringLiteral("Invalid procedure call or argument"));
}
[[noreturn]] void invalidValue() {
    fail(380, QStringLiteral("Invalid property value"));
}
[[noreturn]] void invalidIndex() {
    fail(381, QStringLiteral("Invalid property array index"));
}
[[noreturn]] void fileError(const QString& reason) {
    fail(75, reason.isEmpty() ? QStringLiteral("Path/File access error") : reason);
}

constexpr OleColor kWindowText = 0x80000008;
constexpr OleColor kWindowBackground = 0x80000005;
constexpr double kTwipsPerPixel = 15.0;

// The progress object is recognised by its class name, namespaces aside.
QString typeName(const QObject* object) {
    const QString name = QString::fromLatin1(object->metaObject()->className());
    const int colons = name.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

// A write the object cannot take (no such property, refused value, an error raised by its
// setter) is skipped: progress display never stops the colouring.
void writeProgress(QObject* object, const char* property, int value) {
    if (!object || object->metaObject()->indexOfProperty(property) < 0) return;
    try {
        object->setProperty(property, value);
    } catch (const std::exception&) {
    }
}

// Smallest position in [from, endPos] whose percentage exceeds shown, or -1.
int nextProgressPosition(int from, int endPos, int shown) {
    if (from > endPos || progressPercent(endPos, endPos) <= shown) return -1;
    int lo = from, hi = endPos;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (progressPercent(mid, endPos) > shown)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Maps ascending CR LF offsets to document positions by walking the blocks, as the box's own
// mapping does for one offset: a line break's two characters both map to the block end.
class OffsetWalker {
public:
    // Starts at a block whose first character has the offset blockOffset; offsets asked for
    // must not lie before it.
    OffsetWalker(const QTextDocument* doc, const QTextBlock& block, int blockOffset)
        : block_(block), blockPosition_(block.position()), blockOffset_(blockOffset),
          maxPosition_(doc->characterCount() - 1) {}

    int position(int offset) {
        if (offset <= blockOffset_) return blockPosition_;
        // The next block starts after this one's characters and its two-character line break;
        // tracked by arithmetic, since asking a block for its position is not free.
        for (QTextBlock next = block_.next(); next.isValid(); next = block_.next()) {
            const int nextOffset = blockOffset_ + block_.length() + 1;
            if (nextOffset > offset) break;
            blockPosition_ += block_.length();
            blockOffset_ = nextOffset;
            block_ = next;
        }
        const int inside = std::min(offset - blockOffset_, block_.length() - 1);
        return std::min(blockPosition_ + inside, maxPosition_);
    }

private:
    QTextBlock block_;
    int blockPosition_ = 0;
    int blockOffset_ = 0;
    int maxPosition_;
};

QTextCharFormat runFormat(const RunStyle& style) {
    QTextCharFormat f;
    f.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style.italic);
    f.setForeground(toQColor(style.color));
    return f;
}

struct EntityRow {
    char16_t typed;
    int bit;
    const char* replacement;
};

constexpr EntityRow kEntityRows[] = {
    {u'"', 1, "&quot;"},   {0x00A7, 2, "&sect;"},  {0x00C4, 4, "&Auml;"},
    {0x00D6, 8, "&Ouml;"}, {0x00DC, 16, "&Uuml;"}, {0x00DF, 32, "&szlig;"},
    {0x00E4, 4, "&auml;"}, {0x00F6, 8, "&ouml;"},  {0x00FC, 16, "&uuml;"},
};

QByteArray pixmapBytes(const QPixmap& pixmap) {
    if (pixmap.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return bytes;
}

} // namespace

ColorTag::ColorTag(QWidget* parent) : QWidget(parent) {
    rtf_ = new RichTextBox(this);
    rtf_->setObjectName(QStringLiteral("rtfHTML"));
    rtf_->SetFont(hostFont());
    rtf_->SetHideSelection(false);
    rtf_->SetBackColor(kWindowBackground);
    rtf_->SetRightMargin(0);
    rtf_->setContextMenuPolicy(Qt::NoContextMenu);
    rtf_->SetText(kDefaultText);
    rtf_->setGeometry(contentsRect());
    setFocusProxy(rtf_);
    resize(320, 240);

    rtf_->installEventFilter(this);
    rtf_->viewport()->installEventFilter(this);
    connect(rtf_, &RichTextBox::Change, this, &ColorTag::onBoxChange);
    connect(rtf_, &RichTextBox::SelChange, this, &ColorTag::onBoxSelChange);
    connect(rtf_, &RichTextBox::KeyDown, this, &ColorTag::onBoxKeyDown);
    connect(rtf_, &RichTextBox::KeyPress, this, &ColorTag::onBoxKeyPress);
    connect(rtf_, &RichTextBox::KeyUp, this, [this](int& keyCode, int shift) {
        if (busy_) return;
        emit KeyUp(keyCode, shift);
    });
    connect(rtf_, &RichTextBox::Click, this, [this] {
        if (!busy_) emit Click();
    });
    connect(rtf_, &RichTextBox::DblClick, this, [this] {
        if (!busy_) emit DblClick();
    });
    connect(rtf_, &RichTextBox::MouseDown, this, [this](int b, int s, float x, float y) {
        if (!busy_) emit MouseDown(b, s, x, y);
    });
    connect(rtf_, &RichTextBox::MouseMove, this, [this](int b, int s, float x, float y) {
        if (!busy_) emit MouseMove(b, s, x, y);
    });
    connect(rtf_, &RichTextBox::MouseUp, this, [this](int b, int s, float x, float y) {
        if (!busy_) emit MouseUp(b, s, x, y);
    });
}

ColorTag::~ColorTag() = default;

// ------------------------------------------------------------------------------ properties

void ColorTag::setStyleField(bool& field, bool value, const char* name) {
    field = value;
    emit propertyChanged(QString::fromLatin1(name));
}

void ColorTag::setColorField(std::uint32_t& field, uint value, const char* name) {
    field = value;
    emit propertyChanged(QString::fromLatin1(name));
}

void ColorTag::SetAutoVerbMenu(bool on) {
    autoVerbMenu_ = on;
    rtf_->setContextMenuPolicy(on ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    emit propertyChanged(QStringLiteral("AutoVerbMenu"));
}

void ColorTag::SetBackColor(uint color) {
    rtf_->SetBackColor(color);
    emit propertyChanged(QStringLiteral("BackColor"));
}

void ColorTag::SetEnabled(bool on) {
    setEnabled(on);
    emit propertyChanged(QStringLiteral("Enabled"));
}

void ColorTag::SetEntities(int mask) {
    if (mask < 0 || mask > 63) invalidArgument();
    entities_ = mask;
}

void ColorTag::SetFileName(const QString& path) {
    if (!rtf_->SetFileName(path)) fileError({});
    emit propertyChanged(QStringLiteral("FileName"));
}

void ColorTag::SetFont(const QFont& font) {
    fontSet_ = true;
    rtf_->SetFont(font);
    emit propertyChanged(QStringLiteral("Font"));
}

void ColorTag::SetHideSelection(bool hide) {
    rtf_->SetHideSelection(hide);
    emit propertyChanged(QStringLiteral("HideSelection"));
}

void ColorTag::SetLocked(bool locked) {
    rtf_->SetLocked(locked);
    emit propertyChanged(QStringLiteral("Locked"));
}

void ColorTag::SetMaxLength(int length) {
    if (length < 0) invalidValue();
    rtf_->SetMaxLength(length);
    emit propertyChanged(QStringLiteral("MaxLength"));
}

void ColorTag::SetMouseIcon(const QPixmap& icon) {
    mouseIcon_ = icon;
    applyMousePointer();
    emit propertyChanged(QStringLiteral("MouseIcon"));
}

void ColorTag::SetMousePointer(int pointer) {
    if (!(pointer >= 0 && pointer <= 15) && pointer != 99) invalidValue();
    mousePointer_ = pointer;
    applyMousePointer();
    emit propertyChanged(QStringLiteral("MousePointer"));
}

void ColorTag::applyMousePointer() {
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,     Qt::ArrowCursor,   Qt::CrossCursor,     Qt::IBeamCursor,
        Qt::ArrowCursor,     Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,
        Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::UpArrowCursor,   Qt::WaitCursor,
        Qt::ForbiddenCursor, Qt::BusyCursor,    Qt::WhatsThisCursor, Qt::SizeAllCursor,
    };
    QWidget* surface = rtf_->viewport();
    if (mousePointer_ == 0 || (mousePointer_ == 99 && mouseIcon_.isNull()))
        surface->unsetCursor();
    else if (mousePointer_ == 99)
        surface->setCursor(QCursor(mouseIcon_));
    else
        surface->setCursor(shapes[mousePointer_]);
}

void ColorTag::SetRightMargin(float twips) {
    if (!(twips >= 0) || twips > 2147483647.0f) invalidValue();
    rightMargin_ = twips;
    rtf_->SetRightMargin(int(std::lround(twips)));
    emit propertyChanged(QStringLiteral("RightMargin"));
}

void ColorTag::SetSelLength(int length) {
    if (length < 0) invalidValue();
    rtf_->SetSelLength(length);
}

void ColorTag::SetSelStart(int offset) {
    if (!rtf_->SetSelStart(offset)) invalidValue();
}

namespace {
// The paragraphs that hold the selection.
template <typename F> void forSelectedBlocks(const RichTextBox* box, F&& f) {
    const QTextCursor c = box->textCursor();
    const QTextDocument* doc = box->document();
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        if (!f(b)) return;
        if (b == last) return;
    }
}

// Rewrites the tab stops of every selected paragraph in one undo step. Tab stops are paragraph
// formatting, not a change of the text, so no event reaches the host meanwhile.
template <typename F> void editSelectedTabs(RichTextBox* box, bool& busy, F&& edit) {
    const bool wasBusy = std::exchange(busy, true);
    const auto restore = qScopeGuard([&] { busy = wasBusy; });
    QTextCursor block(box->document());
    block.beginEditBlock();
    forSelectedBlocks(box, [&](const QTextBlock& b) {
        QTextBlockFormat f = b.blockFormat();
        QList<QTextOption::Tab> tabs = f.tabPositions();
        edit(tabs);
        f.setTabPositions(tabs);
        QTextCursor(b).setBlockFormat(f);
        return true;
    });
    block.endEditBlock();
}
} // namespace

QVariant ColorTag::SelTabCount() const {
    std::optional<QList<QTextOption::Tab>> tabs;
    bool uniform = true;
    forSelectedBlocks(rtf_, [&](const QTextBlock& b) {
        const QList<QTextOption::Tab> here = b.blockFormat().tabPositions();
        if (tabs && *tabs != here) uniform = false;
        tabs = here;
        return uniform;
    });
    if (!uniform || !tabs) return {};
    return int(tabs->size());
}

void ColorTag::SetSelTabCount(const QVariant& count) {
    bool ok = false;
    const int n = count.toInt(&ok);
    if (!ok || n < 0 || n > 32) invalidValue();
    editSelectedTabs(rtf_, busy_, [n](QList<QTextOption::Tab>& tabs) {
        while (tabs.size() > n)
            tabs.removeLast();
        while (tabs.size() < n)
            tabs.append(QTextOption::Tab((tabs.isEmpty() ? 0.0 : tabs.last().position) +
                                             720.0 / kTwipsPerPixel,
                                         QTextOption::LeftTab));
    });
}

QVariant ColorTag::SelTabs(short Index) const {
    const QVariant count = SelTabCount();
    if (Index < 0 || (count.isValid() && Index >= count.toInt())) invalidIndex();
    if (!count.isValid()) return {};
    const QTextBlock first = rtf_->document()->findBlock(rtf_->textCursor().selectionStart());
    return double(first.blockFormat().tabPositions().at(Index).position * kTwipsPerPixel);
}

void ColorTag::SetSelTabs(short Index, const QVariant& twips) {
    bool ok = false;
    const double value = twips.toDouble(&ok);
    if (!ok || value < 0) invalidValue();
    const QVariant count = SelTabCount();
    if (Index < 0 || !count.isValid() || Index >= count.toInt()) invalidIndex();
    editSelectedTabs(rtf_, busy_, [&](QList<QTextOption::Tab>& tabs) {
        if (Index < tabs.size()) tabs[Index].position = value / kTwipsPerPixel;
    });
}

void ColorTag::SetSilent(bool on) {
    silent_ = on;
    emit propertyChanged(QStringLiteral("Silent"));
}

void ColorTag::SetText(const QString& text) {
    rtf_->SetText(text);
    emit propertyChanged(QStringLiteral("Text"));
    emit propertyChanged(QStringLiteral("TextRTF"));
}

void ColorTag::SetTextRTF(const QString& rtf) {
    rtf_->SetTextRTF(rtf);
    emit propertyChanged(QStringLiteral("Text"));
    emit propertyChanged(QStringLiteral("TextRTF"));
}

QFont ColorTag::hostFont() const {
    if (const QWidget* host = parentWidget()) return host->window()->font();
    return QApplication::font();
}

// ------------------------------------------------------------------------------ methods

void ColorTag::Colorize(int lngStartPos, int lngEndPos) {
    const int length = rtf_->textLength();
    // No character lies before the first one, so a negative start scans like 1.
    const int startPos = lngStartPos <= 0 ? 1 : lngStartPos;
    const int endPos = lngEndPos == 0 ? length : lngEndPos;

    // The scan looks at most eight characters past the range end, so it needs only the lines
    // from the range start to there: recolouring a few lines costs no copy of a long document.
    // Positions in `text` are those of the box less `base`.
    QString text;
    int base = 0;
    if (endPos >= startPos) {
        const QTextDocument* doc = rtf_->document();
        const QTextBlock first = doc->findBlock(rtf_->positionFromOffset(startPos - 1));
        const QTextBlock last = doc->findBlock(
            rtf_->positionFromOffset(int(std::min<qint64>(qint64(endPos) + 8, length))));
        if (first == doc->firstBlock() && last == doc->lastBlock()) {
            text = rtf_->Text();
        } else {
            base = rtf_->GetLineFirstCharIndex(first.blockNumber());
            for (QTextBlock b = first; b.isValid(); b = b.next()) {
                text += b.text();
                if (b.next().isValid()) text += QLatin1String("\r\n");
                if (b == last) break;
            }
        }
    }
    const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()),
                                   std::size_t(text.size()));

    // A host may colour again from inside a progress update; the outer call stays busy and frozen.
    const bool wasBusy = std::exchange(busy_, true);
    const int selStart = rtf_->SelStart();
    const int selLength = rtf_->SelLength();
    const QTextCursor selection = rtf_->textCursor();
    const bool frozen = silent_ && rtf_->updatesEnabled();
    if (frozen) rtf_->setUpdatesEnabled(false);
    const auto finish = qScopeGuard([&] {
        // Formatting leaves the selection where it was; setting it again would turn a selection
        // made upwards around, taking the caret to its other end.
        const QTextCursor now = rtf_->textCursor();
        if (now.anchor() != selection.anchor() || now.position() != selection.position()) {
            if (rtf_->SetSelStart(selStart)) rtf_->SetSelLength(selLength);
        }
        busy_ = wasBusy;
        if (frozen) rtf_->setUpdatesEnabled(true);
        changed_ = false;
        changeFromEdit_ = false;
    });

    int progressKind = 0;
    QPointer<QObject> progress = progress_;
    if (progress) {
        const QString type = typeName(progress);
        if (type == QLatin1String("ProgressBar")) {
            progressKind = 1;
            writeProgress(progress, "Min", 0);
            writeProgress(progress, "Max", 100);
            writeProgress(progress, "Value", 0);
        } else if (type == QLatin1String("htPrgBar")) {
            progressKind = 2;
            writeProgress(progress, "Percent", 0);
        }
    }

    // A reversed range scans nothing (and must not reach the scanner as "0 = to the end").
    ColorScanner scanner(view, startPos - base, endPos >= startPos ? endPos - base : -1, scheme_);
    std::vector<ColorRun> runs;
    runs.reserve(std::size_t(text.size()) / 8);
    if (progressKind != 0) {
        // The percentage only grows with the position, so the scan runs in slices that end
        // where the next whole percentage is reached.
        int shown = 0;
        for (int pos = startPos;;) {
            const int next = nextProgressPosition(pos, endPos, shown);
            if (next < 0) break;
            scanner.scanTo(next - base, runs);
            shown = progressPercent(next, endPos);
            writeProgress(progress, progressKind == 1 ? "Value" : "Percent", shown);
            if (next >= endPos) break;
            pos = next + 1;
        }
    }
    scanner.scanAll(runs);
    if (base != 0) {
        for (ColorRun& run : runs)
            run.start += base;
    }

    const int baseFrom = std::min(startPos - 1, length);
    const int baseTo = endPos >= startPos
                           ? int(std::min<qint64>(qint64(baseFrom) + endPos - startPos + 1, length))
                           : baseFrom;
    applyRuns(baseFrom, baseTo, flattenRuns(runs));
}

void ColorTag::applyRuns(int baseFrom, int baseTo, const std::vector<ColorRun>& runs) {
    if (baseTo <= baseFrom && runs.empty()) return;
    QTextDocument* doc = rtf_->document();
    QTextCursor cursor(doc);
    // Colours should not be an edit of their own for Ctrl+Z to take off: with nothing to undo yet,
    // as after loading a text, they leave no undo step at all; otherwise they join the edit block
    // they follow (a paste), and only follow single typed edits as a step of their own.
    const bool keepOutOfUndo = doc->isUndoRedoEnabled() && doc->availableUndoSteps() == 0 &&
                               doc->availableRedoSteps() == 0;
    if (keepOutOfUndo) doc->setUndoRedoEnabled(false);
    const auto undoBack = qScopeGuard([&] {
        if (keepOutOfUndo) doc->setUndoRedoEnabled(true);
    });
    if (keepOutOfUndo)
        cursor.beginEditBlock();
    else
        cursor.joinPreviousEditBlock();
    if (baseTo > baseFrom) {
        // The base format, as the box's own selection setters would give it.
        const QFont font = rtf_->Font();
        QTextCharFormat base;
        if (!font.family().isEmpty()) base.setFontFamilies(QStringList{font.family()});
        if (font.pointSizeF() > 0) base.setFontPointSize(font.pointSizeF());
        base.setForeground(toQColor(kWindowText));
        base.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
        base.setFontItalic(font.italic());
        cursor.setPosition(rtf_->positionFromOffset(baseFrom));
        cursor.setPosition(rtf_->positionFromOffset(baseTo), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(base);
    }
    // Runs come sorted, so the walk starts at the line of the first one.
    const QTextBlock firstBlock =
        runs.empty() ? doc->firstBlock() : doc->findBlock(rtf_->positionFromOffset(runs[0].start));
    OffsetWalker walker(doc, firstBlock, rtf_->GetLineFirstCharIndex(firstBlock.blockNumber()));
    QTextCharFormat formats[8];
    RunStyle styles[8];
    int cached = 0;
    for (const ColorRun& run : runs) {
        const int from = walker.position(run.start);
        const int to = walker.position(run.start + run.length);
        if (to <= from) continue;
        int k = 0;
        while (k < cached && !(styles[k] == run.style))
            ++k;
        if (k == cached) {
            if (cached == 8) k = cached = 0;
            styles[k] = run.style;
            formats[k] = runFormat(run.style);
            ++cached;
        }
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(formats[k]);
    }
    cursor.endEditBlock();
}

QVariant ColorTag::Find(const QString& strString, int lngStart, int lngEnd, int fndOptions) {
    std::optional<int> start, end;
    if (lngStart != 0) start = lngStart;
    if (lngEnd != 0) end = lngEnd;
    return rtf_->Find(strString, start, end, fndOptions);
}

void ColorTag::Span(const QString& strString, bool blnGoForward, bool blnNegate) {
    rtf_->Span(strString, blnGoForward, blnNegate);
}

void ColorTag::UpTo(const QString& strString, bool blnGoForward, bool blnNegate) {
    rtf_->UpTo(strString, blnGoForward, blnNegate);
}

QVariant ColorTag::LoadFile(const QString& strFilePath) {
    QString reason;
    if (!rtf_->LoadFile(strFilePath, RichTextBox::FileText, &reason)) fileError(reason);
    return {};
}

void ColorTag::SaveFile(const QString& strFilePath) {
    QString reason;
    if (!rtf_->SaveFile(strFilePath, RichTextBox::FileText, &reason)) fileError(reason);
}

void ColorTag::SelPrint(QPrinter* printer) {
    if (!printer) invalidArgument();
    rtf_->SelPrint(printer);
}

// ------------------------------------------------------------------------------ persistence

void ColorTag::WriteProperties(PropertyBag& bag) const {
    auto put = [&bag](const char* key, const QVariant& value, const QVariant& def) {
        bag.write(QString::fromLatin1(key), value, def);
    };
    const ColorScheme d;
    put("AutoColorize", autoColorize_, true);
    put("AutoVerbMenu", autoVerbMenu_, false);
    put("BackColor", uint(BackColor()), uint(kWindowBackground));
    put("CommentBold", scheme_.comment.bold, d.comment.bold);
    put("CommentColor", uint(scheme_.comment.color), uint(d.comment.color));
    put("CommentItalic", scheme_.comment.italic, d.comment.italic);
    put("Enabled", Enabled(), true);
    put("Entities", entities_, kDefaultEntities);
    put("EntityBold", scheme_.entity.bold, d.entity.bold);
    put("EntityColor", uint(scheme_.entity.color), uint(d.entity.color));
    put("EntityItalic", scheme_.entity.italic, d.entity.italic);
    put("FileName", FileName(), QString());
    put("Font", Font().toString(), hostFont().toString());
    put("HideSelection", HideSelection(), false);
    put("Locked", Locked(), false);
    put("MaxLength", MaxLength(), 0);
    put("MouseIcon", pixmapBytes(mouseIcon_), QByteArray());
    put("MousePointer", mousePointer_, 0);
    put("PropNameBold", scheme_.propName.bold, d.propName.bold);
    put("PropNameColor", uint(scheme_.propName.color), uint(d.propName.color));
    put("PropNameItalic", scheme_.propName.italic, d.propName.italic);
    put("PropValBold", scheme_.propValue.bold, d.propValue.bold);
    put("PropValColor", uint(scheme_.propValue.color), uint(d.propValue.color));
    put("PropValItalic", scheme_.propValue.italic, d.propValue.italic);
    put("RightMargin", double(rightMargin_), 0.0);
    put("Silent", silent_, true);
    put("TagBold", scheme_.tag.bold, d.tag.bold);
    put("TagColor", uint(scheme_.tag.color), uint(d.tag.color));
    put("TagItalic", scheme_.tag.italic, d.tag.italic);
    put("Text", Text(), kDefaultText);
}

void ColorTag::ReadProperties(const PropertyBag& bag) {
    // A value that cannot be read as the property's type (a damaged form) counts as missing.
    auto get = [&bag](const char* key, const QVariant& def) {
        QVariant value = bag.read(QString::fromLatin1(key), def);
        if (value.metaType() != def.metaType() && !value.convert(def.metaType())) return def;
        return value;
    };
    const ColorScheme d;
    SetAutoColorize(get("AutoColorize", true).toBool());
    SetAutoVerbMenu(get("AutoVerbMenu", false).toBool());
    SetBackColor(get("BackColor", uint(kWindowBackground)).toUInt());
    SetCommentBold(get("CommentBold", d.comment.bold).toBool());
    SetCommentColor(get("CommentColor", uint(d.comment.color)).toUInt());
    SetCommentItalic(get("CommentItalic", d.comment.italic).toBool());
    SetEnabled(get("Enabled", true).toBool());
    // A damaged form must still load: values the control refuses leave the current ones.
    try {
        SetEntities(get("Entities", kDefaultEntities).toInt());
    } catch (const ComponentError&) {
    }
    SetEntityBold(get("EntityBold", d.entity.bold).toBool());
    SetEntityColor(get("EntityColor", uint(d.entity.color)).toUInt());
    SetEntityItalic(get("EntityItalic", d.entity.italic).toBool());
    const QString fileName = get("FileName", QString()).toString();
    if (!fileName.isEmpty()) {
        try {
            SetFileName(fileName);
        } catch (const ComponentError&) {
        }
    }
    QFont font = hostFont();
    const QString fontText = get("Font", QString()).toString();
    if (!fontText.isEmpty() && !font.fromString(fontText)) font = hostFont();
    rtf_->SetFont(font);
    fontSet_ = !fontText.isEmpty();
    SetHideSelection(get("HideSelection", false).toBool());
    SetLocked(get("Locked", false).toBool());
    try {
        SetMaxLength(get("MaxLength", 0).toInt());
    } catch (const ComponentError&) {
    }
    QPixmap icon;
    const QByteArray iconBytes = get("MouseIcon", QByteArray()).toByteArray();
    if (!iconBytes.isEmpty()) icon.loadFromData(iconBytes);
    SetMouseIcon(icon);
    try {
        SetMousePointer(get("MousePointer", 0).toInt());
    } catch (const ComponentError&) {
    }
    SetPropNameBold(get("PropNameBold", d.propName.bold).toBool());
    SetPropNameColor(get("PropNameColor", uint(d.propName.color)).toUInt());
    SetPropNameItalic(get("PropNameItalic", d.propName.italic).toBool());
    SetPropValBold(get("PropValBold", d.propValue.bold).toBool());
    SetPropValColor(get("PropValColor", uint(d.propValue.color)).toUInt());
    SetPropValItalic(get("PropValItalic", d.propValue.italic).toBool());
    try {
        SetRightMargin(get("RightMargin", 0.0).toFloat());
    } catch (const ComponentError&) {
    }
    SetSilent(get("Silent", true).toBool());
    SetTagBold(get("TagBold", d.tag.bold).toBool());
    SetTagColor(get("TagColor", uint(d.tag.color)).toUInt());
    SetTagItalic(get("TagItalic", d.tag.italic).toBool());
    SetText(get("Text", kDefaultText).toString());
}

// ------------------------------------------------------------------------------ events

void ColorTag::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    rtf_->setGeometry(contentsRect());
}

void ColorTag::changeEvent(QEvent* e) {
    // Until a font is given, the control follows the font of the form it sits on (a font set on
    // the control as a widget comes in here as well).
    if (!fontSet_) {
        if (e->type() == QEvent::ParentChange)
            rtf_->SetFont(hostFont());
        else if (e->type() == QEvent::FontChange)
            rtf_->SetFont(font());
    }
    QWidget::changeEvent(e);
}

void ColorTag::onBoxChange() {
    if (busy_) return;
    // The box reports an edit before the selection change that the edit causes; the changed
    // flag must only be seen by the selection change after that, when the caret moves on.
    changeFromEdit_ = true;
    emit Change();
}

void ColorTag::onBoxSelChange() {
    if (busy_) return;
    const bool edited = std::exchange(changeFromEdit_, false);
    recolourCheck();
    if (edited) changed_ = true;
}

void ColorTag::recolourCheck() {
    if (!changed_) {
        emit SelChange();
        return;
    }
    changed_ = false;
    busy_ = true;
    {
        const auto done = qScopeGuard([this] {
            busy_ = false;
            lastCaretLine_ = GetLineSelected() + 1;
        });
        try {
            if (lastCaretLine_ == 0) lastCaretLine_ = GetLineSelected() + 1;
            const int line = GetLineSelected() + 1;
            // After an undo the lines carry the colours they had then, and colouring them again
            // would be a new step that throws away what the user can still redo.
            if (autoColorize_ && navigationKey_ && line != lastCaretLine_ &&
                !rtf_->document()->isRedoAvailable()) {
                int start, end;
                if (line > lastCaretLine_) {
                    start = GetLineFirstCharIndex(lastCaretLine_ - 1);
                    end = GetLineFirstCharIndex(-1);
                } else {
                    start = GetLineFirstCharIndex(-1);
                    end = GetLineFirstCharIndex(lastCaretLine_);
                }
                // The 0-based offsets go in as 1-based positions on purpose: the range then
                // takes in the line break before the edited lines.
                if (start >= 0 && end >= 0) Colorize(start, end);
            }
        } catch (const std::exception&) {
            // A failed recolouring leaves the text as it is; the handler carries on.
        }
    }
    emit SelChange();
}

bool ColorTag::eventFilter(QObject* watched, QEvent* e) {
    if (watched == rtf_ && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(e);
        historyKey_ = key->matches(QKeySequence::Undo)   ? -1
                      : key->matches(QKeySequence::Redo) ? 1
                                                         : 0;
    }
    if ((watched == rtf_ || watched == rtf_->viewport()) && e->type() == QEvent::ContextMenu &&
        rtf_->contextMenuPolicy() == Qt::DefaultContextMenu) {
        // The box's own menu, with Undo and Redo taking colours along as the keys do.
        const auto* event = static_cast<const QContextMenuEvent*>(e);
        const QPoint at = rtf_->viewport()->mapFrom(static_cast<QWidget*>(watched), event->pos());
        // The menu belongs to the box, which a handler may destroy while the menu is open.
        const QPointer<QMenu> menu = rtf_->createStandardContextMenu(at);
        for (QAction* action : menu->actions()) {
            const QString name = action->objectName();
            if (name != QLatin1String("edit-undo") && name != QLatin1String("edit-redo")) continue;
            const bool redo = name == QLatin1String("edit-redo");
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this, redo] { stepHistory(redo); });
        }
        menu->exec(event->globalPos());
        delete menu.data();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void ColorTag::onBoxKeyDown(int& keyCode, int shift) {
    const int history = std::exchange(historyKey_, 0);
    if (busy_) return;
    navigationKey_ = keyCode == 13 || (keyCode >= 37 && keyCode <= 40);
    const int original = keyCode;
    emit KeyDown(keyCode, shift);
    if (history != 0 && keyCode == original && !rtf_->isReadOnly()) {
        stepHistory(history > 0);
        keyCode = 0; // done here; the box does nothing more with the key
    }
}

// Colouring is a formatting step of its own in the box's history whenever it cannot join the
// edit before it (typing). Undo and redo take such steps together with that edit, so that
// Ctrl+Z takes the typing back rather than only stripping its colours.
void ColorTag::stepHistory(bool redo) {
    QTextDocument* doc = rtf_->document();
    QTextCursor cursor = rtf_->textCursor();
    QString text = doc->toRawText();
    auto textMoved = [&] {
        QString now = doc->toRawText();
        const bool moved = now != text;
        text = std::move(now);
        return moved;
    };
    // Formatting steps up to and including the first one that changes the text.
    while (redo ? doc->isRedoAvailable() : doc->isUndoAvailable()) {
        if (redo)
            doc->redo(&cursor);
        else
            doc->undo(&cursor);
        if (textMoved()) break;
    }
    if (redo) {
        // And the colouring that followed that edit. Looking ahead at an edit of the text puts it
        // straight back, quietly.
        const bool wasBusy = std::exchange(busy_, true);
        QTextCursor probe = cursor;
        while (doc->isRedoAvailable()) {
            doc->redo(&probe);
            if (textMoved()) {
                doc->undo(&probe);
                break;
            }
        }
        busy_ = wasBusy;
    }
    rtf_->setTextCursor(cursor);
}

void ColorTag::onBoxKeyPress(int& keyAscii) {
    if (busy_) return;
    // Characters committed by the input method (Hangul) arrive without a key down; they are
    // typing all the same, so a navigation key pressed before them no longer counts.
    if (keyAscii != 13) navigationKey_ = false;
    substituteEntity(keyAscii);
    emit KeyPress(keyAscii);
}

void ColorTag::substituteEntity(int& keyAscii) {
    if (entities_ == 0) return;
    for (const EntityRow& row : kEntityRows) {
        if (keyAscii != int(row.typed)) continue;
        if (!(entities_ & row.bit)) return;
        keyAscii = 0;
        // Goes in as typing would: nothing in a locked box, no more than the length limit.
        if (rtf_->Locked() || rtf_->isReadOnly()) return;
        QString text = QString::fromLatin1(row.replacement);
        if (const int max = rtf_->MaxLength(); max > 0)
            text.truncate(std::max(0, max - (rtf_->textLength() - rtf_->SelLength())));
        if (!text.isEmpty()) rtf_->SetSelText(text);
        return;
    }
}

} // namespace korvel
