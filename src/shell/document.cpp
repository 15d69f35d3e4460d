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
#include <QTextCursor>
#include <QTextDocument>

namespace korvel {

namespace {
const QString kAppTitle = QStringLiteral("Korvel HTML Editor");
const QString kSaveAsTitle = QStringLiteral("다른 이름으로 저장하기");
const QString kUntitled = QStringLiteral("제목없음");

bool samePath(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}
} // namespace

Document::Document(Form1& window) : QObject(&window), m_window(window) {
    // The box may raise its selection change while the document is still reporting the edit,
    // before the counter has seen it; the counter then brings the panel up to date itself.
    connect(&m_counter, &ByteCounter::recounted, this,
            [this] { m_window.setPanelText(2, byteCountText(m_counter.count())); });
    connect(m_window.Text1, &RichTextBox::Change, this, [this] { m_textChanged = true; });
    follow(m_window.Text1->document());
}

void Document::follow(QTextDocument* doc) {
    if (QTextDocument* old = m_counter.document()) disconnect(old, nullptr, this, nullptr);
    m_counter.attach(doc);
    if (doc) connect(doc, &QTextDocument::contentsChange, this, &Document::onContentsChange);
    m_unchangedChars = -1;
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
    if (!m_textChanged && m_window.Text1->textLength() == m_unchanged.size()) {
        m_modified = isModified(true);
        m_window.CH1->setPixmap(m_window.Chkk[m_modified ? 1 : 0]);
    }
}

Document::~Document() = default;

QString Document::path() const {
    return m_window.DB.fileName;
}
QString Document::title() const {
    return m_window.FileCap->text();
}
bool Document::saveEnabled() const {
    return m_window.F[6]->isEnabled();
}

void Document::setPath(const QString& path) {
    m_window.DB.fileName = path;
    m_window.FileCap->setText(path.isEmpty() ? kUntitled : path);
    m_window.F[6]->setEnabled(!path.isEmpty());
}

void Document::setUntitled() {
    setPath(QString());
}

bool Document::openAt(const QString& path) {
    RichTextBox& text = *m_window.Text1;
    const bool loaded = text.LoadFile(path, RichTextBox::FileRtf);
    setPath(path);
    // The conversion only recolours, so the copy taken after it is the text just loaded.
    showColourConversion(text);
    markSaved();
    return loaded;
}

void Document::markSaved() {
    QTextDocument* doc = m_window.Text1->document();
    if (m_counter.document() != doc) follow(doc);
    m_unchanged = m_window.Text1->Text();
    m_unchangedChars = doc->characterCount();
    m_samePrefix = m_sameSuffix = m_unchangedChars - 1;
    m_window.NC->SetText(m_unchanged);
    m_modified = false;
    m_textChanged = false;
    refresh();
}

bool Document::isModified() const {
    return isModified(false);
}

bool Document::isModified(bool recheck) const {
    const RichTextBox& text = *m_window.Text1;
    QTextDocument* doc = text.document();
    if (!recheck && !m_textChanged && m_counter.document() == doc) return m_modified;
    if (text.textLength() != m_unchanged.size()) return true;
    if (m_counter.document() != doc || doc->characterCount() != m_unchangedChars)
        return text.Text() != m_unchanged;
    // Same length in both counts: only the stretch between the untouched ends can differ. Its
    // offsets in the copy are its offsets in the text, since what lies before it is the same.
    const int from = m_samePrefix;
    const int to = m_unchangedChars - 1 - m_sameSuffix;
    if (from >= to) return false;
    QTextCursor range(doc);
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    const QString middle = range.selectedText();
    const int begin = text.offsetFromPosition(from);
    const QStringView copy =
        QStringView(m_unchanged).sliced(begin, text.offsetFromPosition(to) - begin);
    // The box writes each paragraph separator as CR LF and every other character as it is.
    qsizetype at = 0;
    for (const QChar c : middle) {
        if (c == QChar::ParagraphSeparator) {
            if (at + 2 > copy.size() || copy[at] != u'\r' || copy[at + 1] != u'\n') return true;
            at += 2;
        } else {
            if (at >= copy.size() || copy[at] != c) return true;
            ++at;
        }
    }
    return at != copy.size();
}

void Document::refresh() {
    RichTextBox& text = *m_window.Text1;
    // The box may have replaced its document; follow the new one.
    if (m_counter.document() != text.document()) follow(text.document());
    if (m_textChanged) {
        m_modified = isModified();
        m_textChanged = false;
    }
    m_window.CH1->setPixmap(m_window.Chkk[m_modified ? 1 : 0]);
    m_window.setPanelText(2, byteCountText(m_counter.count()));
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

void Document::reportWriteFailure(const QString& path, const QString& reason) {
    Dialogs::message(&m_window,
                     QStringLiteral("파일을 저장하지 못했습니다.") + QStringLiteral("\r\n") +
                         QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + reason,
                     kAppTitle, Dialogs::Icon::Critical, Dialogs::Buttons::Ok);
}

bool Document::encodeForSave(const QString& plain, TextFormat& format, QByteArray& bytes) {
    bool lossless = true;
    bytes = TextFile::encode(plain, format, &lossless);
    if (lossless) return true;
    // Never drop characters silently: offer an encoding that holds them all.
    const Dialogs::Answer answer = Dialogs::message(
        &m_window,
        QStringLiteral("이 문서에는 %1(으)로 저장할 수 없는 글자가 있습니다. UTF-8로 저장할까요?")
            .arg(encodingName(format.encoding)),
        kAppTitle, Dialogs::Icon::Question, Dialogs::Buttons::YesNo);
    if (answer != Dialogs::Answer::Yes) return false;
    format.encoding = TextFormat::Encoding::Utf8;
    bytes = TextFile::encode(plain, format);
    return true;
}

bool Document::writeDocument(const QString& path) {
    RichTextBox& text = *m_window.Text1;
    TextFormat format = text.LoadedFormat();
    QByteArray bytes;
    if (!encodeForSave(text.Text(), format, bytes)) return false;
    QString reason;
    if (!TextFile::writeAtomic(path, bytes, &reason)) {
        reportWriteFailure(path, reason);
        return false;
    }
    text.SetLoadedFormat(format);
    return true;
}

void Document::afterSave(const QString& path) {
    setPath(path);
    markSaved();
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
    const QString chosen = Dialogs::saveFile(&m_window, request);
    if (chosen.isEmpty()) return false;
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
    // The selection is written like the document it came from.
    TextFormat format = text.LoadedFormat();
    QByteArray bytes;
    if (!encodeForSave(holder.Text(), format, bytes)) return;
    QString reason;
    if (!TextFile::writeAtomic(chosen, bytes, &reason)) {
        reportWriteFailure(chosen, reason);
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
        if (m_window.saveOrSaveAs()) return true;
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

void Document::deletePreviewFile() const {
    const QString doc = path();
    const QString preview =
        doc.isEmpty() ? QDir(m_window.programDir()).filePath(QStringLiteral("preview.htm"))
                      : doc + QStringLiteral("pre.htm");
    QFile::remove(preview);
}

} // namespace korvel
