#include "htmleditor.h"
#include "web/webmodule.h"
#include <QtTest>
using namespace korvel;
using namespace korvel::edit;

class TestDesignerEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { web::setModuleDirectory(QStringLiteral(KORVEL_BIN_DIR)); }
    void scratch();
};

void TestDesignerEngine::scratch() {
    HtmlEditor editor;
    editor.resize(640, 480);
    editor.show();
    QSignalSpy complete(&editor, &HtmlEditor::DocumentComplete);
    QSignalSpy failed(&editor, &HtmlEditor::LoadFailed);
    QElapsedTimer t; t.start();
    QVERIFY(editor.LoadDocument(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<html><body><p>Hello <b>bold</b> world</p>\r\n<table border=1><tr><td>a1</td><td rowspan=2>b1</td></tr><tr><td>a2</td></tr></table><?php echo 1 ?></body></html>"), "/tmp", "x.htm"));
    QVERIFY(complete.wait(20000) || !failed.isEmpty());
    qDebug() << "loaded in" << t.elapsed() << failed.count();
    QVERIFY(editor.isReady());
    auto html = editor.DocumentHTML();
    QVERIFY(html);
    qDebug() << html->html << html->edited;
    QVERIFY(editor.findText({"bold"}));
    auto st = editor.QueryState({DECMD_BOLD, DECMD_ITALIC, DECMD_CUT, DECMD_PASTE, DECMD_INSERTCELL, DECMD_UNDO}, {DECMD_GETFONTNAME, DECMD_GETFONTSIZE, DECMD_GETFORECOLOR, DECMD_GETBLOCKFMT});
    QVERIFY(st);
    qDebug() << st->status << st->value;
    qDebug() << editor.ExecCommand(DECMD_ITALIC, 2).value_or("fail");
    qDebug() << editor.DocumentHTML()->html;
    QVERIFY(editor.findText({"a2"}));
    qDebug() << editor.ExecCommand(DECMD_INSERTROW, 2).value_or("fail");
    qDebug() << editor.DocumentHTML()->html;
    qDebug() << editor.ExecCommand(DECMD_UNDO, 2).value_or("fail");
    qDebug() << editor.ExecCommand(DECMD_UNDO, 2).value_or("fail");
    auto h2 = editor.DocumentHTML();
    qDebug() << h2->html << h2->edited;
    qDebug() << editor.pasteHTML("<table><tr><td>x</td></tr></table>");
    qDebug() << editor.DocumentHTML()->html;
}

QTEST_MAIN(TestDesignerEngine)
#include "tst_designerengine.moc"
