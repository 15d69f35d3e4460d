#include "mainwindow.h"

#include "platform/richtextbox.h"
#include "platform/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

// The pictures live in this static library; their resource must be registered by hand.
static void registerPictures() {
    Q_INIT_RESOURCE(pictures);
}

namespace korvel {

namespace {
QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

const int kClientWidth = 10830;
const int kClientHeight = 7500;
const int kStatusBarHeight = 330;
} // namespace

QString Form1::windowTitleText() {
    return QStringLiteral("Korvel HTML Editor   -   http://www.korvelsoft.co.kr");
}

Form1::Form1(const QString& programDir, QWidget* parent)
    : QMainWindow(parent), m_programDir(programDir) {
    registerPictures();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(windowTitleText());

    // The client area below the menu bar; controls sit at their design places in it.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    Chkk[0] = QPixmap(QStringLiteral(":/korvel/chkk1.png"));
    Chkk[1] = QPixmap(QStringLiteral(":/korvel/chkk2.png"));

    CaP = new QFrame(m_client);
    CaP->setObjectName(QStringLiteral("CaP"));
    CaP->setFrameShape(QFrame::Panel);
    CaP->setFrameShadow(QFrame::Raised);
    CaP->setGeometry(twipsRect(2205, 780, 4380, 300));
    auto* capLayout = new QHBoxLayout(CaP);
    capLayout->setContentsMargins(3, 1, 3, 1);
    capLayout->setSpacing(4);
    CH1 = new QLabel(CaP);
    CH1->setObjectName(QStringLiteral("CH1"));
    CH1->setFixedSize(16, 16);
    CH1->setPixmap(Chkk[0]);
    FileCap = new QLabel(CaP);
    FileCap->setObjectName(QStringLiteral("FileCap"));
    FileCap->setTextFormat(Qt::PlainText);
    capLayout->addWidget(CH1);
    capLayout->addWidget(FileCap, 1);

    Text1 = new RichTextBox(m_client);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(2190, 1095, 4380, 2625));
    Text1->SetRightMargin(99999); // no wrapping until the word-wrap box is ticked

    SelSaveText = new RichTextBox(m_client);
    SelSaveText->setObjectName(QStringLiteral("SelSaveText"));
    SelSaveText->hide();

    StatusBar1 = new QStatusBar(m_client);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(
        twipsRect(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight));
    const std::array<QString, 5> panelTexts = {
        QStringLiteral("Where are you going today?"), QStringLiteral("바이트"),
        QStringLiteral("넘버룩"), QStringLiteral("대문자"), QStringLiteral("수정 모드")};
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(panelTexts[size_t(i)], StatusBar1);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setToolTip(panelTexts[size_t(i)]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(twipsToPixels(1200));
        StatusBar1->addPermanentWidget(panel, i == 0 ? 1 : 0);
        panels[size_t(i)] = panel;
    }

    createMenus();
    m_document = new Document(*this);
    m_document->setUntitled();
    // The title bar, the Save item and the status bar show what the document announces.
    {
        Document* doc = m_document;
        auto showModified = [this](bool modified) { CH1->setPixmap(Chkk[modified ? 1 : 0]); };
        auto showBytes = [this](qsizetype bytes) { setPanelText(2, byteCountText(bytes)); };
        connect(doc, &Document::pathChanged, this, [this](const QString& p) { DB.fileName = p; });
        connect(doc, &Document::titleChanged, FileCap, &QLabel::setText);
        connect(doc, &Document::modifiedChanged, this, showModified);
        connect(doc, &Document::saveEnabledChanged, F[6], &QAction::setEnabled);
        connect(doc, &Document::byteCountChanged, this, showBytes);
        DB.fileName = doc->path();
        FileCap->setText(doc->title());
        showModified(doc->isModified());
        F[6]->setEnabled(doc->saveEnabled());
        showBytes(doc->byteCount());
    }

    connect(Text1, &RichTextBox::SelChange, this, &Form1::Text1_SelChange);
    endProgram = [] { QCoreApplication::exit(0); };

    m_client->setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
    adjustSize();
    // The design size is where the window starts; it stays sizable.
    m_client->setMinimumSize(0, 0);
    m_client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

Form1::~Form1() = default;

void Form1::createMenus() {
    File = menuBar()->addMenu(QStringLiteral("파일(&F)"));
    File->setObjectName(QStringLiteral("File"));
    struct Item {
        int number;
        const char16_t* caption;
        QKeySequence shortcut;
    };
    const Item items[] = {
        {1, u"새로운 창 만들기(&N)", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {2, u"새글로 작업하기(&D)", {}},
        {3, u"사용자 정의 HTML 문서(&U)", {}},
        {0, nullptr, {}},
        {4, u"불러오기(&O)", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {5, u"웹 페이지 읽어오기(&W)", {}},
        {0, nullptr, {}},
        {6, u"저장하기(&S)", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {7, u"다른 이름으로 저장(&A)", {}},
        {8, u"선택 영역 저장(&B)", {}},
        {0, nullptr, {}},
        {9, u"프린터 설정(&T)", {}},
        {10, u"인쇄(&P)", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {0, nullptr, {}},
        {11, u"종료(&X)", {}},
    };
    for (const Item& item : items) {
        if (!item.caption) {
            File->addSeparator();
            continue;
        }
        QAction* action = File->addAction(QString::fromUtf16(item.caption));
        action->setObjectName(QStringLiteral("F%1").arg(item.number));
        action->setShortcut(item.shortcut);
        F[size_t(item.number)] = action;
    }
    // The wizard and the web-page import are not part of this window yet.
    for (int i = 2; i <= 5; ++i)
        F[size_t(i)]->setEnabled(false);
    F[8]->setEnabled(false);

    connect(F[1], &QAction::triggered, this, [this] { m_document->newWindow(); });
    connect(F[6], &QAction::triggered, this, [this] { m_document->save(); });
    connect(F[7], &QAction::triggered, this, [this] { m_document->saveAs(); });
    connect(F[8], &QAction::triggered, this, [this] { m_document->saveSelection(); });
    connect(F[9], &QAction::triggered, this, [this] { m_document->printerSetup(); });
    connect(F[10], &QAction::triggered, this, [this] { m_document->print(); });
    connect(F[11], &QAction::triggered, this, &QWidget::close);

    for (int i = 0; i < 4; ++i) {
        QAction* action = new QAction(QStringLiteral("아직 설정되지 않음"), this);
        action->setObjectName(QStringLiteral("T9T%1").arg(i + 1));
        T9T[size_t(i)] = action;
    }
}

QString Form1::panelText(int panel) const {
    if (panel < 1 || panel > 5) return {};
    return panels[size_t(panel - 1)]->text();
}

void Form1::setPanelText(int panel, const QString& text) {
    if (panel < 1 || panel > 5) return;
    panels[size_t(panel - 1)]->setText(text);
}

bool Form1::saveOrSaveAs() {
    return m_document->saveOrSaveAs();
}

void Form1::Text1_SelChange() {
    F[8]->setEnabled(Text1->SelLength() != 0);
    m_document->refresh();
}

void Form1::closeEvent(QCloseEvent* event) {
    // The window never closes by itself: either the program ends here or it stays open.
    event->ignore();
    if (!m_document->confirmExit()) return;
    if (releaseBanner) releaseBanner();
    m_document->deletePreviewFile();
    if (endProgram) endProgram();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // The status bar keeps to the bottom edge of the client area at any size.
    if (watched == m_client && event->type() == QEvent::Resize) {
        const int height = twipsToPixels(kStatusBarHeight);
        StatusBar1->setGeometry(0, m_client->height() - height, m_client->width(), height);
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace korvel
