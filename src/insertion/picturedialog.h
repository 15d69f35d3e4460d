#pragma once
// The picture dialog: an image element with its file, a low-resolution file, a tooltip and on
// request its size, optionally inside a link; a preview shows the browsed picture.
#include "dialogkit.h"

#include <QSize>
#include <QString>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace korvel {

struct PictureFields {
    QString file, lowFile, tooltip;
    bool link = false;
    QString address = QStringLiteral("http://");
    std::optional<QSize> size; // written as width, height and a zero border when present
};

QString pictureMarkup(const PictureFields& fields);

// The size of the picture a path names: absolute, relative to the document's folder (the
// current folder for a new document) or a file: address. Nothing when there is no such
// regular file or it is not a picture that can be read.
std::optional<QSize> pictureFileSize(const QString& path);

class Pic : public ElementDialog {
    Q_OBJECT
public:
    explicit Pic(QWidget* parent = nullptr);

    // The fields, with the size read now from the file in the picture box when asked for.
    PictureFields fields() const;

    QLineEdit *Text1, *Text2, *Text3, *Text4;
    QCheckBox *Check1, *Check2;
    QComboBox* Combo2;
    QPushButton *Command1, *Command2;
    QFrame* Picture1; // the preview area
    QLabel* Image1;   // the previewed picture, moved by the bars
    QScrollBar *HS, *VS;

    // Loads the picture into the preview and sets the bars to its overflow.
    void loadPreview(const QString& path);

private:
    // Places the picture at minus the bar values.
    void scrollPicture();
};

} // namespace korvel
