#include "editcommands.h"

#include "clipboardstate.h"
#include "colourconversion.h"
#include "mainwindow.h"
#include "platform/commandmap.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "platform/twips.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace korvel {

namespace {
// Marks rich text that this program put on the clipboard, so that a paste keeps its colours
// while rich text from other programs is pasted as the plain text it stands for.
const QString kSourceMime = QStringLiteral("application/x-korvelhtml-source");
const QString kRtfMime = QStringLiteral("text/rtf");

QString withLineFeeds(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}
} // namespace

bool copySelection(RichTextBox& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    const QString plain = withLineFeeds(text.SelText());
    auto* data = new QMimeData;
    data->setText(plain);
    data->setData(kRtfMime, text.SelRTF().toUtf8());
    data->setData(kSourceMime, QByteArray("1"));
    clipboard->setMimeData(data);
    const QMimeData* now = clipboard->mimeData();
    return now && now->hasFormat(kSourceMime) && now->text() == plain;
}

bool cutSelection(RichTextBox& text) {
    if (!copySelection(text)) return false;
    text.SetSelText(QString());
    return true;
}

void pasteClipboard(RichTextBox& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) return;
    if (data->hasFormat(kSourceMime) && data->hasFormat(kRtfMime)) {
        const QString rtf = QString::fromUtf8(data->data(kRtfMime));
        if (rtf.startsWith(QLatin1String("{\\rtf"))) {
            text.SetSelRTF(rtf);
            return;
        }
    }
    // Plain text stays plain even when it happens to look like RTF.
    if (data->hasText()) text.SetSelText(data->text());
}

void insertFile(Form1& form) {
    Dialogs::FileRequest request = form.FBD;
    request.title = QStringLiteral("파일 끼워넣기");
    request.filter =
        QStringLiteral("홈페이지 문서(*.HTM)|*.HTM|문서 파일(*.TXT)|*.TXT|모든 파일(*.*)|*.*");
    const QString chosen = Dialogs::openFile(&form, request);
    if (chosen.isEmpty()) return;
    form.FBD = request;
    form.FBD.fileName = chosen;
    RichTextBox& holder = *form.SelSaveText;
    // Rich text is read as rich text; plain text is decoded as a document being opened is.
    if (holder.LoadDocument(chosen)) form.Text1->SetSelText(holder.Text());
    holder.SetText(QString());
    form.Text1->SetFocus();
}

void keepOnTop(QWidget* window, bool onTop) {
    if (!window) return;
    const bool visible = window->isVisible();
    const QPoint at = window->pos();
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) window->move(at); // changing the flags hides the window; it keeps its place
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void bindEditCommands(CommandMap& commands, Form1& form) {
    RichTextBox* text = form.Text1;

    // Undo is the source window's own: it gets the key as if the user had pressed it.
    commands.bind(QStringLiteral("E1"), [text] {
        text->SetFocus();
        QCoreApplication::processEvents();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::ControlModifier,
                          QStringLiteral("\x1a"));
        QCoreApplication::sendEvent(text, &press);
        QCoreApplication::sendEvent(text, &release);
        QCoreApplication::processEvents();
    });
    const auto cut = [text] {
        cutSelection(*text);
        text->SetFocus();
    };
    const auto copy = [text] {
        copySelection(*text);
        text->SetFocus();
    };
    const auto paste = [text] {
        pasteClipboard(*text);
        text->SetFocus();
    };
    const auto erase = [text] { text->SetSelText(QString()); };
    const auto selectAll = [text] {
        text->SetSelStart(0);
        text->SetSelLength(text->textLength());
    };
    commands.bind(QStringLiteral("E2"), cut);
    commands.bind(QStringLiteral("E3"), copy);
    commands.bind(QStringLiteral("E4"), paste);
    commands.bind(QStringLiteral("E5"), erase);
    commands.bind(QStringLiteral("E6"), selectAll);
    commands.bind(QStringLiteral("E9"), [&form] { insertFile(form); });
    commands.bind(QStringLiteral("p1"), cut);
    commands.bind(QStringLiteral("p2"), copy);
    commands.bind(QStringLiteral("p3"), paste);
    commands.bind(QStringLiteral("p4"), erase);
    commands.bind(QStringLiteral("p5"), selectAll);
    commands.bind(QStringLiteral("p9"), [text] { showColourConversion(*text); });

    // Enabling by the selection, at every selection change: a few hash look-ups, nothing that
    // grows with the document.
    static const QString selectionNames[] = {
        QStringLiteral("F8"), QStringLiteral("E2"), QStringLiteral("E3"), QStringLiteral("E5"),
        QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p4")};
    const auto followSelection = [&commands, text] {
        const bool selected = text->SelLength() != 0;
        for (const QString& name : selectionNames)
            commands.setEnabled(name, selected);
    };
    QObject::connect(text, &RichTextBox::SelChange, &form, followSelection);
    followSelection();

    auto* clipboard = new ClipboardState(&form);
    clipboard->setObjectName(QStringLiteral("clipboardState"));
    const auto followClipboard = [&commands](bool hasText) {
        commands.setEnabled(QStringLiteral("E4"), hasText);
        commands.setEnabled(QStringLiteral("p3"), hasText);
    };
    QObject::connect(clipboard, &ClipboardState::changed, &form, followClipboard);
    followClipboard(clipboard->hasText());

    // The pop-up comes up where the right button goes down; the menu key brings it up too.
    QObject::connect(text, &RichTextBox::MouseDown, &form,
                     [&form, text](int button, int, float x, float y) {
                         if (!(button & 2) || !form.popmmm) return;
                         const QPointF at(x / pixelsToTwips(1), y / pixelsToTwips(1));
                         form.popmmm->popup(text->viewport()->mapToGlobal(at.toPoint()));
                     });
    text->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(text, &QWidget::customContextMenuRequested, &form, [&form, text](QPoint at) {
        if (form.popmmm && !form.popmmm->isVisible())
            form.popmmm->popup(text->viewport()->mapToGlobal(at));
    });
}

} // namespace korvel
