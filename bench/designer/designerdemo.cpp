// A stand-alone designer: a bare source window on a document, with the designer behind F6, for
// trying the designer by hand before the main window opens it.
//
//   designer_demo [document]
#include "designer/designercommands.h"
#include "designer/designerhost.h"
#include "platform/commandmap.h"
#include "platform/richtextbox.h"
#include "platform/textfile.h"
#include "platform/web/webmodule.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>

using namespace korvel;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    web::setModuleDirectory(QStringLiteral(KORVEL_BIN_DIR));
    // The path is absolute, or empty when no argument is given. An empty path loads nothing, and
    // the title falls back to the fixed placeholder.
    const QString path =
        argc > 1 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath() : QString();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvel HTML Editor - designer demo"));
    auto* source = new RichTextBox(&window);
    window.setCentralWidget(source);
    TextFormat format;
    if (!path.isEmpty()) {
        // A file that cannot be read leaves the box empty and the format at its default, with no
        // message.
        if (const auto bytes = TextFile::read(path)) {
            DecodedText decoded = TextFile::decode(*bytes);
            source->SetText(decoded.text);
            format = decoded.format;
        }
    }

    DesignerHost host;
    host.mainWindow = &window;
    host.programDir = QStringLiteral(KORVEL_BIN_DIR);
    // The designer reads the current text from the box and writes its result back through SetText,
    // so edits made in either place are seen by the other.
    host.sourceText = [source] { return source->Text(); };
    host.documentPath = [path] { return path; };
    host.titleText = [path] { return path.isEmpty() ? QStringLiteral("제목없음") : path; };
    // Captures format by reference. It lives in main until app.exec returns, so the designer sees
    // the decoded encoding.
    host.documentEncoding = [&format] { return format.encoding; };
    host.putText = [source](const QString& text) { source->SetText(text); };
    host.externalProgramName = [](int n) { return QStringLiteral("프로그램 %1").arg(n); };
    host.externalProgramPath = [](int) { return QString(); };

    CommandMap commands;
    bindDesignerCommands(commands, host);
    auto* tool = window.menuBar()->addMenu(QStringLiteral("도구(&T)"));
    auto* open = tool->addAction(QStringLiteral("다이나믹 HTML 디자이너(&D)"));
    open->setShortcut(QKeySequence(Qt::Key_F6));
    // F6 and the menu item both run command "T3" through the map that bindDesignerCommands filled.
    QObject::connect(open, &QAction::triggered,
                     [&commands] { commands.run(QStringLiteral("T3")); });

    window.resize(900, 700);
    window.show();
    // Setting KORVEL_DEMO_OPEN, to any value, runs the same command at start-up, so the designer
    // opens without a key press.
    if (qEnvironmentVariableIsSet("KORVEL_DEMO_OPEN")) commands.run(QStringLiteral("T3"));
    return app.exec();
}
