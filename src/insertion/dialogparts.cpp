/*
 * Creates the named widgets the element dialogs are laid out from; each factory makes its widget
 * under the given parent, sets its object name and returns it unplaced, except framedTextBox,
 * which also gives its frame a layout holding the box. Spinners are horizontal scroll bars over
 * 0..kSpinnerMax, tied both ways to a number box by pairSpinner. Colour choosers fall back to the
 * plain colour text when no picker can be created, so the caller lays out whichever widget comes
 * back. Captions used as accessible names lose their '&' access-key marks.
 */
#include "dialogparts.h"

#include "dialogkit.h"
#include "platform/richtextbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace korvel::parts {

namespace {
// The upper bound of every spinner, and the largest box value pairSpinner lets the spinner follow.
constexpr int kSpinnerMax = 32767;
} // namespace

QLineEdit* lineEdit(QWidget* parent, const QString& name, const QString& text) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    return box;
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    // Read out by its own caption: unnamed, a frame inside a frame takes the outer one's.
    box->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return box;
}

RichTextBox* framedTextBox(QGroupBox* frame, const QString& name) {
    auto* box = new RichTextBox(frame);
    box->setObjectName(name);
    // A right margin this far out keeps lines from wrapping at the box's width; the always-on
    // horizontal bar reaches the rest.
    box->SetRightMargin(99999);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    // The frame gets its layout here, so the frame must not have one already and holds only this
    // box.
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(box);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, bool checked) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, bool chosen) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    button->setChecked(chosen);
    return button;
}

QLabel* label(QWidget* parent, const QString& caption, QWidget* buddy) {
    auto* text = new QLabel(caption, parent);
    // Without a buddy the label is plain text with no access key target and names nothing.
    if (buddy) {
        text->setBuddy(buddy);
        // Lists and tables do not take their name from a label; the caption names them all.
        if (buddy->accessibleName().isEmpty())
            buddy->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    }
    return text;
}

QComboBox* fixedList(QWidget* parent, const QString& name, const QStringList& entries,
                     int current) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(false);
    list->addItems(entries);
    list->setCurrentIndex(current);
    return list;
}

QPushButton* browseButton(QWidget* parent, const QString& name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setToolTip(QStringLiteral("찾아보기"));
    button->setAccessibleName(QStringLiteral("찾아보기"));
    // Keeps Enter going to OK even while the browse button has the focus.
    ElementDialog::keepFromDefault(button);
    return button;
}

QScrollBar* spinner(QWidget* parent, const QString& name, int value, int pageStep) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    // The range is set before the value; with the default 0..99 range a value of 500 would be
    // clamped to 99.
    bar->setRange(0, kSpinnerMax);
    bar->setSingleStep(1);
    bar->setPageStep(pageStep);
    bar->setValue(value);
    // Two arrows and a sliver between them: a spinner, not a slider to drag.
    bar->setFixedWidth(bar->sizeHint().height() * 2 + 6);
    // The keyboard stays in the number box; the spinner is worked only by clicking.
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

void pairSpinner(QScrollBar* spinner, QLineEdit* box, std::function<void()> onMoved) {
    // The box is the context object, so the connection ends when the box is destroyed.
    QObject::connect(spinner, &QScrollBar::valueChanged, box,
                     [box, onMoved = std::move(onMoved)](int value) {
                         box->setText(QString::number(value));
                         if (onMoved) onMoved();
                     });
    QObject::connect(box, &QLineEdit::textChanged, spinner, [spinner](const QString& text) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        // " 12 " counts as 12 after trimming; "abc", "-3" or "40000" leave the spinner where it
        // was, and a value it already shows is not set again.
        if (!ok || value < 0 || value > kSpinnerMax || value == spinner->value()) return;
        // Following the box is not a move of the spinner: the box keeps its text as typed.
        const QSignalBlocker quiet(spinner);
        spinner->setValue(value);
    });
}

QVariantMap pickerSettings(const QVariantMap& extra) {
    QVariantMap settings{
        {QStringLiteral("Style"), 0},
        {QStringLiteral("BorderStyle"), 1},
        {QStringLiteral("PickerStyle"), 2},
        {QStringLiteral("DialogCaption"), QStringLiteral("색")},
        {QStringLiteral("ExtendedSelectCaption"), QStringLiteral("다른색...")},
    };
    // insert replaces an existing key, so an extra entry with a default's key overrides it and new
    // keys are added.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        settings.insert(it.key(), it.value());
    return settings;
}

QWidget* colourPicker(QWidget* parent, const QString& name, const QVariantMap& settings) {
    QWidget* picker = createColourPicker(parent, name);
    if (!picker) return nullptr;
    // The slot is looked up by name at run time, so the picker must expose an invokable
    // ReadProperties taking a QVariantMap.
    QMetaObject::invokeMethod(picker, "ReadProperties", Q_ARG(QVariantMap, settings));
    // As tall as a text box beside it, wide enough to show the colour beside its arrow.
    const int height = QLineEdit().sizeHint().height();
    picker->setFixedSize(height * 3, height);
    return picker;
}

QWidget* colourChooser(QWidget* parent, const QString& name, QLineEdit* colourText,
                       const QVariantMap& settings, std::function<void()> afterColour) {
    QWidget* picker = colourPicker(parent, name, settings);
    // No picker: the colour text itself is laid out and typed in, with its placeholder showing the
    // expected form.
    if (!picker) {
        colourText->setPlaceholderText(QStringLiteral("#RRGGBB"));
        colourText->setVisible(true);
        return colourText;
    }
    // Hidden but kept: the dialog still reads the colour from this text, which the picker fills.
    colourText->setVisible(false);
    onPickerColour(picker, [colourText, afterColour = std::move(afterColour)](const QString& c) {
        colourText->setText(c);
        if (afterColour) afterColour();
    });
    return picker;
}

} // namespace korvel::parts
