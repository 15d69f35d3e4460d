#pragma once
// Building blocks the element dialogs are laid out from: named boxes, frames, fixed lists,
// number boxes with their scroll-bar spinners, browse buttons and colour pickers with their
// colour texts.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

namespace korvel {
class RichTextBox;
}

namespace korvel::parts {

QLineEdit* lineEdit(QWidget* parent, const QString& name, const QString& text = {});
QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption);
// A multi-line box filling the frame: never wrapped, both scroll bars always shown, and Tab
// moves on to the next control instead of typing a tab.
RichTextBox* framedTextBox(QGroupBox* frame, const QString& name);
QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, bool checked);
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, bool chosen);
// A label whose access key (if any) moves the focus to its buddy.
QLabel* label(QWidget* parent, const QString& caption, QWidget* buddy = nullptr);
// A list that accepts no typing; `current` is the entry shown at first.
QComboBox* fixedList(QWidget* parent, const QString& name, const QStringList& entries, int current);
// A small button with a folder picture that opens the file browse.
QPushButton* browseButton(QWidget* parent, const QString& name);

// A horizontal scroll bar beside a number box, used as its spinner: 0..32767.
QScrollBar* spinner(QWidget* parent, const QString& name, int value, int pageStep);
// Moving the spinner writes its value into the box (then runs onMoved); the spinner follows
// the box whenever the box holds a number it can show, without running onMoved.
void pairSpinner(QScrollBar* spinner, QLineEdit* box, std::function<void()> onMoved = {});

// The saved settings every picker on the element dialogs shares: drop-down style, single
// border, the 48-colour palette, and Korean captions for its dialogs.
QVariantMap pickerSettings(const QVariantMap& extra = {});
// The picker named `name`, created by class name and given the saved settings; nullptr when
// the picker library cannot be loaded.
QWidget* colourPicker(QWidget* parent, const QString& name, const QVariantMap& settings);
// Creates the picker named `name` and pairs it with its colour text: each colour it reports
// becomes the text (then afterColour runs). Returns the widget to lay out: the picker, with
// the colour text kept hidden; or, when the picker library cannot be loaded, the colour text
// itself, shown and editable, so a colour can still be typed.
QWidget* colourChooser(QWidget* parent, const QString& name, QLineEdit* colourText,
                       const QVariantMap& settings, std::function<void()> afterColour = {});

} // namespace korvel::parts
