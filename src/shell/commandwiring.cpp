/*
 * Connects the main window to every subsystem that serves its commands. wireCommands lets each
 * subsystem bind its names into the window's CommandMap, points the program-wide insertion target
 * and browser hook at this window, and builds adapter objects through which the new-document
 * wizard and the designer reach the window's document. The adapters and banner links are QObjects
 * parented to the window or to the picture, so they go with it; unwireCommands clears the
 * program-wide hooks that would otherwise still name the window.
 */
#include "commandwiring.h"

#include "colourconversion.h"
#include "designer/designercommands.h"
#include "designer/designerhost.h"
#include "editcommands.h"
#include "filecommands.h"
#include "findreplace.h"
#include "helpcommands.h"
#include "insertion/elementdialogs.h"
#include "insertion/formatcommands.h"
#include "insertion/insertionwindows.h"
#include "insertion/routing.h"
#include "insertion/sourcepack.h"
#include "insertion/symbolwindow.h"
#include "mainwindow.h"
#include "platform/richtextbox.h"
#include "platform/webbrowser.h"
#include "settingsaccess.h"
#include "settingswiring.h"
#include "tagtools.h"
#include "toolcommands.h"
#include "webcommands.h"
#include "wizard/wizardhost.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

namespace korvel {

namespace {
// The two banner pictures open their home pages when a mouse button is pressed on them; they run
// the command bound under their own names.
class PictureLink : public QObject {
public:
    // Parented to the picture, so the filter is deleted along with it.
    PictureLink(QWidget* picture, CommandMap& commands) : QObject(picture), m_commands(commands) {
        picture->installEventFilter(this);
        picture->setCursor(Qt::PointingHandCursor);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The command run is the picture's object name, so each banner's name has to be bound in
        // the map; returning false lets the press reach the picture as usual.
        if (event->type() == QEvent::MouseButtonPress) m_commands.run(watched->objectName());
        return false;
    }

private:
    CommandMap& m_commands;
};

// The source-pack window previews a sample with its scripts running. Samples are stored as
// ".aaa", which a browser shows as plain text, so the view gets a copy named as a page.
class SamplePreview : public QObject {
public:
    using QObject::QObject;
    QTemporaryDir folder;
};

// The SamplePreview child owns the temporary folder, so the copied page lasts exactly as long as
// the view. If the folder cannot be made or the copy fails, the view is deleted together with it
// and nullptr tells the caller there is no preview.
QWidget* sourcePackPreview(QWidget* parent, const QString& filePath) {
    auto* view = new WebBrowser(parent, true);
    auto* copy = new SamplePreview(view);
    const QString page = copy->folder.filePath(QStringLiteral("sample.htm"));
    if (!copy->folder.isValid() || !QFile::copy(filePath, page)) {
        delete view;
        return nullptr;
    }
    view->Navigate(page);
    return view;
}
// The new-document wizard works on this window's document through here.
class FormWizardHost : public QObject, public WizardHost {
public:
    explicit FormWizardHost(Form1& form) : QObject(&form), m_form(form) {}

    QWidget* dialogParent() const override { return &m_form; }
    QString programFolder() const override { return m_form.programDir(); }
    bool isModified() const override { return m_form.document().isModified(); }
    bool hasPath() const override { return !m_form.document().path().isEmpty(); }
    // The text goes in with the default format, the document is made untitled, and the conversion
    // runs before the document is marked saved as the last step.
    void newDocument(const QString& text, int caret) override {
        RichTextBox& box = *m_form.Text1;
        box.SetText(text);
        box.SetLoadedFormat(TextFormat{});
        box.SetSelStart(caret);
        Document& doc = m_form.document();
        doc.setUntitled();
        showColourConversion(box);
        doc.markSaved();
    }
    bool openHere(const QString& path, QString* reason) override {
        return m_form.document().openAt(path, reason);
    }

private:
    Form1& m_form;
};
// The designer works on this window's document through here; it lives as long as the window.
class FormDesignerHost : public QObject {
public:
    // Each callback captures the window by reference; the host is the window's child, so it cannot
    // outlive it.
    explicit FormDesignerHost(Form1& form) : QObject(&form) {
        host.mainWindow = &form;
        host.programDir = form.programDir();
        host.sourceText = [&form] { return form.Text1->Text(); };
        host.documentPath = [&form] { return form.document().path(); };
        host.titleText = [&form] { return form.FileCap->text(); };
        host.documentEncoding = [&form] { return form.Text1->LoadedFormat().encoding; };
        host.putText = [&form](const QString& text) {
            // One edit over the whole text: the document judges it modified as for any edit,
            // and one undo takes it back.
            RichTextBox& box = *form.Text1;
            box.SetSelStart(0);
            box.SetSelLength(box.textLength());
            box.SetSelText(text);
            box.SetSelStart(0);
            showColourConversion(box);
        };
        // Programs are numbered 1 to 4 against a zero-based list: program 2 reads programNames[1],
        // and any other number gives an empty name. Settings are loaded at each call, so a renamed
        // program shows at once.
        host.externalProgramName = [](int program) {
            return program >= 1 && program <= 4 ? loadSettings().programNames[size_t(program - 1)]
                                                : QString();
        };
        host.runExternalProgram = Tools::externalProgramRunner(form);
        // The designer's parent widget is ignored: the browser always opens over the main window.
        host.openBrowser = [&form](QWidget*, const QString& address) {
            openBrowserAt(form, address);
        };
        // Makes one opener per shared element dialog, each remembering which dialog it opens.
        auto shared = [](SharedDialog which) {
            return [which](QWidget* parent) { openFromDesigner(which, parent); };
        };
        auto& d = host.dialogs;
        d.rule = shared(SharedDialog::Rule);
        d.textBox = shared(SharedDialog::TextBox);
        d.textArea = shared(SharedDialog::TextArea);
        d.checkBox = shared(SharedDialog::CheckBox);
        d.radioButton = shared(SharedDialog::RadioButton);
        d.button = shared(SharedDialog::Button);
        d.imageInput = shared(SharedDialog::ImageInput);
        d.listBox = shared(SharedDialog::Select);
        d.marquee = shared(SharedDialog::Marquee);
        d.table = shared(SharedDialog::Table);
        const QString programDir = form.programDir();
        // The insertion target is marked as serving the designer before the window shows; the
        // folder is copied once, when the host is built.
        d.specialCharacters = [programDir](QWidget* parent) {
            InsertionTarget::instance().setDesignerActive(true);
            showSpecialCharacters(parent, programDir);
        };
    }
    DesignerHost host;
};
} // namespace

void wireCommands(Form1& form) {
    CommandMap& commands = form.commands();
    bindFileCommands(commands, form);
    bindEditCommands(commands, form);
    bindFindCommands(commands, form);
    bindToolCommands(commands, form);
    bindHelpCommands(commands, form);
    new PictureLink(form.KorvelSoftBanner, commands);
    new PictureLink(form.ZentaBanner, commands);

    // Generated markup goes into this window's source, relative pictures are read from the
    // document's folder.
    InsertionTarget& target = InsertionTarget::instance();
    target.source = form.Text1;
    target.setDesignerActive(false);
    // An untitled document has no path, and then the folder is an empty string.
    target.documentFolder = [&form] {
        const QString path = form.document().path();
        return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    };
    bindFormatCommands(commands);
    bindElementDialogs(commands, &form);
    connectFontList(form.Combo1);
    connectColourPicker(form.AsCol);
    bindInsertionWindows(commands, &form, form.programDir());
    setSourcePackPreviewFactory(&sourcePackPreview);

    TagToolWidgets widgets;
    widgets.TreeView = {form.TreeView1, form.TreeView2, form.TreeView3};
    widgets.TreeToolCap = form.TreeToolCap;
    widgets.List1 = form.List1;
    widgets.Text2 = form.Text2;
    widgets.List2 = form.List2;
    widgets.Text1 = form.Text1;
    attachTagTools(&form, form.programDir(), widgets, form.eventListMode, commands);

    bindWebCommands(commands, form);
    // Both hosts are created once here and owned by the window as their parent.
    bindWizardCommands(commands, *new FormWizardHost(form));
    bindDesignerCommands(commands, (new FormDesignerHost(form))->host);
    // A program-wide hook, so unwireCommands has to reset it when the window goes.
    openInBrowser = [&form](const QString& url) { openBrowserAt(form, url); };

    // The window opens on the general-tag palette.
    commands.run(QStringLiteral("V1"));
}

void unwireCommands(Form1& form) {
    InsertionTarget& target = InsertionTarget::instance();
    // Only a target still pointing at this window's box is cleared, so a target another window has
    // taken over keeps its settings.
    if (target.source == form.Text1) {
        target.source = nullptr;
        target.documentFolder = nullptr;
    }
    openInBrowser = nullptr;
}

} // namespace korvel
