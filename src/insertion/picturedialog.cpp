/*
 * Builds the img markup, optionally wrapped in a link and optionally carrying its width and
 * height, and runs the Pic dialog that collects it. pictureFileSize turns the typed path into a
 * local file (a file: address, or a path relative to the document folder) and measures the picture
 * as a browser would show it. The preview is a fixed area in which a label is moved under two
 * manually managed scroll bars. loadPreview runs only after Browse. The size is measured when
 * fields() is read at OK time, and only if Check2 is ticked.
 */
#include "picturedialog.h"

#include "dialogparts.h"
#include "linkdialog.h"
#include "markup.h"
#include "routing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

namespace korvel {

namespace {
// Inner size of the preview area, scroll bars included.
constexpr int kPreviewWidth = 240;
constexpr int kPreviewHeight = 200;
// Pictures of more pixels than this are previewed scaled down rather than at their natural size.
constexpr qint64 kLargestNaturalPreview = 4096 * 4096;
// Pictures of up to this many pixels are read whole for their size.
constexpr qint64 kReadWhole = 1024 * 1024;

// A header can promise a size its data cannot deliver; a picture counts as readable only when
// it decodes. Larger pictures are decoded at a small size, which formats that know how (JPEG)
// do without holding the whole picture.
bool decodes(const QString& path, QSize natural) {
    // This reader is separate from the caller's, so decoding a sample does not use up the caller's
    // reader.
    QImageReader reader(path);
    const QSize sample(64, 64);
    // Only a picture larger than 64 pixels in either direction is sampled smaller. For example,
    // 4000x3000 is decoded at 64x48. For 1x10000, the scaled width rounds to 0, and expandedTo
    // raises it to 1, giving 1x64.
    if (natural.width() > sample.width() || natural.height() > sample.height())
        reader.setScaledSize(natural.scaled(sample, Qt::KeepAspectRatio).expandedTo({1, 1}));
    // A picture counts as readable only when an image actually came back, whatever its header
    // said.
    return !reader.read().isNull();
}
} // namespace

QString pictureMarkup(const PictureFields& f) {
    QString out;
    // With the link box unticked, the address is ignored entirely.
    if (f.link) out += attribute(QStringLiteral("<a href="), f.address) + QLatin1Char('>');
    out += attribute(QStringLiteral("<img src="), f.file);
    if (!f.lowFile.isEmpty()) out += attribute(QStringLiteral(" lowsrc="), f.lowFile);
    if (!f.tooltip.isEmpty()) out += attribute(QStringLiteral(" alt="), f.tooltip);
    // border="0" is written only together with a size, never on its own.
    if (f.size) {
        out += attribute(QStringLiteral(" width="), QString::number(f.size->width()));
        out += attribute(QStringLiteral(" height="), QString::number(f.size->height()));
        out += QStringLiteral(" border=\"0\"");
    }
    out += QLatin1Char('>');
    if (f.link) out += QStringLiteral("</a>");
    return out;
}

std::optional<QSize> pictureFileSize(const QString& path) {
    // A blank or all-whitespace path is not measured.
    if (path.trimmed().isEmpty()) return std::nullopt;
    QString local = path;
    // A file: address is turned into a local path. Any other address containing "://" ends here
    // with no size.
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        local = QUrl(path).toLocalFile();
    } else if (path.contains(QLatin1String("://"))) {
        return std::nullopt; // an address on the web: not read from here
    }
    // A file: address that yields no local path gives no size.
    if (local.isEmpty()) return std::nullopt;
    QFileInfo info(local);
    // A relative path is resolved against the document folder when that callback is set and
    // returns a non-empty string, and against the current directory otherwise. For example,
    // "img/a.gif" with folder "/site" becomes "/site/img/a.gif".
    if (info.isRelative()) {
        const auto& folder = InsertionTarget::instance().documentFolder;
        const QString base = folder ? folder() : QString();
        info = QFileInfo(QDir(base.isEmpty() ? QDir::currentPath() : base), local);
    }
    // Missing files and directories give no size.
    if (!info.isFile()) return std::nullopt;
    QImageReader reader(info.filePath());
    // Browsers show a photo turned the way its camera recorded; its size is written that way.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    QSize size = reader.size();
    // For example, 800x600 (480,000 pixels) is read whole, while 2000x1000 (2,000,000 pixels)
    // takes its size from the header. A header that gives no valid size also forces a whole read.
    if (!size.isValid() || qint64(size.width()) * size.height() <= kReadWhole) {
        // Read whole, a picture shows its size as a browser shows it: some formats cannot tell
        // it without reading, and a GIF's screen may be larger than its first frame.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        // A failed decode gives no size rather than falling back on the header's size.
        if (image.isNull() || image.size().isEmpty()) return std::nullopt;
        return image.size();
    }
    // Large pictures keep their header size, but only after a small sample has decoded
    // successfully.
    if (!decodes(info.filePath(), size)) return std::nullopt;
    // For example, a 4000x3000 header on a quarter-turned photo gives 3000x4000.
    return turned ? size.transposed() : size;
}

Pic::Pic(QWidget* parent) : ElementDialog(parent) {
    setObjectName(QStringLiteral("Pic"));
    setWindowTitle(QStringLiteral("그림 삽입하기"));
    okButton()->setObjectName(QStringLiteral("Command3"));
    cancelButton()->setObjectName(QStringLiteral("Command4"));

    QGroupBox* picture = parts::frame(this, QStringLiteral("Frame1"), QStringLiteral("그림 속성"));
    Text1 = parts::lineEdit(this, QStringLiteral("Text1"));
    Text2 = parts::lineEdit(this, QStringLiteral("Text2"));
    Text3 = parts::lineEdit(this, QStringLiteral("Text3"));
    Command1 = parts::browseButton(this, QStringLiteral("Command1"));
    Command2 = parts::browseButton(this, QStringLiteral("Command2"));
    // The width is 28 widths of "x" in the box's font.
    Text1->setMinimumWidth(Text1->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 28);
    auto* pictureGrid = new QGridLayout(picture);
    pictureGrid->addWidget(parts::label(this, QStringLiteral("일반 파일"), Text1), 0, 0);
    pictureGrid->addWidget(Text1, 0, 1);
    pictureGrid->addWidget(Command1, 0, 2);
    pictureGrid->addWidget(parts::label(this, QStringLiteral("저해상도 파일"), Text2), 1, 0);
    pictureGrid->addWidget(Text2, 1, 1);
    pictureGrid->addWidget(Command2, 1, 2);
    pictureGrid->addWidget(parts::label(this, QStringLiteral("풍선 도움말"), Text3), 2, 0);
    pictureGrid->addWidget(Text3, 2, 1, 1, 2);

    QGroupBox* link = parts::frame(this, QStringLiteral("Frame2"), QStringLiteral("하이퍼링크 "));
    // The box starts unticked, so no link is written until the user ticks it.
    Check1 = parts::checkBox(this, QStringLiteral("Check1"), QStringLiteral("만들기"), false);
    Text4 = parts::lineEdit(this, QStringLiteral("Text4"), QStringLiteral("http://"));
    Combo2 = parts::fixedList(this, QStringLiteral("Combo2"), linkProtocols(),
                              int(linkProtocols().indexOf(QStringLiteral("http://"))));
    auto* linkGrid = new QGridLayout(link);
    linkGrid->addWidget(Check1, 0, 0, 1, 3);
    linkGrid->addWidget(parts::label(this, QStringLiteral("주소"), Text4), 1, 0);
    linkGrid->addWidget(Text4, 1, 1, 1, 2);
    linkGrid->addWidget(parts::label(this, QStringLiteral("방식"), Combo2), 2, 0);
    linkGrid->addWidget(Combo2, 2, 1);
    linkGrid->setColumnStretch(2, 1);

    QGroupBox* previewFrame =
        parts::frame(this, QStringLiteral("Frame3"), QStringLiteral("그림 미리보기"));
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::StyledPanel);
    Picture1->setFrameShadow(QFrame::Sunken);
    Picture1->setBackgroundRole(QPalette::Base);
    Picture1->setAutoFillBackground(true);
    // The frame is polished first, so frameWidth() reflects the style in use. The frame is then
    // sized so its inner area is exactly 240x200; a border of 2, for example, gives 244x204.
    Picture1->ensurePolished();
    const int frameWidth = Picture1->frameWidth();
    Picture1->setFixedSize(kPreviewWidth + 2 * frameWidth, kPreviewHeight + 2 * frameWidth);
    // The picture, the bars and the corner between them live inside the frame's border.
    auto* view = new QWidget(Picture1);
    // This widget covers exactly the inner area, so its children are placed in preview
    // coordinates.
    view->setGeometry(frameWidth, frameWidth, kPreviewWidth, kPreviewHeight);
    Image1 = new QLabel(view);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The label stays at zero size until a picture is loaded.
    Image1->resize(0, 0);
    HS = new QScrollBar(Qt::Horizontal, view);
    HS->setObjectName(QStringLiteral("HS"));
    HS->setAccessibleName(QStringLiteral("그림 가로 위치"));
    VS = new QScrollBar(Qt::Vertical, view);
    VS->setObjectName(QStringLiteral("VS"));
    VS->setAccessibleName(QStringLiteral("그림 세로 위치"));
    auto* corner = new QWidget(view);
    corner->setAutoFillBackground(true);
    // Each bar's thickness comes from its size hint. With 16, HS sits at (0,184) and is 224 wide,
    // VS sits at (224,0) and is 184 high, and the corner fills the 16x16 square between them.
    const int barWidth = VS->sizeHint().width();
    const int barHeight = HS->sizeHint().height();
    HS->setGeometry(0, kPreviewHeight - barHeight, kPreviewWidth - barWidth, barHeight);
    VS->setGeometry(kPreviewWidth - barWidth, 0, barWidth, kPreviewHeight - barHeight);
    corner->setGeometry(kPreviewWidth - barWidth, kPreviewHeight - barHeight, barWidth, barHeight);
    // Both bars stay disabled until a preview overflows the area.
    HS->setEnabled(false);
    VS->setEnabled(false);
    auto* previewLayout = new QVBoxLayout(previewFrame);
    previewLayout->addWidget(Picture1);

    // With this box unticked, no size is measured and no width, height or border is written.
    Check2 = parts::checkBox(this, QStringLiteral("Check2"), QStringLiteral("속성 태그도 삽입하기"),
                             false);

    auto* left = new QVBoxLayout;
    left->addWidget(picture);
    left->addWidget(link);
    left->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(previewFrame);
    // OK and Cancel are laid out in this row beside Check2, not through buttonRow().
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Check2);
    bottom->addStretch();
    bottom->addWidget(okButton());
    bottom->addWidget(cancelButton());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    CorrectImeSlip(Text1, false);
    CorrectImeSlip(Text2, false);
    CorrectImeSlip(Text4, true);
    // Ticking or unticking the link box moves the focus to the address.
    connect(Check1, &QCheckBox::clicked, Text4, [this] { Text4->setFocus(); });
    // A protocol chosen from the list replaces the whole address with just that protocol.
    connect(Combo2, &QComboBox::textActivated, this, [this](const QString& protocol) {
        Text4->setText(protocol);
        Text4->setFocus();
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        // The preview reloads only when BrowseForFile reports true. Typing a path into the box
        // does not update the preview.
        if (BrowseForFile(Text1, kPictureFilter, this)) loadPreview(Text1->text());
    });
    connect(Command2, &QPushButton::clicked, this,
            [this] { BrowseForFile(Text2, kPictureFilter, this); });
    // Either bar moving places the picture again.
    connect(HS, &QScrollBar::valueChanged, this, &Pic::scrollPicture);
    connect(VS, &QScrollBar::valueChanged, this, &Pic::scrollPicture);
    // The markup is inserted first, and only then does the dialog close.
    connect(this, &ElementDialog::okClicked, this, [this] {
        InsertIntoSource(pictureMarkup(fields()));
        accept();
    });
}

void Pic::loadPreview(const QString& path) {
    // The path is read as given, without the document-folder resolution that pictureFileSize
    // applies.
    QImageReader reader(path);
    // A picture too large to hold at its natural size is shown whole, scaled down to the area
    // the bars leave.
    const QSize natural = reader.size();
    // Pictures of more than 16,777,216 pixels are scaled into the area the bars leave free. With
    // bars 16 thick, for example, 8000x6000 is fitted into 224x184 and becomes 224x168.
    if (natural.isValid() && qint64(natural.width()) * natural.height() > kLargestNaturalPreview)
        reader.setScaledSize(
            natural
                .scaled(QSize(kPreviewWidth - VS->width(), kPreviewHeight - HS->height()),
                        Qt::KeepAspectRatio)
                .expandedTo({1, 1}));
    const QImage image = reader.read();
    // An unreadable file gives an empty pixmap and a zero-size label. Both overflows are then
    // negative, so both bars are disabled.
    const QPixmap pixmap = QPixmap::fromImage(image);
    Image1->setPixmap(pixmap);
    Image1->resize(pixmap.size());
    // The picture keeps its natural size; the bars cover what does not fit beside them.
    const int horizontal = pixmap.width() - (kPreviewWidth - VS->width());
    const int vertical = pixmap.height() - (kPreviewHeight - HS->height());
    for (const auto& [bar, overflow] : {std::pair{HS, horizontal}, std::pair{VS, vertical}}) {
        // Signals are blocked so that setting the range and value does not reposition the picture
        // part-way through. One explicit call after the loop does it instead.
        bar->blockSignals(true);
        if (overflow < 1) {
            bar->setRange(0, 0);
            bar->setEnabled(false);
        } else {
            bar->setRange(0, overflow);
            bar->setSingleStep(10);
            // One page step moves by exactly the visible width or height.
            bar->setPageStep(bar == HS ? kPreviewWidth - VS->width()
                                       : kPreviewHeight - HS->height());
            bar->setEnabled(true);
        }
        // Every new picture starts at its top-left corner.
        bar->setValue(0);
        bar->blockSignals(false);
    }
    // Needed because the blocked signals did not move the label back to (0,0).
    scrollPicture();
}

void Pic::scrollPicture() {
    // Negative offsets move the label, so each bar's value is the picture pixel shown at the
    // area's edge.
    Image1->move(-HS->value(), -VS->value());
    // The label is a sibling of the bars and the corner. Lowering it keeps the picture beneath
    // them when it is larger than the area.
    Image1->lower();
}

PictureFields Pic::fields() const {
    PictureFields f;
    f.file = Text1->text();
    f.lowFile = Text2->text();
    f.tooltip = Text3->text();
    f.link = Check1->isChecked();
    f.address = Text4->text();
    // The size is measured from the path in the box at the moment fields() runs, not from the
    // preview. An unreadable or remote path leaves the size empty, so no size attributes are
    // written.
    if (Check2->isChecked()) f.size = pictureFileSize(Text1->text());
    return f;
}

} // namespace korvel
