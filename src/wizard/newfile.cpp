/*
 * Builds the new-file wizard, a three-tab dialog. It can make a document from a template, generate
 * one from page properties, or open an existing file found through drive, folder and file lists.
 * Templates and page properties are refused while the host's document is modified. A file opens in
 * this window, or in another copy of the program when the host already has a document. Each web
 * preview is created lazily, one double-click interval after its first request, and an event
 * filter recovers double clicks and Enter presses that the window replacement by that engine would
 * otherwise lose. The folder shown is stored in user settings on close.
 */
#include "newfile.h"

#include "insertion/dialogkit.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "platform/usersettings.h"
#include "platform/webbrowser.h"
#include "templateicons.h"
#include "templates.h"
#include "wizardhost.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace korvel {

namespace {

// The application key under which the last folder is read and written in user settings.
const QString kAppName = QStringLiteral("KorvelHTML");
const QString kDialogTitle = QStringLiteral("Z - UVAR Ovizev");
const QString kEditorTitle = QStringLiteral("Korvel HTML Editor");

const QString kTabCaptions[3] = {QStringLiteral("새 글로 작업하기"),
                                 QStringLiteral("사용자 정의 HTML 문서"),
                                 QStringLiteral("불러오기")};

// Each folder-list item keeps its full path under this role, so the displayed text can be a single
// name.
constexpr int kPathRole = Qt::UserRole;
// The upper end of the delay bar. A larger number typed into Text3 stays in the box, but the bar
// does not follow it.
constexpr int kMaxDelay = 99;

void noDefault(QPushButton* button) {
    // Enter in a list or a field must never press a button by accident.
    button->setAutoDefault(false);
    button->setDefault(false);
}

// A label; with a field, the one the field is read out by.
QLabel* label(const QString& text, QWidget* parent, const QString& name = {},
              QWidget* field = nullptr) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    if (field) l->setBuddy(field);
    return l;
}

// Where a preview goes; blank (as "about:blank" shows) until the first preview.
QWidget* blankView(QWidget* parent) {
    auto* view = new QFrame(parent);
    view->setFrameShape(QFrame::StyledPanel);
    view->setFrameShadow(QFrame::Sunken);
    // The white shows only because the frame fills its background from its palette.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view->setPalette(palette);
    view->setMinimumSize(160, 120);
    return view;
}

} // namespace

// ------------------------------------------------------------------------------ folder list

FolderList::FolderList(QWidget* parent) : QTreeWidget(parent) {
    // A flat list drawn as a tree. There are no expand markers and nothing collapses; setPath's
    // expandAll keeps the chain from the root open.
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(12);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { enter(item); });
}

// Lists the folder first and returns before clearing when that fails, so a refused folder leaves
// the old tree in place. Otherwise the tree is rebuilt from scratch.
bool FolderList::setPath(const QString& root, const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    bool ok = false;
    const QStringList subfolders = listFolders(clean, &ok);
    if (!ok) return false;

    clear();
    m_root = QDir::cleanPath(root);
    m_path = clean;
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // The chain from the root down to the folder.
    QStringList chain;
    // This expects the folder to lie under the root. For root "/home/u" and folder "/home/u/a/b",
    // the relative part is "a/b" and the chain is a, b; with root "/" only the leading slash is
    // cut.
    if (clean != m_root) {
        const QString relative =
            m_root == QLatin1String("/") ? clean.mid(1) : clean.mid(m_root.size() + 1);
        chain = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    }
    // The root item is labelled with the whole root path. Each chain item below it carries one
    // name and, under kPathRole, the path built so far.
    auto* item = new QTreeWidgetItem(this, {m_root});
    item->setIcon(0, open);
    item->setData(0, kPathRole, m_root);
    QString at = m_root;
    for (const QString& name : chain) {
        at = QDir(at).filePath(name);
        item = new QTreeWidgetItem(item, {name});
        item->setIcon(0, open);
        item->setData(0, kPathRole, at);
    }
    // Subfolders hang only under the deepest item, with closed icons. Entering one descends, and
    // entering any ancestor climbs back to it.
    QTreeWidgetItem* current = item;
    for (const QString& name : subfolders) {
        auto* sub = new QTreeWidgetItem(current, {name});
        sub->setIcon(0, closed);
        sub->setData(0, kPathRole, QDir(m_path).filePath(name));
    }
    expandAll();
    setCurrentItem(current);
    scrollToItem(current, QAbstractItemView::PositionAtTop);
    // Emitted on every successful change, including the first one from the constructor, so NewFile
    // relists the files from here.
    emit pathChanged(m_path);
    return true;
}

void FolderList::enter(QTreeWidgetItem* item) {
    if (!item) return;
    const QString target = item->data(0, kPathRole).toString();
    // Entering the folder already shown does nothing. A failed setPath reports the path through
    // refused and leaves the tree as it was.
    if (target == m_path) return;
    if (!setPath(m_root, target)) emit refused(target);
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    // Return and Enter are consumed here before the tree's own key handling, and both enter the
    // current item.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enter(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// ------------------------------------------------------------------------------ sample lines

void SampleLine::setUnderlined(bool on) {
    if (m_underlined == on) return;
    m_underlined = on;
    update();
}

void SampleLine::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    // The label draws the text itself; the underline is painted over it rather than taken from the
    // font.
    if (!m_underlined || text().isEmpty()) return;
    const QFontMetricsF metrics(font());
    const QRectF area =
        contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    // The line is clipped to the contents area, so a long sample is not underlined past the edge.
    const qreal width = std::min<qreal>(metrics.horizontalAdvance(text()), area.width());
    // Takes the text to be vertically centred in the area. The baseline is top + (height − line
    // height) / 2 + ascent, and the underline sits at least one pixel below it.
    const qreal y = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent() +
                    std::max<qreal>(1, metrics.underlinePos());
    QPainter painter(this);
    painter.setPen(
        QPen(palette().color(QPalette::WindowText), std::max<qreal>(1, metrics.lineWidth())));
    painter.drawLine(QPointF(area.left(), y), QPointF(area.left() + width, y));
}

// ------------------------------------------------------------------------------ the dialog

NewFile::NewFile(WizardHost& host, int tab, QWidget* parent)
    : QDialog(parent), m_host(host), m_programFolder(host.programFolder()) {
    setObjectName(QStringLiteral("NewFile"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    // The dialog filters its own events to catch the native window change that the first web view
    // causes; see eventFilter.
    installEventFilter(this);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The tab order must match kTabCaptions and PagePropertiesTab.
    SSTab1->addTab(buildTemplates(), kTabCaptions[0]);
    SSTab1->addTab(buildPageProperties(), kTabCaptions[1]);
    SSTab1->addTab(buildFinder(), kTabCaptions[2]);

    Command1 = new QPushButton(QStringLiteral("닫기(&C)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    noDefault(Command1);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);

    // The file that holds the previewed file's text; never shown.
    m_filepre = new RichTextBox(this);
    m_filepre->setObjectName(QStringLiteral("Filepre"));
    m_filepre->hide();

    // Command3 already exists here because buildPageProperties ran above. It is the default button
    // only on the page-properties tab, so Enter there finishes the page.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < 3) setWindowTitle(kTabCaptions[index]);
        noDefault(Command3);
        Command3->setDefault(index == PagePropertiesTab);
    });
    // An out-of-range tab, such as 3 or -1, starts on the templates tab.
    const int start = tab >= 0 && tab < 3 ? tab : 0;
    SSTab1->setCurrentIndex(start);
    setWindowTitle(kTabCaptions[start]);
    // When the start tab is 0 the index does not change, so currentChanged never fires. The title
    // and the default button are therefore set here directly as well.
    Command3->setDefault(start == PagePropertiesTab);

    // The folder shown last time, or the nearest one that can still be opened.
    const QString remembered =
        UserSettings::get(kAppName, QStringLiteral("startup"), QStringLiteral("filepath"));
    // Fallback order: the remembered folder (or the program folder when none is stored), then the
    // program folder, then home. Each goes through nearestOpenFolder, so a deleted folder falls
    // back to its nearest openable ancestor.
    QString folder = nearestOpenFolder(remembered.isEmpty() ? m_programFolder : remembered);
    if (folder.isEmpty()) folder = nearestOpenFolder(m_programFolder);
    if (folder.isEmpty()) folder = nearestOpenFolder(QDir::homePath());
    // An empty folder matches no drive and selects entry 0, which userDrives fills with "/".
    int drive = driveOf(m_drives, folder);
    if (drive < 0) drive = 0;
    Drive1->setCurrentIndex(drive);
    // With no openable folder at all, the tree stays empty and done stores nothing.
    if (!folder.isEmpty()) Dir1->setPath(m_drives[drive].root, folder);

    resize(760, 560);
}

NewFile::~NewFile() = default;

void NewFile::done(int result) {
    // Runs on every way of closing, since accept and reject both end here. An empty path, as when
    // no folder could be opened, keeps the stored value.
    if (!Dir1->path().isEmpty())
        UserSettings::set(kAppName, QStringLiteral("startup"), QStringLiteral("filepath"),
                          Dir1->path());
    QDialog::done(result);
}

// ------------------------------------------------------------------------------ templates

QWidget* NewFile::buildTemplates() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Tab0"));

    Frame1 = new QGroupBox(QStringLiteral(" 파일의 종류 - 실행하려면 더블 클릭 해주세요. "), page);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    NewMaker = new QListWidget(Frame1);
    NewMaker->setObjectName(QStringLiteral("NewMaker"));
    NewMaker->setAccessibleName(QStringLiteral("파일의 종류"));
    // A single row of icons that does not wrap: templates scroll sideways, never vertically.
    NewMaker->setViewMode(QListView::IconMode);
    NewMaker->setFlow(QListView::LeftToRight);
    NewMaker->setWrapping(false);
    NewMaker->setMovement(QListView::Static);
    NewMaker->setResizeMode(QListView::Adjust);
    NewMaker->setIconSize(QSize(48, 56));
    NewMaker->setGridSize(QSize(86, 88));
    NewMaker->setUniformItemSizes(true);
    NewMaker->setSelectionMode(QAbstractItemView::SingleSelection);
    NewMaker->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    NewMaker->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One grid cell high plus both frame borders and 4 pixels, for example 88 + 2 × 1 + 4 = 94
    // with a one-pixel frame, so exactly one row shows.
    NewMaker->setFixedHeight(NewMaker->gridSize().height() + 2 * NewMaker->frameWidth() + 4);
    for (int i = 0; i < kTemplateCount; ++i) {
        const TemplateEntry& entry = templateEntry(i);
        auto* item = new QListWidgetItem(templateIcon(i), entry.label, NewMaker);
        item->setToolTip(entry.toolTip);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    // No row starts current, so nothing is previewed until the user chooses.
    NewMaker->setCurrentRow(-1);
    NewMaker->installEventFilter(this);
    // Mouse presses arrive at the viewport, so it is filtered to rebuild lost double clicks. The
    // list itself is filtered for Enter.
    NewMaker->viewport()->installEventFilter(this);
    // A click or the arrow keys preview.
    connect(NewMaker, &QListWidget::currentRowChanged, this, [this](int row) {
        // previewTemplate blocks this signal while it moves the row itself. The m_previewed check
        // skips reloading the template already shown.
        if (row >= 0 && row != m_previewed) previewTemplate(row);
    });
    // A click on the row that is already current emits no currentRowChanged, so clicks are handled
    // too. Both routes compare with m_previewed, so each template loads once.
    connect(NewMaker, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (NewMaker->row(item) != m_previewed) previewTemplate(NewMaker->row(item));
    });
    connect(NewMaker, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (NewMaker->row(item) != m_previewed) previewTemplate(NewMaker->row(item));
        // Previews first if needed, so that m_templateText belongs to the clicked row before the
        // document is made.
        createFromTemplate();
    });
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(NewMaker);

    PreFrame = new QGroupBox(QStringLiteral(" 미리보기 "), page);
    PreFrame->setObjectName(QStringLiteral("PreFrame"));
    m_browserHolder[0] = blankView(PreFrame);
    auto* preLayout = new QVBoxLayout(PreFrame);
    preLayout->addWidget(m_browserHolder[0]);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Frame1);
    layout->addWidget(PreFrame, 1);
    return page;
}

void NewFile::previewTemplate(int index) {
    if (index < 0 || index >= kTemplateCount) return;
    m_previewed = index;
    if (NewMaker->currentRow() != index) {
        // Signals are blocked while the selection moves, so currentRowChanged does not call back
        // into this method.
        const QSignalBlocker block(NewMaker);
        NewMaker->setCurrentRow(index);
    }
    PreFrame->setTitle(templateEntry(index).frameCaption);
    // createFromTemplate hands this text to the host, so it is reread each time the previewed row
    // changes.
    m_templateText = readTemplate(m_programFolder, index);
    const QString path = templatePath(m_programFolder, index);
    // A missing template file shows about:blank rather than an error page.
    showIn(0, !path.isEmpty() && QFileInfo(path).isFile() ? path : QStringLiteral("about:blank"));
}

bool NewFile::refuseWhenModified() {
    // Returns true only after the dialog has already been closed with reject, so callers must stop
    // at once.
    if (!m_host.isModified()) return false;
    Dialogs::message(this,
                     QStringLiteral("편집창의 내용이 편집된뒤 저장되지 않았습니다. 저장한뒤 "
                                    "작업하세요."),
                     kDialogTitle, Dialogs::Icon::Warning);
    reject();
    return true;
}

void NewFile::createFromTemplate() {
    if (refuseWhenModified()) return;
    // Nothing previewed yet makes an empty document, as the text file does.
    const int caret = m_previewed >= 0 ? templateCaret(m_previewed, m_templateText) : 0;
    m_host.newDocument(m_templateText, caret);
    accept();
}

// ------------------------------------------------------------------------------ page properties

QWidget* NewFile::buildPageProperties() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Tab1"));
    auto* frame = new QGroupBox(QStringLiteral("페이지 속성"), page);
    frame->setObjectName(QStringLiteral("Frame2"));

    Text1 = new QLineEdit(QStringLiteral("제목없음"), frame);
    Text1->setObjectName(QStringLiteral("Text1"));
    selectAllOnFocus(Text1);

    static const char16_t* const colourLabels[5] = {u"바탕 화면", u"글자", u"링크", u"열 링크",
                                                    u"연 링크"};
    // Starting texts of the colour boxes, matched by index to colourLabels and pickerColours.
    static const char* const colourNames[5] = {"white", "black", "blue", "red", "purple"};
    // The pickers' own colours, 0x00BBGGRR.
    static const int pickerColours[5] = {0xFFFFFF, 0x000000, 0xFF0000, 0x0000FF, 0x800080};

    auto* grid = new QGridLayout;
    grid->addWidget(label(QStringLiteral("페이지 타이틀 :"), frame, {}, Text1), 0, 0);
    grid->addWidget(Text1, 0, 1, 1, 2);
    // Row i + 1 holds the label, the text box and, when one could be created, the picker; Asx[i]
    // may be null.
    for (int i = 0; i < 5; ++i) {
        Col[i] = new QLineEdit(QString::fromLatin1(colourNames[i]), frame);
        Col[i]->setObjectName(QStringLiteral("Col_%1").arg(i));
        Col[i]->setMaximumWidth(110);
        const QString name = QString::fromUtf16(colourLabels[i]);
        grid->addWidget(label(name, frame, {}, Col[i]), i + 1, 0);
        grid->addWidget(Col[i], i + 1, 1);
        setUpPicker(i, pickerColours[i]);
        if (Asx[i]) Asx[i]->setAccessibleName(name + QStringLiteral(" 색 고르기"));
        if (Asx[i]) grid->addWidget(Asx[i], i + 1, 2);
        connect(Col[i], &QLineEdit::textChanged, this, &NewFile::updateSamples);
    }
    grid->setColumnStretch(3, 1);

    // The choices at a glance: the background with the four sample lines on it.
    SamplePicture = new QFrame(frame);
    SamplePicture->setObjectName(QStringLiteral("Picture1"));
    static_cast<QFrame*>(SamplePicture)->setFrameShape(QFrame::Box);
    SamplePicture->setAutoFillBackground(true);
    static const char16_t* const samples[4] = {
        u"아무 속성이 없는 글자 색이 뭐죠?", u"어디로 연결되어 있을까?",
        u"좋아! 눌렀다구. 어디로 갈지 지켜보는 거야!!!", u"이... 이런... 별 아까 본 곳 이잖아?"};
    auto* sampleLayout = new QVBoxLayout(SamplePicture);
    // Sample i takes the colour typed in box i + 1, while box 0 colours the picture's background;
    // see updateSamples.
    for (int i = 0; i < 4; ++i) {
        Sample[i] = new SampleLine(QString::fromUtf16(samples[i]), SamplePicture);
        Sample[i]->setObjectName(QStringLiteral("Label%1").arg(i + 10));
        sampleLayout->addWidget(Sample[i]);
    }
    sampleLayout->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addWidget(SamplePicture, 1);

    Text2 = new QLineEdit(frame);
    Text2->setObjectName(QStringLiteral("Text2"));
    CorrectImeSlip(Text2, false);
    Command2 = new QPushButton(QStringLiteral("찾아보기"), frame);
    Command2->setObjectName(QStringLiteral("Command2"));
    noDefault(Command2);
    connect(Command2, &QPushButton::clicked, this,
            [this] { BrowseForFile(Text2, kPictureFilter, this); });
    auto* imageRow = new QHBoxLayout;
    imageRow->addWidget(label(QStringLiteral("배경 그림"), frame, {}, Text2));
    imageRow->addWidget(Text2, 1);
    imageRow->addWidget(Command2);

    Check1 = new QCheckBox(QStringLiteral("밑줄이 있는 링크"), frame);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    connect(Check1, &QCheckBox::toggled, this, &NewFile::updateSamples);

    // The frame's check box enables what is inside it.
    Check2 = new QGroupBox(QStringLiteral(" 자동 주소 이동하기     "), frame);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setAccessibleName(Check2->title().trimmed()); // not the enclosing frame's caption
    Check2->setCheckable(true);
    Check2->setChecked(false);
    Text3 = new QLineEdit(QStringLiteral("5"), Check2);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setMaximumWidth(48);
    Hs1 = new QScrollBar(Qt::Horizontal, Check2);
    Hs1->setObjectName(QStringLiteral("Hs1"));
    Hs1->setRange(0, kMaxDelay);
    Hs1->setValue(5);
    Hs1->setFixedWidth(64);
    // Moving the bar rewrites the box. setText does not emit textEdited, so this does not loop
    // back into the handler below.
    connect(Hs1, &QScrollBar::valueChanged, this,
            [this](int value) { Text3->setText(QString::number(value)); });
    connect(Text3, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A typed number moves the bar along; anything else is left as typed.
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        // A number outside 0 to 99, such as 120, stays in the box and leaves the bar where it was.
        // The blocker stops the bar from rewriting the box, which would turn a typed "007" into
        // "7".
        if (ok && value >= Hs1->minimum() && value <= Hs1->maximum()) {
            const QSignalBlocker block(Hs1);
            Hs1->setValue(value);
        }
    });
    Text4 = new QLineEdit(Check2);
    Text4->setObjectName(QStringLiteral("Text4"));
    CorrectImeSlip(Text4, true);
    auto* redirect = new QGridLayout(Check2);
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(Text3);
    delayRow->addWidget(Hs1);
    delayRow->addWidget(label(QStringLiteral("초 후에 자동으로 이동합니다."), Check2,
                              QStringLiteral("Label7"), Text3));
    Hs1->setAccessibleName(QStringLiteral("이동까지 걸리는 초"));
    delayRow->addStretch();
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(
        label(QStringLiteral("이동할 주소는"), Check2, QStringLiteral("Label8"), Text4));
    addressRow->addWidget(Text4, 1);
    addressRow->addWidget(label(QStringLiteral("입니다."), Check2, QStringLiteral("Label9")));
    redirect->addLayout(delayRow, 0, 0);
    redirect->addLayout(addressRow, 1, 0);

    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(top);
    frameLayout->addLayout(imageRow);
    frameLayout->addWidget(Check1);
    frameLayout->addWidget(Check2);
    frameLayout->addStretch();

    Command3 = new QPushButton(QStringLiteral("완성(&O)"), page);
    Command3->setObjectName(QStringLiteral("Command3"));
    noDefault(Command3);
    connect(Command3, &QPushButton::clicked, this, &NewFile::generate);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command3);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    // Runs once so the sample picture shows the starting colours and the underline setting.
    updateSamples();
    return page;
}

void NewFile::setUpPicker(int index, int colour) {
    // createColourPicker may return null; the row then keeps only its text box.
    QWidget* picker = createColourPicker(this, QStringLiteral("Asx%1").arg(index + 1));
    Asx[index] = picker;
    if (!picker) return;
    picker->setProperty("Style", 0);
    picker->setProperty("BorderStyle", 1);
    picker->setProperty("PickerStyle", 2);
    picker->setProperty("Caption", QString());
    picker->setProperty("DialogCaption", QStringLiteral("색"));
    picker->setProperty("ExtendedSelectCaption", QStringLiteral("다른색..."));
    picker->setProperty("Color", colour);
    QFont font = this->font();
    font.setFamilies({QStringLiteral("굴림"), font.family()});
    font.setPointSize(9);
    picker->setFont(font);
    picker->setFixedSize(44, 22);
    // A chosen colour is written into the matching box as text, and textChanged then refreshes the
    // samples.
    onPickerColour(picker, [this, index](const QString& text) { Col[index]->setText(text); });
}

void NewFile::updateSamples() {
    // Only colours that read as colours change the look; the boxes keep whatever was typed.
    const QColor background(Col[0]->text().trimmed());
    // A name that does not parse, such as "bluee", keeps the last valid colour rather than
    // resetting it.
    if (background.isValid()) {
        QPalette palette = SamplePicture->palette();
        palette.setColor(QPalette::Window, background);
        SamplePicture->setPalette(palette);
    }
    for (int i = 0; i < 4; ++i) {
        const QColor colour(Col[i + 1]->text().trimmed());
        if (colour.isValid()) {
            QPalette palette = Sample[i]->palette();
            palette.setColor(QPalette::WindowText, colour);
            Sample[i]->setPalette(palette);
        }
        // Sample 0's underline is never touched; samples 1 to 3 follow Check1.
        if (i > 0) Sample[i]->setUnderlined(Check1->isChecked());
    }
}

PageProperties NewFile::pageProperties() const {
    PageProperties page;
    page.title = Text1->text();
    for (int i = 0; i < 5; ++i)
        page.colours[i] = Col[i]->text();
    page.backgroundImage = Text2->text();
    page.underlinedLinks = Check1->isChecked();
    page.redirect = Check2->isChecked();
    // The delay goes to generatePage as the typed text, not as the bar's value.
    page.redirectDelay = Text3->text();
    page.redirectAddress = Text4->text();
    return page;
}

void NewFile::generate() {
    if (refuseWhenModified()) return;
    const GeneratedPage page = generatePage(pageProperties());
    m_host.newDocument(page.text, page.caret);
    accept();
}

// ------------------------------------------------------------------------------ file finder

QWidget* NewFile::buildFinder() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Tab2"));
    auto* frame =
        new QGroupBox(QStringLiteral(" 파일 찾기 - 실행하려면 더블 클릭 해주세요. "), page);
    frame->setObjectName(QStringLiteral("Frame4"));

    // m_drives is filled here, before the constructor uses it to pick the starting folder. Its
    // order matches Drive1's entries index for index.
    m_drives = userDrives();
    Drive1 = new QComboBox(frame);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    for (const Drive& drive : m_drives)
        Drive1->addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), drive.label, drive.root);
    // activated comes only from user choices, including choosing the entry already shown. The
    // setCurrentIndex calls elsewhere therefore do not re-enter chooseDrive.
    connect(Drive1, &QComboBox::activated, this, [this](int index) { chooseDrive(index); });

    Dir1 = new FolderList(frame);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setAccessibleName(QStringLiteral("폴더"));
    // Every folder change in the tree relists the files and moves the drive box to match.
    connect(Dir1, &FolderList::pathChanged, this, &NewFile::listFolder);
    connect(Dir1, &FolderList::refused, this, &NewFile::folderRefused);

    File1 = new QListWidget(frame);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setAccessibleName(QStringLiteral("파일"));
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    File1->setUniformItemSizes(true);
    File1->installEventFilter(this);
    File1->viewport()->installEventFilter(this);
    // A click or the arrow keys preview; a file that could not be read is tried again.
    connect(File1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item) previewFile(item->text());
    });
    // A click on the current item emits no currentItemChanged. Comparing with m_previewPath
    // retries a file whose earlier preview failed, because a failure leaves m_previewPath on the
    // previous file.
    connect(File1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (filePathOf(item->text()) != m_previewPath) previewFile(item->text());
    });
    connect(File1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { openFile(item->text()); });

    Combo1 = new QComboBox(frame);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    // Typed patterns are not added to the list; they apply on Return or when an entry is chosen.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->addItems({QStringLiteral("*.htm"), QStringLiteral("*.html"),
                      QStringLiteral("*.htm;*.html"), QStringLiteral("*.txt"),
                      QStringLiteral("*.htm;*.html;*.txt")});
    Combo1->setEditText(QStringLiteral("*.htm;*.html"));
    // Set here because the combo's signals fire only on user action, and the constructor's first
    // listing already uses m_pattern.
    m_pattern = NamePattern(Combo1->currentText());
    connect(Combo1, &QComboBox::activated, this, [this] { applyPattern(); });
    connect(Combo1->lineEdit(), &QLineEdit::returnPressed, this, &NewFile::applyPattern);

    auto* left = new QVBoxLayout;
    left->addWidget(Drive1);
    left->addWidget(Dir1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(File1, 1);
    right->addWidget(Combo1);
    auto* lists = new QHBoxLayout(frame);
    lists->addLayout(left, 1);
    lists->addLayout(right, 1);

    auto* preview = new QGroupBox(QStringLiteral(" 미리보기 "), page);
    preview->setObjectName(QStringLiteral("Frame5"));
    m_browserHolder[1] = blankView(preview);
    // Filesize[2], the number, sits between the caption and the unit, so the indices do not follow
    // the layout order.
    Filesize[0] = label(QStringLiteral("파일 크기 : "), preview, QStringLiteral("Filesize_0"));
    Filesize[2] = label(QStringLiteral("0"), preview, QStringLiteral("Filesize_2"));
    Filesize[1] = label(QStringLiteral("바이트"), preview, QStringLiteral("Filesize_1"));
    Filesize[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Filesize[2]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addStretch();
    sizeRow->addWidget(Filesize[0]);
    sizeRow->addWidget(Filesize[2]);
    sizeRow->addWidget(Filesize[1]);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(m_browserHolder[1], 1);
    previewLayout->addLayout(sizeRow);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(frame, 5);
    layout->addWidget(preview, 4);
    return page;
}

bool NewFile::chooseDrive(int index) {
    if (index < 0 || index >= m_drives.size()) return false;
    const QString root = m_drives[index].root;
    // Choosing the drive already shown leaves the tree alone; any other drive is opened at its
    // root.
    if (Dir1->path() != root && !Dir1->setPath(root, root)) {
        Dialogs::message(this, QStringLiteral("드라이브가 준비되지 않았습니다."), kDialogTitle,
                         Dialogs::Icon::Critical);
        // On failure the box goes back to the drive of the folder still shown, with signals
        // blocked.
        const int back = driveOf(m_drives, Dir1->path());
        const QSignalBlocker block(Drive1);
        Drive1->setCurrentIndex(back < 0 ? 0 : back);
        return false;
    }
    Drive1->setCurrentIndex(index);
    return true;
}

QString NewFile::folder() const {
    return Dir1->path();
}

void NewFile::listFolder(const QString& path) {
    // The drive list follows the folder list.
    const int drive = driveOf(m_drives, path);
    // The box changes only when the drive differs, and with signals blocked.
    if (drive >= 0 && Drive1->currentIndex() != drive) {
        const QSignalBlocker block(Drive1);
        Drive1->setCurrentIndex(drive);
    }
    // Clearing makes the current item null, which the preview handler ignores, so the preview
    // keeps showing the last file.
    File1->clear();
    File1->addItems(listFiles(path, m_pattern));
}

void NewFile::folderRefused(const QString& path) {
    Dialogs::message(this,
                     QStringLiteral("폴더를 열 수 없습니다. 읽을 권한이 없거나 폴더가 "
                                    "없습니다.\n\n") +
                         path,
                     kDialogTitle, Dialogs::Icon::Critical);
}

void NewFile::applyPattern() {
    // Relists the folder shown under the new pattern. A pattern with no usable part lists nothing.
    m_pattern = NamePattern(Combo1->currentText());
    listFolder(Dir1->path());
}

QString NewFile::filePathOf(const QString& name) const {
    return QDir(Dir1->path()).filePath(name);
}

void NewFile::previewFile(const QString& name) {
    if (name.isEmpty()) return;
    const QString path = filePathOf(name);
    // A file that cannot be read leaves the preview and the size as they were.
    if (!QFileInfo(path).isFile() || !m_filepre->LoadFile(path, RichTextBox::FileRtf)) return;
    // Set only after a successful load; the click handler relies on this to retry a file that
    // failed.
    m_previewPath = path;
    showIn(1, path);
    // The size counts the loaded text, not the file on disk.
    Filesize[2]->setText(QString::number(previewByteCount(m_filepre->Text())));
}

void NewFile::openFile(const QString& name) {
    if (name.isEmpty()) return;
    const QString path = filePathOf(name);
    auto cannotOpen = [&](const QString& reason) {
        Dialogs::message(this,
                         QStringLiteral("파일을 열 수 없습니다.\n\n") + path +
                             (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason),
                         kEditorTitle, Dialogs::Icon::Critical);
    };
    // A host that already has a document or unsaved edits keeps it, and the file goes to a new
    // copy of the program instead.
    if (m_host.isModified() || m_host.hasPath()) {
        // The other copy would start on an empty document named after the file: find out here.
        QFile probe(path);
        if (!QFileInfo(path).isFile() || !probe.open(QIODevice::ReadOnly)) {
            cannotOpen(probe.errorString());
            return;
        }
        probe.close();
        // A copy that fails to start shows its own message rather than the file's reason.
        if (!m_host.startCopyWith(path)) {
            Dialogs::message(this,
                             QStringLiteral("새로운 창을 불러올수 없습니다. 파일이 손상되었거나 "
                                            "없으므로 다시 설치해 주세요."),
                             kEditorTitle, Dialogs::Icon::Critical);
            return;
        }
        accept();
        return;
    }
    QString reason;
    // Otherwise the file opens in this window, and openHere fills in the reason shown on failure.
    if (!m_host.openHere(path, &reason)) {
        cannotOpen(reason);
        return;
    }
    // Accepts only on success; after any failure the dialog stays open for another choice.
    accept();
}

// ------------------------------------------------------------------------------ keyboard

// The first preview brings the web engine into this window, and the window system then replaces
// the window; a double click under way at that moment reaches us as two single presses. A second
// press on the same entry, within the double-click time and distance, is taken for what it was.
bool NewFile::secondPressOfADoubleClick(QListWidget* list, const QMouseEvent& press) {
    QListWidgetItem* item = list->itemAt(press.position().toPoint());
    const Press last = m_lastPress;
    // Every press is recorded, including those that then fail the checks, so the next press is
    // compared with this one.
    m_lastPress = {list, item, press.globalPosition().toPoint(), press.timestamp()};
    if (!item || press.button() != Qt::LeftButton || last.list != list || last.item != item)
        return false;
    // The order check keeps the unsigned subtraction from wrapping. For example, presses at 1000
    // and 1300 ms with a 400 ms interval count as soon.
    const bool soon = press.timestamp() >= last.time &&
                      press.timestamp() - last.time <= quint64(QApplication::doubleClickInterval());
    // Measured in global coordinates, since the native window may have been replaced between the
    // presses.
    const bool near = (press.globalPosition().toPoint() - last.at).manhattanLength() <=
                      QApplication::startDragDistance();
    if (!soon || !near) return false;
    // Clearing the record keeps a third press from pairing with the second.
    m_lastPress = {};
    return true;
}

bool NewFile::eventFilter(QObject* watched, QEvent* event) {
    // Only createView sets m_placeBeforeEngine, and only when the first web view comes while the
    // dialog is visible, so only that window change is corrected.
    if (watched == this && event->type() == QEvent::WinIdChange && m_placeBeforeEngine) {
        // The window was replaced for the web view; it stays where the user saw it. The widget
        // still believes it is there, so the position goes to the new window itself.
        QTimer::singleShot(0, this, [this] {
            if (m_placeBeforeEngine && windowHandle())
                windowHandle()->setFramePosition(*m_placeBeforeEngine);
            m_placeBeforeEngine.reset();
        });
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // Only the viewports are matched, because the lists receive mouse presses through them.
        QListWidget* list = watched == NewMaker->viewport() ? NewMaker
                            : watched == File1->viewport()  ? File1
                                                            : nullptr;
        if (list) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (event->type() == QEvent::MouseButtonDblClick) {
                // A double click the list sees itself; what follows is a new click.
                m_lastPress = {};
            } else if (secondPressOfADoubleClick(list, *mouse)) {
                // item is not null here, because secondPressOfADoubleClick returns true only for a
                // press on an item.
                QListWidgetItem* item = list->itemAt(mouse->position().toPoint());
                if (list == File1) {
                    openFile(item->text());
                } else {
                    if (NewMaker->row(item) != m_previewed) previewTemplate(NewMaker->row(item));
                    createFromTemplate();
                }
                // Consuming the press keeps the list from also taking it as a fresh single click.
                return true;
            }
        }
    }
    // Enter on a template or a file does what a double click does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter acts only when a row is current; otherwise the key passes on to the list and
            // the dialog.
            if (watched == NewMaker && NewMaker->currentRow() >= 0) {
                if (NewMaker->currentRow() != m_previewed) previewTemplate(NewMaker->currentRow());
                createFromTemplate();
                return true;
            }
            if (watched == File1 && File1->currentItem()) {
                openFile(File1->currentItem()->text());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------------------ previews

void NewFile::showIn(int view, const QString& target) {
    // Once the view exists, a preview navigates at once. Until then only the latest target is
    // kept, so quick arrow-key moves load just the last one.
    if (m_browser[view]) {
        m_browser[view]->Navigate(target);
        return;
    }
    m_pendingTarget[view] = target;
    // A creation already scheduled picks up the newer target when it runs.
    if (m_viewComing[view]) return;
    m_viewComing[view] = true;
    // The engine starts with the first preview, so that opening the wizard stays quick. Loading
    // it holds the window up for a moment, and the window system replaces the window for the
    // web view: the second click of a double click under way would be lost. The view comes
    // once a double click can no longer be in progress.
    QTimer::singleShot(QApplication::doubleClickInterval(), this,
                       [this, view] { createView(view); });
}

void NewFile::createView(int view) {
    if (m_browser[view]) return;
    // The position is saved only for the first of the two views, when the engine arrives and the
    // window is replaced. eventFilter moves the new window back to it.
    if (!m_browser[0] && !m_browser[1] && isVisible()) m_placeBeforeEngine = pos();
    auto* browser = new WebBrowser(m_browserHolder[view], WebBrowser::Still{});
    browser->setObjectName(view == 0 ? QStringLiteral("WebBrowser1")
                                     : QStringLiteral("WebBrowser2"));
    auto* layout = new QVBoxLayout(m_browserHolder[view]);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    m_browser[view] = browser;
    // The target is the last one given to showIn while the view was pending.
    browser->Navigate(m_pendingTarget[view]);
}

} // namespace korvel
