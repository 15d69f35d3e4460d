#include "completion.h"

#include "platform/commandmap.h"
#include "platform/inputmethod.h"
#include "platform/richtextbox.h"
#include "platform/textfile.h"
#include "platform/twips.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace korvel {

namespace {
const int kFilterWidth = 1410, kFilterHeight = 270, kListHeight = 1320; // twips
const int kMaxListWidth = 260;                                          // pixels

QStringList readList(const QString& path) {
    QStringList entries = TextFile::readDataLines(path).value_or(QStringList());
    entries.removeAll(QString());
    return entries;
}
// The focus leaves for a menu: a pop-up menu opened by the mouse, or the menu bar entered from
// the keyboard (Alt, or an Alt+letter access key). It comes back when the menu closes.
bool isMenuFocus(Qt::FocusReason reason) {
    return reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}
} // namespace

Completion::Completion(const Widgets& widgets, const QString& programDir, bool& eventListMode,
                       QObject* parent)
    : QObject(parent), m_widgets(widgets), m_programDir(programDir),
      m_eventListMode(eventListMode) {
    QLineEdit* filter = m_widgets.Text2;
    QListWidget* list = m_widgets.List2;
    RichTextBox* source = m_widgets.Text1;
    if (filter) {
        filter->hide();
        filter->resize(twipsToPixels(kFilterWidth),
                       std::max(twipsToPixels(kFilterHeight), filter->sizeHint().height()));
        filter->installEventFilter(this);
        connect(filter, &QLineEdit::textChanged, this, &Completion::filterChanged);
    }
    if (list) {
        list->hide();
        list->resize(twipsToPixels(kFilterWidth), twipsToPixels(kListHeight));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->installEventFilter(this);
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem*) { accept(QStringLiteral(">"), From::List); });
    }
    if (source) {
        source->installEventFilter(this);
        // After the box has taken the focus completely, so a reopening can move it on.
        connect(source, &RichTextBox::GotFocus, this, [this] {
            if (!m_opening) close();
        });
    }
    // Clicking anywhere else closes the pop-up, as the source window taking the focus does.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!m_open || m_opening || !now) return;
        if (old != m_widgets.Text2 && old != m_widgets.List2) return;
        if (now == m_widgets.Text2 || now == m_widgets.List2 || now == m_widgets.Text1) return;
        // Menus and the input method's windows come and go without leaving the pop-up; a menu
        // opened from the keyboard takes the focus into the menu bar first.
        if (now->window()->windowType() == Qt::Popup || qobject_cast<QMenuBar*>(now)) return;
        close();
    });
}

void Completion::setCommands(CommandMap* commands) {
    m_commands = commands;
    setT10Enabled(m_widgets.Text1 && m_widgets.Text1->hasFocus());
}

void Completion::setT10Enabled(bool on) {
    if (m_commands) m_commands->setEnabled(QStringLiteral("T10"), on);
}

QString Completion::itemText() const {
    const QList<QListWidgetItem*> selected =
        m_widgets.List2 ? m_widgets.List2->selectedItems() : QList<QListWidgetItem*>();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void Completion::open(bool typedSpace) {
    RichTextBox* source = m_widgets.Text1;
    QLineEdit* filter = m_widgets.Text2;
    QListWidget* list = m_widgets.List2;
    if (!source || !filter || !list) return;
    m_opening = true;
    source->SetFocus();

    list->clear();
    const QString file = m_eventListMode ? eventListFile() : tagListFile();
    // Read at every opening, so an edited list is used at once.
    list->addItems(readList(QDir(m_programDir).filePath(file)));
    list->setCurrentItem(nullptr);
    list->clearSelection();
    fitListSize();
    // The scroll position of the last opening means nothing for this list.
    list->scrollToTop();

    // A tag name needs a '<' before it; the typed space follows that '<'. Both go in as one edit,
    // at the start of any selection, which is dropped.
    QTextDocument* doc = source->document();
    QTextCursor cursor = source->textCursor();
    const int position = cursor.selectionStart();
    QString typed;
    if (!m_eventListMode && (position == 0 || doc->characterAt(position - 1) != QLatin1Char('<')))
        typed += QLatin1Char('<');
    if (typedSpace) typed += QLatin1Char(' ');
    cursor.setPosition(position);
    if (!typed.isEmpty()) {
        cursor.beginEditBlock();
        cursor.insertText(typed);
        cursor.endEditBlock();
        m_ownRevision = doc->revision();
    }
    source->setTextCursor(cursor);
    m_typedSpace = typedSpace;
    m_spacePosition = typedSpace ? cursor.position() - 1 : -1;

    place();
    filter->show();
    list->show();
    filter->raise();
    list->raise();
    m_eventListMode = false;
    m_filterMatched = true;
    m_open = true;
    filter->setFocus(Qt::OtherFocusReason);
    InputMethod::setLatin(filter);
    m_opening = false;
}

void Completion::close() {
    ++m_closings;
    setT10Enabled(true);
    QLineEdit* filter = m_widgets.Text2;
    QListWidget* list = m_widgets.List2;
    const bool wasOpen = m_open;
    m_open = false;
    if (filter) {
        filter->hide();
        filter->clear();
    }
    if (list) {
        list->hide();
        list->clearSelection();
        list->setCurrentItem(nullptr);
    }
    m_typedSpace = false;
    m_spacePosition = -1;
    if (m_eventListMode) {
        open(false);
        return;
    }
    // The flow has ended: a later completion is an edit of its own.
    if (wasOpen) m_ownRevision = -1;
}

void Completion::filterChanged(const QString& text) {
    QListWidget* list = m_widgets.List2;
    if (!list || !m_open) return;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (item->text().startsWith(text, Qt::CaseInsensitive)) {
            list->setCurrentItem(item);
            list->scrollToItem(item, QAbstractItemView::PositionAtTop);
            m_filterMatched = true;
            return;
        }
    }
    // The selection stays where it was, but it no longer stands for what was typed.
    m_filterMatched = false;
}

QString Completion::itemTextFor(From from) const {
    if (from == From::Filter && !m_filterMatched) return m_widgets.Text2->text();
    return itemText();
}

bool Completion::typedSpaceInPlace() const {
    if (!m_typedSpace || m_spacePosition < 0) return false;
    const RichTextBox* source = m_widgets.Text1;
    const QTextCursor cursor = source->textCursor();
    return !cursor.hasSelection() && cursor.position() == m_spacePosition + 1 &&
           source->document()->characterAt(m_spacePosition) == QLatin1Char(' ');
}

void Completion::replaceInSource(const QString& text, bool overTypedSpace) {
    RichTextBox* source = m_widgets.Text1;
    QTextDocument* doc = source->document();
    QTextCursor cursor = source->textCursor();
    if (overTypedSpace) {
        cursor.setPosition(m_spacePosition);
        cursor.setPosition(m_spacePosition + 1, QTextCursor::KeepAnchor);
    }
    if (!cursor.hasSelection() && text.isEmpty()) return;
    // Directly after the opening's own edit: one undo takes the whole completion out.
    if (m_ownRevision >= 0 && doc->revision() == m_ownRevision)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    QString internal = text;
    internal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    cursor.insertText(internal);
    cursor.endEditBlock();
    m_ownRevision = doc->revision();
    source->setTextCursor(cursor);
}

void Completion::focusSource() {
    const int closings = m_closings;
    m_widgets.Text1->SetFocus();
    // Without a focus change (the window is not active) the pop-up still has to go.
    if (m_closings == closings) close();
}

void Completion::accept(const QString& suffix, From from) {
    if (!m_open) return;
    const QString item = itemTextFor(from);
    replaceInSource(item + suffix, typedSpaceInPlace());
    m_typedSpace = false;
    focusSource();
}

bool Completion::filterKey(QKeyEvent* key) {
    QLineEdit* filter = m_widgets.Text2;
    InputMethod::setLatin(filter);
    switch (key->key()) {
    case Qt::Key_Down:
        m_widgets.List2->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Space:
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        m_eventListMode = !m_eventListMode;
        accept(QStringLiteral(" "), From::Filter);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept(QStringLiteral("\r\n"), From::Filter);
        return true;
    case Qt::Key_Escape: {
        const QString typed = filter->text();
        if (typedSpaceInPlace())
            replaceInSource(typed, true);
        else if (!typed.isEmpty())
            replaceInSource(typed, false);
        m_typedSpace = false;
        focusSource();
        return true;
    }
    case Qt::Key_Backspace:
        if (!filter->text().isEmpty() || filter->hasSelectedText()) return false;
        if (typedSpaceInPlace()) replaceInSource(QString(), true);
        m_typedSpace = false;
        focusSource();
        return true;
    default:
        break;
    }
    if (key->text() == QLatin1String(">")) {
        m_eventListMode = false;
        accept(QStringLiteral(">"), From::Filter);
        return true;
    }
    return false;
}

bool Completion::listKey(QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Space:
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        m_eventListMode = !m_eventListMode;
        accept(QStringLiteral(" "), From::List);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept(QStringLiteral("\r\n"), From::List);
        return true;
    case Qt::Key_Escape:
        // The typed space stays, selected, for the user to type over.
        if (typedSpaceInPlace()) {
            QTextCursor cursor = m_widgets.Text1->textCursor();
            cursor.setPosition(m_spacePosition);
            cursor.setPosition(m_spacePosition + 1, QTextCursor::KeepAnchor);
            m_widgets.Text1->setTextCursor(cursor);
        }
        m_typedSpace = false;
        focusSource();
        return true;
    case Qt::Key_Backspace:
        if (typedSpaceInPlace()) replaceInSource(QString(), true);
        m_typedSpace = false;
        focusSource();
        return true;
    default:
        return false;
    }
}

bool Completion::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_widgets.Text1) {
        if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool ctrlSpace = key->key() == Qt::Key_Space &&
                                   (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
            if (ctrlSpace && type == QEvent::ShortcutOverride) {
                // Ours, before any shortcut of the window takes it.
                event->accept();
                return true;
            }
            if (ctrlSpace) {
                open(true);
                return true;
            }
        } else if (type == QEvent::FocusIn) {
            setT10Enabled(true);
        } else if (type == QEvent::FocusOut) {
            // A menu opening takes the focus only for a moment; T10 is on that menu.
            if (!isMenuFocus(static_cast<QFocusEvent*>(event)->reason())) setT10Enabled(false);
        }
        return false;
    }
    if (!m_open || type != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_widgets.Text2) return filterKey(key);
    if (watched == m_widgets.List2) return listKey(key);
    return false;
}

void Completion::fitListSize() {
    QListWidget* list = m_widgets.List2;
    int widest = 0;
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < list->count(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(list->item(row)->text()));
    const int chrome = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() + 12;
    const int width = std::clamp(widest + chrome, twipsToPixels(kFilterWidth), kMaxListWidth);
    // Whole rows only, so the last one is not cut in half.
    int height = twipsToPixels(kListHeight);
    if (list->count() > 0) {
        const int row = std::max(1, list->sizeHintForRow(0));
        const int frame = 2 * list->frameWidth();
        height = std::max(row, (height - frame) / row * row) + frame;
    }
    list->resize(width, height);
    m_widgets.Text2->resize(width, m_widgets.Text2->height());
}

void Completion::place() {
    QLineEdit* filter = m_widgets.Text2;
    QListWidget* list = m_widgets.List2;
    RichTextBox* source = m_widgets.Text1;
    QWidget* host = filter->parentWidget();
    if (!host) return;
    auto toHost = [host](const QWidget* from, QPoint p) {
        return host->mapFromGlobal(from->mapToGlobal(p));
    };
    // The filter box covers the caret's line from the caret on, so typing seems to go on there.
    const QRect caret = source->cursorRect();
    const QPoint at = toHost(source->viewport(), caret.topLeft()) - QPoint(4, 3);
    const QRect area(toHost(source, QPoint(0, 0)), source->size());

    QRect box(at, filter->size());
    QRect below(box.bottomLeft() + QPoint(0, 1), list->size());
    // Kept inside the source window: shifted left at the right edge, and the list opens upwards
    // when there is no room below.
    if (box.right() > area.right()) box.moveRight(area.right());
    if (box.left() < area.left()) box.moveLeft(area.left());
    if (box.bottom() > area.bottom()) box.moveBottom(area.bottom());
    if (box.top() < area.top()) box.moveTop(area.top());
    below.moveTopLeft(box.bottomLeft() + QPoint(0, 1));
    if (below.bottom() > area.bottom()) {
        QRect above = below;
        above.moveBottom(box.top() - 1);
        if (above.top() >= area.top() || area.bottom() - box.bottom() < box.top() - area.top())
            below = above;
        if (below.top() < area.top()) below.moveTop(area.top());
    }
    filter->move(box.topLeft());
    list->move(below.topLeft());
}

void bindCompletionCommands(CommandMap& commands, Completion& completion) {
    QPointer<Completion> target(&completion);
    commands.bind(QStringLiteral("T10"), [target] {
        if (target) target->open(false);
    });
    completion.setCommands(&commands);
}

} // namespace korvel
