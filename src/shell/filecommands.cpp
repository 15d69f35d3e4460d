#include "filecommands.h"

#include "mainwindow.h"
#include "platform/commandmap.h"
#include "platform/dialogs.h"
#include "platform/shell.h"

#include <QAction>
#include <QDir>

namespace korvel {

void openDocument(Form1& form) {
    Dialogs::FileRequest request;
    request.title = QStringLiteral("불러오기");
    request.filter =
        QStringLiteral("홈페이지 문서(*.HTM)|*.HTM|문서 파일(*.TXT)|*.TXT|모든 파일(*.*)|*.*");
    const QString current = form.document().path();
    if (!current.isEmpty()) request.initialDir = QFileInfo(current).absolutePath();
    const QString chosen = Dialogs::openFile(&form, request);
    if (chosen.isEmpty()) return;
    Document& doc = form.document();
    if (doc.isModified() || !doc.path().isEmpty()) {
        // The path goes whole as the new copy's command-line text.
        const QString program = QDir(form.programDir()).filePath(QStringLiteral("korvelhtml"));
        if (!Shell::startProgram(program, {chosen}, Shell::WindowStyle::Minimized)) {
            Dialogs::message(&form,
                             QStringLiteral("새로운 창을 불러올수 없습니다. 파일이 손상되었거나 "
                                            "없으므로 다시 설치해 주세요."),
                             QStringLiteral("Korvel HTML Editor"), Dialogs::Icon::Critical,
                             Dialogs::Buttons::Ok);
        }
        return;
    }
    doc.openAt(chosen);
}

void bindFileCommands(CommandMap& commands, Form1& form) {
    Document& doc = form.document();
    commands.bind(QStringLiteral("F1"), [&doc] { doc.newWindow(); });
    commands.bind(QStringLiteral("F4"), [&form] { openDocument(form); });
    commands.bind(QStringLiteral("F6"), [&doc] { doc.save(); });
    commands.bind(QStringLiteral("F7"), [&doc] { doc.saveAs(); });
    commands.bind(QStringLiteral("F8"), [&doc] { doc.saveSelection(); });
    commands.bind(QStringLiteral("F9"), [&doc] { doc.printerSetup(); });
    commands.bind(QStringLiteral("F10"), [&doc] { doc.print(); });
    commands.bind(QStringLiteral("F11"), [&form] { form.close(); });
    commands.bind(QStringLiteral("A4"), [&form] { form.saveOrSaveAs(); });
}

} // namespace korvel
