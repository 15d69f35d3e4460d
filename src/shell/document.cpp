#include "document.h"

#include "colourconversion.h"
#include "mainwindow.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "platform/shell.h"
#include "platform/textfile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>

namespace korvel {

namespace {
const QString kAppTitle = QStringLiteral("Korvel HTML Editor");
const QString kSaveAsTitle = QStringLiteral("다른 이름으로 저장하기");
const QString kUntitled = QStringLiteral("제목없음");
const QString kOpenFailed = QStringLiteral("파일을 열지 못했습니다.");
const QString kSaveFailed = QStringLiteral("파일을 저장하지 못했습니다.");

bool samePath(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}
} // namespace

Document::Document(Form1& window) : QObject(&window), m_window(window) {
    // The box may raise its selection change while the document is still reporting the edit,
    // before the counter has seen it; the counter then brings the count up to date itself.
    connect(&m_counter, &ByteCounter::recounted, this, [this] {
        const qsizetype bytes = m_counter.count();
        if (bytes == std::exchange(m_announcedBytes, bytes)) return;
        emit byteCountChanged(bytes);
    });
    connect(m_window.Text1, &RichTextBox::Change, this, [this] { m_textChanged = true; });
    follow(m_window.Text1->document());
}

Document::~Document() = default;

void Document::follow(QTextDocument* doc) {
    if (QTextDocument* old = m_counter.document()) disconnect(old, nullptr, this, nullptr);
    m_counter.attach(doc);
    if (doc) connect(doc, &QTextDocument::contentsChange, this, &Document::onContentsChange);
    m_copyValid = false;
    m_textChanged = true;
}

void Document::onContentsChange(int position, int removed, int added) {
    Q_UNUSED(removed);
    QTextDocument* doc = m_counter.document();
    if (!doc) return;
    const int length = doc->characterCount() - 1;
    m_samePrefix = qBound(0, qMin(m_samePrefix, position), length);
    m_sameSuffix = qBound(0, qMin(m_sameSuffix, length - position - added), length);
    // The box may already have raised its selection change for this edit and judged it with the
    // ranges from before; when only the comparison could tell, judge it again now.
    if (!m_textChanged && length == m_unchanged.size()) setModified(isModified(true));
}

QString Document::title() const {
    return m_path.isEmpty() ? kUntitled : m_path;
}

void Document::setPath(const QString& path) {
    if (path == m_path) return;
    const bool wasEnabled = saveEnabled();
    m_path = path;
    emit pathChanged(m_path);
    emit titleChanged(title());
    if (saveEnabled() != wasEnabled) emit saveEnabledChanged(saveEnabled());
}

void Document::setUntitled() {
    setPath(QString());
}

void Document::setModified(bool modified) {
    if (modified == std::exchange(m_modified, modified)) return;
    emit modifiedChanged(modified);
}

void Document::reportFailure(const QString& what, const QString& path, const QString& reason) {
    Dialogs::message(&m_window,
                     what + QStringLiteral("\r\n") + QDir::toNativeSeparators(path) +
                         QStringLiteral("\r\n") + reason,
                     kAppTitle, Dialogs::Icon::Critical, Dialogs::Buttons::Ok);
}

bool Document::openAt(const QString& path, QString* failure) {
    RichTextBox& text = *m_window.Text1;
    QString reason, loaded;
    // The box stays as it was when the file cannot be read; so does everything else here. While
    // it loads, the text is judged against no copy: nothing is announced until the new copy is.
    bool loadedOk;
    {
        const QScopedValueRollback<bool> quiet(m_loading, true);
        loadedOk = text.LoadDocument(path, &reason, &loaded);
    }
    if (!loadedOk) {
        if (failure)
            *failure = reason;
        else
            reportFailure(kOpenFailed, path, reason);
        return false;
    }
    setPath(path);
    // What a killed save of this file left beside it goes now.
    TextFile::removeStaleTemporaries(path);
    // The conversion only recolours, so the copy is the text just loaded.
    showColourConversion(text);
    takeUnchangedCopy(std::move(loaded));
    return true;
}

bool Document::openNamed(const QString& path) {
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) return openAt(path);
    // Not there yet: a new document under that name, which Save creates.
    RichTextBox& text = *m_window.Text1;
    setPath(path);
    refresh();
    showColourConversion(text);
    markSaved();
    return true;
}

void Document::markSaved() {
    takeUnchangedCopy(m_window.Text1->rawText());
}

void Document::takeUnchangedCopy(QString documentText) {
    QTextDocument* doc = m_window.Text1->document();
    if (m_counter.document() != doc) follow(doc);
    // A copy that does not match the document (it was changed meanwhile) is taken anew.
    if (documentText.size() != doc->characterCount() - 1) documentText = m_window.Text1->rawText();
    m_unchanged = std::move(documentText);
    m_samePrefix = m_sameSuffix = int(m_unchanged.size());
    m_copyValid = true;
    m_textChanged = false;
    setModified(false);
    refresh();
}

bool Document::isModified() const {
    return isModified(false);
}

bool Document::isModified(bool recheck) const {
    const RichTextBox& text = *m_window.Text1;
    QTextDocument* doc = text.document();
    if (!recheck && !m_textChanged && m_counter.document() == doc) return m_modified;
    const int length = doc->characterCount() - 1;
    if (length != m_unchanged.size()) return true;
    if (!m_copyValid || m_counter.document() != doc) return text.rawText() != m_unchanged;
    // Same length: only the stretch between the untouched ends can differ, and positions index
    // the copy as they index the document.
    const int from = m_samePrefix;
    const int to = length - m_sameSuffix;
    if (from >= to) return false;
    QTextCursor range(doc);
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    return QStringView(range.selectedText()) != QStringView(m_unchanged).sliced(from, to - from);
}

void Document::refresh() {
    if (m_loading) return;
    RichTextBox& text = *m_window.Text1;
    // The box may have replaced its document; follow the new one.
    if (m_counter.document() != text.document()) follow(text.document());
    // The count is of the file the text would make: the format changes with a load or a save.
    m_counter.setFormat(text.LoadedFormat());
    if (m_textChanged) {
        setModified(isModified());
        m_textChanged = false;
    }
    const qsizetype bytes = m_counter.count();
    if (bytes != std::exchange(m_announcedBytes, bytes)) emit byteCountChanged(bytes);
}

// ---------------------------------------------------------------------------------------------
// File commands

void Document::newWindow() {
    const QString program = QDir(m_window.programDir()).filePath(QStringLiteral("korvelhtml"));
    if (!Shell::startProgram(program, {}, Shell::WindowStyle::Minimized)) {
        Dialogs::message(
            &m_window,
            QStringLiteral("새로운 창을 불러올수 없습니다. 파일이 손상되었거나 없으므로 "
                           "다시 설치해 주세요."),
            kAppTitle, Dialogs::Icon::Critical, Dialogs::Buttons::Ok);
    }
}

QByteArray Document::encodeText(const TextFormat& format, bool selectionOnly, bool* lossless) {
    const RichTextBox& text = *m_window.Text1;
    if (selectionOnly) return text.EncodeSelection(format, lossless);
    // The copy is the text when nothing changed; else one copy is taken, and kept as the next
    // unchanged copy.
    if (m_pendingCopy.isNull()) m_pendingCopy = isModified() ? text.rawText() : m_unchanged;
    return text.EncodeText(format, lossless, &m_pendingCopy);
}

bool Document::askForUtf8(const TextFormat& format, bool selectionOnly) {
    QString question =
        QStringLiteral("이 문서에는 %1(으)로 저장할 수 없는 글자가 있습니다. UTF-8로 저장할까요?")
            .arg(encodingName(format.encoding));
    const auto declared = selectionOnly ? std::nullopt : TextFile::findDeclaration(m_pendingCopy);
    if (declared && declared->encoding != TextFormat::Encoding::Utf8) {
        question += QStringLiteral("\r\n\r\n문서에 적힌 문자 집합 선언(%1)도 utf-8로 바꿉니다.")
                        .arg(QStringView(m_pendingCopy).sliced(declared->at, declared->length));
    }
    return Dialogs::message(&m_window, question, kAppTitle, Dialogs::Icon::Question,
                            Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
}

bool Document::declareCharset(const TextFormat& format) {
    // A byte-order mark decides alone; so does every UTF-16 file's.
    if (format.bom || format.encoding == TextFormat::Encoding::Utf16LE ||
        format.encoding == TextFormat::Encoding::Utf16BE)
        return false;
    const auto declared = TextFile::findDeclaration(m_pendingCopy);
    if (!declared || declared->encoding == format.encoding) return false;
    // An edit of the text, seen in the window and taken back by one undo.
    RichTextBox& text = *m_window.Text1;
    QTextCursor name(text.document());
    name.setPosition(int(declared->at));
    name.setPosition(int(declared->at + declared->length), QTextCursor::KeepAnchor);
    name.beginEditBlock();
    name.insertText(TextFile::charsetName(format.encoding));
    name.endEditBlock();
    m_pendingCopy = text.rawText();
    return true;
}

bool Document::encodeForSave(TextFormat& format, QByteArray& bytes, bool selectionOnly) {
    m_pendingCopy = QString();
    bool lossless = true;
    bytes = encodeText(format, selectionOnly, &lossless);
    if (!lossless) {
        // Never drop characters silently: offer an encoding that holds them all.
        if (!askForUtf8(format, selectionOnly)) {
            m_pendingCopy.clear();
            return false;
        }
        format.encoding = TextFormat::Encoding::Utf8;
        format.bom = false;
        bytes = encodeText(format, selectionOnly, nullptr);
    }
    // The file must read back as the window shows it: a declaration names the bytes' charset,
    // and UTF-8 that would not be taken for UTF-8 gets its byte-order mark.
    if (!selectionOnly && declareCharset(format)) bytes = encodeText(format, false, nullptr);
    if (format.encoding == TextFormat::Encoding::Utf8 && !format.bom &&
        !TextFile::readsBackAs(bytes, format)) {
        format.bom = true;
        bytes.prepend("\xEF\xBB\xBF");
    }
    return true;
}

bool Document::writeDocument(const QString& path) {
    RichTextBox& text = *m_window.Text1;
    TextFormat format = text.LoadedFormat();
    QByteArray bytes;
    if (!encodeForSave(format, bytes, false)) return false;
    QString reason;
    if (!TextFile::write(path, bytes, &reason)) {
        m_pendingCopy.clear();
        reportFailure(kSaveFailed, path, reason);
        return false;
    }
    text.SetLoadedFormat(format);
    return true;
}

void Document::afterSave(const QString& path) {
    setPath(path);
    takeUnchangedCopy(std::exchange(m_pendingCopy, QString()));
    m_window.Text1->SetFocus();
}

bool Document::save() {
    const QString target = path();
    if (target.isEmpty()) return false;
    if (!writeDocument(target)) return false;
    afterSave(target);
    return true;
}

bool Document::saveAs() {
    Dialogs::FileRequest& db = m_window.DB;
    Dialogs::FileRequest request = db;
    request.title = kSaveAsTitle;
    request.filter =
        QStringLiteral("홈페이지 문서(*.HTM)|*.HTM|문서 파일(*.TXT)|*.TXT|모든 파일(*.*)|*.*");
    request.fileName = path();
    for (;;) {
        const QString chosen = Dialogs::saveFile(&m_window, request);
        if (chosen.isEmpty()) return false;
        if (QFileInfo(chosen).isDir()) {
            // A folder cannot take the text: say so now and let the user choose again.
            Dialogs::message(&m_window,
                             QDir::toNativeSeparators(chosen) +
                                 QStringLiteral("\r\n폴더입니다. 저장할 파일 이름을 골라 주세요."),
                             kSaveAsTitle, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
            request.fileName = chosen;
            continue;
        }
        if (QFileInfo::exists(chosen) && !(!path().isEmpty() && samePath(chosen, path()))) {
            const Dialogs::Answer answer =
                Dialogs::message(&m_window,
                                 QStringLiteral("%1 파일이 이미 있습니다. 바꿀까요?")
                                     .arg(QDir::toNativeSeparators(chosen)),
                                 kSaveAsTitle, Dialogs::Icon::Warning, Dialogs::Buttons::YesNo);
            if (answer != Dialogs::Answer::Yes) return false;
        }
        if (!writeDocument(chosen)) return false;
        db.title = request.title;
        db.filter = request.filter;
        afterSave(chosen);
        return true;
    }
}

bool Document::saveOrSaveAs() {
    return m_path.isEmpty() ? saveAs() : save();
}

void Document::saveSelection() {
    RichTextBox& text = *m_window.Text1;
    if (text.SelLength() == 0) return;
    RichTextBox& holder = *m_window.SelSaveText;
    holder.SetText(text.SelText());
    Dialogs::FileRequest& request = m_window.SelSave;
    request.title = kSaveAsTitle;
    request.filter =
        QStringLiteral("문서 파일(*.TXT)|*.TXT|홈페이지 문서(*.HTM)|*.HTM|모든 파일(*.*)|*.*");
    const QString chosen = Dialogs::saveFile(&m_window, request);
    if (chosen.isEmpty()) return;
    request.fileName = chosen;
    // The selection is written like the document it came from, its line breaks as they were.
    TextFormat format = text.LoadedFormat();
    QByteArray bytes;
    if (!encodeForSave(format, bytes, true)) return;
    QString reason;
    if (!TextFile::write(chosen, bytes, &reason)) {
        reportFailure(kSaveFailed, chosen, reason);
        return;
    }
    text.SetFocus();
}

QPrinter& Document::printer() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void Document::printerSetup() {
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        Dialogs::message(&m_window, QStringLiteral("프린터가 없습니다. 프린터를 연결해 주세요."),
                         QStringLiteral("Z - UVAR Ovizev"), Dialogs::Icon::Critical,
                         Dialogs::Buttons::Ok);
        return;
    }
    Dialogs::printSetup(&m_window, &printer());
}

void Document::print() {
    // Without a printer there is nothing to print on; the command stays silent.
    if (QPrinterInfo::availablePrinters().isEmpty()) return;
    QPrinter& target = printer();
    if (!target.isValid()) return;
    m_window.Text1->SelPrint(&target);
}

bool Document::confirmExit() {
    refresh();
    if (!m_modified) return true;
    const Dialogs::Answer answer =
        Dialogs::message(&m_window, QStringLiteral("현재 작업중인 파일이 있습니다. 저장할까요?"),
                         kAppTitle, Dialogs::Icon::Question, Dialogs::Buttons::YesNoCancel);
    switch (answer) {
    case Dialogs::Answer::Yes:
        if (saveOrSaveAs()) return true;
        // The text was not written: keep the window so that nothing is lost.
        m_window.Text1->SetFocus();
        return false;
    case Dialogs::Answer::No:
        return true;
    default:
        m_window.Text1->SetFocus();
        return false;
    }
}

} // namespace korvel
