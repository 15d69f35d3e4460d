#include "dialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

namespace korvel::Dialogs {
namespace {

// Letters become [xX] classes: file systems here tell case apart, the patterns must not.
QString caseless(const QString& pattern) {
    QString out;
    for (const QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper()) {
            out += u'[';
            out += c.toLower();
            out += c.toUpper();
            out += u']';
        } else {
            out += c;
        }
    }
    return out;
}

QStringList splitPatterns(const QString& patterns) {
    QStringList out;
    for (const QString& p : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty()) out.append(t);
    }
    return out;
}

// A window that deletes itself on close may be closed while a dialog asked over it is open (by
// an assistive tool, or by the program ending). A dialog it owned would then be freed with its
// children while the call is still waiting for the answer, so the dialogs made here belong to
// the nearest window above that outlives its closing, or to nobody.
QWidget* lastingOwner(QWidget* parent) {
    QWidget* window = parent ? parent->window() : nullptr;
    while (window && window->testAttribute(Qt::WA_DeleteOnClose)) {
        QWidget* above = window->parentWidget();
        window = above ? above->window() : nullptr;
    }
    return window;
}

// A dialog made here: deleted when done with, and found gone when its owner took it down while
// it ran.
template <class D> class Made {
public:
    explicit Made(D* dialog) : m_dialog(dialog) {}
    ~Made() { delete m_dialog.data(); }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    D* operator->() const { return m_dialog.data(); }
    // The dialog's result; rejected when it went down with its owner.
    int exec() {
        const int result = m_dialog->exec();
        return m_dialog ? result : int(QDialog::Rejected);
    }
    bool accepted() { return exec() == QDialog::Accepted && m_dialog; }

private:
    QPointer<D> m_dialog;
};

// A caller's own modal window may be owned by a window that deletes itself on close; those
// windows are kept until the modal window returns, and the deletion their closing asked for
// happens then.
class DeletionHold : public QObject {
public:
    explicit DeletionHold(QWidget* from) {
        for (QWidget* w = from ? from->window() : nullptr; w;) {
            if (w->testAttribute(Qt::WA_DeleteOnClose)) {
                w->installEventFilter(this);
                m_held.append(w);
            }
            QWidget* above = w->parentWidget();
            w = above ? above->window() : nullptr;
        }
    }
    ~DeletionHold() override {
        for (const QPointer<QWidget>& w : std::as_const(m_held)) {
            if (!w) continue;
            w->removeEventFilter(this);
            if (m_asked.contains(w.data())) w->deleteLater();
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::DeferredDelete) return false;
        m_asked.append(watched);
        return true;
    }

private:
    QList<QPointer<QWidget>> m_held;
    QList<QObject*> m_asked;
};
// The style of a family that is nearest to a font's slant and weight ("Book" for a plain
// DejaVu, not its first style "Oblique"); empty when the family has no styles.
QString nearestStyle(const QString& family, const QFont& like) {
    QString best;
    int bestDistance = INT_MAX;
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont styled = QFontDatabase::font(family, style, 12);
        const int distance = (styled.italic() != like.italic() ? 10000 : 0) +
                             std::abs(int(styled.weight()) - int(like.weight()));
        if (distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    return best;
}

// The font in the family's style nearest to `like`, at the size of `sized`.
QFont inNearestStyle(const QFont& sized, const QFont& like) {
    const QString style = nearestStyle(sized.family(), like);
    if (style.isEmpty()) return sized;
    QFont styled = QFontDatabase::font(sized.family(), style, 12);
    if (sized.pointSizeF() > 0) styled.setPointSizeF(sized.pointSizeF());
    return styled;
}

// Qt's font dialog falls back on a family's first style when the style it shows is not one of
// the family's, and for some families that is the oblique one: neither opening the dialog nor
// choosing a family may slant or thin the font. Only choosing a style changes them.
bool runFontDialog(QWidget* parent, QFont& font, const QString& title) {
    Made<QFontDialog> dialog(new QFontDialog(inNearestStyle(font, font), lastingOwner(parent)));
    if (!title.isEmpty()) dialog->setWindowTitle(title);
    QFont last = dialog->currentFont();
    QFontDialog* shown = dialog.operator->();
    QObject::connect(shown, &QFontDialog::currentFontChanged, shown, [&](const QFont& now) {
        const bool styleJumped = now.family() != last.family() &&
                                 (now.italic() != last.italic() || now.weight() != last.weight());
        const QFont kept = std::exchange(last, now);
        if (!styleJumped) return;
        last = inNearestStyle(now, kept);
        shown->setCurrentFont(last);
    });
    if (!dialog.accepted()) return false;
    font = dialog->selectedFont();
    return true;
}

class QtBackend : public Backend {
public:
    Answer message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                   Buttons buttons) override {
        Made<QMessageBox> box(new QMessageBox(lastingOwner(parent)));
        box->setWindowTitle(title);
        box->setText(text);
        switch (icon) {
        case Icon::None:
            box->setIcon(QMessageBox::NoIcon);
            break;
        case Icon::Information:
            box->setIcon(QMessageBox::Information);
            break;
        case Icon::Warning:
            box->setIcon(QMessageBox::Warning);
            break;
        case Icon::Critical:
            box->setIcon(QMessageBox::Critical);
            break;
        case Icon::Question:
            box->setIcon(QMessageBox::Question);
            break;
        }
        switch (buttons) {
        case Buttons::Ok:
            box->setStandardButtons(QMessageBox::Ok);
            box->setEscapeButton(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box->setEscapeButton(QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box->setEscapeButton(QMessageBox::No);
            break;
        case Buttons::YesNoCancel:
            box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box->setEscapeButton(QMessageBox::Cancel);
            break;
        }
        // The captions of the Korean system's message boxes, whatever Qt's own language.
        const std::pair<QMessageBox::StandardButton, const char16_t*> captions[] = {
            {QMessageBox::Ok, u"확인"},
            {QMessageBox::Cancel, u"취소"},
            {QMessageBox::Yes, u"예(&Y)"},
            {QMessageBox::No, u"아니요(&N)"}};
        for (const auto& [which, caption] : captions)
            if (QAbstractButton* b = box->button(which)) b->setText(QString::fromUtf16(caption));
        box->setDefaultButton(buttons == Buttons::Ok || buttons == Buttons::OkCancel
                                  ? QMessageBox::Ok
                                  : QMessageBox::Yes);
        switch (box.exec()) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            // The box went down with its owner: the answer Escape gives.
            return buttons == Buttons::Ok      ? Answer::Ok
                   : buttons == Buttons::YesNo ? Answer::No
                                               : Answer::Cancel;
        }
    }

    QString openFile(QWidget* parent, const FileRequest& req) override {
        return runFileDialog(parent, req, QFileDialog::AcceptOpen);
    }
    QString saveFile(QWidget* parent, const FileRequest& req) override {
        return runFileDialog(parent, req, QFileDialog::AcceptSave);
    }

    bool chooseFont(QWidget* parent, QFont& font, const QString& title) override {
        return runFontDialog(parent, font, title);
    }

    bool chooseColor(QWidget* parent, OleColor& color) override {
        Made<QColorDialog> dialog(new QColorDialog(toQColor(color), lastingOwner(parent)));
        if (!dialog.accepted()) return false;
        const QColor chosen = dialog->selectedColor();
        if (!chosen.isValid()) return false;
        color = fromQColor(chosen);
        return true;
    }

    bool printSetup(QWidget* parent, QPrinter* printer) override {
        if (!printer) return false;
        Made<QPrintDialog> dialog(new QPrintDialog(printer, lastingOwner(parent)));
        return dialog.accepted();
    }

    int showModal(QDialog* dialog) override {
        if (!dialog) return QDialog::Rejected;
        const DeletionHold hold(dialog->parentWidget());
        return dialog->exec();
    }

private:
    static QString runFileDialog(QWidget* parent, const FileRequest& req,
                                 QFileDialog::AcceptMode mode) {
        Made<QFileDialog> dialog(new QFileDialog(lastingOwner(parent), req.title, req.initialDir));
        dialog->setAcceptMode(mode);
        dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                            : QFileDialog::AnyFile);
        // Callers ask about replacing a file themselves, with their own wording.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        const QStringList filters = filterToQt(req.filter);
        if (!filters.isEmpty()) {
            // The descriptions already show their patterns, as the Windows strings do.
            dialog->setOption(QFileDialog::HideNameFilterDetails);
            dialog->setNameFilters(filters);
            dialog->selectNameFilter(
                filters.value(std::clamp(req.filterIndex, 1, int(filters.size())) - 1));
        }
        if (!req.fileName.isEmpty()) dialog->selectFile(req.fileName);
        if (!dialog.accepted()) return {};
        const QStringList files = dialog->selectedFiles();
        return files.isEmpty() ? QString() : files.first();
    }
};

QtBackend& qtBackend() {
    static QtBackend instance;
    return instance;
}

Backend* current = nullptr;

} // namespace

QStringList filterToQt(const QString& windowsFilter) {
    QStringList out;
    const QStringList parts = windowsFilter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        for (const QString& p : splitPatterns(parts[i + 1]))
            patterns.append(p == u"*.*" ? QStringLiteral("*") : caseless(p));
        if (patterns.isEmpty()) patterns.append(QStringLiteral("*"));
        out.append(QStringLiteral("%1 (%2)").arg(description, patterns.join(u' ')));
    }
    return out;
}

bool matchesPattern(const QString& fileName, const QString& patterns) {
    for (const QString& p : splitPatterns(patterns)) {
        if (p == u"*.*" || p == u"*") return true;
        if (QRegularExpression::fromWildcard(p, Qt::CaseInsensitive).match(fileName).hasMatch())
            return true;
    }
    return false;
}

Backend& backend() {
    return current ? *current : qtBackend();
}

void setBackend(Backend* b) {
    current = b;
}

} // namespace korvel::Dialogs
