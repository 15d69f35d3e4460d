// Plays a user inside the installed program: loaded with LD_PRELOAD, it starts with the
// application object and works the program through its windows, menu items and controls by their
// names, as a user would through the screen. It links nothing of the program. What it sees goes
// line by line to the file named by KORVEL_AGENT_REPORT; a failure ends the program with code 3.
//
// KORVEL_AGENT_STEPS: "start" reports the document after start-up and exits; "preview" also shows
// the preview until the page is drawn; "all" (default) then also saves settings through the
// settings dialog. The program is always left through File > Exit.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

namespace {

const char* const kProgramName = "에이전트 편집기";

class Agent : public QObject {
    Q_OBJECT
public:
    explicit Agent(QObject* parent) : QObject(parent) {
        m_report.setFileName(qEnvironmentVariable("KORVEL_AGENT_REPORT"));
        m_report.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
        const QString steps = qEnvironmentVariable("KORVEL_AGENT_STEPS");
        m_preview = steps != QLatin1String("start");
        m_settings = m_preview && steps != QLatin1String("preview");
        m_clock.start();
        connect(&m_poll, &QTimer::timeout, this, &Agent::step);
        m_poll.start(50);
    }

public slots:
    void documentComplete(const QString& url) { m_loaded = url; }

private:
    enum class State { Starting, PreviewOpening, PreviewLoading, SettingsOpening, Saving, Done };

    void say(const QString& line) {
        m_report.write(line.toUtf8() + '\n');
        m_report.flush();
    }
    [[noreturn]] void fail(const QString& why) {
        say(QStringLiteral("FAIL ") + why);
        ::_exit(3);
    }
    static QWidget* shown(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
        return nullptr;
    }
    static QWidget* modal(const char* name) {
        QWidget* w = QApplication::activeModalWidget();
        return w && w->objectName() == QLatin1String(name) ? w : nullptr;
    }
    // Menu items and buttons are used the way a click does: from the event loop, so that a
    // modal window they open runs its own loop while this one keeps watching.
    void trigger(QWidget* window, const char* item) {
        QAction* action = window->findChild<QAction*>(QLatin1String(item));
        if (!action) fail(QStringLiteral("no item ") + QLatin1String(item));
        if (!action->isEnabled()) fail(QStringLiteral("item disabled: ") + QLatin1String(item));
        QTimer::singleShot(0, action, &QAction::trigger);
    }

    void step() {
        if (m_clock.elapsed() > 90000) fail(QStringLiteral("timed out"));
        switch (m_state) {
        case State::Starting: {
            QWidget* form = shown("Form1");
            if (!form || shown("Start")) return;
            m_form = form;
            auto* title = form->findChild<QLabel*>(QStringLiteral("FileCap"));
            auto* text = form->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            if (!title || !text) fail(QStringLiteral("main window without title or text"));
            m_title = title->text();
            say(QStringLiteral("TITLE ") + m_title);
            say(QStringLiteral("TEXT ") + text->toPlainText().simplified());
            if (!m_preview) {
                m_state = State::Done;
                trigger(form, "F11");
                return;
            }
            m_state = State::PreviewOpening;
            trigger(form, "T1");
            return;
        }
        case State::PreviewOpening: {
            QWidget* preview = modal("PreViewer");
            if (!preview) return;
            QWidget* browser = preview->findChild<QWidget*>(QStringLiteral("WebBrowser1"));
            if (!browser) fail(QStringLiteral("preview without a browser"));
            connect(browser, SIGNAL(DocumentComplete(QString)), this,
                    SLOT(documentComplete(QString)));
            // Reloaded once watched, so that the end of a load is seen whenever the first ended.
            trigger(preview, "Button4");
            m_state = State::PreviewLoading;
            return;
        }
        case State::PreviewLoading: {
            QWidget* preview = modal("PreViewer");
            if (!preview) fail(QStringLiteral("preview closed by itself"));
            if (m_loaded.isEmpty()) return;
            m_previewFile = QUrl(m_loaded).toLocalFile();
            say(QStringLiteral("PREVIEW ") + m_previewFile);
            say(QStringLiteral("PREVIEWFILE ") + (QFile::exists(m_previewFile)
                                                      ? QStringLiteral("written")
                                                      : QStringLiteral("missing")));
            trigger(preview, "Button6");
            m_state = State::SettingsOpening;
            return;
        }
        case State::SettingsOpening: {
            if (QApplication::activeModalWidget()) return;
            say(QStringLiteral("PREVIEWFILE ") + (QFile::exists(m_previewFile)
                                                      ? QStringLiteral("left behind")
                                                      : QStringLiteral("deleted")));
            if (!m_settings) {
                m_state = State::Done;
                trigger(m_form, "F11");
                return;
            }
            trigger(m_form, "T8");
            m_state = State::Saving;
            return;
        }
        case State::Saving: {
            QWidget* dialog = modal("UserSeting");
            if (!dialog || m_saving) {
                if (m_saving && !QApplication::activeModalWidget()) {
                    say(QStringLiteral("SETTINGS saved"));
                    m_state = State::Done;
                    trigger(m_form, "F11");
                }
                return;
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("Text1_0"));
            auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("Command5"));
            if (!name || !ok) fail(QStringLiteral("settings dialog without its fields"));
            say(QStringLiteral("SETTINGS shown ") + name->text());
            name->setText(QString::fromUtf8(kProgramName));
            m_saving = true;
            QTimer::singleShot(0, ok, &QAbstractButton::click);
            return;
        }
        case State::Done:
            return;
        }
    }

    QFile m_report;
    bool m_preview = true;
    bool m_settings = true;
    QElapsedTimer m_clock;
    QTimer m_poll;
    State m_state = State::Starting;
    QPointer<QWidget> m_form;
    QString m_title;
    QString m_loaded;
    QString m_previewFile;
    bool m_saving = false;
};

void startAgent() {
    if (!qEnvironmentVariableIsSet("KORVEL_AGENT_REPORT")) return;
    QTimer::singleShot(0, qApp, [] { new Agent(qApp); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startAgent)

#include "agent.moc"
