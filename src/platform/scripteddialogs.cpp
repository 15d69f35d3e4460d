/*
 * Stands in for the dialog backend in tests: the constructor installs it, each call records what
 * was asked where there is a list for it, and each answer is the front of its queue. An empty
 * queue gives the default: Ok or Yes for messages, an empty name for files, and false (cancelled)
 * for font, colour and print setup. Modal windows go to onModal, and without it are rejected.
 */
#include "scripteddialogs.h"

#include <QDialog>

namespace korvel::Dialogs {

namespace {
// Pops the front into out; on an empty queue out keeps the value the caller set, which becomes the
// default answer.
template <class T> bool take(std::deque<T>& queue, T& out) {
    if (queue.empty()) return false;
    out = queue.front();
    queue.pop_front();
    return true;
}
} // namespace

ScriptedBackend::ScriptedBackend() {
    setBackend(this);
}

ScriptedBackend::~ScriptedBackend() {
    // Clears the backend only while this one is still installed, so a backend installed after it
    // stays.
    if (&backend() == this) setBackend(nullptr);
}

Answer ScriptedBackend::message(QWidget*, const QString& text, const QString& title, Icon icon,
                                Buttons buttons) {
    messages.append({text, title, icon, buttons});
    Answer a;
    if (take(answers, a)) return a;
    // The first button of each set: YesNo and YesNoCancel give Yes, every other set gives Ok.
    return (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) ? Answer::Yes
                                                                          : Answer::Ok;
}

QString ScriptedBackend::openFile(QWidget*, const FileRequest& req) {
    fileRequests.append(req);
    QString name;
    take(fileNames, name);
    return name;
}

QString ScriptedBackend::saveFile(QWidget*, const FileRequest& req) {
    fileRequests.append(req);
    QString name;
    take(fileNames, name);
    return name;
}

bool ScriptedBackend::chooseFont(QWidget*, QFont& font, const QString&) {
    bool ok = false;
    take(fontAnswers, ok);
    if (ok) font = fontToPick;
    return ok;
}

bool ScriptedBackend::chooseColor(QWidget*, OleColor& color) {
    bool ok = false;
    take(colorAnswers, ok);
    if (ok) color = colorToPick;
    return ok;
}

bool ScriptedBackend::printSetup(QWidget*, QPrinter*) {
    bool ok = false;
    take(printAnswers, ok);
    return ok;
}

int ScriptedBackend::showModal(QDialog* dialog) {
    if (!onModal || !dialog) return QDialog::Rejected;
    return onModal(dialog);
}

} // namespace korvel::Dialogs
