/*
 * Hosts an editing engine from the web module and turns its events into signals through a Host
 * object the editor owns. LoadDocument starts an asynchronous load that finishLoad settles once,
 * from the engine or from a time-out timer; most other calls then require m_ready. Calls that need
 * an answer go through wait, which runs a nested event loop that takes no user input until the
 * engine's callback or the time-out. ExecCommand sends the find, font, picture and link commands
 * through dialogs first, and those dialogs come back into ExecCommand with
 * OLECMDEXECOPT_DONTPROMPTUSER so they run directly.
 */
#include "htmleditor.h"

#include "dialogs.h"
#include "htmleditordialogs.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QTimer>

namespace korvel {

using namespace edit;

// Receives the engine's events and turns them into the component's signals.
class HtmlEditor::Host : public web::EditorHost {
public:
    // Holds a reference only; the editor owns the host through m_host and deletes the engine
    // before it.
    explicit Host(HtmlEditor& editor) : m_editor(editor) {}

    void documentComplete(bool ok) override { m_editor.finishLoad(ok); }
    void displayChanged() override {
        // Display changes before a load succeeds are not passed on.
        if (m_editor.m_ready) emit m_editor.DisplayChanged();
    }
    void clicked() override { emit m_editor.onclick(); }
    void contextMenuRequested(const QPoint& globalPos) override {
        m_editor.showContextMenu(globalPos);
    }

private:
    HtmlEditor& m_editor;
};

// m_host is declared before m_engine and built here first, so the engine is handed a host that
// already exists. Without the module or its createEditor, m_engine stays null and the view shows
// the reason instead.
HtmlEditor::HtmlEditor(QWidget* parent) : QWidget(parent), m_host(std::make_unique<Host>(*this)) {
    QString reason;
    const web::ModuleApi* api = web::module(&reason);
    if (api && api->createEditor) m_engine = api->createEditor(this, m_host.get());
    web::showEngineView(this, m_engine ? m_engine->widget() : nullptr,
                        QStringLiteral("HTML 편집기를 시작할 수 없습니다.\n") +
                            (reason.isEmpty()
                                 ? QStringLiteral("이 프로그램의 웹 모듈에 편집 기능이 없습니다.")
                                 : reason));
}

HtmlEditor::~HtmlEditor() {
    // The engine reports to the host until it is gone; delete it while both still exist.
    delete m_engine;
    m_engine = nullptr;
}

bool HtmlEditor::LoadDocument(const QString& html, const QString& folder, const QString& pageName) {
    if (!m_engine) return false;
    m_folder = folder;
    m_ready = false;
    m_loading = true;
    // Each load gets a new serial. For example, load 1 takes serial 1 and load 2 takes serial 2;
    // when load 1's timer fires, 1 != 2, so it cannot fail load 2.
    const int serial = ++m_loadSerial;
    m_engine->loadDocument(html, folder, pageName);
    // A page that never finishes is a failed load, not a designer that waits for ever.
    QTimer::singleShot(m_loadTimeout, this, [this, serial] {
        if (m_loading && serial == m_loadSerial) finishLoad(false);
    });
    return true;
}

void HtmlEditor::finishLoad(bool ok) {
    // Settles each load once. If the time-out has already failed it, a later
    // documentComplete(true) is ignored and the editor stays not ready.
    if (!m_loading) return;
    m_loading = false;
    m_ready = ok;
    if (ok)
        emit DocumentComplete();
    else
        emit LoadFailed();
}

std::optional<QVariant> HtmlEditor::wait(const std::function<void(web::EditorEngine::Done)>& start,
                                         int timeout) {
    // Only one wait at a time: a second call made from inside the nested loop gets no answer
    // instead of nesting another loop.
    if (!m_engine || m_waiting) return std::nullopt;
    // The answer slot belongs to this call alone; the engine's callback may outlive it.
    struct Slot {
        bool answered = false;
        bool abandoned = false;
        QVariant value;
        QEventLoop* loop = nullptr;
    };
    // Shared with the callback so that a callback arriving after this call returned still writes
    // into live memory.
    auto slot = std::make_shared<Slot>();
    m_waiting = true;
    QPointer<HtmlEditor> self(this);
    // The engine may answer synchronously inside start; the slot is then answered already and the
    // loop below is skipped.
    start([slot](const QVariant& value) {
        if (slot->abandoned || slot->answered) return;
        slot->answered = true;
        slot->value = value;
        if (slot->loop) slot->loop->quit();
    });
    if (!slot->answered) {
        QEventLoop loop;
        slot->loop = &loop;
        QTimer timer;
        timer.setSingleShot(true);
        // The single-shot timer ends the loop when no answer comes within timeout milliseconds.
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeout);
        // No user input meanwhile: a click or key would run commands in the middle of this one.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // The loop is a local about to be destroyed; clearing the pointer and setting abandoned
        // keeps a late callback away from it and from the value.
        slot->loop = nullptr;
    }
    slot->abandoned = !slot->answered;
    // The editor may have been deleted while the nested loop ran; its members are touched only if
    // it still exists.
    if (self) m_waiting = false;
    // An invalid QVariant answer counts as no answer.
    if (!slot->answered || !slot->value.isValid()) return std::nullopt;
    return slot->value;
}

std::optional<HtmlEditor::Serialised> HtmlEditor::DocumentHTML() {
    if (!m_ready) return std::nullopt;
    const auto result =
        wait([this](auto done) { m_engine->documentHtml(std::move(done)); }, m_serialiseTimeout);
    if (!result) return std::nullopt;
    const QVariantMap map = result->toMap();
    // An answer without an "html" entry is treated as a failure, not as an empty page.
    if (!map.contains(QStringLiteral("html"))) return std::nullopt;
    Serialised out;
    out.html = map.value(QStringLiteral("html")).toString();
    out.edited = map.value(QStringLiteral("edited")).toBool();
    return out;
}

std::optional<QVariant> HtmlEditor::ExecCommand(int command, int option, const QVariant& input) {
    if (!m_ready) return std::nullopt;
    // Only the four prompting commands are diverted; every other command, and any command with
    // DONTPROMPTUSER, goes straight to the engine.
    if (option != OLECMDEXECOPT_DONTPROMPTUSER) {
        switch (command) {
        case DECMD_FINDTEXT:
            return promptFind();
        case DECMD_FONT:
            return promptFont();
        case DECMD_IMAGE:
            return promptImage();
        case DECMD_HYPERLINK:
            return promptHyperlink();
        default:
            break;
        }
    }
    // Capturing by reference is fine because wait calls start before it returns.
    return wait([&](auto done) { m_engine->execCommand(command, input, std::move(done)); },
                m_callTimeout);
}

std::optional<int> HtmlEditor::QueryStatus(int command) {
    // A single status query costs a whole QueryState round trip with no values asked.
    const auto state = QueryState({command}, {});
    if (!state || !state->status.contains(command)) return std::nullopt;
    return state->status.value(command);
}

std::optional<HtmlEditor::State> HtmlEditor::QueryState(const QList<int>& statusOf,
                                                        const QList<int>& valueOf) {
    if (!m_ready) return std::nullopt;
    const auto result =
        wait([&](auto done) { m_engine->queryState(statusOf, valueOf, std::move(done)); },
             m_callTimeout);
    if (!result) return std::nullopt;
    const QVariantMap map = result->toMap();
    State state;
    const QVariantMap status = map.value(QStringLiteral("status")).toMap();
    for (auto it = status.cbegin(); it != status.cend(); ++it)
        state.status.insert(it.key().toInt(), it.value().toInt());
    const QVariantMap value = map.value(QStringLiteral("value")).toMap();
    for (auto it = value.cbegin(); it != value.cend(); ++it)
        state.value.insert(it.key().toInt(), it.value());
    return state;
}

void HtmlEditor::SetContextMenu(const QStringList& texts, const QList<int>& states) {
    m_menuTexts = texts;
    m_menuStates = states;
}

void HtmlEditor::showContextMenu(const QPoint& globalPos) {
    if (m_menuTexts.isEmpty()) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("DHTMLEditContextMenu"));
    // The menu looks like the window's other menus, not like the page.
    menu->setFont(QApplication::font("QMenu"));
    // The menu deletes itself after closing; popup does not block.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < m_menuTexts.size(); ++i) {
        const QString& text = m_menuTexts.at(i);
        if (text.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(text);
        // A missing state counts as 0, a plain enabled item: with three texts and one state, items
        // 2 and 3 are plain.
        const int state = m_menuStates.value(i, 0);
        if (state == 1) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        action->setEnabled(state != 2);
        // The index is the position in the texts list, with separators counted: for {"Cut", "",
        // "Paste"}, Paste emits 2.
        connect(action, &QAction::triggered, this, [this, i] { emit ContextMenuAction(i); });
    }
    menu->popup(globalPos);
}

bool HtmlEditor::pasteHTML(const QString& markup) {
    if (!m_ready) return false;
    const auto result =
        wait([&](auto done) { m_engine->pasteHtml(markup, std::move(done)); }, m_callTimeout);
    return result && result->toBool();
}

void HtmlEditor::SetShowDetails(bool show) {
    m_showDetails = show;
    if (m_engine) m_engine->setShowDetails(show);
}

void HtmlEditor::PrintDocument() {
    if (!m_ready) return;
    // The printer is made once and kept, so the settings chosen in one setup carry over to the
    // next print.
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!Dialogs::printSetup(window(), m_printer.get())) return;
    m_engine->print(m_printer.get(), [](bool) {});
}

void HtmlEditor::SetFocus() {
    if (m_engine) m_engine->widget()->setFocus(Qt::OtherFocusReason);
}

bool HtmlEditor::findText(const FindRequest& request) {
    QVariantMap input;
    input.insert(QStringLiteral("text"), request.text);
    input.insert(QStringLiteral("matchCase"), request.matchCase);
    input.insert(QStringLiteral("wholeWord"), request.wholeWord);
    input.insert(QStringLiteral("up"), request.up);
    // DONTPROMPTUSER keeps ExecCommand from opening the find dialog again; without a loaded page
    // this gives false.
    const auto found = ExecCommand(DECMD_FINDTEXT, OLECMDEXECOPT_DONTPROMPTUSER, input);
    return found && found->toBool();
}

std::optional<QVariant> HtmlEditor::promptFind() {
    // The dialog runs each search itself through findText; the command reports true however the
    // dialog ends.
    FindTextDialog dialog(window(), [this](const FindTextDialog::Options& o) {
        return findText({o.text, o.matchCase, o.wholeWord, o.up});
    });
    Dialogs::showModal(&dialog);
    return QVariant(true);
}

std::optional<QVariant> HtmlEditor::promptFont() {
    // One round trip fetches the three style statuses and the name, size and colour values that
    // prefill the dialog.
    const auto state = QueryState({DECMD_BOLD, DECMD_ITALIC, DECMD_UNDERLINE},
                                  {DECMD_GETFONTNAME, DECMD_GETFONTSIZE, DECMD_GETFORECOLOR});
    if (!state) return std::nullopt;
    FontDialog dialog(window());
    dialog.setCurrent(state->value.value(DECMD_GETFONTNAME).toString(),
                      state->value.value(DECMD_GETFONTSIZE).toInt(),
                      state->value.value(DECMD_GETFORECOLOR).toString(),
                      state->status.value(DECMD_BOLD), state->status.value(DECMD_ITALIC),
                      state->status.value(DECMD_UNDERLINE));
    // A cancelled dialog is a valid answer of false, unlike the empty optional of a failed query.
    if (Dialogs::showModal(&dialog) != QDialog::Accepted) return QVariant(false);
    const QVariantMap changes = dialog.changes();
    // Nothing is sent when the user changed nothing.
    if (changes.isEmpty()) return QVariant(false);
    return ExecCommand(DECMD_FONT, OLECMDEXECOPT_DONTPROMPTUSER, changes);
}

std::optional<QVariant> HtmlEditor::promptImage() {
    PictureDialog dialog(window(), m_folder);
    if (Dialogs::showModal(&dialog) != QDialog::Accepted) return QVariant(false);
    return ExecCommand(DECMD_IMAGE, OLECMDEXECOPT_DONTPROMPTUSER, dialog.picture());
}

std::optional<QVariant> HtmlEditor::promptHyperlink() {
    // The current link address prefills the dialog.
    const auto state = QueryState({}, {DECMD_HYPERLINK});
    if (!state) return std::nullopt;
    LinkDialog dialog(window(), state->value.value(DECMD_HYPERLINK).toString());
    if (Dialogs::showModal(&dialog) != QDialog::Accepted) return QVariant(false);
    return ExecCommand(DECMD_HYPERLINK, OLECMDEXECOPT_DONTPROMPTUSER, dialog.address->text());
}

} // namespace korvel
