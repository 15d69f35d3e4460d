/*
 * Runs a sample through the source-pack window. load fills the colour-coded box from the sample
 * file decoded as code page 949, asks the installed preview factory for a view of the same file,
 * shows the name and colour-codes the text. setPreview keeps a single widget in the preview frame
 * and swaps in a note when there is no preview. One factory pointer in this file is shared by
 * every window. OK copies the coloured sample as rich text into the source window and closes the
 * dialog.
 */
#include "sourcepack.h"

#include "colortag/colortag.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "platform/textfile.h"
#include "routing.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

namespace {
SourcePackPreviewFactory& installedFactory() {
    // Null until setSourcePackPreviewFactory installs one; until then load leaves the no-preview
    // note in place.
    static SourcePackPreviewFactory factory = nullptr;
    return factory;
}

// The note is parented to the preview frame, so setPreview can remove and delete it exactly like a
// real preview.
QLabel* noPreview(QWidget* parent) {
    auto* note = new QLabel(QStringLiteral("미리보기를 표시할 수 없습니다."), parent);
    note->setAlignment(Qt::AlignCenter);
    note->setFrameShape(QFrame::StyledPanel);
    note->setAutoFillBackground(true);
    note->setBackgroundRole(QPalette::Base);
    return note;
}
} // namespace

void setSourcePackPreviewFactory(SourcePackPreviewFactory factory) {
    installedFactory() = factory;
}

SourcePackPreviewFactory sourcePackPreviewFactory() {
    return installedFactory();
}

JAVADHTML::JAVADHTML(QWidget* parent) : ElementDialog(parent) {
    setObjectName(QStringLiteral("JAVADHTML"));
    setWindowTitle(QStringLiteral("Java & Dynamic HTML Source Pack"));
    setOkIsDefault(false);
    Command1 = okButton();
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = cancelButton();
    Command2->setObjectName(QStringLiteral("Command2"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    QFont nameFont = Label1->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.25);
    Label1->setFont(nameFont);

    Frame1 = new QGroupBox(QStringLiteral("소스"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Text1 = new ColorTag(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->SetRightMargin(99999); // code reads best unwrapped
    auto* sourceLayout = new QVBoxLayout(Frame1);
    sourceLayout->addWidget(Text1);

    Frame2 = new QGroupBox(QStringLiteral("미리보기"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    new QVBoxLayout(Frame2);
    // Installs the note at once, so WebBrowser1 is never null after construction and load only
    // ever replaces a widget.
    setPreview(nullptr);

    auto* panes = new QHBoxLayout;
    panes->addWidget(Frame1, 1);
    panes->addWidget(Frame2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(panes, 1);
    layout->addLayout(buttonRow());
    resize(900, 560);

    connect(this, &ElementDialog::okClicked, this, &JAVADHTML::insertSample);
}

void JAVADHTML::setPreview(QWidget* preview) {
    // The replacement is made before the old widget is deleted. WebBrowser1 starts null, which is
    // why the first call skips the removal.
    QWidget* shown = preview ? preview : noPreview(Frame2);
    shown->setObjectName(QStringLiteral("WebBrowser1"));
    if (WebBrowser1) {
        Frame2->layout()->removeWidget(WebBrowser1);
        delete WebBrowser1;
    }
    WebBrowser1 = shown;
    Frame2->layout()->addWidget(shown);
}

void JAVADHTML::load(const QString& name, const QString& filePath, const QFont& font) {
    Text1->SetText(QString());
    Text1->SetFont(font);
    // Samples are the program's own files: code page 949, never guessed.
    QString text;
    // TextFile::read yields no value on failure, leaving text empty, and insertSample then inserts
    // nothing.
    if (const auto bytes = TextFile::read(filePath)) text = CodePage::decode949(*bytes);
    Text1->SetText(text);
    // A factory that returns null still resets the preview to the note through setPreview.
    if (SourcePackPreviewFactory factory = installedFactory())
        setPreview(factory(Frame2, filePath));
    Label1->setText(name);
    try {
        Text1->Colorize();
    } catch (...) {
        // An uncoloured sample is still a sample.
    }
    // The caret returns to the start once colouring is done.
    Text1->SetSelStart(0);
}

void JAVADHTML::insertSample() {
    // source may be null; the dialog still closes, with nothing inserted.
    RichTextBox* source = InsertionTarget::instance().source;
    // An empty sample (its file could not be read) must not delete the selection.
    if (source && !Text1->Text().isEmpty()) {
        // The rich text carries the colouring into the source window, as one edit.
        source->SetSelRTF(Text1->TextRTF());
        source->SetFocus();
    }
    accept();
}

int showSourcePack(QWidget* parent, const QString& name, const QString& filePath,
                   const QFont& font) {
    // The dialog lives only for the modal run, so load has to fill it before showModal.
    JAVADHTML dialog(parent);
    dialog.load(name, filePath, font);
    return Dialogs::showModal(&dialog);
}

} // namespace korvel
