#pragma once
// The HTML editing component: a page edited as rendered HTML, driven by numbered editing
// commands (web/editcommands.h). The engine lives in the web module, loaded by the first
// component created; a program that never edits a page never loads it.
//
// The engine answers asynchronously; the calls here that return a result wait for it in a nested
// event loop that takes no user input, with a time-out. Each call has its own answer slot: an
// answer that comes after its call gave up is dropped, a call made while another one waits is
// refused, and a time-out is a failure (an empty optional), never an empty result.
#include "web/editcommands.h"
#include "web/webmodule.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace korvel {

class HtmlEditor : public QWidget {
    Q_OBJECT
public:
    explicit HtmlEditor(QWidget* parent = nullptr);
    ~HtmlEditor() override;

    // false when the engine could not be started; the component then shows why and every call
    // fails.
    bool isAvailable() const { return m_engine != nullptr; }

    // How long a synchronous call waits for its answer, and a load for its page (milliseconds).
    void setCallTimeout(int ms) { m_callTimeout = ms; }
    int callTimeout() const { return m_callTimeout; }
    void setLoadTimeout(int ms) { m_loadTimeout = ms; }
    // Serialising a large page takes longer than a query.
    void setSerialiseTimeout(int ms) { m_serialiseTimeout = ms; }

    // Shows html as the page pageName in folder, whose files the page's relative addresses
    // name. DocumentComplete or LoadFailed follows; false when nothing can be loaded at all.
    bool LoadDocument(const QString& html, const QString& folder, const QString& pageName);
    bool isReady() const { return m_ready; }
    // A synchronous call is waiting for its answer; another one now would be refused.
    bool isBusy() const { return m_waiting; }
    QString folder() const { return m_folder; }

    struct Serialised {
        QString html;        // doctype as written, then the document; LF line ends
        bool edited = false; // false while the document is as it was loaded
    };
    std::optional<Serialised> DocumentHTML();

    // Runs a command. With OLECMDEXECOPT_DODEFAULT or _PROMPTUSER the find, font, picture and
    // link commands ask with our own dialogs first. The result is the value of a query command,
    // or whether the command was applied; nothing when the component did not answer.
    std::optional<QVariant> ExecCommand(int command, int option = edit::OLECMDEXECOPT_DODEFAULT,
                                        const QVariant& input = QVariant());
    std::optional<int> QueryStatus(int command);

    // The statuses of several commands and the values of some, in one round trip: a value is
    // given for each command of valueOf whose status is enabled or more.
    struct State {
        QHash<int, int> status;
        QHash<int, QVariant> value;
    };
    std::optional<State> QueryState(const QList<int>& statusOf, const QList<int>& valueOf);

    // Items of the context menu: an empty text is a separator; a state of 1 shows a check mark,
    // 2 shows the item disabled. The menu is shown when the user asks for it in the document.
    void SetContextMenu(const QStringList& texts, const QList<int>& states);

    // The selection's pasteHTML: the markup replaces the selection exactly as written.
    bool pasteHTML(const QString& markup);

    bool ShowDetails() const { return m_showDetails; }
    void SetShowDetails(bool show);

    // Asks for a printer, then prints the document.
    void PrintDocument();
    void SetFocus();

    // The find, font, picture and link dialogs, when they are shown.
    struct FindRequest {
        QString text;
        bool matchCase = false;
        bool wholeWord = false;
        bool up = false;
    };
    // Runs one search; false when the text is not in the document (or no answer came).
    bool findText(const FindRequest& request);

    // For tests and the stand-in component: the engine behind this component.
    web::EditorEngine* engine() const { return m_engine; }

signals:
    void DocumentComplete();
    void LoadFailed();
    void DisplayChanged();
    void ContextMenuAction(int index);
    void onclick();

private:
    class Host;
    friend class Host;

    std::optional<QVariant> wait(const std::function<void(web::EditorEngine::Done)>& start,
                                 int timeout);
    void showContextMenu(const QPoint& globalPos);
    void finishLoad(bool ok);
    std::optional<QVariant> promptFind();
    std::optional<QVariant> promptFont();
    std::optional<QVariant> promptImage();
    std::optional<QVariant> promptHyperlink();

    std::unique_ptr<Host> m_host;
    web::EditorEngine* m_engine = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QStringList m_menuTexts;
    QList<int> m_menuStates;
    QString m_folder;
    int m_callTimeout = 5000;
    int m_loadTimeout = 60000;
    int m_serialiseTimeout = 30000;
    int m_loadSerial = 0;
    bool m_waiting = false;
    bool m_loading = false;
    bool m_ready = false;
    bool m_showDetails = false;
};

} // namespace korvel
