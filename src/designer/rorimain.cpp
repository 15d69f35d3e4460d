/*
 * Implements the design window: one editing surface (DHTMLEdit1) with a menu bar, toolbars,
 * combos, a colour picker and a status bar, opened from the host's main window. open() checks the
 * source for server code, builds the window, and startLoading loads the page with everything
 * disabled. onDocumentComplete enables the controls and hides the main window. Every menu item and
 * toolbar button runs a named command through m_commands, and each control's enabled state follows
 * that command. refresh reads the engine's state on each display change and updates the combos,
 * the picker, the latched buttons and the command states. closeEvent asks whether to hand the edit
 * back, and finishClosing restores the main window and passes the converted text to the host.
 */
#include "rorimain.h"

#include "designericons.h"
#include "designertext.h"
#include "handback.h"
#include "insertion/dialogkit.h"
#include "insertion/routing.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/twips.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <memory>
#include <utility>

namespace korvel {

using namespace edit;

namespace {

// Used as the caption of every message box this window shows.
const QString kTitle = QStringLiteral("Korvel HTML Editor");

// The QPointer becomes null when the window is deleted on close; finishClosing clears it earlier,
// as soon as closing starts.
QPointer<RoriMain>& currentDesigner() {
    static QPointer<RoriMain> designer;
    return designer;
}

} // namespace

RoriMain* RoriMain::current() {
    return currentDesigner();
}

// At most one designer exists at a time. A second request raises the open window and returns it
// without reading the source again.
RoriMain* RoriMain::open(DesignerHost& host) {
    if (RoriMain* open = current()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    InsertionTarget& target = InsertionTarget::instance();
    // With no sourceText callback, the source is empty, so the server-code question is never
    // asked.
    const QString source = host.sourceText ? host.sourceText() : QString();
    if (designer::hasServerCode(source) &&
        Dialogs::message(host.mainWindow, designer::serverCodeQuestion(), kTitle,
                         Dialogs::Icon::Warning, Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes) {
        // A No answer (or anything but Yes) clears the designer-active flag and no window is made.
        target.setDesignerActive(false);
        return nullptr;
    }
    target.setDesignerActive(true);
    auto* window = new RoriMain(host);
    // The window is registered before it is shown and loaded, so an open() call made meanwhile
    // finds it.
    currentDesigner() = window;
    // Takes the main window's restored size even when that window is maximized; maximized state
    // itself is copied by showMaximized below.
    window->setGeometry(window->sourceGeometry());
    if (host.mainWindow && host.mainWindow->isMaximized())
        window->showMaximized();
    else
        window->show();
    // Loading starts only after the window is shown; a failed load is reported later by
    // failOpening.
    window->startLoading();
    return window;
}

// bindCommands runs last because it syncs every menu item already stored in m_items by buildMenus.
RoriMain::RoriMain(DesignerHost& host) : m_host(host) {
    setObjectName(QStringLiteral("RoriMain"));
    // An accepted close deletes the window, which nulls the currentDesigner pointer and runs the
    // destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption());

    DHTMLEdit1 = new HtmlEditor(this);
    DHTMLEdit1->setObjectName(QStringLiteral("DHTMLEdit1"));
    DHTMLEdit1->setAccessibleName(QStringLiteral("디자인 화면"));
    setCentralWidget(DHTMLEdit1);

    buildMenus();
    buildToolbars();
    buildStatusBar();
    bindCommands();

    connect(DHTMLEdit1, &HtmlEditor::DocumentComplete, this, &RoriMain::onDocumentComplete);
    connect(DHTMLEdit1, &HtmlEditor::LoadFailed, this, &RoriMain::failOpening);
    connect(DHTMLEdit1, &HtmlEditor::DisplayChanged, this, &RoriMain::refresh);
    // A click in the page only rebuilds the context menu; state changes arrive through
    // DisplayChanged.
    connect(DHTMLEdit1, &HtmlEditor::onclick, this, &RoriMain::updateContextMenu);
    connect(DHTMLEdit1, &HtmlEditor::ContextMenuAction, this, &RoriMain::onContextMenuAction);

    // The shared element dialogs paste into this window's selection while the flag is set.
    InsertionTarget& target = InsertionTarget::instance();
    // Both callbacks capture this, so the destructor clears them before the window is gone.
    target.pasteIntoDesigner = [this](const QString& markup) { DHTMLEdit1->pasteHTML(markup); };
    target.focusDesigner = [this] { DHTMLEdit1->SetFocus(); };
}

RoriMain::~RoriMain() {
    InsertionTarget& target = InsertionTarget::instance();
    target.pasteIntoDesigner = nullptr;
    target.focusDesigner = nullptr;
}

// A maximized or full-screen main window gives its restored rectangle, so the designer does not
// copy the screen-sized one. Without a main window the designer keeps its own geometry.
QRect RoriMain::sourceGeometry() const {
    if (!m_host.mainWindow) return geometry();
    QWidget* main = m_host.mainWindow;
    return main->isMaximized() || main->isFullScreen() ? main->normalGeometry() : main->geometry();
}

// ---- building the window ----------------------------------------------------------------------

void RoriMain::addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                           const QString& picture) {
    // Each item is stored in m_items under its name, and triggering it runs the command of the
    // same name. An empty picture key leaves the item without an icon.
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!picture.isEmpty()) action->setIcon(designer::icon(picture));
    menu->addAction(action);
    m_items.insert(name, action);
    connect(action, &QAction::triggered, this, [this, name] { m_commands.run(name); });
}

// Each Item's name is both the action's object name and the command it runs. The lowercase "a1"
// matches the name bound in bindCommands.
void RoriMain::buildMenus() {
    struct Item {
        const char* name;
        const char16_t* caption;
        const char* picture;
    };
    const auto fill = [this](QMenu* menu, std::initializer_list<Item> items) {
        for (const Item& i : items) {
            if (!i.name) {
                menu->addSeparator();
                continue;
            }
            addMenuItem(menu, QLatin1String(i.name), QString::fromUtf16(i.caption),
                        i.picture ? QLatin1String(i.picture) : QString());
        }
    };
    // An Item with a null name becomes a separator; its caption and picture are not read.
    const Item separator{nullptr, nullptr, nullptr};

    File = menuBar()->addMenu(QStringLiteral("파일(&F)"));
    File->setObjectName(QStringLiteral("File"));
    fill(File,
         {{"F1", u"HTML Editor 모드로...(&H)", "source"}, separator, {"F2", u"인쇄(&P)", "print"}});

    Edit = menuBar()->addMenu(QStringLiteral("편집(&E)"));
    Edit->setObjectName(QStringLiteral("Edit"));
    fill(Edit, {{"E1", u"돌이킴(&U)", "undo"},
                {"E2", u"되돌이킴(&R)", "redo"},
                separator,
                {"E3", u"잘라내기(&T)", "cut"},
                {"E4", u"복사하기(&C)", "copy"},
                {"E5", u"붙여넣기(&P)", "paste"},
                {"E6", u"지우기(&D)", "delete"},
                separator,
                {"E7", u"전체 선택하기(&A)", nullptr},
                separator,
                {"E8", u"글자 찾기(&F)", "find"}});

    Insert = menuBar()->addMenu(QStringLiteral("삽입(&I)"));
    Insert->setObjectName(QStringLiteral("Insert"));
    fill(Insert, {{"I1", u"수평선(&H)", "rule"},
                  {"I2", u"리스트 아이템(&S)", "list"},
                  {"I3", u"숫자 리스트 아이템(&N)", "numlist"},
                  separator});
    // The submenu's own action is stored in m_items so item("I4") finds it, but follow skips
    // actions that carry a menu.
    I4 = Insert->addMenu(designer::icon(QStringLiteral("form")), QStringLiteral("폼 아이템(&F)"));
    I4->setObjectName(QStringLiteral("I4"));
    I4->menuAction()->setObjectName(QStringLiteral("I4"));
    m_items.insert(QStringLiteral("I4"), I4->menuAction());
    fill(I4, {{"II1", u"한 줄 글상자 - &Text Box", "textbox"},
              {"II2", u"여러줄 글상자 - Text &Area", "textarea"},
              {"II3", u"확인 상자 - &Check Box", "checkbox"},
              {"II4", u"라디오 버튼 - &Radio Button", "radio"},
              {"II5", u"버튼 - &Button", "button"},
              {"II6", u"그림 - I&mage", "imagebutton"},
              {"II7", u"펼침 목록 상자 - C&ombo Box", "combo"}});
    Insert->addSeparator();
    fill(Insert, {{"I5", u"그림 삽입하기(&I)", "image"},
                  {"I6", u"움직이는 글자 만들기(&Q)", "marquee"},
                  {"I7", u"하이퍼링크 만들기(&L)", "link"},
                  {"I8", u"레이어 만들기(&A)", "layer"}});

    FM = menuBar()->addMenu(QStringLiteral("형식(&O)"));
    FM->setObjectName(QStringLiteral("FM"));
    fill(FM, {{"O1", u"글 꼴(&F)", "font"},
              separator,
              {"O2", u"두껍게(&B)", "bold"},
              {"O3", u"기울임(&I)", "italic"},
              {"O4", u"밑 줄(&U)", "underline"},
              separator,
              {"O6", u"왼쪽 정렬(&L)", "left"},
              {"O7", u"가운데 정렬(&C)", "center"},
              {"O8", u"오른쪽 정렬(&R)", "right"},
              separator,
              {"O9", u"들여 쓰기(&N)", "indent"},
              {"O10", u"내어 쓰기(&O)", "outdent"}});

    Table = menuBar()->addMenu(QStringLiteral("표(&A)"));
    Table->setObjectName(QStringLiteral("Table"));
    fill(Table, {{"a1", u"표 만들기(&T)", "table"},
                 separator,
                 {"A2", u"가로 줄 삽입(&I)", "insertrow"},
                 {"A3", u"가로 줄 삭제(&D)", "deleterow"},
                 {"A4", u"세로 줄 삽입(&O)", "insertcol"},
                 {"A5", u"세로 줄 삭제(&F)", "deletecol"},
                 separator,
                 {"A6", u"셀 나누기(&S)", "split"},
                 {"A7", u"셀 합치기(&M)", "merge"}});

    Tool = menuBar()->addMenu(QStringLiteral("도구(&T)"));
    Tool->setObjectName(QStringLiteral("Tool"));
    fill(Tool, {{"T4", u"서식 부호 보기(&V)", nullptr}});
    // Qt flips a checkable action before emitting triggered, so the T4 command reads the new
    // checked state.
    item(QStringLiteral("T4"))->setCheckable(true);
    T1 = Tool->addMenu(designer::icon(QStringLiteral("program")),
                       QStringLiteral("외부 프로그램(&R)"));
    T1->setObjectName(QStringLiteral("T1"));
    T1->menuAction()->setObjectName(QStringLiteral("T1"));
    m_items.insert(QStringLiteral("T1"), T1->menuAction());
    // Four placeholder items TT1..TT4. onDocumentComplete renames those for which the host gives a
    // non-empty name.
    for (int n = 1; n <= 4; ++n)
        addMenuItem(T1, QStringLiteral("TT%1").arg(n), QStringLiteral("설정되지 않았습니다."),
                    QStringLiteral("program"));
    Tool->addSeparator();
    fill(Tool, {{"T2", u"특수 문자(&S)", "special"}, {"T3", u"날짜 및 시간(&D)", nullptr}});

    // An action placed directly on the menu bar. Its command is bound only when the host has
    // openBrowser; otherwise follow leaves it disabled.
    auto* maker = menuBar()->addAction(makerAddress());
    maker->setObjectName(QStringLiteral("KorvelSoft"));
    m_items.insert(QStringLiteral("KorvelSoft"), maker);
    connect(maker, &QAction::triggered, this,
            [this] { m_commands.run(QStringLiteral("KorvelSoft")); });
}

// A screen reader's "Toggle" flips a two-state button (and its action) without triggering it.
// Flipped that way, the button runs its command as a click does; its pressed state then follows
// the selection again. A click triggers right after the flip; the refresh flips it as the
// selection says.
void RoriMain::runWhenToggledDirectly(QToolBar* toolbar, QAction* action) {
    auto* button = qobject_cast<QAbstractButton*>(toolbar->widgetForAction(action));
    if (!button) return;
    // The shared flag links the two handlers. A click sets it through toggled, and triggered
    // clears it before the zero-delay timer fires, so the command runs once. A bare toggle leaves
    // it set and the timer triggers the action.
    auto pending = std::make_shared<bool>(false);
    connect(action, &QAction::triggered, this, [pending] { *pending = false; });
    connect(button, &QAbstractButton::toggled, this, [this, action, pending] {
        // While applyState sets the latched states, m_showingState is true, so pressed states that
        // follow the selection run no command.
        if (m_showingState) return;
        *pending = true;
        // The timer is tied to the action, so it does not fire after the action is deleted.
        // std::exchange makes each flip trigger at most once.
        QTimer::singleShot(0, action, [action, pending] {
            if (std::exchange(*pending, false)) action->trigger();
        });
    });
}

void RoriMain::addButton(QToolBar* toolbar, int index, const QString& tip, const QString& command,
                         const QString& picture, bool twoState) {
    auto* action = toolbar->addAction(designer::icon(picture), tip);
    // Names such as "Toolbar3_1". Indexes count separators as positions, so Toolbar1 has no index
    // 2, 5, 10 or 12; button() uses the same scheme.
    const QString name = toolbar->objectName() + QLatin1Char('_') + QString::number(index);
    action->setObjectName(name);
    action->setToolTip(tip);
    action->setCheckable(twoState);
    m_buttons.insert(name, action);
    connect(action, &QAction::triggered, this, [this, command, toolbar] {
        m_commands.run(command);
        // Only Toolbar3 is repainted after its command.
        if (toolbar == Toolbar3) Toolbar3->update();
    });
    if (twoState) runWhenToggledDirectly(toolbar, action);
    // A button is enabled exactly as the command it runs.
    action->setEnabled(m_commands.isEnabled(command));
    connect(&m_commands, &CommandMap::changed, action, [this, action, command](const QString& n) {
        if (n == command) action->setEnabled(m_commands.isEnabled(command));
    });
}

QAction* RoriMain::button(const QString& toolbar, int index) const {
    return m_buttons.value(toolbar + QLatin1Char('_') + QString::number(index));
}

void RoriMain::buildToolbars() {
    const auto bar = [this](const QString& name) {
        auto* toolbar = new QToolBar(this);
        toolbar->setObjectName(name);
        toolbar->setWindowTitle(name);
        toolbar->setIconSize(QSize(16, 16));
        toolbar->setMovable(false);
        toolbar->setFloatable(false);
        return toolbar;
    };
    // Row 1 of the band: file and edit, then insert.
    Toolbar1 = bar(QStringLiteral("Toolbar1"));
    addButton(Toolbar1, 1, QStringLiteral("HTML Editor 모드로..."), QStringLiteral("F1"),
              QStringLiteral("source"));
    Toolbar1->addSeparator();
    addButton(Toolbar1, 3, QStringLiteral("돌이킴"), QStringLiteral("E1"), QStringLiteral("undo"));
    addButton(Toolbar1, 4, QStringLiteral("되돌이킴"), QStringLiteral("E2"),
              QStringLiteral("redo"));
    Toolbar1->addSeparator();
    addButton(Toolbar1, 6, QStringLiteral("잘라내기"), QStringLiteral("E3"), QStringLiteral("cut"));
    addButton(Toolbar1, 7, QStringLiteral("복사하기"), QStringLiteral("E4"),
              QStringLiteral("copy"));
    addButton(Toolbar1, 8, QStringLiteral("붙여넣기"), QStringLiteral("E5"),
              QStringLiteral("paste"));
    addButton(Toolbar1, 9, QStringLiteral("지우기"), QStringLiteral("E6"),
              QStringLiteral("delete"));
    Toolbar1->addSeparator();
    addButton(Toolbar1, 11, QStringLiteral("글자 찾기"), QStringLiteral("E8"),
              QStringLiteral("find"));
    Toolbar1->addSeparator();
    addButton(Toolbar1, 13, QStringLiteral("인쇄"), QStringLiteral("F2"), QStringLiteral("print"));
    addToolBar(Qt::TopToolBarArea, Toolbar1);

    Toolbar2 = bar(QStringLiteral("Toolbar2"));
    addButton(Toolbar2, 1, QStringLiteral("수평선"), QStringLiteral("I1"), QStringLiteral("rule"));
    addButton(Toolbar2, 2, QStringLiteral("리스트 아이템"), QStringLiteral("I2"),
              QStringLiteral("list"));
    addButton(Toolbar2, 3, QStringLiteral("숫자 리스트 아이템"), QStringLiteral("I3"),
              QStringLiteral("numlist"));
    Toolbar2->addSeparator();
    // This button's command is named after the button itself, and bindCommands binds it to popping
    // up the form-item submenu.
    addButton(Toolbar2, 5, QStringLiteral("폼 아이템"), QStringLiteral("Toolbar2_5"),
              QStringLiteral("form"));
    Toolbar2->addSeparator();
    addButton(Toolbar2, 7, QStringLiteral("그림 삽입하기"), QStringLiteral("I5"),
              QStringLiteral("image"));
    addButton(Toolbar2, 8, QStringLiteral("움직이는 글자 만들기"), QStringLiteral("I6"),
              QStringLiteral("marquee"));
    addButton(Toolbar2, 9, QStringLiteral("하이퍼링크 만들기"), QStringLiteral("I7"),
              QStringLiteral("link"));
    addButton(Toolbar2, 10, QStringLiteral("레이어 만들기"), QStringLiteral("I8"),
              QStringLiteral("layer"));
    Toolbar2->addSeparator();
    // Bound in bindCommands to popping up the table menu at the cursor.
    addButton(Toolbar2, 12, QStringLiteral("표 만들기"), QStringLiteral("Toolbar2_12"),
              QStringLiteral("table"));
    addToolBar(Qt::TopToolBarArea, Toolbar2);
    // Starts a new row of toolbars, so the band and Toolbar3 sit below the first two.
    addToolBarBreak(Qt::TopToolBarArea);

    // Row 2: paragraph format, font, size, text colour, then character and paragraph format.
    auto* band = bar(QStringLiteral("CoolBar1"));
    Combo1 = new QComboBox(band);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setFixedWidth(twipsToPixels(1800));
    Combo1->setToolTip(QStringLiteral("문단 형식"));
    Combo1->setAccessibleName(QStringLiteral("문단 형식"));
    Combo2 = new QComboBox(band);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setFixedWidth(twipsToPixels(1800));
    Combo2->setToolTip(QStringLiteral("글꼴"));
    Combo2->setAccessibleName(QStringLiteral("글꼴"));
    Combo3 = new QComboBox(band);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->setEditable(true);
    Combo3->setInsertPolicy(QComboBox::NoInsert);
    Combo3->setFixedWidth(twipsToPixels(1005));
    Combo3->setToolTip(QStringLiteral("글자 크기"));
    Combo3->setAccessibleName(QStringLiteral("글자 크기"));
    // Sizes 1 to 7, with nothing selected until a refresh shows the size at the selection.
    for (int size = 1; size <= 7; ++size)
        Combo3->addItem(QString::number(size));
    Combo3->setCurrentIndex(-1);
    band->addWidget(Combo1);
    band->addWidget(Combo2);
    band->addWidget(Combo3);
    // The picker may not be created; every later use checks As1 for null.
    As1 = createColourPicker(band, QStringLiteral("As1"));
    if (As1) {
        As1->setAccessibleName(QStringLiteral("글자색"));
        QVariantMap saved;
        saved.insert(QStringLiteral("Style"), 1);
        saved.insert(QStringLiteral("BorderStyle"), 1);
        saved.insert(QStringLiteral("PickerStyle"), 2);
        saved.insert(QStringLiteral("Caption"), QStringLiteral("글자색"));
        saved.insert(QStringLiteral("DialogCaption"), QStringLiteral("색"));
        saved.insert(QStringLiteral("ExtendedSelectCaption"), QStringLiteral("다른색..."));
        saved.insert(QStringLiteral("Font"), QFont(QStringLiteral("굴림"), 9));
        // The settings are handed over as one map through the picker's ReadProperties slot.
        QMetaObject::invokeMethod(As1, "ReadProperties", Q_ARG(QVariantMap, saved));
        // Height matches the combos so the band's row stays even.
        As1->setFixedSize(twipsToPixels(1020), Combo1->sizeHint().height());
        band->addWidget(As1);
        // A colour picked by the user colours the selection and returns focus to the page.
        onPickerColour(As1, [this](const QString& colour) {
            exec(DECMD_SETFORECOLOR, OLECMDEXECOPT_DONTPROMPTUSER, colour, true);
        });
    }
    addToolBar(Qt::TopToolBarArea, band);

    Toolbar3 = bar(QStringLiteral("Toolbar3"));
    addButton(Toolbar3, 1, QStringLiteral("두껍게"), QStringLiteral("O2"), QStringLiteral("bold"),
              true);
    addButton(Toolbar3, 2, QStringLiteral("기울임"), QStringLiteral("O3"), QStringLiteral("italic"),
              true);
    addButton(Toolbar3, 3, QStringLiteral("밑 줄"), QStringLiteral("O4"),
              QStringLiteral("underline"), true);
    Toolbar3->addSeparator();
    addButton(Toolbar3, 5, QStringLiteral("왼쪽 정렬"), QStringLiteral("O6"),
              QStringLiteral("left"), true);
    addButton(Toolbar3, 6, QStringLiteral("가운데 정렬"), QStringLiteral("O7"),
              QStringLiteral("center"), true);
    addButton(Toolbar3, 7, QStringLiteral("오른쪽 정렬"), QStringLiteral("O8"),
              QStringLiteral("right"), true);
    Toolbar3->addSeparator();
    addButton(Toolbar3, 9, QStringLiteral("들여쓰기"), QStringLiteral("O9"),
              QStringLiteral("indent"));
    addButton(Toolbar3, 10, QStringLiteral("내어쓰기"), QStringLiteral("O10"),
              QStringLiteral("outdent"));
    addToolBar(Qt::TopToolBarArea, Toolbar3);

    // A combo acts on an item chosen from its list, or on a text typed and confirmed.
    const auto onChosen = [this](QComboBox* combo, std::function<void(const QString&)> act) {
        connect(combo, &QComboBox::activated, this,
                [combo, act](int) { act(combo->currentText()); });
        connect(combo->lineEdit(), &QLineEdit::returnPressed, this, [combo, act] {
            if (combo->findText(combo->currentText()) < 0) act(combo->currentText());
        });
    };
    onChosen(Combo1, [this](const QString& text) {
        // The paragraph format is applied only when the engine reports the command enabled, but
        // focus returns to the page either way.
        const auto status = DHTMLEdit1->QueryStatus(DECMD_SETBLOCKFMT);
        if (status && *status >= DECMDF_ENABLED)
            exec(DECMD_SETBLOCKFMT, OLECMDEXECOPT_DONTPROMPTUSER, text);
        DHTMLEdit1->SetFocus();
    });
    onChosen(Combo2, [this](const QString& text) {
        exec(DECMD_SETFONTNAME, OLECMDEXECOPT_DONTPROMPTUSER, text, true);
    });
    onChosen(Combo3, [this](const QString& text) {
        exec(DECMD_SETFONTSIZE, OLECMDEXECOPT_DONTPROMPTUSER, text, true);
    });
}

// Four panels: the first stretches to fill the bar and later shows the host's title text; the
// other three are fixed-width permanent panels sized to their text plus 16 pixels.
void RoriMain::buildStatusBar() {
    auto* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    const QString texts[] = {QString(), QStringLiteral("NUM"), QStringLiteral("대문자"),
                             QStringLiteral("수정")};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(texts[i], bar);
        panel->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        if (i == 0) {
            panel->setMinimumWidth(80);
            bar->addWidget(panel, 1);
        } else {
            panel->setAlignment(Qt::AlignCenter);
            panel->setMinimumWidth(panel->sizeHint().width() + 16);
            bar->addPermanentWidget(panel);
        }
        panels[i] = panel;
    }
}

// Names with no menu item, such as "Toolbar2_5", are ignored. Connected to CommandMap::changed in
// bindCommands, so each item tracks its command.
void RoriMain::follow(const QString& name) {
    QAction* action = m_items.value(name);
    if (!action) return;
    action->setEnabled(m_commands.isEnabled(name));
}

// ---- commands ---------------------------------------------------------------------------

void RoriMain::exec(int command, int option, const QVariant& input, bool focus) {
    // Failures of the component are not the user's concern here: nothing is reported.
    DHTMLEdit1->ExecCommand(command, option, input);
    // Focus returns to the page only when the caller asks for it.
    if (focus) DHTMLEdit1->SetFocus();
}

// The designer-active flag is set again before the dialog opens, so the shared dialog's markup
// goes into this window's selection through pasteIntoDesigner. The dialog gets this window as its
// parent.
void RoriMain::openDialog(const std::function<void(QWidget*)>& opener) {
    InsertionTarget::instance().setDesignerActive(true);
    opener(this);
}

void RoriMain::bindCommands() {
    // Binds a name to an engine command with no input value; focus says whether the page gets
    // focus back afterwards.
    const auto command = [this](const char* name, int decmd, int option, bool focus = false) {
        m_commands.bind(QLatin1String(name),
                        [this, decmd, option, focus] { exec(decmd, option, {}, focus); });
    };
    const auto dialog = [this](const char* name, const std::function<void(QWidget*)>& opener) {
        // Without an opener the item stays disabled.
        if (!opener) return;
        m_commands.bind(QLatin1String(name), [this, opener] { openDialog(opener); });
    };
    // Closing runs closeEvent, which asks whether to hand the edit back.
    m_commands.bind(QStringLiteral("F1"), [this] { close(); });
    m_commands.bind(QStringLiteral("F2"), [this] { DHTMLEdit1->PrintDocument(); });
    command("E1", DECMD_UNDO, OLECMDEXECOPT_DODEFAULT);
    command("E2", DECMD_REDO, OLECMDEXECOPT_DODEFAULT);
    command("E3", DECMD_CUT, OLECMDEXECOPT_DODEFAULT);
    command("E4", DECMD_COPY, OLECMDEXECOPT_DODEFAULT);
    command("E5", DECMD_PASTE, OLECMDEXECOPT_DODEFAULT);
    command("E6", DECMD_DELETE, OLECMDEXECOPT_DODEFAULT);
    command("E7", DECMD_SELECTALL, OLECMDEXECOPT_DODEFAULT);
    command("E8", DECMD_FINDTEXT, OLECMDEXECOPT_DODEFAULT);
    const DesignerHost::Dialogs& d = m_host.dialogs;
    dialog("I1", d.rule);
    command("I2", DECMD_UNORDERLIST, OLECMDEXECOPT_DONTPROMPTUSER);
    command("I3", DECMD_ORDERLIST, OLECMDEXECOPT_DONTPROMPTUSER);
    dialog("II1", d.textBox);
    dialog("II2", d.textArea);
    dialog("II3", d.checkBox);
    dialog("II4", d.radioButton);
    dialog("II5", d.button);
    dialog("II6", d.imageInput);
    dialog("II7", d.listBox);
    command("I5", DECMD_IMAGE, OLECMDEXECOPT_DODEFAULT, true);
    dialog("I6", d.marquee);
    command("I7", DECMD_HYPERLINK, OLECMDEXECOPT_DODEFAULT, true);
    // Pastes the fixed layer markup at the selection.
    m_commands.bind(QStringLiteral("I8"),
                    [this] { DHTMLEdit1->pasteHTML(designer::layerMarkup()); });
    command("O1", DECMD_FONT, OLECMDEXECOPT_PROMPTUSER, true);
    command("O2", DECMD_BOLD, OLECMDEXECOPT_DONTPROMPTUSER);
    command("O3", DECMD_ITALIC, OLECMDEXECOPT_DONTPROMPTUSER);
    command("O4", DECMD_UNDERLINE, OLECMDEXECOPT_DONTPROMPTUSER);
    command("O6", DECMD_JUSTIFYLEFT, OLECMDEXECOPT_DONTPROMPTUSER);
    command("O7", DECMD_JUSTIFYCENTER, OLECMDEXECOPT_DONTPROMPTUSER);
    command("O8", DECMD_JUSTIFYRIGHT, OLECMDEXECOPT_DONTPROMPTUSER);
    // Each caption does what it says: "들여 쓰기" indents, "내어 쓰기" outdents.
    command("O9", DECMD_INDENT, OLECMDEXECOPT_DONTPROMPTUSER);
    command("O10", DECMD_OUTDENT, OLECMDEXECOPT_DONTPROMPTUSER);
    dialog("a1", d.table);
    command("A2", DECMD_INSERTROW, OLECMDEXECOPT_DODEFAULT);
    command("A3", DECMD_DELETEROWS, OLECMDEXECOPT_DODEFAULT);
    command("A4", DECMD_INSERTCOL, OLECMDEXECOPT_DODEFAULT);
    command("A5", DECMD_DELETECOLS, OLECMDEXECOPT_DODEFAULT);
    command("A6", DECMD_SPLITCELL, OLECMDEXECOPT_DODEFAULT);
    command("A7", DECMD_MERGECELLS, OLECMDEXECOPT_DODEFAULT);
    m_commands.bind(QStringLiteral("T4"), [this] {
        DHTMLEdit1->SetShowDetails(item(QStringLiteral("T4"))->isChecked());
    });
    // Each of TT1..TT4 passes its number, 1 to 4, to the host's runExternalProgram.
    for (int n = 1; n <= 4; ++n)
        m_commands.bind(QStringLiteral("TT%1").arg(n), [this, n] { startExternalProgram(n); });
    dialog("T2", d.specialCharacters);
    m_commands.bind(QStringLiteral("T3"), [this] {
        DHTMLEdit1->pasteHTML(designer::dateText(QDateTime::currentDateTime()));
        DHTMLEdit1->SetFocus();
    });
    if (m_host.openBrowser)
        m_commands.bind(QStringLiteral("KorvelSoft"),
                        [this] { m_host.openBrowser(this, makerAddress()); });
    // Both toolbar buttons pop up a menu at the mouse position instead of running one command.
    m_commands.bind(QStringLiteral("Toolbar2_5"), [this] { I4->popup(QCursor::pos()); });
    m_commands.bind(QStringLiteral("Toolbar2_12"), [this] { Table->popup(QCursor::pos()); });

    // A menu item is enabled exactly while its command is bound and enabled; submenus open
    // whatever is bound in them.
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        if (!it.value()->menu()) follow(it.key());
    // The changed signal keeps each item in step from now on; the loop above set the starting
    // state.
    connect(&m_commands, &CommandMap::changed, this, &RoriMain::follow);
}

void RoriMain::startExternalProgram(int program) {
    if (m_host.runExternalProgram) m_host.runExternalProgram(this, program);
}

// ---- opening and closing ----------------------------------------------------------------

void RoriMain::startLoading() {
    // Nothing is usable until the page is ready.
    menuBar()->setEnabled(false);
    // Every toolbar, the combo band included, stays disabled until onDocumentComplete.
    for (QToolBar* toolbar : findChildren<QToolBar*>())
        toolbar->setEnabled(false);

    // Loading: the font list, the page's address, then the page itself.
    FillFontList(Combo2);
    // No font is shown until the first refresh reads the one at the selection.
    Combo2->setCurrentIndex(-1);
    // With a document path "/site/index.htm" the page address is "/site/index.htmrori"; an
    // untitled document uses "rori.htm" in the program folder.
    m_workingPath = designer::workingPagePath(
        m_host.documentPath ? m_host.documentPath() : QString(), m_host.programDir);
    const QFileInfo page(m_workingPath);
    const QString source = m_host.sourceText ? m_host.sourceText() : QString();
    // A load that fails at once is reported on the next event-loop turn. This lets open() return
    // the window first, and lets the window survive until then, since failOpening closes and so
    // deletes it.
    if (!DHTMLEdit1->LoadDocument(designer::pageText(source), page.absolutePath(), page.fileName()))
        QTimer::singleShot(0, this, &RoriMain::failOpening);
}

void RoriMain::onDocumentComplete() {
    // m_ready lets refresh run and makes closeEvent ask its question.
    m_ready = true;
    menuBar()->setEnabled(true);
    for (QToolBar* toolbar : findChildren<QToolBar*>())
        toolbar->setEnabled(true);

    // The component's paragraph formats, in its order.
    if (const auto names =
            DHTMLEdit1->ExecCommand(DECMD_GETBLOCKFMTNAMES, OLECMDEXECOPT_DONTPROMPTUSER))
        Combo1->addItems(names->toStringList());
    Combo1->setCurrentIndex(-1);

    panels[0]->setText(m_host.titleText ? m_host.titleText() : QString());
    for (int n = 1; n <= 4; ++n) {
        const QString name = m_host.externalProgramName ? m_host.externalProgramName(n) : QString();
        if (!name.isEmpty()) item(QStringLiteral("TT%1").arg(n))->setText(name);
    }
    // The main window is hidden only once the page is ready, so a failed load never hides it.
    if (m_host.mainWindow) m_host.mainWindow->hide();

    updateContextMenu();
    refresh();
    DHTMLEdit1->SetFocus();
    emit opened();
}

// m_closing prevents a second message once closing has begun, for example when LoadFailed follows
// a close during loading.
void RoriMain::failOpening() {
    if (m_closing) return;
    Dialogs::message(this, designer::cannotEditText(), kTitle, Dialogs::Icon::Warning,
                     Dialogs::Buttons::Ok);
    // Nothing is sent back. The main window is restored before close() runs, and closeEvent then
    // accepts because m_closing is set.
    finishClosing(false, std::nullopt);
    emit openFailed();
    close();
}

// close() may delete this window, so the QPointer shows whether it still exists. The result is
// true when the window is gone or on its way out, and false when it stays open after Cancel or a
// failed serialisation.
bool RoriMain::closeWithQuestion() {
    QPointer<RoriMain> self(this);
    close();
    return !self || m_closing;
}

void RoriMain::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        event->accept();
        return;
    }
    // Ignored first, so each early return below keeps the window open.
    event->ignore();
    if (!m_ready) {
        // Still loading: nothing can have been edited.
        finishClosing(false, std::nullopt);
        event->accept();
        return;
    }
    const Dialogs::Answer answer =
        Dialogs::message(this, designer::closeQuestion(), kTitle, Dialogs::Icon::Question,
                         Dialogs::Buttons::YesNoCancel);
    if (answer == Dialogs::Answer::Cancel) {
        DHTMLEdit1->SetFocus();
        return;
    }
    std::optional<QString> text;
    // Yes with an unedited page still sends the window away as "sent back", but text stays empty
    // and the host receives no text.
    if (answer == Dialogs::Answer::Yes) {
        const auto serialised = DHTMLEdit1->DocumentHTML();
        if (!serialised) {
            // Closing now would lose the work: the user can try again or answer No.
            Dialogs::message(this, designer::noAnswerText(), kTitle, Dialogs::Icon::Warning,
                             Dialogs::Buttons::Ok);
            DHTMLEdit1->SetFocus();
            return;
        }
        if (serialised->edited) {
            const TextFormat::Encoding encoding =
                m_host.documentEncoding ? m_host.documentEncoding() : TextFormat::Encoding::Cp949;
            text = designer::handBackText(serialised->html, encoding);
        }
    }
    finishClosing(answer == Dialogs::Answer::Yes, text);
    event->accept();
}

// m_closing is set first, so refresh, failOpening and a later closeEvent all see the window as
// closing.
void RoriMain::finishClosing(bool sentBack, const std::optional<QString>& text) {
    m_closing = true;
    // From here on this window is on its way out: opening the designer makes a new one.
    if (currentDesigner() == this) currentDesigner() = nullptr;
    m_sentBack = sentBack;
    InsertionTarget::instance().setDesignerActive(false);
    // Read before hide(), so the main window takes the designer's last restored position and size.
    const QRect place = isMaximized() ? normalGeometry() : geometry();
    hide();
    if (QWidget* main = m_host.mainWindow) {
        main->showNormal();
        main->setGeometry(place);
        main->raise();
        main->activateWindow();
    }
    // The text goes to the host only after the main window is shown again; with no text or no
    // putText callback, nothing is written.
    if (text && m_host.putText) m_host.putText(*text);
    emit closed(sentBack);
}

// ---- the refresh ------------------------------------------------------------------------

void RoriMain::refresh() {
    // Nothing is read before the page is ready or after closing starts.
    if (!m_ready || m_closing) return;
    if (m_refreshing) {
        // A change while the last one is being read: read again once it is done.
        m_refreshAgain = true;
        return;
    }
    // While the engine is busy, the check repeats on each event-loop turn until it is free.
    if (DHTMLEdit1->isBusy()) {
        // A command is waiting for its answer; the display is read once it has it.
        QTimer::singleShot(0, this, &RoriMain::refresh);
        return;
    }
    m_refreshing = true;
    // The first list names commands whose status is wanted, and the second names those whose
    // values are wanted; applyState reads them from status and value.
    const auto state = DHTMLEdit1->QueryState(
        {DECMD_GETBLOCKFMT, DECMD_GETFONTNAME, DECMD_INSERTCELL, DECMD_INSERTTABLE, DECMD_CUT,
         DECMD_PASTE, DECMD_BOLD, DECMD_ITALIC, DECMD_UNDERLINE, DECMD_JUSTIFYLEFT,
         DECMD_JUSTIFYCENTER, DECMD_JUSTIFYRIGHT},
        {DECMD_GETBLOCKFMT, DECMD_GETFONTNAME, DECMD_GETFONTSIZE, DECMD_GETFORECOLOR});
    if (state) applyState(*state);
    m_refreshing = false;
    // At most one further pass is queued, however many changes arrived during this one.
    if (m_refreshAgain) {
        m_refreshAgain = false;
        QTimer::singleShot(0, this, &RoriMain::refresh);
    }
}

namespace {
// The box shows the text, and the list highlights its item (none when it has no such item).
void showInList(QComboBox* combo, const QString& text) {
    // The match is exact and case-sensitive. An unlisted value such as a font missing from the
    // list clears the selection and is shown as typed text.
    const int index = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index);
    if (index < 0) combo->setEditText(text);
}
} // namespace

void RoriMain::applyState(const HtmlEditor::State& state) {
    // A status the component did not give counts as not enabled; a missing value skips its step.
    const auto status = [&state](int command) { return state.status.value(command, 0); };
    if (status(DECMD_GETBLOCKFMT) >= DECMDF_ENABLED && state.value.contains(DECMD_GETBLOCKFMT))
        showInList(Combo1, state.value.value(DECMD_GETBLOCKFMT).toString());
    if (status(DECMD_GETFONTNAME) >= DECMDF_ENABLED) {
        if (state.value.contains(DECMD_GETFONTNAME))
            showInList(Combo2, state.value.value(DECMD_GETFONTNAME).toString());
        if (state.value.contains(DECMD_GETFONTSIZE)) {
            // A size below 1 shows as an empty box; size 3 selects the list entry "3".
            const int size = state.value.value(DECMD_GETFONTSIZE).toInt();
            showInList(Combo3, size >= 1 ? QString::number(size) : QString());
        }
        if (state.value.contains(DECMD_GETFORECOLOR) && As1) {
            // Setting the colour from here raises no Change: it does not colour the text.
            As1->setProperty(
                "Color", designer::colourValue(state.value.value(DECMD_GETFORECOLOR).toString()));
            QMetaObject::invokeMethod(As1, "Refresh");
        }
    }
    const bool inCell = status(DECMD_INSERTCELL) >= DECMDF_ENABLED;
    for (const char* name : {"A2", "A3", "A4", "A5", "A6", "A7"})
        m_commands.setEnabled(QLatin1String(name), inCell);
    // A7 is set again here from DECMD_INSERTTABLE alone, so its final state does not depend on
    // inCell.
    m_commands.setEnabled(QStringLiteral("A7"), status(DECMD_INSERTTABLE) < DECMDF_ENABLED);
    const bool cut = status(DECMD_CUT) >= DECMDF_ENABLED;
    // Cut, copy and delete all follow the engine's cut status.
    for (const char* name : {"E3", "E4", "E6"})
        m_commands.setEnabled(QLatin1String(name), cut);
    m_commands.setEnabled(QStringLiteral("E5"), status(DECMD_PASTE) >= DECMDF_ENABLED);
    const std::pair<int, int> latched[] = {{DECMD_BOLD, 1},          {DECMD_ITALIC, 2},
                                           {DECMD_UNDERLINE, 3},     {DECMD_JUSTIFYLEFT, 5},
                                           {DECMD_JUSTIFYCENTER, 6}, {DECMD_JUSTIFYRIGHT, 7}};
    // Restores m_showingState when the function returns, so the setChecked calls below do not run
    // commands through runWhenToggledDirectly.
    const QScopedValueRollback showing(m_showingState, true);
    for (const auto& [command, index] : latched)
        if (QAction* b = button(QStringLiteral("Toolbar3"), index))
            b->setChecked(status(command) == DECMDF_LATCHED);
}

// ---- context menu -----------------------------------------------------------------------

void RoriMain::updateContextMenu() {
    // Captions come from the menu items, so the context menu uses the same texts as the menus.
    const auto caption = [this](const char* name) { return item(QLatin1String(name))->text(); };
    // Ten entries in the order onContextMenuAction expects; the empty captions at positions 3, 5
    // and 7 have no case there.
    DHTMLEdit1->SetContextMenu({caption("E3"), caption("E4"), caption("E5"), QString(),
                                caption("E7"), QString(), caption("O1"), QString(), caption("I5"),
                                caption("I7")},
                               QList<int>(10, 0));
}

// These cases call exec directly rather than through m_commands, so they do not check whether the
// matching command is enabled. Font, image and hyperlink here leave focus where it is, unlike
// their menu versions.
void RoriMain::onContextMenuAction(int index) {
    switch (index) {
    case 0:
        exec(DECMD_CUT, OLECMDEXECOPT_DODEFAULT);
        break;
    case 1:
        exec(DECMD_COPY, OLECMDEXECOPT_DODEFAULT);
        break;
    case 2:
        exec(DECMD_PASTE, OLECMDEXECOPT_DODEFAULT);
        break;
    case 4:
        exec(DECMD_SELECTALL, OLECMDEXECOPT_DODEFAULT);
        break;
    case 6:
        exec(DECMD_FONT, OLECMDEXECOPT_PROMPTUSER);
        break;
    case 8:
        exec(DECMD_IMAGE, OLECMDEXECOPT_DODEFAULT);
        break;
    case 9:
        exec(DECMD_HYPERLINK, OLECMDEXECOPT_DODEFAULT);
        break;
    default:
        break;
    }
}

} // namespace korvel
