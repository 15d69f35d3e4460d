#pragma once
// What the designer needs of the window that opens it. The main window fills this in once; the
// designer never reaches the document or the settings any other way.
#include "platform/textfile.h"

#include <QString>
#include <functional>

class QWidget;

namespace korvel {

struct DesignerHost {
    // Hidden while the designer is open; its geometry goes to the designer and comes back.
    QWidget* mainWindow = nullptr;
    // The program folder: an untitled document's page is "rori.htm" there.
    QString programDir;

    // The source window's whole text (CR LF line ends).
    std::function<QString()> sourceText;
    // The document's full path; empty while it is untitled.
    std::function<QString()> documentPath;
    // What the source window's title strip shows ("제목없음" while untitled).
    std::function<QString()> titleText;
    // How the document is written when saved: characters it cannot hold come back as "&#N;".
    std::function<TextFormat::Encoding()> documentEncoding;
    // Closing with Yes after an edit: the whole source text becomes text, the way the document
    // takes an edit (it counts as modified unless the text is the same), then the colour
    // conversion is shown. Called after the source window is shown again.
    std::function<void(const QString& text)> putText;

    // External programs 1 to 4 of the settings: the caption, and starting the program the way
    // the main window's Tools menu does, with any message shown over parent.
    std::function<QString(int program)> externalProgramName;
    std::function<void(QWidget* parent, int program)> runExternalProgram;
    // The built-in browser window on an address, modally, owned by owner.
    std::function<void(QWidget* owner, const QString& address)> openBrowser;

    // The element dialogs the designer shares with the source window. Each opens its dialog
    // modally over parent; the designer sets the designer-active flag first, so the dialog's
    // markup goes into the designer's selection. A menu item whose opener is not set is
    // disabled.
    struct Dialogs {
        std::function<void(QWidget* parent)> rule;              // 수평선
        std::function<void(QWidget* parent)> textBox;           // 한 줄 글상자
        std::function<void(QWidget* parent)> textArea;          // 여러줄 글상자
        std::function<void(QWidget* parent)> checkBox;          // 확인 상자
        std::function<void(QWidget* parent)> radioButton;       // 라디오 버튼
        std::function<void(QWidget* parent)> button;            // 버튼
        std::function<void(QWidget* parent)> imageInput;        // 그림 (입력 단추)
        std::function<void(QWidget* parent)> listBox;           // 펼침 목록 상자
        std::function<void(QWidget* parent)> marquee;           // 움직이는 글자
        std::function<void(QWidget* parent)> table;             // 표 만들기
        std::function<void(QWidget* parent)> specialCharacters; // 특수 문자
    } dialogs;
};

} // namespace korvel
