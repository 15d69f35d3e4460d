#include "inputmethod.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace korvel::InputMethod {

namespace {

const char* const kPendingProperty = "_korvel_latin_pending";
constexpr int kCallTimeoutMs = 1000;

// ibus. Qt's ibus module reaches the daemon through a connection of this name, and the daemon
// takes requests for an input context only from the connection that made it; so the request
// goes through that connection, to the context that has the focus, which is the box's.
const QString kIBusConnection = QStringLiteral("QIBusProxy");
const QString kIBusService = QStringLiteral("org.freedesktop.IBus");
const QString kIBusContext = QStringLiteral("org.freedesktop.IBus.InputContext");
// ibus-hangul leaves Hangul mode on its "off" key, Escape unless the user chose another; the key
// goes to the engine alone, never to the box. Engines of other languages are left alone.
constexpr uint kEscapeKeyval = 0xff1b;
constexpr uint kEscapeKeycode = 1; // evdev code of Escape, as ibus counts keys
constexpr uint kReleaseMask = 1u << 30;

// Calls `then` with the reply once it comes; errors and time-outs end the chain quietly.
template <typename Then>
void callThen(const QDBusConnection& bus, const QDBusMessage& call, Then then) {
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, then](QDBusPendingCallWatcher*) {
                         watcher->deleteLater();
                         const QDBusMessage reply = watcher->reply();
                         if (reply.type() == QDBusMessage::ReplyMessage) then(reply);
                     });
}

// The engine's name from an ibus engine description: a serialized object whose fields are its
// type name, its attachments and then the engine's name.
QString engineName(const QDBusMessage& reply) {
    if (reply.arguments().isEmpty()) return {};
    const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
    if (!value.canConvert<QDBusArgument>()) return {};
    const QDBusArgument arg = value.value<QDBusArgument>();
    if (arg.currentType() != QDBusArgument::StructureType) return {};
    QString typeName, name;
    arg.beginStructure();
    arg >> typeName;
    arg.beginMap();
    while (!arg.atEnd()) {
        arg.beginMapEntry();
        QString key;
        QDBusVariant attachment;
        arg >> key >> attachment;
        arg.endMapEntry();
    }
    arg.endMap();
    arg >> name;
    return typeName == QLatin1String("IBusEngineDesc") ? name : QString();
}

bool ibusToLatin() {
    const QDBusConnection bus(kIBusConnection);
    if (!bus.isConnected()) return false;
    const QDBusMessage current =
        QDBusMessage::createMethodCall(kIBusService, QStringLiteral("/org/freedesktop/IBus"),
                                       kIBusService, QStringLiteral("CurrentInputContext"));
    callThen(bus, current, [bus](const QDBusMessage& reply) {
        if (reply.arguments().isEmpty()) return;
        const QString context = reply.arguments().first().value<QDBusObjectPath>().path();
        if (context.isEmpty()) return;
        const QDBusMessage engine = QDBusMessage::createMethodCall(
            kIBusService, context, kIBusContext, QStringLiteral("GetEngine"));
        callThen(bus, engine, [bus, context](const QDBusMessage& reply) {
            if (!engineName(reply).startsWith(QLatin1String("hangul"))) return;
            for (uint state : {0u, kReleaseMask}) {
                QDBusMessage key = QDBusMessage::createMethodCall(
                    kIBusService, context, kIBusContext, QStringLiteral("ProcessKeyEvent"));
                key << kEscapeKeyval << kEscapeKeycode << state;
                bus.asyncCall(key, kCallTimeoutMs);
            }
        });
    });
    return true;
}

// fcitx5, when it is the program's input method: its controller turns the input method off for
// the focused box, which leaves it on the Latin keyboard until the user turns it on again.
bool fcitxServesUs() {
    const QByteArray modules = qgetenv("QT_IM_MODULES") + ';' + qgetenv("QT_IM_MODULE");
    return modules.contains("fcitx");
}

bool fcitxToLatin() {
    if (!fcitxServesUs()) return false;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage off = QDBusMessage::createMethodCall(
        QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
        QStringLiteral("org.fcitx.Fcitx.Controller1"), QStringLiteral("Deactivate"));
    off.setAutoStartService(false); // never start an input method the user does not run
    bus.asyncCall(off, kCallTimeoutMs);
    return true;
}

bool focused(const QWidget* box) {
    return box->hasFocus() && box->window()->isActiveWindow();
}

void switchNow(QWidget* box) {
    box->setProperty(kPendingProperty, false);
    // Whatever is half composed is committed before the mode changes.
    QGuiApplication::inputMethod()->commit();
    QGuiApplication::inputMethod()->update(Qt::ImHints);
    if (!ibusToLatin()) fcitxToLatin();
}

// Switches boxes that asked while they did not have the focus, once they get it.
class FocusWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && watched->property(kPendingProperty).toBool()) {
            // After the input method has taken the focus over to the box.
            QPointer<QWidget> box = qobject_cast<QWidget*>(watched);
            QTimer::singleShot(0, box, [box] {
                if (box && box->property(kPendingProperty).toBool() && focused(box)) switchNow(box);
            });
        }
        return false;
    }
};

FocusWatch* focusWatch() {
    static QPointer<FocusWatch> watch;
    if (!watch) watch = new FocusWatch(QCoreApplication::instance());
    return watch;
}

} // namespace

void setLatin(QWidget* box) {
    if (!box) return;
    // A preference, not a lock: as with a mode switch, the user may still change back to Hangul.
    box->setInputMethodHints((box->inputMethodHints() & ~Qt::ImhPreferNumbers) |
                             Qt::ImhPreferLatin);
    if (focused(box)) {
        switchNow(box);
        return;
    }
    box->setProperty(kPendingProperty, true);
    if (!box->property("_korvel_latin_watched").toBool()) {
        box->setProperty("_korvel_latin_watched", true);
        box->installEventFilter(focusWatch());
    }
}

bool isLatin(const QWidget* box) {
    return box && (box->inputMethodHints() & Qt::ImhPreferLatin);
}

void correctTyping(QLineEdit* box, std::span<const Correction> corrections) {
    const QString text = box->text();
    for (const Correction& c : corrections) {
        if (text != QString::fromUtf16(c.typed)) continue;
        setLatin(box);
        box->clear();
        box->insert(QString::fromUtf16(c.meant));
        box->setCursorPosition(box->text().size());
        return;
    }
}

} // namespace korvel::InputMethod
