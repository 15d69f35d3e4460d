#pragma once
// A test double for Dialogs: records every message and answers from scripted queues; modal
// windows are handed to a callback instead of running their event loop.
#include "dialogs.h"

#include <QList>
#include <deque>

namespace korvel::Dialogs {

struct ShownMessage {
    QString text, title;
    Icon icon;
    Buttons buttons;
};

class ScriptedBackend : public Backend {
public:
    ScriptedBackend();  // installs itself
    ~ScriptedBackend() override; // restores the Qt implementation

    QList<ShownMessage> messages;
    QList<FileRequest> fileRequests;
    std::deque<Answer> answers;     // message answers; empty: the first button (Ok/Yes)
    std::deque<QString> fileNames;  // open/save answers; empty: cancelled
    std::deque<bool> fontAnswers, colorAnswers, printAnswers; // empty: cancelled
    QFont fontToPick;
    OleColor colorToPick = 0;
    // Acts on a modal window and returns its result; unset: QDialog::Rejected.
    std::function<int(QDialog*)> onModal;

    Answer message(QWidget*, const QString& text, const QString& title, Icon icon,
                   Buttons buttons) override;
    QString openFile(QWidget*, const FileRequest& req) override;
    QString saveFile(QWidget*, const FileRequest& req) override;
    bool chooseFont(QWidget*, QFont& font, const QString& title) override;
    bool chooseColor(QWidget*, OleColor& color) override;
    bool printSetup(QWidget*, QPrinter*) override;
    int showModal(QDialog* dialog) override;
};

} // namespace korvel::Dialogs
