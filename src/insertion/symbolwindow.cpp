/*
 * Drives the special-characters window. Choosing a row in the set list reads
 * programDir/set/<name>.sdc into the 96 button captions. Hovering over or focusing a button zooms
 * its caption. A click inserts the caption into the collection box at the place the box's
 * selection had when it lost the focus. OK sends the collected text through InsertMarkup.
 * m_captions keeps the raw captions while the buttons show '&' doubled, and one event filter
 * watches both the box and the buttons. The window opens either modally or as a reusable window
 * kept on top.
 */
#include "symbolwindow.h"

#include "markup.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"
#include "routing.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

namespace {
// Side in pixels of each square button; 96 buttons in 16 columns make a 6-row grid.
const int kButtonSide = 34;

QString programFolder(const QString& programDir) {
    // An empty programDir means the folder of the running executable.
    return programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
}

// A button shows its caption literally: '&' would otherwise mark an access key.
QString buttonText(const QString& caption) {
    QString shown = caption;
    // For example a caption "R&D" is shown as "R&&D", which the button draws as R&D.
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return shown;
}
} // namespace

QStringList readCharacterSet(const QString& path) {
    // A read failure gives an empty list, which blanks every button.
    return TextFile::readDataLines(path).value_or(QStringList());
}

// The list rows and loadSet's row index both follow this order, so the two must stay in step.
const QStringList& SText::setNames() {
    static const QStringList names = {
        QStringLiteral("기호1"),    QStringLiteral("기호2"),    QStringLiteral("단위"),
        QStringLiteral("선문자"),   QStringLiteral("영문자"),   QStringLiteral("한글자모"),
        QStringLiteral("원문자"),   QStringLiteral("그리스어"), QStringLiteral("괄호문자"),
        QStringLiteral("히라가나"), QStringLiteral("가타카나"), QStringLiteral("러시아어"),
    };
    return names;
}

SText::SText(const QString& programDir, QWidget* parent)
    : ElementDialog(parent, QStringLiteral("삽입(&O)"), QStringLiteral("닫기(&C)")),
      m_programDir(programFolder(programDir)) {
    setObjectName(QStringLiteral("SText"));
    setWindowTitle(QStringLiteral("특수 문자"));
    Command1 = okButton();
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = cancelButton();
    Command2->setObjectName(QStringLiteral("Command2"));

    auto* kinds = new QGroupBox(QStringLiteral("특수 문자 종류"), this);
    kinds->setObjectName(QStringLiteral("Frame1"));
    List1 = new QListWidget(kinds);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("특수 문자 종류"));
    List1->addItems(setNames());
    auto* kindsLayout = new QVBoxLayout(kinds);
    kindsLayout->addWidget(List1);

    auto* zoomFrame = new QGroupBox(QStringLiteral("확대 보기"), this);
    zoomFrame->setObjectName(QStringLiteral("Frame2"));
    Label1 = new QLabel(QStringLiteral("A"), zoomFrame);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    QFont big = Label1->font();
    big.setPointSize(48);
    Label1->setFont(big);
    // Sized from the 48-point line height, so the zoom area keeps its room even while its caption
    // is empty.
    Label1->setMinimumSize(QFontMetrics(big).height() + 8, QFontMetrics(big).height() + 4);
    auto* zoomLayout = new QVBoxLayout(zoomFrame);
    zoomLayout->addWidget(Label1);

    auto* grid = new QWidget(this);
    grid->setObjectName(QStringLiteral("Grid"));
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(2);
    for (int i = 0; i < kButtons; ++i) {
        auto* button = new QPushButton(grid);
        button->setObjectName(QStringLiteral("SS_%1").arg(i));
        button->setFixedSize(kButtonSide, kButtonSide);
        keepFromDefault(button);
        // The filter uses each button's Enter and FocusIn events to zoom its caption.
        button->installEventFilter(this);
        // i is captured by value, so each button inserts its own caption.
        connect(button, &QPushButton::clicked, this, [this, i] { insertCaption(i); });
        // Button i sits at row i / 16, column i % 16; button 35, for example, is at row 2, column
        // 3.
        gridLayout->addWidget(button, i / kColumns, i % kColumns);
        SS[size_t(i)] = button;
    }

    auto* textLabel = new QLabel(QStringLiteral("삽입할 글자"), this);
    textLabel->setObjectName(QStringLiteral("Label2"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    textLabel->setBuddy(Text1);
    // Lets eventFilter record the selection before a button click takes the focus.
    Text1->installEventFilter(this);

    // Every set name shows without scrolling.
    List1->setFixedWidth(List1->sizeHintForColumn(0) + 2 * List1->frameWidth() + 24);
    // One row height per set (twelve rows) plus both frame edges.
    List1->setMinimumHeight(List1->sizeHintForRow(0) * List1->count() + 2 * List1->frameWidth());

    auto* textRow = new QHBoxLayout;
    textRow->addWidget(textLabel);
    textRow->addWidget(Text1, 1);
    auto* bottomRight = new QVBoxLayout;
    bottomRight->addStretch(1);
    bottomRight->addLayout(textRow);
    bottomRight->addSpacing(6);
    bottomRight->addLayout(buttonRow());
    // The set list beside the grid, the zoom beside the text to insert.
    auto* top = new QGridLayout(this);
    top->addWidget(kinds, 0, 0);
    top->addWidget(grid, 0, 1, Qt::AlignTop);
    top->addWidget(zoomFrame, 1, 0);
    top->addLayout(bottomRight, 1, 1);
    // The window keeps its layout's size hint and cannot be resized.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Connected before setCurrentRow(0), so the first set is loaded during construction.
    connect(List1, &QListWidget::currentRowChanged, this, &SText::loadSet);
    connect(this, &ElementDialog::okClicked, this, &SText::insertCollected);
    List1->setCurrentRow(0);
    Text1->setFocus();
}

QString SText::caption(int i) const {
    // Any i outside 0..95 gives an empty string instead of indexing past the array.
    return i >= 0 && i < kButtons ? m_captions[size_t(i)] : QString();
}

void SText::loadSet(int row) {
    // A row of -1 (no current row) is ignored.
    if (row < 0 || row >= setNames().size()) return;
    const QString path =
        QDir(m_programDir)
            .filePath(QStringLiteral("set/") + setNames()[row] + QStringLiteral(".sdc"));
    // A missing or short file leaves the remaining buttons blank; lines past the grid are not
    // shown.
    const QStringList lines = readCharacterSet(path);
    for (int i = 0; i < kButtons; ++i) {
        // A 40-line file, for example, fills buttons 0 to 39 and blanks 40 to 95.
        m_captions[size_t(i)] = i < lines.size() ? lines[i] : QString();
        SS[size_t(i)]->setText(buttonText(m_captions[size_t(i)]));
        SS[size_t(i)]->setToolTip(m_captions[size_t(i)]);
    }
}

bool SText::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1) {
        // The box drops its selection when it loses the focus; a click on a button should still
        // replace it.
        if (event->type() == QEvent::FocusOut) {
            // The length is stored instead of the end because setSelection takes a start and a
            // length; with no selection, the caret is stored with length 0.
            if (Text1->hasSelectedText())
                m_savedSelection = {Text1->selectionStart(), int(Text1->selectedText().size())};
            else
                m_savedSelection = {Text1->cursorPosition(), 0};
        } else if (event->type() == QEvent::FocusIn) {
            // Once the box has the focus again its own selection is current, so the saved one is
            // dropped.
            m_savedSelection.reset();
        }
        // The box still handles every event itself; the filter only observes.
        return false;
    }
    // Mouse hover and keyboard focus both zoom, so the zoom follows either way of moving over the
    // grid.
    if (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn) {
        for (int i = 0; i < kButtons; ++i)
            if (watched == SS[size_t(i)]) zoom(i);
    }
    return false;
}

void SText::zoom(int i) {
    Label1->setText(m_captions[size_t(i)]);
}

void SText::insertCaption(int i) {
    zoom(i);
    const QString text = m_captions[size_t(i)];
    // After a click has taken the focus, the saved place is restored first, so the caption
    // replaces the old selection or goes in at the old caret.
    if (!Text1->hasFocus() && m_savedSelection) {
        const auto [start, length] = *m_savedSelection;
        if (length > 0)
            Text1->setSelection(start, length);
        else
            Text1->setCursorPosition(start);
    }
    Text1->insert(text);
    // The new caret is saved because the box still lacks the focus. Clicking A and then B
    // therefore gives "AB", not "BA".
    if (!Text1->hasFocus()) m_savedSelection = std::pair{Text1->cursorPosition(), 0};
}

void SText::insertCollected() {
    const QString text = Text1->text();
    // Nothing collected: closing must not delete what is selected in the document.
    if (text.isEmpty()) {
        accept();
        return;
    }
    // In the designer the characters become element content, so markup characters are escaped.
    const bool designer = InsertionTarget::instance().designerActive();
    // Outside the designer the collected text goes in exactly as typed.
    InsertMarkup(this, designer ? elementText(text) : text);
}

int showSpecialCharacters(QWidget* parent, const QString& programDir) {
    SText dialog(programDir, parent);
    return Dialogs::showModal(&dialog);
}

SText* showSpecialCharactersBeside(QWidget* parent, const QString& programDir) {
    // Only a direct child named SText is reused.
    SText* window =
        parent ? parent->findChild<SText*>(QStringLiteral("SText"), Qt::FindDirectChildrenOnly)
               : nullptr;
    // A hidden window, or a modal one from showSpecialCharacters, is not reused; a fresh window is
    // made instead.
    if (!window || window->isHidden() || window->isModal()) {
        window = new SText(programDir, parent);
        // The window is freed when it closes, so each call after a close builds a new one.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    // Show, raise and activate together bring an existing window forward, as well as a new one.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace korvel
