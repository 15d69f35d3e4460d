#pragma once
// Whether the clipboard holds text to paste, kept from the clipboard's change signal so that
// nothing asks the clipboard on every keystroke.
#include <QObject>

namespace korvel {

class ClipboardState : public QObject {
    Q_OBJECT
public:
    explicit ClipboardState(QObject* parent = nullptr);

    // The clipboard held non-empty plain text when it last changed. Known shortly after
    // creation, once the event loop runs; false until then.
    bool hasText() const { return m_hasText; }

signals:
    void changed(bool hasText);

private:
    void refresh();

    bool m_hasText = false;
};

} // namespace korvel
