#pragma once
// A stand-in for the editing surface of the web module: it answers from scripted statuses and
// values, records what it is asked to do, and can answer late or never. Installed as the web
// module, so the component and the designer run without starting the engine.
#include "web/editcommands.h"
#include "web/testing.h"
#include "web/webmodule.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

class StandInEngine : public korvel::web::EditorEngine {
public:
    StandInEngine(QWidget* parent, korvel::web::EditorHost* host)
        : m_view(new QWidget(parent)), m_host(host) {
        m_view->setObjectName(QStringLiteral("standInSurface"));
        m_view->setFocusPolicy(Qt::StrongFocus);
        values.insert(korvel::edit::DECMD_GETBLOCKFMTNAMES,
                      QStringList{QStringLiteral("표준"), QStringLiteral("제목 1"),
                                  QStringLiteral("제목 2")});
        last() = this;
    }
    ~StandInEngine() override {
        if (last() == this) last() = nullptr;
        delete m_view;
    }

    // The engine the component made last.
    static StandInEngine*& last() {
        static StandInEngine* engine = nullptr;
        return engine;
    }
    // Whether the next load succeeds; set before the component is made.
    static bool& loadsFine() {
        static bool fine = true;
        return fine;
    }

    struct Exec {
        int command;
        QVariant input;
    };

    QHash<int, int> statuses;
    QHash<int, QVariant> values;
    QList<Exec> execs;
    QStringList pastes;
    QList<bool> details;
    QString html = QStringLiteral("<html><body></body></html>");
    bool edited = false;
    QString loadedHtml, loadedFolder, loadedName;
    int stateQueries = 0;
    int prints = 0;

    // How answers come: after delay ms, or (answering false) kept in pending until released.
    int delay = 0;
    bool answering = true;
    std::deque<std::function<void()>> pending;

    QWidget* widget() override { return m_view; }

    void loadDocument(const QString& h, const QString& folder, const QString& name) override {
        loadedHtml = h;
        loadedFolder = folder;
        loadedName = name;
        const bool ok = loadsFine();
        QTimer::singleShot(0, m_view, [this, ok] { m_host->documentComplete(ok); });
    }
    void execCommand(int command, const QVariant& input, Done done) override {
        execs.append({command, input});
        answer(std::move(done), values.contains(command) ? values.value(command) : QVariant(true));
    }
    void queryState(const QList<int>& statusOf, const QList<int>& valueOf, Done done) override {
        ++stateQueries;
        QVariantMap status, value;
        for (int c : statusOf)
            status.insert(QString::number(c), statuses.value(c, 0));
        for (int c : valueOf)
            if (statuses.value(c, korvel::edit::DECMDF_ENABLED) >= korvel::edit::DECMDF_ENABLED &&
                values.contains(c))
                value.insert(QString::number(c), values.value(c));
        answer(std::move(done),
               QVariantMap{{QStringLiteral("status"), status}, {QStringLiteral("value"), value}});
    }
    void documentHtml(Done done) override {
        answer(std::move(done),
               QVariantMap{{QStringLiteral("html"), html}, {QStringLiteral("edited"), edited}});
    }
    void pasteHtml(const QString& markup, Done done) override {
        pastes << markup;
        answer(std::move(done), true);
    }
    void setShowDetails(bool show) override { details << show; }
    void print(QPrinter*, std::function<void(bool)> done) override {
        ++prints;
        if (done) done(true);
    }

    // Events the surface would report.
    void reportDisplayChanged() { m_host->displayChanged(); }
    void reportClick() { m_host->clicked(); }
    void reportContextMenu(const QPoint& at) { m_host->contextMenuRequested(at); }

    // Answers every call still held back, with the values held then.
    void releasePending() {
        while (!pending.empty()) {
            auto next = std::move(pending.front());
            pending.pop_front();
            next();
        }
    }

private:
    void answer(Done done, QVariant value) {
        auto deliver = [done = std::move(done), value] { done(value); };
        if (!answering) {
            pending.push_back(std::move(deliver));
            return;
        }
        QTimer::singleShot(delay, m_view, std::move(deliver));
    }

    QPointer<QWidget> m_view;
    korvel::web::EditorHost* m_host;
};

// The module table that makes stand-in surfaces (and no browser views).
inline const korvel::web::ModuleApi* standInModule() {
    static const korvel::web::ModuleApi api = [] {
        korvel::web::ModuleApi table;
        table.createEditor = [](QWidget* parent,
                                korvel::web::EditorHost* host) -> korvel::web::EditorEngine* {
            return new StandInEngine(parent, host);
        };
        return table;
    }();
    return &api;
}
