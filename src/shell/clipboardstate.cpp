#include "clipboardstate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace korvel {

ClipboardState::ClipboardState(QObject* parent) : QObject(parent) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        connect(clipboard, &QClipboard::dataChanged, this, &ClipboardState::refresh);
        // Another program may own the clipboard and answer slowly: ask once the window is up.
        QTimer::singleShot(0, this, &ClipboardState::refresh);
    }
}

void ClipboardState::refresh() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A clipboard that cannot be read leaves the state as it was.
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) return;
    const bool hasText = data->hasText() && !data->text().isEmpty();
    if (hasText == m_hasText) return;
    m_hasText = hasText;
    emit changed(hasText);
}

} // namespace korvel
