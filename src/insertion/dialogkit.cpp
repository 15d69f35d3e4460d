/*
 * Gives the insertion dialogs their shared frame and helpers. ElementDialog supplies the OK and
 * cancel buttons, the default-button and Escape rules, and the first focus. Free functions add
 * file browsing, input-method slip correction, select-on-focus and a colour picker. The per-box
 * helpers install event filters and signal handlers owned by the box itself, so they live exactly
 * as long as the box. The picker is created by name through a component loader, and a relay object
 * catches its colour change and converts the number to HTML text.
 */
#include "dialogkit.h"

#include "platform/dialogs.h"
#include "platform/inputmethod.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace korvel {

// Each filter is a run of caption and pattern-list pairs joined by |, with ; between the patterns
// of one list.
const QString kPictureFilter = QStringLiteral(
    "모든 지원 파일|*.gif;*.jpg;*.jpeg|GIF 파일(*.gif)|*.gif|Jpeg 파일(*.jpg,*.jpeg)|*.jpeg;*.jpg");
const QString kSoundFilter =
    QStringLiteral("모든 지원 파일|*.wav;*.mid;*.asx|MIDI 파일(*.mid)|*.mid|Wave 파일(*.wav)|*.wav|"
                   "윈도우 미디어 파일(*.asx)|*.asx");
const QString kAnyFileFilter = QStringLiteral("모든 파일|*.*");

ElementDialog::ElementDialog(QWidget* parent, const QString& okCaption,
                             const QString& cancelCaption)
    : QDialog(parent) {
    // An empty caption picks the default one, so subclasses pass only the captions they change.
    m_ok = new QPushButton(okCaption.isEmpty() ? QStringLiteral("완성(&O)") : okCaption, this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_cancel =
        new QPushButton(cancelCaption.isEmpty() ? QStringLiteral("취소(&C)") : cancelCaption, this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    keepFromDefault(m_ok);
    keepFromDefault(m_cancel);
    // Both buttons lose auto-default first, so only OK is the default and focusing cancel does not
    // make Enter press it.
    setOkIsDefault(true);
    // OK only emits a signal, leaving each subclass to decide whether to insert and close; cancel
    // rejects at once.
    connect(m_ok, &QPushButton::clicked, this, &ElementDialog::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QHBoxLayout* ElementDialog::buttonRow() const {
    // A new layout is made on each call; the dialog adds it as its bottom row, where the stretch
    // pushes both buttons to the right.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    return row;
}

void ElementDialog::setOkIsDefault(bool isDefault) {
    m_ok->setDefault(isDefault);
}

void ElementDialog::keepFromDefault(QPushButton* button) {
    if (button) button->setAutoDefault(false);
}

void ElementDialog::keyPressEvent(QKeyEvent* event) {
    // Escape is not a way out of these dialogs; only cancel and the close box are.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ElementDialog::showEvent(QShowEvent* event) {
    // Buttons a subclass added after construction follow the same rule.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button != m_ok) keepFromDefault(button);
    // OK and cancel exist before the subclass's fields, so they lead the focus chain (after
    // the last field, Tab still comes round to them). The first field takes the first focus.
    if (!focusWidget()) {
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            // Widgets outside the dialog can appear in the chain and are skipped, and the loop
            // ends when it comes back round to the dialog.
            if (w == m_ok || w == m_cancel || !isAncestorOf(w)) continue;
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    QDialog::showEvent(event);
}

bool BrowseForFile(QLineEdit* target, const QString& filter, QWidget* parent) {
    if (!target) return false;
    Dialogs::FileRequest request;
    request.title = QStringLiteral("찾아보기");
    request.filter = filter;
    const QString chosen = Dialogs::openFile(parent ? parent : target->window(), request);
    // An empty choice, such as a cancelled request, leaves the box untouched and reports false.
    if (chosen.isEmpty()) return false;
    target->setText(chosen);
    return true;
}

QString correctedImeSlip(const QString& text, bool withMailto) {
    struct Rule {
        const char16_t* typed;
        const char16_t* meant;
        bool mailtoOnly;
    };
    static const Rule rules[] = {
        {u"www", u"http://www", false}, {u"ㅈㅈㅈ", u"http://www", false},
        {u"ㅗㅅ세", u"http", false},    {u"ㄹ세", u"ftp", false},
        {u"ㅡ먀ㅣ새", u"mailto", true},
    };
    QString out = text;
    for (const Rule& rule : rules) {
        if (rule.mailtoOnly && !withMailto) continue;
        if (out == QString::fromUtf16(rule.typed)) out = QString::fromUtf16(rule.meant);
    }
    return out;
}

namespace {
class LatinOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            InputMethod::setLatin(qobject_cast<QWidget*>(watched));
        // Returning false lets the focus event reach the box as usual.
        return false;
    }
};

class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            // After the mouse press that brought the focus has placed the caret.
            QPointer<QLineEdit> box = qobject_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, box, [box] {
                if (box && box->hasFocus()) box->selectAll();
            });
        }
        return false;
    }
};
} // namespace

void CorrectImeSlip(QLineEdit* box, bool withMailto) {
    if (!box) return;
    box->installEventFilter(new LatinOnFocus(box));
    // textChanged reports committed text only; what is still being composed is not in text().
    QObject::connect(box, &QLineEdit::textChanged, box, [box, withMailto](const QString& text) {
        const QString fixed = correctedImeSlip(text, withMailto);
        // The replacement matches no rule, so the textChanged that setText raises stops here
        // instead of looping.
        if (fixed == text) return;
        InputMethod::setLatin(box);
        // The input method is reset only while the box has focus, before its text is replaced.
        if (box->hasFocus()) QGuiApplication::inputMethod()->reset();
        box->setText(fixed);
        box->setCursorPosition(int(fixed.size()));
    });
}

void selectAllOnFocus(QLineEdit* box) {
    if (box) box->installEventFilter(new SelectAllOnFocus(box));
}

} // namespace korvel

// ------------------------------------------------------------------------------ pickers

#include "markup.h"
#include "platform/componentloader.h"

namespace korvel {
namespace {
// Receives the picker's Change(int) by signature: the picker is known only by its meta-object.
class PickerRelay : public QObject {
    Q_OBJECT
public:
    PickerRelay(QObject* parent, std::function<void(const QString&)> onColour)
        : QObject(parent), m_onColour(std::move(onColour)) {}
public slots:
    void onChange(int colour) {
        // Nothing is reported when ColorToHtml gives no text for the number.
        if (const auto text = ColorToHtml(std::int64_t(colour))) m_onColour(*text);
    }

private:
    std::function<void(const QString&)> m_onColour;
};
} // namespace

QWidget* createColourPicker(QWidget* parent, const QString& objectName) {
    QWidget* picker =
        ComponentLoader::create(QStringLiteral("OstraColourPicker.otxColourPicker"), parent);
    // A null picker from the loader is returned as is, so callers must allow for it.
    if (picker) picker->setObjectName(objectName);
    return picker;
}

void onPickerColour(QWidget* picker, std::function<void(const QString&)> onColour) {
    if (!picker) return;
    // The relay is a child of the picker, so it is deleted along with it.
    auto* relay = new PickerRelay(picker, std::move(onColour));
    // The connection is made by signature string because the picker's class is known only at run
    // time; a picker without Change(int) gets no connection.
    QObject::connect(picker, SIGNAL(Change(int)), relay, SLOT(onChange(int)));
}

} // namespace korvel

#include "dialogkit.moc"
