/*
 * Tests the help commands that bindHelpCommands installs: which page each command sends to the
 * in-program browser hook or to the system opener, how the about box looks and how its links
 * behave, and the encoding and contents of the shipped help pages. Before every test row, init
 * builds a fresh temporary program folder, a scripted dialog backend, the main form and a command
 * map. It also swaps the global openInBrowser and the Shell hooks for recorders that fill
 * m_browsed and m_opened, and cleanup removes them again. Each test runs a command by name and
 * compares what was recorded, and runAbout lets a callback act as the user while the modal about
 * box is up.
 */
#include "platform/codepage.h"
#include "platform/commandmap.h"
#include "platform/scripteddialogs.h"
#include "platform/shell.h"
#include "shell/aboutbox.h"
#include "shell/helpcommands.h"
#include "shell/mainwindow.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>
#include <QtTest>
#include <memory>

using namespace korvel;

namespace {

// Builds the path from the KORVEL_FIXTURES build definition, two folders up and then into data;
// the name is appended unchanged, so "help/x.png" lands in a subfolder.
QString dataFile(const QString& name) {
    return QStringLiteral(KORVEL_FIXTURES "/../../data/") + name;
}

// A file that cannot be opened gives an empty array, so the page tests fail on an empty or missing
// page instead of on a file error.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Clicks the middle of a link label, where its address is written.
void clickLink(QLabel* label) {
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
}

} // namespace

// Every private slot is a QtTest test; each *_data slot supplies rows for the test of the same
// name, and init and cleanup run around every row.
class TestHelpCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pagesOpenInTheProgramsBrowser_data();
    void pagesOpenInTheProgramsBrowser();
    void withoutTheBrowserPagesGoToTheSystem();
    void mailAddressIsTheSameEverywhere();

    void aboutBoxShowsItsLabels();
    void aboutLinksCloseTheBoxFirst_data();
    void aboutLinksCloseTheBoxFirst();
    void aboutMailLinkKeepsTheBoxOpen();

    void helpPagesAreCodePage949_data();
    void helpPagesAreCodePage949();
    void helpCoversEveryWindowAndCommand();

private:
    // Runs H5 with `act` playing the user inside the modal box.
    void runAbout(const std::function<void(KHEInfo&)>& act);

    // Stands in as the program folder: Form1 gets its path, and expected local pages are built
    // from it; cleanup leaves it alone and the next init replaces it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Lets runAbout answer modal dialogs from test code through onModal instead of waiting for a
    // user.
    std::unique_ptr<Dialogs::ScriptedBackend> m_dialogs;
    std::unique_ptr<Form1> m_form;
    std::unique_ptr<CommandMap> m_commands;
    // Passed by address to Shell::setHooks, so cleanup clears that pointer before the test moves
    // on.
    Shell::Hooks m_hooks;
    // m_browsed collects every URL handed to openInBrowser; m_opened collects Shell open targets
    // and started programs; m_boxesOpenWhenBrowsing adds up the KHEInfo children alive at each
    // browse.
    QStringList m_browsed;
    QStringList m_opened;
    int m_boxesOpenWhenBrowsing = 0;
};

void TestHelpCommands::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<Dialogs::ScriptedBackend>();
    m_form = std::make_unique<Form1>(m_dir->path());
    // A no-op, so any command that calls endProgram does nothing during the tests.
    m_form->endProgram = [] {};
    m_commands = std::make_unique<CommandMap>();
    // Binding needs the form, so it comes after the form is built.
    bindHelpCommands(*m_commands, *m_form);
    m_browsed.clear();
    m_opened.clear();
    m_boxesOpenWhenBrowsing = 0;
    openInBrowser = [this](const QString& url) {
        m_browsed << url;
        // Counts the KHEInfo children of the form at the moment a page is browsed;
        // aboutLinksCloseTheBoxFirst expects this total to stay 0.
        m_boxesOpenWhenBrowsing += int(m_form->findChildren<KHEInfo*>().size());
    };
    // Cleared first so that no hook from an earlier row is left in place beside the new ones.
    m_hooks = {};
    m_hooks.open = [this](const QString& target) {
        m_opened << target;
        return true;
    };
    // The "start:" prefix tells a program launch apart from an opened document or address in
    // m_opened; the arguments and window style are ignored.
    m_hooks.start = [this](const QString& program, const QStringList&, Shell::WindowStyle) {
        m_opened << QStringLiteral("start:") + program;
        return true;
    };
    Shell::setHooks(&m_hooks);
    // Shown so that the about box has a visible parent to centre on and so that mouse clicks reach
    // real windows.
    m_form->show();
}

void TestHelpCommands::cleanup() {
    // The global hook and the Shell hooks are cleared before the command map and the form are
    // destroyed, and the form goes before the dialog backend.
    openInBrowser = nullptr;
    Shell::setHooks(nullptr);
    m_commands.reset();
    m_form.reset();
    m_dialogs.reset();
}

void TestHelpCommands::pagesOpenInTheProgramsBrowser_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("page"); // a file in the program folder, or an address
    // D4 is expected to reach the same page as H1.
    QTest::newRow("H1 help") << "H1"
                             << "help.htm";
    QTest::newRow("D4 help button") << "D4"
                                    << "help.htm";
    QTest::newRow("H2 story") << "H2"
                              << "bornstory.htm";
    QTest::newRow("H3 maker") << "H3"
                              << "http://www.korvelsoft.co.kr";
    QTest::newRow("maker's banner") << "KorvelSoftBanner"
                                    << "http://www.korvelsoft.co.kr";
    QTest::newRow("sponsor's banner") << "ZentaBanner"
                                      << "http://www.zentanet.co.kr";
}

void TestHelpCommands::pagesOpenInTheProgramsBrowser() {
    QFETCH(QString, command);
    QFETCH(QString, page);
    const QString expected =
        page.startsWith(QLatin1StringView("http"))
            ? page
            : QUrl::fromLocalFile(QDir(m_dir->path()).filePath(page)).toString();
    QVERIFY(m_commands->run(command));
    QCOMPARE(m_browsed, QStringList{expected});
    // While the browser hook is set, no page may fall through to the system opener.
    QVERIFY(m_opened.isEmpty());
    // A page in the program folder is found there even when the folder's name has spaces.
    if (!page.startsWith(QLatin1StringView("http")))
        QCOMPARE(QUrl(m_browsed[0]).toLocalFile(), QDir(m_dir->path()).filePath(page));
}

void TestHelpCommands::withoutTheBrowserPagesGoToTheSystem() {
    // With no browser hook, both the local page and the address end up in m_opened in the order
    // they were run, and the local page is still passed as a file URL.
    openInBrowser = nullptr;
    QVERIFY(m_commands->run(QStringLiteral("H1")));
    QVERIFY(m_commands->run(QStringLiteral("H3")));
    QCOMPARE(m_opened,
             (QStringList{QUrl::fromLocalFile(QDir(m_dir->path()).filePath("help.htm")).toString(),
                          QStringLiteral("http://www.korvelsoft.co.kr")}));
}

void TestHelpCommands::mailAddressIsTheSameEverywhere() {
    // H4 hands a mailto target to the system opener and never touches the browser hook.
    QVERIFY(m_commands->run(QStringLiteral("H4")));
    QCOMPARE(m_opened, QStringList{QStringLiteral("mailto:help@korvelsoft.co.kr")});
    QVERIFY(m_browsed.isEmpty());
    // Clicking the mail label in the about box must give the very same mailto target, which leaves
    // two equal entries.
    runAbout([](KHEInfo& box) {
        QCOMPARE(box.Label5->text().contains(Endpoints::mail()), true);
        clickLink(box.Label5);
    });
    QCOMPARE(m_opened, QStringList(2, QStringLiteral("mailto:help@korvelsoft.co.kr")));
}

void TestHelpCommands::runAbout(const std::function<void(KHEInfo&)>& act) {
    bool shown = false;
    // Any dialog that is not a KHEInfo is rejected without act running; a box that never gets
    // exposed is rejected after shown has been set. The value returned becomes the dialog's result
    // for the command.
    m_dialogs->onModal = [&](QDialog* dialog) {
        auto* box = qobject_cast<KHEInfo*>(dialog);
        if (!box) return int(QDialog::Rejected);
        shown = true;
        // The box is shown and then waited on, so that geometry, the window handle and clicks
        // inside act all see a mapped window.
        box->show();
        if (!QTest::qWaitForWindowExposed(box)) return int(QDialog::Rejected);
        act(*box);
        // After act, this is Accepted if a link or the OK button accepted the box; otherwise it is
        // whatever result the box still holds.
        return box->result();
    };
    // shown and act are captured by reference, so onModal has to run inside this run call; shown
    // proves that H5 routed a KHEInfo through the backend.
    QVERIFY(m_commands->run(QStringLiteral("H5")));
    QVERIFY(shown);
}

void TestHelpCommands::aboutBoxShowsItsLabels() {
    runAbout([this](KHEInfo& box) {
        QCOMPARE(box.windowTitle(), QStringLiteral("Korvel HTML Editor..."));
        QCOMPARE(box.size(), QSize(355, 328));
        // A fixed window: the desktop is asked for no minimise, maximise or resizing.
        const Qt::WindowFlags shown = box.windowHandle()->flags();
        QVERIFY(!(shown & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(shown & Qt::WindowCloseButtonHint);
        // Equal minimum and maximum sizes on the window handle are how a fixed size reaches the
        // window system.
        QCOMPARE(box.windowHandle()->minimumSize(), box.windowHandle()->maximumSize());
        QCOMPARE(box.palette().color(QPalette::Window), QColor(Qt::white));
        // Centred on the main window, give or take the width of the window frame.
        QVERIFY(
            (box.frameGeometry().center() - m_form->frameGeometry().center()).manhattanLength() <=
            8);
        QVERIFY(!box.Image1->pixmap().isNull());
        QCOMPARE(box.Label1->text(), QStringLiteral("Version 1.0"));
        QVERIFY(!box.Label2->text().isEmpty());
        QCOMPARE(box.Label3[0]->text(), QStringLiteral("홈페이지 :"));
        QCOMPARE(box.Label3[1]->text(), QStringLiteral("전자우편 :"));
        QCOMPARE(box.Label3[2]->text(), QStringLiteral("후원업체 :"));
        QCOMPARE(box.Label4->toolTip(), QStringLiteral("인터넷의 떠오르는 영웅... 코르벨 소프트"));
        QCOMPARE(box.Label5->toolTip(), QStringLiteral("메일을 보내주세요."));
        QCOMPARE(box.Label6->toolTip(), QStringLiteral("인터넷 서비스의 선두주자! 젠타"));
        for (QLabel* link : {box.Label4, box.Label5, box.Label6}) {
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            // The link colour is written into each label's rich text, so it is checked in the
            // text.
            QVERIFY(link->text().contains(QStringLiteral("#0000ff")));
            // Nothing is clipped: the whole address fits inside the box.
            QVERIFY(box.rect().contains(link->geometry()));
        }
        QVERIFY(box.Label4->text().contains(Endpoints::maker()));
        QVERIFY(box.Label6->text().contains(Endpoints::sponsor()));
        QCOMPARE(box.Command1->text(), QStringLiteral("확인(&O)"));
        QVERIFY(box.Command1->isDefault());
        // Pressing OK must hide the box, and afterwards nothing may have been browsed or opened.
        QTest::mouseClick(box.Command1, Qt::LeftButton);
        QVERIFY(!box.isVisible());
    });
    QVERIFY(m_browsed.isEmpty());
    QVERIFY(m_opened.isEmpty());
}

void TestHelpCommands::aboutLinksCloseTheBoxFirst_data() {
    QTest::addColumn<int>("label");
    QTest::addColumn<QString>("page");
    QTest::newRow("maker") << 4 << "http://www.korvelsoft.co.kr";
    QTest::newRow("sponsor") << 6 << "http://www.zentanet.co.kr";
}

void TestHelpCommands::aboutLinksCloseTheBoxFirst() {
    QFETCH(int, label);
    QFETCH(QString, page);
    bool closedByClick = false;
    runAbout([&](KHEInfo& box) {
        // The data row picks Label4 or Label6 by its number.
        clickLink(label == 4 ? box.Label4 : box.Label6);
        // The check holds only if the click both hid the box and accepted it.
        closedByClick = !box.isVisible() && box.result() == QDialog::Accepted;
        QVERIFY(m_browsed.isEmpty()); // not while the box is still there
    });
    QVERIFY(closedByClick);
    QCOMPARE(m_browsed, QStringList{page});
    // Zero means no KHEInfo child of the form still existed when openInBrowser ran, so the box had
    // already gone and was not merely hidden.
    QCOMPARE(m_boxesOpenWhenBrowsing, 0);
    QVERIFY(m_opened.isEmpty());
}

void TestHelpCommands::aboutMailLinkKeepsTheBoxOpen() {
    bool stillOpen = false;
    runAbout([&](KHEInfo& box) {
        // The mail link sends its target to the system opener and must leave the box on screen.
        clickLink(box.Label5);
        stillOpen = box.isVisible();
    });
    QVERIFY(stillOpen);
    QVERIFY(m_browsed.isEmpty());
}

// ------------------------------------------------------------------------------ the pages

void TestHelpCommands::helpPagesAreCodePage949_data() {
    QTest::addColumn<QString>("page");
    QTest::newRow("help") << "help.htm";
    QTest::newRow("story") << "bornstory.htm";
}

void TestHelpCommands::helpPagesAreCodePage949() {
    QFETCH(QString, page);
    const QByteArray bytes = readBytes(dataFile(page));
    QVERIFY(!bytes.isEmpty());
    // Any character that decode949 produced in the range checked below fails the row and is
    // reported.
    const QString text = CodePage::decode949(bytes);
    // Every byte is code page 949: no byte fell back to a reserved code point.
    for (QChar c : text)
        QVERIFY2(c.unicode() < 0xDC80 || c.unicode() > 0xDCFF, "a byte that is not CP949");
    // Encoding the text again must give back exactly the same bytes, so decoding lost nothing.
    QVERIFY(CodePage::encode949(text) == bytes);
    // Decoding as UTF-8 must produce a replacement character, which shows the file holds byte
    // sequences that are not valid UTF-8.
    QVERIFY(QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter)); // not UTF-8
    QVERIFY(text.contains(QStringLiteral("<meta charset=\"euc-kr\">")));

    // Every picture and page it refers to is shipped, and every anchor it jumps to exists.
    static const QRegularExpression refs(
        QStringLiteral("<(?:a|img)\\s[^>]*(?:src|href)=\"([^\"]+)\""));
    // Ids are collected before the links are walked, so an anchor counts whether it comes before
    // or after the link that jumps to it.
    static const QRegularExpression ids(QStringLiteral("id=\"([^\"]+)\""));
    QSet<QString> anchors;
    for (const auto& m : ids.globalMatch(text))
        anchors.insert(m.captured(1));
    int pictures = 0;
    for (const auto& m : refs.globalMatch(text)) {
        const QString ref = m.captured(1);
        // "#name" links must match a collected id; values containing ":" such as http or mailto
        // addresses are skipped, and the rest must exist as files under the data folder.
        if (ref.startsWith(QLatin1StringView("#"))) {
            QVERIFY2(anchors.contains(ref.mid(1)), qPrintable(ref));
        } else if (!ref.contains(QLatin1StringView(":"))) {
            QVERIFY2(QFileInfo::exists(dataFile(ref)), qPrintable(ref));
            // Only references under help/ count as pictures, and each page must have at least one.
            pictures += int(ref.startsWith(QLatin1StringView("help/")));
        }
    }
    QVERIFY(pictures >= 1);
}

void TestHelpCommands::helpCoversEveryWindowAndCommand() {
    // If help.htm cannot be read, the text is empty and every name ends up in missing.
    const QString text = CodePage::decode949(readBytes(dataFile(QStringLiteral("help.htm"))));
    // Every window, by the title the user sees on it, and every command, by its menu caption
    // (access keys written as in the menu, "(F)").
    const QStringList names = {
        // windows and dialogs
        "글자 찾기",
        "글자 바꾸기",
        "환경 설정",
        "표 만들기",
        "그림 삽입하기",
        "하이퍼링크 만들기",
        "수평선",
        "움직이는 글자",
        "배경 소리",
        "한 줄 글상자",
        "여러줄 글상자",
        "체크 박스",
        "라디오 버튼",
        "버튼",
        "펼침 목록 상자",
        "글자 만들기",
        "특수 문자",
        "주석",
        "자유 영역",
        "Java &amp; Dynamic HTML Source Pack",
        "미리보기   -   Korvel HTML Editor",
        "웹 페이지 읽어오기",
        "코르벨 전용 웹 브라우저",
        "다이나믹 HTML 디자이너",
        "새 글로 작업하기",
        "사용자 정의 HTML 문서",
        "불러오기",
        "Korvel HTML Editor...",
        " 칼라 태그 적용",
        // File
        "새로운 창 만들기(N)",
        "새글로 작업하기(D)",
        "사용자 정의 HTML 문서(U)",
        "불러오기(O)",
        "웹 페이지 읽어오기(W)",
        "저장하기(S)",
        "다른 이름으로 저장(A)",
        "선택 영역 저장(B)",
        "프린터 설정(T)",
        "인쇄(P)",
        "종료(X)",
        // Edit and the pop-up menu
        "실행 취소(U)",
        "잘라내기(T)",
        "복사하기(C)",
        "붙여넣기(P)",
        "지우기(D)",
        "전체 선택하기(A)",
        "글자 찾기(F)",
        "글자 바꾸기(H)",
        "파일 끼워넣기(I)",
        "현재 내용 칼라 태그로",
        // View
        "일반 태그(S)",
        "자바 스크립트(J)",
        "다이나믹 HTML(D)",
        // Insert
        "리스트 아이템(S)",
        "디렉토리 리스트(D)",
        "폼 아이템(F)",
        "배경 소리(B)",
        "움직이는 글자(Q)",
        "하이퍼링크 만들기(L)",
        "표 만들기(T)",
        "머리글 크기",
        "글머리(H)",
        "제목(E)",
        "메타 디스크립션(M)",
        "메타 키워드(K)",
        // Format
        "단락&lt;P&gt;",
        "줄 바꾸기&lt;BR&gt;",
        "공백(;)",
        "글자 크기(S)",
        "글자 색깔(C)",
        "글자 모양(A)",
        "큰 글자(B)",
        "작은 글자(M)",
        "두껍게(B)",
        "기울임(I)",
        "밑 줄(U)",
        "가운데 줄(S)",
        "왼쪽 정렬(L)",
        "가운데 정렬(C)",
        "오른쪽 정렬(R)",
        "서브 스크립트",
        "슈퍼 스크립트",
        "자유 영역(A)",
        // Tools
        "미리보기(P)",
        "기본 웹 브라우저로...(I)",
        "다이나믹 HTML 디자이너(D)",
        "코르벨 전용 웹 브라우저(W)",
        "칼라 태그를 적용(C)",
        "태그 자동 완성(G)",
        "외부 프로그램(O)",
        "상용구(M)",
        "1번 상용구",
        "6번 상용구",
        "특수 문자(S)",
        "날짜 및 시간(T)",
        "환경 설정(E)",
        // Help
        "Korvel HTML Editor 도움말(H)",
        "본 프로그램을 개발하면서...(P)",
        "코르벨 소프트 홈페이지(S)",
        "메일 보내기(M)",
        "Korvel HTML Editor 란...(I)",
        // designer
        "HTML Editor 모드로...(H)",
        "돌이킴(U)",
        "되돌이킴(R)",
        "숫자 리스트 아이템(N)",
        "레이어 만들기(A)",
        "글 꼴(F)",
        "들여 쓰기(N)",
        "내어 쓰기(O)",
        "가로 줄 삽입(I)",
        "가로 줄 삭제(D)",
        "세로 줄 삽입(O)",
        "세로 줄 삭제(F)",
        "셀 나누기(S)",
        "셀 합치기(M)",
        "서식 부호 보기(V)",
        "외부 프로그램(R)",
        "날짜 및 시간(D)",
        // settings tabs
        "일반 편집창(D)",
        "외부 프로그램(P)",
        "상용구(M)",
    };
    // Names are matched against the raw HTML, which is why ampersands and angle brackets are
    // written as entities and why spacing is kept as it stands. Every miss is gathered before
    // failing, so one run reports all absent names joined by commas.
    QStringList missing;
    for (const QString& name : names)
        if (!text.contains(name)) missing << name;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    // The addresses it gives are the program's own.
    QVERIFY(text.contains(Endpoints::maker()));
    QVERIFY(text.contains(Endpoints::sponsor()));
    QVERIFY(text.contains(Endpoints::mail()));
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestHelpCommands)
#include "tst_helpcommands.moc"
