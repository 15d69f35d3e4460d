/*
 * Builds the property page that edits the pickers selected in a host, and the about dialog. In the
 * constructor, layOut places the fields at twip positions converted to pixels, moving them down
 * and widening them where the page's font needs more room. loadFields fills them from the first
 * selected picker. Each later edit marks the page changed and mirrors the fields onto an embedded
 * sample picker. ApplyChanges copies the fields to every non-null picker in the selection.
 * frmAbout is a fixed-size dialog that paints its own logo, ribbed band and heading.
 */
#include "propertypage.h"
#include "colours.h"
#include "tintbox5.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace tintbox {

namespace {
// Converts twips to pixels at 15 twips per pixel, rounded to nearest: tw(285) = 292/15 = 19 and
// tw(135) = 142/15 = 9.
constexpr int tw(int twips) {
    return (twips + 7) / 15;
}
} // namespace

// Every field is created before layOut, which sizes the fields by their size hints. Only then does
// loadFields fill them.
ppgClrPkrGeneral::ppgClrPkrGeneral(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ppgClrPkrGeneral"));
    setWindowTitle(QStringLiteral("General"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);

    // Items keep their leading space. An item's position is the value the picker's setter
    // receives, so the third border item means border style 2.
    auto list = [this](const char* name, std::initializer_list<const char*> items) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        for (const char* i : items)
            c->addItem(QString::fromLatin1(i));
        // Every index change, including those loadFields makes, reports through fieldChanged.
        connect(c, &QComboBox::currentIndexChanged, this, [this] { fieldChanged(); });
        return c;
    };
    m_border = list("cboBorderStyle", {" cpbsNone", " cpbsFixedSingle", " cpbsStandard"});
    m_picker = list("cboPickerStyle",
                    {" cppsApplication", " cppsPalette16", " cppsPalette48", " cppsPalette256",
                     " cppsMenu", " cppsDialogCommon", " cppsDialogRGB", " cppsPropertyPage"});
    m_style = list("cboStyle", {" cpsyDropDown", " cpsyButton", " cpsyButtonNoText",
                                " cpsyComboBox", " cpsyComboBoxExtended"});

    static const char* textNames[4] = {"txtCaption", "txtDialogCaption", "txtExtendedSelectCaption",
                                       "txtEnhancedColorCaption"};
    for (int i = 0; i < 4; ++i) {
        m_texts[i] = new QLineEdit(this);
        m_texts[i]->setObjectName(QString::fromLatin1(textNames[i]));
        // The page's filter selects a text box's whole content when it gains focus.
        m_texts[i]->installEventFilter(this);
        connect(m_texts[i], &QLineEdit::textChanged, this, [this] { fieldChanged(); });
    }

    static const char* checkCaptions[4] = {"&Enabled", "E&xpandedDialogs", "&AllowExtendedSelect",
                                           "EnhancedColor&Visible"};
    static const char* checkNames[4] = {"chkEnabled", "chkExpandedDialogs",
                                        "chkAllowExtendedSelect", "chkEnhancedColorVisible"};
    for (int i = 0; i < 4; ++i) {
        m_checks[i] = new QCheckBox(QString::fromLatin1(checkCaptions[i]), this);
        m_checks[i]->setObjectName(QString::fromLatin1(checkNames[i]));
        connect(m_checks[i], &QCheckBox::toggled, this, [this] { fieldChanged(); });
    }

    // The sample is a real picker shown as a button. Choosing a colour with it only raises Change,
    // which marks the page changed. Its Color is what ApplyChanges copies to the selection.
    m_sample = new otxColourPicker(this);
    m_sample->setObjectName(QStringLiteral("ctlSample"));
    m_sample->setStyle(otxColourPicker::cpsyButton);
    m_sample->setCaption(QStringLiteral("&Change..."));
    m_sample->setDialogCaption(QStringLiteral("Select a Colour"));
    m_sample->setFont(tahoma);
    connect(m_sample, &otxColourPicker::Change, this, [this] { markChanged(); });

    layOut();
    // Until a selection arrives, the fields describe the sample itself.
    loadFields(m_sample);
}

void ppgClrPkrGeneral::layOut() {
    // The page's places, widened and moved down where this font's texts need more room.
    const int labelHeight = fontMetrics().height();
    const int gap = 4;
    // A field is its twip height or the height its style needs, whichever is taller: with tw(285)
    // = 19 and a hint of 22, it gets 22.
    auto height = [](QWidget* w, int twips) {
        return std::max(tw(twips), w->minimumSizeHint().height());
    };

    static const char* listLabels[3] = {"&BorderStyle:", "&PickerStyle:", "&Style:"};
    static const char* textLabels[4] = {
        "&Caption:", "&DialogCaption:", "Ex&tendedSelectCaption:", "En&hancedColorCaption:"};
    // layOut creates the labels itself, so it runs once, from the constructor.
    QLabel* labels[7];
    QComboBox* lists[3] = {m_border, m_picker, m_style};
    for (int i = 0; i < 3; ++i) {
        labels[i] = new QLabel(QString::fromLatin1(listLabels[i]), this);
        labels[i]->setBuddy(lists[i]);
    }
    for (int i = 0; i < 4; ++i) {
        labels[3 + i] = new QLabel(QString::fromLatin1(textLabels[i]), this);
        labels[3 + i]->setBuddy(m_texts[i]);
    }

    // Left column: the border style list and the four text boxes, each under its label.
    const int left = tw(135);
    // At least tw(1800) = 120 pixels, widened to the longest label of this column.
    int leftWidth = tw(1800);
    for (int i : {0, 3, 4, 5, 6})
        leftWidth = std::max(leftWidth, labels[i]->sizeHint().width());
    QWidget* leftFields[5] = {m_border, m_texts[0], m_texts[1], m_texts[2], m_texts[3]};
    QLabel* leftLabels[5] = {labels[0], labels[3], labels[4], labels[5], labels[6]};
    // Preferred field tops, in twips. Each is pushed down to leave a gap and a label under the
    // field above: with labelHeight 30 and the field above ending at 60, tw(1035) = 69 becomes
    // 60+4+30 = 94.
    static const int leftY[5] = {360, 1035, 1710, 2385, 3060};
    int bottom = 0;
    for (int i = 0; i < 5; ++i) {
        const int y = std::max(tw(leftY[i]), bottom + gap + labelHeight);
        // The label sits one pixel above its field.
        leftLabels[i]->setGeometry(left, y - labelHeight - 1, leftWidth, labelHeight);
        const int h = height(leftFields[i], 285);
        leftFields[i]->setGeometry(left, y, leftWidth, h);
        bottom = y + h;
    }

    // Right column: two lists, the check boxes and the sample, clear of the left column's
    // labels.
    const int right = std::max(tw(2115), left + leftWidth + 3 * gap);
    int rightWidth = tw(1800);
    for (QComboBox* c : {m_picker, m_style})
        rightWidth = std::max(rightWidth, c->sizeHint().width());
    for (QCheckBox* c : m_checks)
        rightWidth = std::max(rightWidth, c->sizeHint().width());
    int rightBottom = 0;
    QComboBox* rightLists[2] = {m_picker, m_style};
    QLabel* rightLabels[2] = {labels[1], labels[2]};
    static const int listY[2] = {360, 1035};
    for (int i = 0; i < 2; ++i) {
        const int y = std::max(tw(listY[i]), rightBottom + gap + labelHeight);
        rightLabels[i]->setGeometry(right, y - labelHeight - 1, rightWidth, labelHeight);
        const int h = height(rightLists[i], 285);
        rightLists[i]->setGeometry(right, y, rightWidth, h);
        rightBottom = y + h;
    }
    static const int checkY[4] = {1485, 1800, 2115, 2430};
    for (int i = 0; i < 4; ++i) {
        // When the check boxes do not fit at their twip positions, they stack one pixel apart.
        const int y = std::max(tw(checkY[i]), rightBottom + 1);
        const int h = std::max(tw(285), m_checks[i]->sizeHint().height());
        m_checks[i]->setGeometry(right, y, rightWidth, h);
        rightBottom = y + h;
    }
    const int sampleY = std::max(tw(2970), rightBottom + gap);
    // The sample has a fixed size of tw(1230) = 82 by tw(420) = 28 pixels.
    m_sample->setGeometry(right, sampleY, tw(1230), tw(420));
    rightBottom = sampleY + tw(420);

    // The page is at least tw(4800) = 320 by tw(3600) = 240 pixels. Its right and bottom margins
    // equal the left margin.
    setFixedSize(std::max(tw(4800), right + rightWidth + left),
                 std::max(tw(3600), std::max(bottom, rightBottom) + left));
}

// Replaces the selection and reloads the fields from its first picker. An empty selection leaves
// the fields as they were.
void ppgClrPkrGeneral::setSelectedControls(const QList<otxColourPicker*>& pickers) {
    m_selected.clear();
    for (otxColourPicker* p : pickers)
        m_selected.append(p);
    SelectionChanged();
}

// Null entries are left out, so SelectionChanged and ApplyChanges see only pickers still held.
QList<otxColourPicker*> ppgClrPkrGeneral::SelectedControls() const {
    QList<otxColourPicker*> out;
    for (const auto& p : m_selected)
        if (p) out.append(p);
    return out;
}

QObjectList ppgClrPkrGeneral::selectedObjects() const {
    QObjectList out;
    for (otxColourPicker* p : SelectedControls())
        out.append(p);
    return out;
}

// Objects that are not pickers are dropped. If none remain, the fields stay as they were.
void ppgClrPkrGeneral::setSelectedObjects(const QObjectList& objects) {
    QList<otxColourPicker*> pickers;
    for (QObject* o : objects)
        if (auto* p = qobject_cast<otxColourPicker*>(o)) pickers.append(p);
    setSelectedControls(pickers);
}

void ppgClrPkrGeneral::SelectionChanged() {
    const auto selected = SelectedControls();
    if (selected.isEmpty()) return;
    loadFields(selected.first());
}

void ppgClrPkrGeneral::loadFields(const otxColourPicker* first) {
    m_loading = true;
    m_sample->setColor(first->Color());
    // A style outside the list's range gives -1, which leaves the combo box showing no item. For
    // example, BorderStyle 7 against three items gives -1.
    auto clampIndex = [](int v, int count) { return v >= 0 && v < count ? v : -1; };
    m_border->setCurrentIndex(clampIndex(first->BorderStyle(), 3));
    m_style->setCurrentIndex(clampIndex(first->Style(), 5));
    m_picker->setCurrentIndex(clampIndex(first->PickerStyle(), 8));
    // The picker's own setting, which Apply writes back; a disabled parent is not the page's.
    m_checks[0]->setChecked(!first->testAttribute(Qt::WA_ForceDisabled));
    m_checks[1]->setChecked(first->ExpandedDialogs());
    m_checks[2]->setChecked(first->AllowExtendedSelect());
    m_checks[3]->setChecked(first->EnhancedColorVisible());
    m_texts[0]->setText(first->Caption());
    m_texts[1]->setText(first->DialogCaption());
    m_texts[2]->setText(first->ExtendedSelectCaption());
    m_texts[3]->setText(first->EnhancedColorCaption());
    m_loading = false;
    // Cleared only after the fields are set, because each setter above can fire fieldChanged,
    // which marks the page changed.
    m_changed = false;
    // An index that did not change emits nothing, so the sample is brought in line here
    // explicitly.
    showSampleFromFields();
}

void ppgClrPkrGeneral::ApplyChanges() {
    for (otxColourPicker* p : SelectedControls()) {
        // Each picker has its own try, so a failure on one skips that picker's remaining setters
        // while the loop goes on to the next.
        try {
            p->setColor(m_sample->Color());
            // A list showing no item (-1) is applied as 0.
            p->setBorderStyle(std::max(0, m_border->currentIndex()));
            p->setStyle(std::max(0, m_style->currentIndex()));
            p->setPickerStyle(std::max(0, m_picker->currentIndex()));
            p->setEnabled(m_checks[0]->isChecked());
            p->setExpandedDialogs(m_checks[1]->isChecked());
            p->setEnhancedColorVisible(m_checks[3]->isChecked());
            p->setAllowExtendedSelect(m_checks[2]->isChecked());
            p->setCaption(m_texts[0]->text());
            p->setDialogCaption(m_texts[1]->text());
            p->setExtendedSelectCaption(m_texts[2]->text());
            p->setEnhancedColorCaption(m_texts[3]->text());
        } catch (const TintBoxError&) {
            // Every list index is in range; nothing here can fail, but a page must not throw.
        }
    }
    // Cleared once every picker has been written.
    m_changed = false;
}

void ppgClrPkrGeneral::fieldChanged() {
    markChanged();
    showSampleFromFields();
}

void ppgClrPkrGeneral::showSampleFromFields() {
    // Built from all the current values, not from the one that changed: a list set to the
    // index it already had reports no change, and the sample must still match it.
    try {
        // A list showing no item leaves the sample's style as it was.
        if (m_border->currentIndex() >= 0) m_sample->setBorderStyle(m_border->currentIndex());
        if (m_style->currentIndex() >= 0) m_sample->setStyle(m_style->currentIndex());
        if (m_picker->currentIndex() >= 0) m_sample->setPickerStyle(m_picker->currentIndex());
    } catch (const TintBoxError&) {
        // The lists hold valid values only.
    }
    m_sample->setEnabled(m_checks[0]->isChecked());
    m_sample->setExpandedDialogs(m_checks[1]->isChecked());
    m_sample->setAllowExtendedSelect(m_checks[2]->isChecked());
    m_sample->setEnhancedColorVisible(m_checks[3]->isChecked());
    m_sample->setCaption(m_texts[0]->text());
    m_sample->setDialogCaption(m_texts[1]->text());
}

// The sample is brought in line with the fields each time the page is shown.
void ppgClrPkrGeneral::showEvent(QShowEvent* e) {
    showSampleFromFields();
    QWidget::showEvent(e);
}

// The selection is deferred to the event loop, so it is made after the line edit has handled the
// focus event itself. The event always passes on.
bool ppgClrPkrGeneral::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn)
        if (auto* edit = qobject_cast<QLineEdit*>(o))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    return QWidget::eventFilter(o, e);
}

// ---- frmAbout ----

frmAbout::frmAbout(const QString& groupName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + libraryTitle());
    setWindowIcon(QIcon());
    // Must come before the children are placed, since their geometry is worked out from width()
    // and height(): tw(6675) = 445 by tw(5025) = 335.
    setFixedSize(tw(6675), tw(5025));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);

    // Without a group name, the library title is the heading. With one, the title moves to a
    // second line under the version.
    m_heading = groupName.isEmpty() ? libraryTitle() : groupName;
    m_versionLine =
        QStringLiteral("Version ") + versionText(kVersionMajor, kVersionMinor, kVersionRevision);
    if (!groupName.isEmpty()) m_versionLine += QLatin1Char('\n') + libraryTitle();

    auto* notes = new QLabel(this);
    notes->setObjectName(QStringLiteral("lblNotes"));
    notes->setWordWrap(true);
    notes->setText(QStringLiteral("A colour picker control with drop-down palettes, a colour "
                                  "menu and colour dialogs.\n\n"
                                  "Copyright (C) the KorvelHTML developers.\n\n"
                                  "Product names mentioned here belong to their owners."));
    notes->setGeometry(110, 90, width() - 130, 110);
    notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* contact = new QLabel(QStringLiteral("Questions and reports: the KorvelHTML project "
                                              "issue tracker."),
                               this);
    contact->setObjectName(QStringLiteral("lblContact"));
    contact->setWordWrap(true);
    contact->setGeometry(110, 200, width() - 130, 36);

    auto* warning = new QLabel(this);
    warning->setObjectName(QStringLiteral("lblWarning"));
    QFont small = arial;
    small.setPointSizeF(6.75);
    warning->setFont(small);
    warning->setWordWrap(true);
    warning->setText(QStringLiteral("This library is protected by copyright law. Copying or "
                                    "distributing it other than as its licence allows is not "
                                    "permitted."));
    warning->setGeometry(12, height() - 70, width() - 120, 50);

    auto* support = new QPushButton(QStringLiteral("&Support..."), this);
    support->setObjectName(QStringLiteral("cmdSupport"));
    // The support button is created but stays hidden.
    support->hide();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    ok->setGeometry(width() - 100, height() - 40, 88, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Centred on the primary screen. With no screen, the dialog keeps its default position.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void frmAbout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    // Logo: a ring of colour segments, our own mark.
    const QRect logo(14, 14, 64, 64);
    static const QColor ring[6] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta};
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(ring[i]);
        p.setPen(Qt::NoPen);
        // Angles are in sixteenths of a degree, so six 60-degree slices close the ring.
        p.drawPie(logo, i * 60 * 16, 60 * 16);
    }
    p.setBrush(pal.color(QPalette::Window));
    // The inset of 18 on each side leaves a 28-pixel centre filled with the window colour, so the
    // slices show as a ring 18 pixels wide.
    p.drawEllipse(logo.adjusted(18, 18, -18, -18));
    p.setRenderHint(QPainter::Antialiasing, false);
    // Ribbed band beside the logo.
    for (int y = 14; y < 80; y += 4) {
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(84, y, width() - 12, y);
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(84, y + 1, width() - 12, y + 1);
    }
    // Heading and version line, each drawn twice for an engraved look.
    auto engraved = [&](const QRect& r, const QString& text, const QFont& f) {
        p.setFont(f);
        p.setPen(pal.color(QPalette::Light));
        // The light copy, one pixel down and right, goes first so the main text lies over it.
        p.drawText(r.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, text);
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop, text);
    };
    QFont heading = font();
    heading.setBold(true);
    heading.setPointSizeF(9.75);
    QFont bold = font();
    bold.setBold(true);
    // Blanks the ribs behind the text so the heading and version stay readable.
    p.fillRect(QRect(90, 20, width() - 110, 56), pal.color(QPalette::Window));
    engraved(QRect(96, 22, width() - 120, 20), m_heading, heading);
    engraved(QRect(96, 42, width() - 120, 34), m_versionLine, bold);
}

} // namespace tintbox
