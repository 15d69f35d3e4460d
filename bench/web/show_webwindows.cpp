// Opens one of the web windows over the main window on a sample page, as the menus would, and
// saves a picture of the whole screen once the page has loaded. For looking at the windows:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" show_webwindows WINDOW out.png
//
// WINDOW: preview, import, busy (import waiting for a server), browser, loading (the browser
// waiting for a server).
#include "loopbackhttp.h"
#include "platform/codepage.h"
#include "platform/commandmap.h"
#include "platform/richtextbox.h"
#include "platform/web/webmodule.h"
#include "platform/webbrowser.h"
#include "shell/browserwindow.h"
#include "shell/mainwindow.h"
#include "shell/previewer.h"
#include "shell/webcommands.h"
#include "shell/webopen.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>

using namespace korvel;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// A small site: a page in code page 949 without a declared charset, its picture and style sheet.
QString makeSite(const QString& folder) {
    QDir().mkpath(folder);
    QImage picture(160, 90, QImage::Format_RGB32);
    picture.fill(QColor(60, 120, 200));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("NanumGothic"), 14, QFont::Bold));
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("그림.png"));
    painter.end();
    picture.save(QDir(folder).filePath("picture.png"));
    writeFile(QDir(folder).filePath("style.css"),
              "body { font-family: sans-serif; background: #fdfdf6; margin: 24px; }\n"
              "h1 { color: #1c3966; border-bottom: 2px solid #f2b233; }\n"
              "a { color: #2a5a9e; }\n");
    const QString page = QStringLiteral(
        "<html>\r\n<head>\r\n<title>코르벨 미리보기 시험</title>\r\n"
        "<link rel=\"stylesheet\" href=\"style.css\">\r\n</head>\r\n<body>\r\n"
        "<h1>안녕하세요, 코르벨 HTML 에디터입니다</h1>\r\n"
        "<p>이 문서는 문자 집합을 밝히지 않은 코드 페이지 949 문서입니다. 옆의 그림과 "
        "스타일 시트는 상대 주소로 불러옵니다.</p>\r\n"
        "<p><img src=\"picture.png\" alt=\"그림\"></p>\r\n"
        "<ul><li><a href=\"http://www.korvelsoft.co.kr/\">코르벨 소프트 홈페이지</a></li>\r\n"
        "<li><a href=\"second.htm\">두 번째 페이지</a></li></ul>\r\n"
        "<table border=1 cellpadding=4><tr><th>항목</th><th>값</th></tr>\r\n"
        "<tr><td>글꼴</td><td>굴림</td></tr><tr><td>크기</td><td>10pt</td></tr></table>\r\n"
        "</body>\r\n</html>\r\n");
    const QString path = QDir(folder).filePath("index.htm");
    writeFile(path, CodePage::encode949(page));
    return path;
}

void saveScreen(const QString& out) {
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    std::printf("%s: %s\n", qPrintable(out), shot.save(out) ? "saved" : "NOT SAVED");
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "show_webwindows preview|import|busy|browser|loading out.png\n");
        return 2;
    }
    const QString which = QString::fromLatin1(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    web::setModuleDirectory(QStringLiteral(KORVEL_BIN_DIR));
    const QString site = makeSite(QDir::temp().filePath(QStringLiteral("korvel-show/site")));

    Form1 form(QStringLiteral(KORVEL_BIN_DIR));
    form.endProgram = [] {};
    form.move(60, 40);
    form.show();
    form.document().openAt(site);
    CommandMap commands;
    bindWebCommands(commands, form);

    LoopbackHttp server;
    LoopbackHttp::Reply stall;
    stall.stall = true;
    server.route("/slow.htm", stall);

    // Acts on the modal window once it is up: waits for its page, takes the picture, closes it.
    QTimer poll;
    poll.setInterval(100);
    bool shot = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || shot) return;
        auto* window = qobject_cast<QDialog*>(modal);
        if (auto* open = qobject_cast<WebOpen*>(modal)) {
            if (open->Text1->text().isEmpty()) {
                open->Text1->setText(which == QLatin1String("busy") ? server.url("/slow.htm")
                                                                    : QStringLiteral("www"));
                if (which == QLatin1String("busy")) open->Command1->click();
                return;
            }
        } else {
            WebBrowser* view = modal->findChild<WebBrowser*>();
            const bool waitsForServer = which == QLatin1String("loading");
            if (view && !waitsForServer && (view->Busy() || view->LocationURL().isEmpty())) return;
        }
        shot = true;
        QTimer::singleShot(1200, [&, window] {
            saveScreen(out);
            window->reject();
        });
    });
    poll.start();

    if (which == QLatin1String("preview"))
        commands.run(QStringLiteral("T1"));
    else if (which == QLatin1String("import") || which == QLatin1String("busy"))
        commands.run(QStringLiteral("F5"));
    else if (which == QLatin1String("loading"))
        openBrowserAt(form, server.url("/slow.htm"));
    else
        openBrowserAt(form, site);
    return 0;
}
