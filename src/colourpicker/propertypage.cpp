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
constexpr int tw(int twips) {
    return (twips + 7) / 15;
}
} // namespace

ppgClrPkrGeneral::ppgClrPkrGeneral(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ppgClrPkrGeneral"));
    setWindowTitle(QStringLiteral("General"));
    setFixedSize(tw(4800), tw(3600));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);

    auto addLabelled = [this](const QString& label, QWidget* field, int x, int y) {
        auto* l = new QLabel(label, this);
        l->move(tw(x), tw(y) - 15);
        l->setBuddy(field);
        field->setGeometry(tw(x), tw(y), tw(1800), tw(285));
    };
    auto list = [this](const char* name, std::initializer_list<const char*> items) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        for (const char* i : items)
            c->addItem(QString::fromLatin1(i));
        connect(c, &QComboBox::currentIndexChanged, this, [this] { markChanged(); });
        return c;
    };
    m_border = list("cboBorderStyle", {" cpbsNone", " cpbsFixedSingle", " cpbsStandard"});
    m_picker = list("cboPickerStyle",
                    {" cppsApplication", " cppsPalette16", " cppsPalette48", " cppsPalette256",
                     " cppsMenu", " cppsDialogCommon", " cppsDialogRGB", " cppsPropertyPage"});
    m_style = list("cboStyle", {" cpsyDropDown", " cpsyButton", " cpsyButtonNoText",
                                " cpsyComboBox", " cpsyComboBoxExtended"});
    addLabelled(QStringLiteral("&BorderStyle:"), m_border, 135, 360);
    addLabelled(QStringLiteral("&PickerStyle:"), m_picker, 2115, 360);
    addLabelled(QStringLiteral("&Style:"), m_style, 2115, 1035);

    static const char* textLabels[4] = {
        "&Caption:", "&DialogCaption:", "Ex&tendedSelectCaption:", "En&hancedColorCaption:"};
    static const char* textNames[4] = {"txtCaption", "txtDialogCaption", "txtExtendedSelectCaption",
                                       "txtEnhancedColorCaption"};
    static const int textY[4] = {1035, 1710, 2385, 3060};
    for (int i = 0; i < 4; ++i) {
        m_texts[i] = new QLineEdit(this);
        m_texts[i]->setObjectName(QString::fromLatin1(textNames[i]));
        m_texts[i]->installEventFilter(this);
        addLabelled(QString::fromLatin1(textLabels[i]), m_texts[i], 135, textY[i]);
        connect(m_texts[i], &QLineEdit::textChanged, this, [this] { markChanged(); });
    }

    static const char* checkCaptions[4] = {"&Enabled", "E&xpandedDialogs", "&AllowExtendedSelect",
                                           "EnhancedColor&Visible"};
    static const char* checkNames[4] = {"chkEnabled", "chkExpandedDialogs",
                                        "chkAllowExtendedSelect", "chkEnhancedColorVisible"};
    static const int checkY[4] = {1485, 1800, 2115, 2430};
    for (int i = 0; i < 4; ++i) {
        m_checks[i] = new QCheckBox(QString::fromLatin1(checkCaptions[i]), this);
        m_checks[i]->setObjectName(QString::fromLatin1(checkNames[i]));
        m_checks[i]->setGeometry(tw(2115), tw(checkY[i]), tw(2500), tw(285));
        connect(m_checks[i], &QCheckBox::toggled, this, [this] { markChanged(); });
    }

    m_sample = new otxColourPicker(this);
    m_sample->setObjectName(QStringLiteral("ctlSample"));
    m_sample->setGeometry(tw(2115), tw(2970), tw(1230), tw(420));
    m_sample->setStyle(otxColourPicker::cpsyButton);
    m_sample->setCaption(QStringLiteral("&Change..."));
    m_sample->setDialogCaption(QStringLiteral("Select a Colour"));
    m_sample->setFont(tahoma);
    connect(m_sample, &otxColourPicker::Change, this, [this] { markChanged(); });

    // The sample follows the lists, check boxes and the two caption boxes.
    connect(m_border, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_sample->setBorderStyle(std::max(0, i)); });
    connect(m_style, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_sample->setStyle(std::max(0, i)); });
    connect(m_picker, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_sample->setPickerStyle(std::max(0, i)); });
    connect(m_checks[0], &QCheckBox::toggled, m_sample, &otxColourPicker::setEnabled);
    connect(m_checks[1], &QCheckBox::toggled, m_sample, &otxColourPicker::setExpandedDialogs);
    connect(m_checks[2], &QCheckBox::toggled, m_sample, &otxColourPicker::setAllowExtendedSelect);
    connect(m_checks[3], &QCheckBox::toggled, m_sample, &otxColourPicker::setEnhancedColorVisible);
    connect(m_texts[0], &QLineEdit::textChanged, m_sample, &otxColourPicker::setCaption);
    connect(m_texts[1], &QLineEdit::textChanged, m_sample, &otxColourPicker::setDialogCaption);
}

void ppgClrPkrGeneral::setSelectedControls(const QList<otxColourPicker*>& pickers) {
    m_selected.clear();
    for (otxColourPicker* p : pickers)
        m_selected.append(p);
    SelectionChanged();
}

QList<otxColourPicker*> ppgClrPkrGeneral::SelectedControls() const {
    QList<otxColourPicker*> out;
    for (const auto& p : m_selected)
        if (p) out.append(p);
    return out;
}

void ppgClrPkrGeneral::SelectionChanged() {
    const auto selected = SelectedControls();
    if (selected.isEmpty()) return;
    otxColourPicker* first = selected.first();
    m_loading = true;
    m_sample->setColor(first->Color());
    auto clampIndex = [](int v, int count) { return v >= 0 && v < count ? v : -1; };
    m_border->setCurrentIndex(clampIndex(first->BorderStyle(), 3));
    m_style->setCurrentIndex(clampIndex(first->Style(), 5));
    m_picker->setCurrentIndex(clampIndex(first->PickerStyle(), 8));
    m_checks[0]->setChecked(first->Enabled());
    m_checks[1]->setChecked(first->ExpandedDialogs());
    m_checks[2]->setChecked(first->AllowExtendedSelect());
    m_checks[3]->setChecked(first->EnhancedColorVisible());
    m_texts[0]->setText(first->Caption());
    m_texts[1]->setText(first->DialogCaption());
    m_texts[2]->setText(first->ExtendedSelectCaption());
    m_texts[3]->setText(first->EnhancedColorCaption());
    m_loading = false;
    m_changed = false;
}

void ppgClrPkrGeneral::ApplyChanges() {
    for (otxColourPicker* p : SelectedControls()) {
        try {
            p->setColor(m_sample->Color());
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
    m_changed = false;
}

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
    setFixedSize(tw(6675), tw(5025));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);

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
    support->hide();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    ok->setGeometry(width() - 100, height() - 40, 88, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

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
        p.drawPie(logo, i * 60 * 16, 60 * 16);
    }
    p.setBrush(pal.color(QPalette::Window));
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
        p.drawText(r.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, text);
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop, text);
    };
    QFont heading = font();
    heading.setBold(true);
    heading.setPointSizeF(9.75);
    QFont bold = font();
    bold.setBold(true);
    p.fillRect(QRect(90, 20, width() - 110, 56), pal.color(QPalette::Window));
    engraved(QRect(96, 22, width() - 120, 20), m_heading, heading);
    engraved(QRect(96, 42, width() - 120, 34), m_versionLine, bold);
}

} // namespace tintbox
