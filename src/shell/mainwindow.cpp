/*
 * Builds the main window by placing each control at a design position given in twips and
 * converting it to pixels, then filling the menus and toolbars from tables. The constructor order
 * matters: the banner library is read before the controls exist, the menus need the source window,
 * and the toolbars need the menus. The document is made next, then the banner control, the font
 * list and the first layout, and the commands are wired last. Form_Resize relays out the bands,
 * the palettes and the source window whenever the client area is resized. Closing the window runs
 * an exit sequence through the replaceable endProgram and releaseBanner hooks instead of letting
 * the window close.
 */
#include "mainwindow.h"

#include "bannerbinding.h"
#include "commandwiring.h"
#include "designer/designercommands.h"
#include "menubuilder.h"
#include "menutables.h"
#include "platform/componentloader.h"
#include "platform/fonts.h"
#include "platform/richtextbox.h"
#include "platform/twips.h"
#include "previewer.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

// The pictures live in this static library; their resource must be registered by hand.
static void registerPictures() {
    // The constructor calls this before createControls, so every ":/korvel/..." pixmap and picture
    // can be found when it is loaded.
    Q_INIT_RESOURCE(pictures);
}

namespace korvel {

namespace {
// Each of the four design measures is converted separately, so width and height are converted as
// lengths and not as right and bottom edges.
QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

int twips(int pixels) {
    return pixelsToTwips(pixels);
}

// The client area's design size in twips. The constructor fixes the client to it once so the
// window opens at this size, and Form_Resize keeps the status bar and the two bands at the edges
// using the measures below.
const int kClientWidth = 10830;
const int kClientHeight = 7500;
const int kStatusBarHeight = 330;
const int kCoolBar1Height = 750;
const int kCoolBar2Width = 405;
// The empty strip kept between the palettes and the sponsor's banner.
const int kPaletteGap = 2;

// Given to AdCreateControl as the banner client name.
const char* const kBannerClient = "korvel.html_wns.v1_0.int";

// Sets the object name and returns the same widget, so a control is made and named in one
// expression under the name other windows use for it.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The bar can neither be moved nor float, so it stays at the geometry its caller sets.
QToolBar* newToolbar(QWidget* parent, const char* name, Qt::Orientation orientation) {
    auto* bar = named(new QToolBar(parent), name);
    bar->setOrientation(orientation);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Flat, tightly packed buttons, so that every button of a row fits its design width.
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 0px; spacing: 0px; }"
                                      "QToolBar::separator { width: 5px; height: 5px; }"
                                      "QToolButton { padding: 1px; margin: 0px; }"));
    return bar;
}

// All three palettes start at the same design place because only one is shown at a time.
// Form_Resize later changes only their height.
QTreeWidget* newPalette(QWidget* parent, const char* name) {
    auto* tree = named(new QTreeWidget(parent), name);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setIconSize(QSize(16, 16));
    tree->setGeometry(twipsRect(15, 2610, 2130, 1500));
    return tree;
}
} // namespace

QString Form1::windowTitleText() {
    return QStringLiteral("Korvel HTML Editor   -   http://www.korvelsoft.co.kr");
}

Form1::Form1(const QString& programDir, QWidget* parent)
    : QMainWindow(parent), m_programDir(programDir) {
    // Must come before createControls and createMenus, which load pictures from the resource.
    registerPictures();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(windowTitleText());
    // The window's own face: a Korean system font at 9 points, as its controls were laid out for.
    QFont face = font();
    // Qt uses the first family in this list that is installed, so the later names take over when
    // the earlier ones are missing.
    face.setFamilies({QStringLiteral("굴림"), QStringLiteral("Gulim"),
                      QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR")});
    face.setPointSize(9);
    setFont(face);

    // The banner library is read from disk while the controls are being made.
    m_banner = std::make_unique<BannerBinding>(
        QDir(m_programDir).absoluteFilePath(BannerBinding::libraryFileName()));
    m_banner->preload();

    // The client area below the menu bar; controls sit at their design places in it.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);

    // createMenus adds the Del item to Text1, so it must come after createControls. createToolbars
    // uses m_actions and the named submenus that createMenus makes.
    createControls();
    createMenus();
    createToolbars();

    // Made after the controls because showDocumentState writes straight to CH1, FileCap, the byte
    // panel and the F6 command.
    m_document = new Document(*this);
    m_document->setUntitled();
    showDocumentState();
    // Every selection change in the source window asks the document to refresh what it announces.
    connect(Text1, &RichTextBox::SelChange, this, [this] { m_document->refresh(); });
    // By default the program ends with exit code 0. The exit sequence calls whatever is stored
    // here, so a test can replace it.
    endProgram = [] { QCoreApplication::exit(0); };
    // Resetting m_banner after the release keeps the destructor from releasing the same control a
    // second time. After createBanner has dropped a binding that made no control, this returns at
    // once.
    releaseBanner = [this] {
        if (!m_banner) return;
        m_banner->AdReleaseControl(m_bannerHandle);
        m_banner.reset();
        m_bannerHandle = 0;
    };

    createBanner();
    fillFontList();

    // The filter sends every resize of the client to Form_Resize.
    m_client->installEventFilter(this);
    // Fixing the client and then calling adjustSize makes the window wrap exactly the design
    // client area plus the menu bar. The limits are lifted afterwards so that the user can still
    // resize the window.
    m_client->setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
    adjustSize();
    // The design size is where the window starts; it stays sizable.
    m_client->setMinimumSize(0, 0);
    m_client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Lays out the bands, palettes and source window once for the starting size.
    Form_Resize();

    eventListMode = false;
    // Wired last, when the menus, toolbars and document that the commands use all exist.
    wireCommands(*this);
}

// The title bar, the Save item and the status bar show what the document announces.
void Form1::showDocumentState() {
    // Each lambda serves both as a slot for later signals and for pushing the current state once
    // at the end. This way the title bar, Save item and byte panel match the document before any
    // signal arrives.
    Document* doc = m_document;
    auto showModified = [this](bool modified) {
        CH1->setPixmap(Chkk[modified ? 1 : 0]);
        CH1->setAccessibleName(modified ? QStringLiteral("고친 내용 있음")
                                        : QStringLiteral("고친 내용 없음"));
    };
    // The byte count goes to panel 2, whose starting label is the word for bytes.
    auto showBytes = [this](qsizetype bytes) { setPanelText(2, byteCountText(bytes)); };
    // Save is the command named F6. The menu item and any toolbar button follow the command map's
    // enabled state.
    auto enableSave = [this](bool on) { m_commands.setEnabled(QStringLiteral("F6"), on); };
    // The file dialog DB keeps the document path as its file name, so it opens at the current
    // file.
    connect(doc, &Document::pathChanged, this, [this](const QString& p) { DB.fileName = p; });
    connect(doc, &Document::titleChanged, FileCap, &QLabel::setText);
    connect(doc, &Document::modifiedChanged, this, showModified);
    connect(doc, &Document::saveEnabledChanged, this, enableSave);
    connect(doc, &Document::byteCountChanged, this, showBytes);
    DB.fileName = doc->path();
    FileCap->setText(doc->title());
    showModified(doc->isModified());
    enableSave(doc->saveEnabled());
    showBytes(doc->byteCount());
}

Form1::~Form1() {
    // Undone before the members go, so no bound command runs on a half-destroyed window.
    unwireCommands(*this);
    // A control not released by the exit sequence goes with the window that holds it.
    if (m_banner) m_banner->AdReleaseControl(m_bannerHandle);
}

void Form1::createControls() {
    Chkk[0] = QPixmap(QStringLiteral(":/korvel/chkk1.png"));
    Chkk[1] = QPixmap(QStringLiteral(":/korvel/chkk2.png"));
    // The order matches TreeToolIMG's use: general tag, script, dynamic HTML, then the picture for
    // the selected entry.
    TreeToolIMG = {QIcon(picture("palette-tags", 16)), QIcon(picture("palette-script", 16)),
                   QIcon(picture("palette-dhtml", 16)), QIcon(picture("palette-selected", 16))};

    // Top band: file and edit buttons with the word-wrap switch, format and insert buttons.
    CoolBar1 = named(new QFrame(m_client), "CoolBar1");
    CoolBar1->setFrameShape(QFrame::Panel);
    CoolBar1->setFrameShadow(QFrame::Raised);
    CoolBar1->setGeometry(twipsRect(0, 0, kClientWidth, kCoolBar1Height));
    Toolbar1 = newToolbar(CoolBar1, "Toolbar1", Qt::Horizontal);
    Toolbar1->setWindowTitle(QStringLiteral("파일과 편집"));
    Toolbar1->setGeometry(twipsRect(165, 30, 5700, 330));
    Toolbar2 = newToolbar(CoolBar1, "Toolbar2", Qt::Horizontal);
    Toolbar2->setWindowTitle(QStringLiteral("서식"));
    Toolbar2->setGeometry(twipsRect(165, 390, 5700, 330));
    Toolbar3 = newToolbar(CoolBar1, "Toolbar3", Qt::Horizontal);
    Toolbar3->setWindowTitle(QStringLiteral("삽입"));
    Toolbar3->setGeometry(twipsRect(6090, 390, 4650, 330));
    Check1 = named(new QCheckBox(QStringLiteral("자동 줄바꾸기 적용"), CoolBar1), "Check1");
    // Centred on its design row, tall enough for its caption.
    {
        const QRect design = twipsRect(6090, 90, 4650, 195);
        // The box keeps its design row's centre but grows to its caption's size hint if that is
        // taller. A 195-twip row with a taller hint spreads the extra height evenly above and
        // below the centre. The +1 moves the box down one pixel.
        const int height = std::max(design.height(), Check1->sizeHint().height());
        Check1->setGeometry(design.x(), design.center().y() - height / 2 + 1, design.width(),
                            height);
    }
    connect(Check1, &QCheckBox::clicked, this, &Form1::Check1_Click);

    // Right band: the tools.
    CoolBar2 = named(new QFrame(m_client), "CoolBar2");
    CoolBar2->setFrameShape(QFrame::Panel);
    CoolBar2->setFrameShadow(QFrame::Raised);
    CoolBar2->setGeometry(twipsRect(10425, 750, kCoolBar2Width, 6420));
    Toolbar4 = newToolbar(CoolBar2, "Toolbar4", Qt::Vertical);
    Toolbar4->setWindowTitle(QStringLiteral("도구"));
    // The toolbar fills the band, inset 1 pixel at the sides and 2 at the top and bottom.
    // Form_Resize keeps the same 4-pixel difference in height.
    Toolbar4->setGeometry(1, 2, twipsToPixels(kCoolBar2Width) - 2, CoolBar2->height() - 4);

    // Left column.
    Combo1 = named(new QComboBox(m_client), "Combo1");
    Combo1->setEditable(true);
    // Typing a font name selects or edits text only; it never adds a new entry to the list.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setToolTip(QStringLiteral("글꼴"));
    Combo1->setGeometry(twipsRect(15, 780, 1680, 300));

    QString reason;
    // When the component cannot be made, AsCol stays null and none of the picker setup below runs;
    // the layout leaves its place empty.
    AsCol = ComponentLoader::create(QStringLiteral("OstraColourPicker.otxColourPicker"), m_client,
                                    &reason);
    if (AsCol) {
        AsCol->setObjectName(QStringLiteral("AsCol"));
        const QFont pickerFont = font();
        QVariantMap saved{{QStringLiteral("BorderStyle"), 1},
                          {QStringLiteral("PickerStyle"), 2},
                          {QStringLiteral("Style"), 2},
                          {QStringLiteral("Caption"), QString()},
                          {QStringLiteral("DialogCaption"), QStringLiteral("색깔...")},
                          {QStringLiteral("ExtendedSelectCaption"), QStringLiteral("다른색...")},
                          {QStringLiteral("Font"), pickerFont}};
        // The saved properties are handed over by method name through Qt's meta-object system, so
        // this file needs no declaration of the picker's class.
        QMetaObject::invokeMethod(AsCol, "ReadProperties", Q_ARG(QVariantMap, saved));
        AsCol->setToolTip(QStringLiteral("색깔..."));
        AsCol->setAccessibleName(QStringLiteral("색깔"));
        AsCol->setGeometry(twipsRect(1755, 780, 390, 300));
    }

    Shape1 = named(new QFrame(m_client), "Shape1");
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(twipsRect(15, 1125, 2130, 630));
    KorvelSoftBanner = named(new QLabel(m_client), "KorvelSoftBanner");
    KorvelSoftBanner->setToolTip(QStringLiteral("Korvel HTML Editor"));
    KorvelSoftBanner->setGeometry(twipsRect(30, 1140, 2100, 600));
    KorvelSoftBanner->setPixmap(QPixmap(QStringLiteral(":/korvel/pictures/banner-korvel.png")));

    Frame1 = named(new QFrame(m_client), "Frame1");
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setFrameShadow(QFrame::Sunken);
    Frame1->setGeometry(twipsRect(15, 1755, 2145, 510));
    TreeTool = newToolbar(Frame1, "TreeTool", Qt::Horizontal);
    TreeTool->setWindowTitle(QStringLiteral("태그 팔레트"));
    // Room for three 26-pixel buttons, one for each palette.
    TreeTool->setGeometry(3, 4, 3 * 26, 26);
    {
        const char* decorations[] = {"frame-tags", "frame-pen"};
        // The two 16-pixel pictures step 20 pixels from the right. With a frame W pixels wide they
        // sit at W−44 and W−24, which leaves 8 pixels at the right edge.
        int x = Frame1->width() - 2 * 20 - 4;
        int n = 1;
        for (const char* name : decorations) {
            auto* label = new QLabel(Frame1);
            label->setObjectName(QStringLiteral("Image%1").arg(n++));
            label->setPixmap(picture(name, 16));
            label->setGeometry(x, (Frame1->height() - 16) / 2, 16, 16);
            x += 20;
        }
    }

    ToolCAP = named(new QFrame(m_client), "ToolCAP");
    ToolCAP->setFrameShape(QFrame::Panel);
    ToolCAP->setFrameShadow(QFrame::Sunken);
    ToolCAP->setGeometry(twipsRect(15, 2295, 2130, 285));
    // Without auto-fill the Window colour set below would not be painted behind the caption.
    ToolCAP->setAutoFillBackground(true);
    {
        QPalette strip = ToolCAP->palette();
        strip.setColor(QPalette::Window, QColor(0x1f, 0x3f, 0x7a));
        strip.setColor(QPalette::WindowText, Qt::white);
        ToolCAP->setPalette(strip);
    }
    TreeToolCap = named(new QLabel(QStringLiteral("일반 태그"), ToolCAP), "TreeToolCap");
    // The caption fills the strip, inset 5 pixels on the left, 2 on the right and 1 at the top and
    // bottom.
    TreeToolCap->setGeometry(ToolCAP->rect().adjusted(5, 1, -2, -1));
    QFont bold = TreeToolCap->font();
    bold.setBold(true);
    TreeToolCap->setFont(bold);

    TreeView1 = newPalette(m_client, "TreeView1");
    TreeView2 = newPalette(m_client, "TreeView2");
    TreeView3 = newPalette(m_client, "TreeView3");
    TreeView1->setAccessibleName(QStringLiteral("일반 태그"));
    TreeView2->setAccessibleName(QStringLiteral("자바 스크립트"));
    TreeView3->setAccessibleName(QStringLiteral("다이나믹 HTML"));
    // Only the general-tag palette is visible at start.
    TreeView2->hide();
    TreeView3->hide();

    ZentaBanner = named(new QLabel(m_client), "ZentaBanner");
    ZentaBanner->setToolTip(QStringLiteral("Internet Server Computer's Leader... Zenta"));
    ZentaBanner->setGeometry(twipsRect(15, 5580, 2130, 630));
    ZentaBanner->setPixmap(QPixmap(QStringLiteral(":/korvel/pictures/banner-zenta.png")));

    // Centre: the title bar and the source window.
    CaP = named(new QFrame(m_client), "CaP");
    CaP->setFrameShape(QFrame::Panel);
    CaP->setFrameShadow(QFrame::Raised);
    CaP->setGeometry(twipsRect(2205, 780, 4380, 300));
    auto* capLayout = new QHBoxLayout(CaP);
    capLayout->setContentsMargins(3, 1, 3, 1);
    capLayout->setSpacing(4);
    CH1 = named(new QLabel(CaP), "CH1");
    CH1->setFixedSize(16, 16);
    CH1->setPixmap(Chkk[0]);
    CH1->setAccessibleName(QStringLiteral("고친 내용 없음"));
    FileCap = named(new QLabel(CaP), "FileCap");
    // Plain text, so a title is never taken for rich text and shown with formatting.
    FileCap->setTextFormat(Qt::PlainText);
    capLayout->addWidget(CH1);
    capLayout->addWidget(FileCap, 1);

    Text1 = named(new RichTextBox(m_client), "Text1");
    Text1->setGeometry(twipsRect(2190, 1095, 4380, 2625));
    Text1->SetRightMargin(99999); // no wrapping until the word-wrap box is ticked
    // The filter lets menu shortcuts win over the source window's own keys (see eventFilter).
    Text1->installEventFilter(this);
    Text1->setAccessibleName(QStringLiteral("HTML 소스"));

    SelSaveText = named(new RichTextBox(m_client), "SelSaveText");
    SelSaveText->hide();

    // Tag completion's box and list; the palettes' entry lists.
    Text2 = named(new QLineEdit(m_client), "Text2");
    Text2->resize(twipsToPixels(1410), twipsToPixels(270));
    Text2->setAccessibleName(QStringLiteral("태그 자동 완성"));
    Text2->hide();
    List2 = named(new QListWidget(m_client), "List2");
    List2->resize(twipsToPixels(1410), twipsToPixels(1320));
    List2->setAccessibleName(QStringLiteral("태그 목록"));
    List2->hide();
    const std::array<QString, 3> entryListNames = {QStringLiteral("일반 태그 항목"),
                                                   QStringLiteral("자바 스크립트 항목"),
                                                   QStringLiteral("다이나믹 HTML 항목")};
    for (int i = 0; i < 3; ++i) {
        auto* list = new QListWidget(m_client);
        list->setObjectName(QStringLiteral("List1_%1").arg(i));
        // Never shown, but still in the accessibility tree.
        list->setAccessibleName(entryListNames[size_t(i)]);
        list->hide();
        List1[size_t(i)] = list;
    }

    StatusBar1 = named(new QStatusBar(m_client), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(
        twipsRect(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight));
    // The panels are numbered 1 to 5 in panelText and setPanelText, and these are their starting
    // texts. Panel 2 is the byte count and panel 5 is the overwrite indicator.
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
        // Only the first panel stretches; the others keep at least 1200 twips or their text's
        // width.
        StatusBar1->addPermanentWidget(panel, i == 0 ? 1 : 0);
        panels[size_t(i)] = panel;
    }
    // The mode panel lights up while overwrite typing is on, as a key's indicator does.
    QLabel* mode = panels[4];
    // Sets the starting state, because the signal only reports later changes.
    mode->setEnabled(Text1->overwriteMode());
    connect(Text1, &RichTextBox::overwriteModeChanged, mode, &QLabel::setEnabled);
}

void Form1::createMenus() {
    // m_actions outlives this method: createToolbars uses it to build the toolbar buttons.
    m_actions = new CommandActions(m_commands, this);
    CommandActions* actions = m_actions;
    QHash<QString, QMenu*> submenus;
    // Pointers to the menu members let the loop below store each top-level menu by its table name.
    const QHash<QString, QMenu**> topLevel = {
        {QStringLiteral("File"), &File},     {QStringLiteral("Edit"), &Edit},
        {QStringLiteral("View"), &View},     {QStringLiteral("Insert"), &Insert},
        {QStringLiteral("Format"), &Format}, {QStringLiteral("Tool"), &Tool},
        {QStringLiteral("Help"), &Help}};
    for (const menus::Menu& table : menus::menuBar()) {
        const QString name = QLatin1String(table.name);
        QMenu* menu = menuBar()->addMenu(QString::fromUtf16(table.caption));
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        // buildMenu records the items in m_items by name and adds the submenus it makes to
        // submenus. I5, I10, O4, T9 and T5 are picked from there below.
        actions->buildMenu(menu, table.rows, m_items, submenus);
        *topLevel.value(name) = menu;
        submenus.insert(name, menu);
    }
    I5 = submenus.value(QStringLiteral("I5"));
    I10 = submenus.value(QStringLiteral("I10"));
    O4 = submenus.value(QStringLiteral("O4"));
    T9 = submenus.value(QStringLiteral("T9"));
    T5 = submenus.value(QStringLiteral("T5"));

    // Each item is keyed by the first key of its shortcut. This runs before the pop-up is built,
    // so pop-up items never enter m_menuKeys. For items that share a key, the last one inserted is
    // kept.
    for (QAction* action : std::as_const(m_items))
        if (!action->shortcut().isEmpty())
            m_menuKeys.insert(action->shortcut()[0].toCombined(), action);

    const menus::Menu& popup = menus::popupMenu();
    popmmm = new QMenu(QString::fromUtf16(popup.caption), this);
    popmmm->setObjectName(QLatin1String(popup.name));
    actions->buildMenu(popmmm, popup.rows, m_items, submenus);
    // The pop-up only shows its keys; the Edit menu and the source window own them.
    for (QAction* a : popmmm->actions())
        a->setShortcutContext(Qt::WidgetShortcut);

    // F is indexed from 1 to 11 to match the item names, so F[0] stays null.
    for (int i = 1; i <= 11; ++i)
        F[size_t(i)] = item(QStringLiteral("F%1").arg(i));
    for (int i = 0; i < 4; ++i)
        T9T[size_t(i)] = item(QStringLiteral("T9T%1").arg(i + 1));

    // Del deletes the source window's selection only while the source window has the focus.
    if (QAction* erase = item(QStringLiteral("E5"))) {
        erase->setShortcutContext(Qt::WidgetShortcut);
        Text1->addAction(erase);
    }
}

void Form1::createToolbars() {
    // Each table's name chooses its bar here.
    const QHash<QString, QToolBar*> bars = {{QStringLiteral("Toolbar1"), Toolbar1},
                                            {QStringLiteral("Toolbar2"), Toolbar2},
                                            {QStringLiteral("Toolbar3"), Toolbar3},
                                            {QStringLiteral("Toolbar4"), Toolbar4},
                                            {QStringLiteral("TreeTool"), TreeTool}};
    // Finds a submenu by its object name anywhere under the window, for toolbar buttons that drop
    // down a menu.
    const auto submenu = [this](const QString& name) {
        return findChild<QMenu*>(name, Qt::FindChildrenRecursively);
    };
    for (const menus::Toolbar& table : menus::toolbars())
        m_actions->buildToolbar(bars.value(QLatin1String(table.name)), table, submenu, m_buttons);
}

void Form1::createBanner() {
    m_banner->AdGetVersion();
    const quintptr handle =
        m_banner->AdCreateControl(QByteArray(kBannerClient), m_client, 2, 76, 0, 0);
    m_bannerHandle = handle;
    // Without a library there is nothing to release at exit.
    if (!handle) m_banner.reset();
}

void Form1::fillFontList() {
    FillFontList(Combo1);
    // Sorted by name, so the list reads alphabetically whatever order FillFontList added the fonts
    // in.
    Combo1->model()->sort(0);
    QString family = QStringLiteral("굴림체");
    if (Combo1->findText(family) < 0) {
        // Another Korean fixed-pitch family stands in for the usual one. Fixed-pitch Hangul
        // families are often listed as double-width rather than fixed, so names count too.
        const QStringList korean = QFontDatabase::families(QFontDatabase::Korean);
        // Returns the first family in font-database order that passes the test and is in the list,
        // or an empty string when none does.
        const auto pick = [&](auto&& fits) {
            for (const QString& candidate : korean)
                if (fits(candidate) && Combo1->findText(candidate) >= 0) return candidate;
            return QString();
        };
        QString standIn = pick([](const QString& f) { return QFontDatabase::isFixedPitch(f); });
        if (standIn.isEmpty())
            standIn = pick([](const QString& f) {
                return f.contains(QLatin1String("Mono"), Qt::CaseInsensitive) ||
                       f.contains(QLatin1String("Coding"), Qt::CaseInsensitive) ||
                       f.endsWith(QStringLiteral("체"));
            });
        // When neither pass finds a family, the usual family's name is still put in the box even
        // though the list lacks it.
        if (!standIn.isEmpty()) family = standIn;
    }
    Combo1->setEditText(family);
    Combo1->lineEdit()->setCursorPosition(0); // the name is read from its start
}

QString Form1::panelText(int panel) const {
    // Panels are numbered from 1. An out-of-range number gives an empty string here and is ignored
    // by setPanelText.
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

void Form1::Check1_Click() {
    // Ticked gives a right margin of 0 and unticked restores the 99999 set at creation. The focus
    // goes back to the source window so typing continues there.
    Text1->SetRightMargin(Check1->isChecked() ? 0 : 99999);
    Text1->SetFocus();
}

void Form1::Form_Resize() {
    const int clientWidth = m_client->width();
    const int clientHeight = m_client->height();
    // The bands and the status bar keep to the window's edges.
    const int statusHeight = twipsToPixels(kStatusBarHeight);
    // The status bar and the top band stretch to the client's full width. The right band runs from
    // below the top band down to the status bar.
    StatusBar1->setGeometry(0, clientHeight - statusHeight, clientWidth, statusHeight);
    CoolBar1->setGeometry(0, 0, clientWidth, CoolBar1->height());
    const int bandWidth = twipsToPixels(kCoolBar2Width);
    CoolBar2->setGeometry(clientWidth - bandWidth, CoolBar1->height(), bandWidth,
                          std::max(0, StatusBar1->y() - CoolBar1->height()));
    Toolbar4->resize(Toolbar4->width(), std::max(0, CoolBar2->height() - 4));

    // The rule works in twips on the controls' current sizes. Where its result would reach
    // into a neighbour, the control stops at the neighbour.
    const int SW = twips(clientWidth);
    const int SH = twips(clientHeight);
    const auto h = [](QWidget* w) { return twips(w->height()); };
    const auto w = [](QWidget* w) { return twips(w->width()); };

    // With the design sizes, 7500 − 630 − 330 − 1 puts the sponsor's banner at 6539 twips. When
    // the window is too short for the result to be non-negative, the banner stays where it was.
    const int zentaTop = SH - h(ZentaBanner) - h(StatusBar1) - 1;
    if (zentaTop >= 0) ZentaBanner->move(ZentaBanner->x(), twipsToPixels(zentaTop));

    // With the design heights this gives 7500 − 3448 = 4052 twips. The room down to the sponsor's
    // banner uses the banner's place just set above: about 3929 twips less the 2-pixel gap. The
    // smaller value wins, so at the design size the palettes stop just above the banner.
    const int treeHeight = SH - h(CoolBar1) - h(Combo1) - h(Frame1) - h(StatusBar1) - h(Shape1) -
                           h(ZentaBanner) - h(ToolCAP) - 13;
    if (treeHeight >= 0) {
        const int room = ZentaBanner->y() - kPaletteGap - TreeView1->y();
        const int height = std::max(0, std::min(twipsToPixels(treeHeight), room));
        for (QTreeWidget* tree : {TreeView1, TreeView2, TreeView3})
            tree->resize(tree->width(), height);
    }

    // At the design width this gives 10830 − 2130 − 405 − 9 = 8286 twips. The room up to the right
    // band is about 8220 twips less one pixel, so the band edge limits the title bar.
    const int capWidth = SW - w(TreeView1) - w(CoolBar2) - 9;
    if (capWidth >= 0) {
        const int room = CoolBar2->x() - 1 - CaP->x();
        CaP->resize(std::max(0, std::min(twipsToPixels(capWidth), room)), CaP->height());
    }

    // At the design height this gives 7500 − 330 − 750 − 300 − 2 = 6118 twips, while the room down
    // to the status bar is about 6075 twips. The status bar therefore sets the source window's
    // height.
    const int textHeight = SH - h(StatusBar1) - h(CoolBar1) - h(CaP) - 2;
    if (textHeight >= 0) {
        const int room = StatusBar1->y() - Text1->y();
        Text1->resize(Text1->width(), std::max(0, std::min(twipsToPixels(textHeight), room)));
    }
    // Uses the title bar's width just set above, so the title bar must be resized before this
    // line. The source window is then limited by the right band's left edge.
    const int textWidth = w(CaP) + 2;
    {
        const int room = CoolBar2->x() - Text1->x();
        Text1->resize(std::max(0, std::min(twipsToPixels(textWidth), room)), Text1->height());
    }
}

// The event is ignored so that the window itself never closes. A refusal from the designer or from
// the document returns with the window open. Only endProgram ends the program, after the banner is
// released and the preview files are deleted.
void Form1::closeEvent(QCloseEvent* event) {
    // The window never closes by itself: either the program ends here or it stays open.
    event->ignore();
    // What was edited in an open designer is asked about before the document is.
    if (!closeDesignerForExit()) return;
    if (!m_document->confirmExit()) return;
    if (releaseBanner) releaseBanner();
    deletePreviewFiles();
    if (endProgram) endProgram();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize) {
        Form_Resize();
    } else if (watched == Text1 && event->type() == QEvent::ShortcutOverride) {
        // The menus' keys reach their commands even where the source window has a meaning
        // of its own for them (Ctrl+E, Ctrl+U, ...); a disabled item leaves the key to it.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only keys listed in m_menuKeys are looked up; any other key goes on to the source window
        // as usual.
        const QAction* action = m_menuKeys.value(key->keyCombination().toCombined());
        // Filtering out the override request keeps Text1 from claiming the key, so Qt's shortcut
        // handling runs the menu item instead.
        if (action && action->isEnabled()) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace korvel
