#pragma once
// The editing component's own small dialogs: find, font, picture and hyperlink. Each is modal and
// shown through Dialogs::showModal, so tests can act on them.
#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korvel {

// "찾기": searches the document each time "다음 찾기" is pressed, until closed.
class FindTextDialog : public QDialog {
    Q_OBJECT
public:
    struct Options {
        QString text;
        bool matchCase = false;
        bool wholeWord = false;
        bool up = false;
    };
    // search runs one search and says whether the text was found.
    FindTextDialog(QWidget* parent, std::function<bool(const Options&)> search);

    QLineEdit* text = nullptr;
    QCheckBox* wholeWord = nullptr;
    QCheckBox* matchCase = nullptr;
    QRadioButton* up = nullptr;
    QRadioButton* down = nullptr;
    QPushButton* findNext = nullptr;
    QPushButton* close = nullptr;

    Options options() const;

private:
    void onFindNext();

    std::function<bool(const Options&)> m_search;
};

// "글꼴": face, size 1 to 7, colour and style of the selection.
class FontDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontDialog(QWidget* parent);

    // Values shown when the dialog opens; a style left partial (mixed selection) stays as it is.
    void setCurrent(const QString& face, int size, const QString& colour, int bold, int italic,
                    int underline);
    // What OK applies: only the fields the user changed.
    QVariantMap changes() const;

    QComboBox* face = nullptr;
    QComboBox* size = nullptr;
    QLineEdit* colour = nullptr;
    QPushButton* chooseColour = nullptr;
    QCheckBox* bold = nullptr;
    QCheckBox* italic = nullptr;
    QCheckBox* underline = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;

private:
    QString m_face;
    int m_size = 0;
    QString m_colour;
    int m_bold = 0, m_italic = 0, m_underline = 0;
};

// "그림": a picture file and its alternative text.
class PictureDialog : public QDialog {
    Q_OBJECT
public:
    // folder: the page's folder; a picture inside it is written with a relative address.
    PictureDialog(QWidget* parent, const QString& folder);

    QVariantMap picture() const;

    QLineEdit* file = nullptr;
    QPushButton* browse = nullptr;
    QLineEdit* alt = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;

private:
    QString m_folder;
};

// "하이퍼링크": the address of the link at the selection; empty removes the link.
class LinkDialog : public QDialog {
    Q_OBJECT
public:
    LinkDialog(QWidget* parent, const QString& current);

    QLineEdit* address = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// The address a page in folder uses for file: relative when the file lies in the folder or
// below it, else the full path.
QString pageRelativePath(const QString& folder, const QString& file);

} // namespace korvel
