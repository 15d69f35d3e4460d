#pragma once
// The source-pack window: a ready-made script or dynamic-HTML sample, colour-coded and
// previewed, inserted into the source window with its colours.
#include "dialogkit.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace korvel {

class ColorTag;

// The preview of a sample: a web view showing the file at filePath, created as a child of
// parent. The program installs the real web view here; until then (or when the factory returns
// null) the window shows that no preview is available. The sample files are the program's own,
// in code page 949, and are meant to run their scripts.
using SourcePackPreviewFactory = QWidget* (*)(QWidget* parent, const QString& filePath);
void setSourcePackPreviewFactory(SourcePackPreviewFactory factory);
SourcePackPreviewFactory sourcePackPreviewFactory();

class JAVADHTML : public ElementDialog {
    Q_OBJECT
public:
    explicit JAVADHTML(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;    // "소스"
    ColorTag* Text1 = nullptr;      // the sample, colour-coded
    QGroupBox* Frame2 = nullptr;    // "미리보기"
    QWidget* WebBrowser1 = nullptr; // the preview, or a note that there is none
    QLabel* Label1 = nullptr;       // the sample's name
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

    // What the opener does before showing the window: the box emptied and given the font, the
    // sample file loaded (code page 949; an unreadable file leaves the box empty), the preview
    // pointed at the same file, the name shown and the text colour-coded.
    void load(const QString& name, const QString& filePath, const QFont& font);

private:
    void insertSample();
    void setPreview(QWidget* preview);
};

// Opens the window on a sample modally over parent; returns the dialog's result.
int showSourcePack(QWidget* parent, const QString& name, const QString& filePath,
                   const QFont& font);

} // namespace korvel
