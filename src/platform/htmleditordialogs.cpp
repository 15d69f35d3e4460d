/*
 * Builds the editing component's find, font, picture and hyperlink dialogs. Each constructor
 * creates its widgets, lays them out and wires their signals, and callers read the result through
 * options(), changes(), picture() or the public address field. The find dialog runs a search
 * callback from its caller on each click and stays open. The font dialog reports only what differs
 * from the values given to setCurrent(), so setCurrent() must come before changes(). The picture
 * dialog turns a browsed file into a page-relative address through pageRelativePath().
 */
#include "htmleditordialogs.h"

#include "dialogs.h"
#include "fonts.h"
#include "web/editcommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace korvel {

namespace {

// A single filter string whose fields alternate between a description and its patterns, separated
// by '|', passed unchanged to Dialogs::openFile.
const QString kPictureFilter = QStringLiteral(
    "모든 지원 파일|*.gif;*.jpg;*.jpeg;*.png|GIF 파일(*.gif)|*.gif|Jpeg 파일(*.jpg,*.jpeg)|"
    "*.jpeg;*.jpg|PNG 파일(*.png)|*.png|모든 파일(*.*)|*.*");

// Accepts only '#' followed by exactly six hex digits, so "#abc" and "112233" both fail. The
// pattern is compiled once and shared by every call.
bool isHtmlColour(const QString& text) {
    static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return colour.match(text).hasMatch();
}

// Anything other than the latched or ninched status reads as unchecked. changes() uses the same
// mapping to tell whether a box was moved from its initial state.
Qt::CheckState checkFor(int status) {
    if (status == edit::DECMDF_LATCHED) return Qt::Checked;
    if (status == edit::DECMDF_NINCHED) return Qt::PartiallyChecked;
    return Qt::Unchecked;
}

// Fills ok and cancel through the references and makes OK the default button, so Enter accepts.
// The returned box is parented to the dialog.
QDialogButtonBox* okCancel(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel,
                           const QString& okText = QStringLiteral("확인")) {
    auto* buttons = new QDialogButtonBox(dialog);
    ok = buttons->addButton(okText, QDialogButtonBox::AcceptRole);
    cancel = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

// Example: folder "/site" and file "/site/img/a.png" give "img/a.png". "/other/a.png" comes back
// exactly as given, and an empty folder or file also returns file unchanged.
QString pageRelativePath(const QString& folder, const QString& file) {
    if (folder.isEmpty() || file.isEmpty()) return file;
    const QString absolute = QFileInfo(file).absoluteFilePath();
    const QString base = QDir(folder).absolutePath();
    // The added '/' stops a sibling such as "/sitemap/a.png" from matching base "/site".
    if (!absolute.startsWith(base + QLatin1Char('/'))) return file;
    return QDir(base).relativeFilePath(absolute);
}

FindTextDialog::FindTextDialog(QWidget* parent, std::function<bool(const Options&)> search)
    : QDialog(parent), m_search(std::move(search)) {
    setObjectName(QStringLiteral("FindText"));
    setWindowTitle(QStringLiteral("찾기"));
    text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("text"));
    wholeWord = new QCheckBox(QStringLiteral("단어 단위로(&W)"), this);
    matchCase = new QCheckBox(QStringLiteral("대/소문자 구분(&C)"), this);
    auto* direction = new QGroupBox(QStringLiteral("방향"), this);
    up = new QRadioButton(QStringLiteral("위로(&U)"), direction);
    down = new QRadioButton(QStringLiteral("아래로(&D)"), direction);
    down->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(up);
    directionLayout->addWidget(down);

    findNext = new QPushButton(QStringLiteral("다음 찾기(&F)"), this);
    findNext->setDefault(true);
    // Stays disabled until the text box holds something; the textChanged handler below keeps it in
    // step.
    findNext->setEnabled(false);
    close = new QPushButton(QStringLiteral("닫기"), this);

    auto* label = new QLabel(QStringLiteral("찾을 내용(&N):"), this);
    label->setBuddy(text);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(text, 0, 1, 1, 2);
    grid->addWidget(findNext, 0, 3);
    grid->addWidget(wholeWord, 1, 0, 1, 2);
    grid->addWidget(close, 1, 3);
    grid->addWidget(matchCase, 2, 0, 1, 2);
    // The direction group spans rows 1 and 2 in column 2, beside both check boxes.
    grid->addWidget(direction, 1, 2, 2, 1);
    grid->setColumnStretch(1, 1);

    connect(text, &QLineEdit::textChanged, this,
            [this](const QString& t) { findNext->setEnabled(!t.isEmpty()); });
    connect(findNext, &QPushButton::clicked, this, &FindTextDialog::onFindNext);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

FindTextDialog::Options FindTextDialog::options() const {
    Options o;
    o.text = text->text();
    o.matchCase = matchCase->isChecked();
    o.wholeWord = wholeWord->isChecked();
    o.up = up->isChecked();
    return o;
}

// Does nothing without text or a callback. A failed search only shows a message, and the dialog
// stays open for the next try.
void FindTextDialog::onFindNext() {
    if (text->text().isEmpty() || !m_search) return;
    if (!m_search(options()))
        Dialogs::message(this, QStringLiteral("\"%1\"을(를) 찾을 수 없습니다.").arg(text->text()),
                         windowTitle(), Dialogs::Icon::Information, Dialogs::Buttons::Ok);
}

FontDialog::FontDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("글꼴"));
    face = new QComboBox(this);
    face->setObjectName(QStringLiteral("face"));
    face->setEditable(true);
    FillFontList(face);
    // Index -1 leaves the editable face box blank until setCurrent() fills it.
    face->setCurrentIndex(-1);
    size = new QComboBox(this);
    size->setObjectName(QStringLiteral("size"));
    // The blank item at index 0 means "no size", so indexes 1 to 7 equal the sizes and
    // currentIndex() is the size itself.
    size->addItem(QString());
    for (int i = 1; i <= 7; ++i)
        size->addItem(QString::number(i));
    colour = new QLineEdit(this);
    colour->setObjectName(QStringLiteral("colour"));
    colour->setPlaceholderText(QStringLiteral("#RRGGBB"));
    chooseColour = new QPushButton(QStringLiteral("색(&C)..."), this);
    bold = new QCheckBox(QStringLiteral("굵게(&B)"), this);
    italic = new QCheckBox(QStringLiteral("기울임꼴(&I)"), this);
    underline = new QCheckBox(QStringLiteral("밑줄(&U)"), this);

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(colour, 1);
    colourRow->addWidget(chooseColour);
    auto* styles = new QHBoxLayout;
    styles->addWidget(bold);
    styles->addWidget(italic);
    styles->addWidget(underline);
    styles->addStretch(1);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("글꼴(&F):"), face);
    form->addRow(QStringLiteral("크기(&S):"), size);
    auto* colourLabel = new QLabel(QStringLiteral("글자색(&L):"), this);
    colourLabel->setBuddy(colour);
    form->addRow(colourLabel, colourRow);
    form->addRow(QStringLiteral("모양:"), styles);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this, ok, cancel));

    connect(chooseColour, &QPushButton::clicked, this, [this] {
        OleColor chosen = 0;
        const QString current = colour->text();
        if (isHtmlColour(current)) {
            // Reverses #RRGGBB into the 0x00BBGGRR byte order: "#112233" gives rgb 0x112233 and
            // chosen 0x332211. Text that is not a valid colour starts the picker at 0.
            const uint rgb = current.mid(1).toUInt(nullptr, 16);
            chosen = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
        }
        if (!Dialogs::chooseColor(this, chosen)) return;
        // Writes the low byte, red, first, so chosen 0x332211 shows as "#112233". Cancelling the
        // picker leaves the field as it was.
        colour->setText(QStringLiteral("#%1%2%3")
                            .arg(chosen & 0xFF, 2, 16, QLatin1Char('0'))
                            .arg((chosen >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                            .arg((chosen >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                            .toUpper());
    });
}

// Keeps the initial values for changes() to compare against. A size outside 1 to 7 selects the
// blank item.
void FontDialog::setCurrent(const QString& f, int s, const QString& c, int b, int i, int u) {
    m_face = f;
    m_size = s;
    m_colour = c;
    m_bold = b;
    m_italic = i;
    m_underline = u;
    face->setCurrentText(f);
    size->setCurrentIndex(s >= 1 && s <= 7 ? s : 0);
    colour->setText(c);
    for (auto [box, status] : {std::pair{bold, b}, std::pair{italic, i}, std::pair{underline, u}}) {
        // A box is tristate only while its style is mixed, so the partial state cannot be picked
        // in any other case.
        box->setTristate(status == edit::DECMDF_NINCHED);
        box->setCheckState(checkFor(status));
    }
}

// A blank face, the blank size item or a colour that is not #RRGGBB is never reported. Example:
// with m_size 0, picking size 3 inserts size 3, and picking the blank item inserts nothing.
QVariantMap FontDialog::changes() const {
    QVariantMap out;
    const QString f = face->currentText().trimmed();
    if (!f.isEmpty() && f != m_face) out.insert(QStringLiteral("face"), f);
    const int s = size->currentIndex();
    if (s >= 1 && s != m_size) out.insert(QStringLiteral("size"), s);
    const QString c = colour->text().trimmed();
    // The comparison ignores case, so "#aabbcc" against "#AABBCC" counts as unchanged; a new
    // colour is sent uppercased.
    if (isHtmlColour(c) && c.compare(m_colour, Qt::CaseInsensitive) != 0)
        out.insert(QStringLiteral("color"), c.toUpper());
    const auto style = [&out](const char* key, QCheckBox* box, int initial) {
        // A box still partial means the mixed selection was left alone, so no value is sent for
        // that style.
        if (box->checkState() == Qt::PartiallyChecked) return;
        if (box->checkState() != checkFor(initial))
            out.insert(QLatin1String(key), box->checkState() == Qt::Checked);
    };
    style("bold", bold, m_bold);
    style("italic", italic, m_italic);
    style("underline", underline, m_underline);
    return out;
}

PictureDialog::PictureDialog(QWidget* parent, const QString& folder)
    : QDialog(parent), m_folder(folder) {
    setObjectName(QStringLiteral("PictureDialog"));
    setWindowTitle(QStringLiteral("그림"));
    file = new QLineEdit(this);
    file->setObjectName(QStringLiteral("file"));
    browse = new QPushButton(QStringLiteral("찾아보기(&B)..."), this);
    alt = new QLineEdit(this);
    alt->setObjectName(QStringLiteral("alt"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file, 1);
    fileRow->addWidget(browse);
    auto* form = new QFormLayout;
    auto* fileLabel = new QLabel(QStringLiteral("그림 파일(&F):"), this);
    fileLabel->setBuddy(file);
    form->addRow(fileLabel, fileRow);
    form->addRow(QStringLiteral("대체 텍스트(&T):"), alt);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this, ok, cancel));
    // OK starts disabled and is enabled only while the file field holds non-blank text.
    ok->setEnabled(false);
    setMinimumWidth(420);

    connect(file, &QLineEdit::textChanged, this,
            [this](const QString& t) { ok->setEnabled(!t.trimmed().isEmpty()); });
    connect(browse, &QPushButton::clicked, this, [this] {
        Dialogs::FileRequest request;
        request.title = QStringLiteral("찾아보기");
        request.filter = kPictureFilter;
        request.initialDir = m_folder;
        const QString chosen = Dialogs::openFile(this, request);
        // An empty result from the file dialog leaves the field unchanged.
        if (!chosen.isEmpty()) file->setText(pageRelativePath(m_folder, chosen));
    });
}

QVariantMap PictureDialog::picture() const {
    QVariantMap out;
    // "src" is always present and trimmed. "alt" is added only when non-empty and is not trimmed.
    out.insert(QStringLiteral("src"), file->text().trimmed());
    if (!alt->text().isEmpty()) out.insert(QStringLiteral("alt"), alt->text());
    return out;
}

LinkDialog::LinkDialog(QWidget* parent, const QString& current) : QDialog(parent) {
    setObjectName(QStringLiteral("LinkDialog"));
    setWindowTitle(QStringLiteral("하이퍼링크"));
    address = new QLineEdit(current.isEmpty() ? QStringLiteral("http://") : current, this);
    address->setObjectName(QStringLiteral("address"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("주소(&U):"), address);
    auto* note = new QLabel(QStringLiteral("주소를 비우면 링크를 없앱니다."), this);
    // Disabled so the note shows in greyed text.
    note->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(okCancel(this, ok, cancel));
    setMinimumWidth(420);
}

} // namespace korvel
