/*
 * Builds the About dialog by hand at fixed pixel positions: a picture, a version line, a
 * description, a horizontal rule, three captions with a link label beside each, and an OK button.
 * The link labels never open addresses themselves. The two web links record their address and
 * accept the dialog, while the mail link opens the mail address at once and leaves the box up.
 * showFor runs the box modally in its own scope and reads the recorded page. Only after the box is
 * destroyed does it pass that page to browse.
 */
#include "aboutbox.h"

#include "helpcommands.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/twips.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

// The box's picture lives in this static library; its resource is registered by hand.
static void registerAboutPictures() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in this file-scope
    // function.
    Q_INIT_RESOURCE(helppictures);
}

namespace korvel {

namespace {
// The box's fixed size, given in twips and converted to pixels.
const int kWidth = twipsToPixels(5325);
const int kHeight = twipsToPixels(4920);
// The left and right margin, in pixels; the link labels start at kLinkLeft, to the right of the
// captions.
const int kMargin = 20;
const int kLinkLeft = 100;

// The address is HTML-escaped and used both as the href and as the visible text, coloured and
// underlined like a link.
QString linkText(const QString& address) {
    return QStringLiteral(
               "<a href=\"%1\" style=\"color:#0000ff; text-decoration:underline;\">%1</a>")
        .arg(address.toHtmlEscaped());
}
} // namespace

KHEInfo::KHEInfo(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    // The resource must be registered before Image1 loads its picture from the resource path.
    registerAboutPictures();
    setObjectName(QStringLiteral("KHEInfo"));
    setWindowTitle(QStringLiteral("Korvel HTML Editor..."));
    setFixedSize(kWidth, kHeight);
    // A white background with blue links; autoFillBackground makes the Window colour actually
    // paint behind the children.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Link, QColor(0, 0, 255));
    setPalette(white);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/korvel/help/about.png")));
    Image1->setGeometry(0, 0, kWidth, 110);
    Image1->setAlignment(Qt::AlignCenter);

    Label1 = new QLabel(QStringLiteral("Version 1.0"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(kMargin, 120, kWidth - 2 * kMargin, 20);

    Label2 =
        new QLabel(QStringLiteral("HTML 소스와 디자이너로 홈페이지를 만드는 한글 편집기"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(kMargin, 142, kWidth - 2 * kMargin, 20);

    auto* rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("Line1"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(kMargin, 170, kWidth - 2 * kMargin, 2);

    // The captions sit at the margin, 26 pixels apart from 184, which gives the same tops (184,
    // 210, 236) that the three links are given below.
    const char16_t* captions[] = {u"홈페이지 :", u"전자우편 :", u"후원업체 :"};
    for (int i = 0; i < 3; ++i) {
        QLabel* label = new QLabel(QString::fromUtf16(captions[i]), this);
        label->setObjectName(QStringLiteral("Label3_%1").arg(i));
        label->setGeometry(kMargin, 184 + 26 * i, kLinkLeft - kMargin, 20);
        Label3[size_t(i)] = label;
    }
    Label4 = makeLink("Label4", Endpoints::maker(),
                      QStringLiteral("인터넷의 떠오르는 영웅... 코르벨 소프트"), 184);
    Label5 = makeLink("Label5", Endpoints::mail(), QStringLiteral("메일을 보내주세요."), 210);
    Label6 = makeLink("Label6", Endpoints::sponsor(),
                      QStringLiteral("인터넷 서비스의 선두주자! 젠타"), 236);

    Command1 = new QPushButton(QStringLiteral("확인(&O)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    // Bottom-right corner: 90 by 28 pixels, kMargin from the right edge and 16 pixels from the
    // bottom; being the default button, it takes Enter.
    Command1->setGeometry(kWidth - kMargin - 90, kHeight - 16 - 28, 90, 28);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    // The web links record their page and close the box; showFor opens the page afterwards.
    connect(Label4, &QLabel::linkActivated, this, [this] { leaveFor(Endpoints::maker()); });
    // Writing mail leaves the box open: the user comes back to it.
    connect(Label5, &QLabel::linkActivated, this, [] { Shell::open(Endpoints::mailto()); });
    connect(Label6, &QLabel::linkActivated, this, [this] { leaveFor(Endpoints::sponsor()); });
    Command1->setFocus();
}

KHEInfo::~KHEInfo() = default;

QLabel* KHEInfo::makeLink(const char* name, const QString& address, const QString& tooltip,
                          int top) {
    auto* link = new QLabel(linkText(address), this);
    link->setObjectName(QString::fromLatin1(name));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Off, so that a click reaches the linkActivated handlers connected in the constructor instead
    // of Qt opening the address itself.
    link->setOpenExternalLinks(false);
    link->setCursor(Qt::PointingHandCursor);
    link->setToolTip(tooltip);
    link->move(kLinkLeft, top);
    link->adjustSize(); // as wide as the address, so that only the address is a link
    return link;
}

// The page is stored before accept() so that showFor can read it through pendingPage() once the
// modal run returns.
void KHEInfo::leaveFor(const QString& page) {
    m_pendingPage = page;
    accept();
}

void KHEInfo::showFor(QWidget* owner) {
    QString page;
    {
        // The inner scope ends the box's lifetime before browse is called.
        KHEInfo box(owner);
        // Centres the box on the owner's frame; without an owner, it keeps the position Qt gives
        // it.
        if (owner) {
            const QRect area = owner->frameGeometry();
            box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
        }
        Dialogs::showModal(&box);
        page = box.pendingPage();
    }
    // The box is gone before the page appears, so closing the browser returns to the main
    // window rather than to the box.
    if (!page.isEmpty()) browse(page);
}

} // namespace korvel
