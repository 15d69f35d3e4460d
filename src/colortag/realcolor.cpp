#include "realcolor.h"

#include "colortag.h"
#include "dialogs.h"
#include "propertybag.h"
#include "richtextbox.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

namespace korvel {

namespace {

// Each step stands alone: one that fails is skipped and the next one runs.
template <typename Step> void step(Step&& s) {
    try {
        s();
    } catch (const std::exception&) {
    }
}

std::optional<double> number(const QString& text) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> boolean(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

// The colours this form keeps for its colour-tag control: darker than the control's defaults,
// so that long coloured source stays easy to read.
QVariantMap formScheme() {
    return {
        {QStringLiteral("TagColor"), uint(0x400000)},
        {QStringLiteral("TagBold"), false},
        {QStringLiteral("PropNameColor"), uint(0x800080)},
        {QStringLiteral("PropValColor"), uint(0x004000)},
        {QStringLiteral("CommentColor"), uint(0x0000FF)},
        {QStringLiteral("CommentItalic"), false},
        {QStringLiteral("Text"), QString()},
    };
}

// Gives the selected characters of `to` the formats of the selected characters of `from`, when
// the text of `from` begins the selection of `to` (rich text may come back without the line break
// it ended with). The same result as pasting the rich text over the selection, without taking the
// characters out of a possibly huge document and putting them back.
bool copySelectedFormats(const RichTextBox& from, RichTextBox& to) {
    const QTextCursor src = from.textCursor();
    QTextCursor dst = to.textCursor();
    if (!src.hasSelection() || !dst.selectedText().startsWith(src.selectedText())) return false;
    const int srcStart = src.selectionStart();
    const int srcEnd = src.selectionEnd();
    const int shift = dst.selectionStart() - srcStart;
    const QTextDocument* doc = from.document();

    QTextCursor out(to.document());
    out.beginEditBlock();
    auto apply = [&](int begin, int end, const QTextCharFormat& format) {
        begin = std::max(begin, srcStart);
        end = std::min(end, srcEnd);
        if (begin >= end) return;
        out.setPosition(begin + shift);
        out.setPosition(end + shift, QTextCursor::KeepAnchor);
        out.setCharFormat(format);
    };
    for (QTextBlock b = doc->findBlock(srcStart); b.isValid() && b.position() < srcEnd;
         b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            apply(f.position(), f.position() + f.length(), f.charFormat());
        }
        // The line break after the block carries the next block's character format.
        const QTextBlock next = b.next();
        if (next.isValid()) {
            const int breakAt = b.position() + b.length() - 1;
            apply(breakAt, breakAt + 1, next.charFormat());
        }
    }
    out.endEditBlock();
    return true;
}

// Colouring is never a step of the source window's undo history. After a load there is nothing
// to undo, and the colours leave no step at all; otherwise they join the edit before them, so
// that Ctrl+Z takes back what the user did rather than only stripping colours.
template <typename Apply> void outsideUndoHistory(QTextDocument* doc, Apply&& apply) {
    if (!doc->isUndoRedoEnabled()) {
        apply();
        return;
    }
    if (doc->availableUndoSteps() == 0) {
        doc->setUndoRedoEnabled(false);
        const auto back = qScopeGuard([doc] { doc->setUndoRedoEnabled(true); });
        apply();
        return;
    }
    QTextCursor joined(doc);
    joined.joinPreviousEditBlock();
    const auto close = qScopeGuard([&joined] { joined.endEditBlock(); });
    apply();
}

} // namespace

std::optional<int> RealColor::parseLimit(const QString& text) {
    const auto v = number(text);
    if (!v) return std::nullopt;
    const double rounded = std::nearbyint(*v); // halves go to the even neighbour
    if (rounded < 0 || rounded > INT_MAX) return std::nullopt;
    return int(rounded);
}

RealColor::RealColor(RichTextBox& source, const ColourConversionSettings& settings, QWidget* parent)
    : QDialog(parent), source_(source) {
    setObjectName(QStringLiteral("RealColor"));
    setWindowTitle(QStringLiteral(" 칼라 태그 적용"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Label1 = new QLabel(QStringLiteral("칼라 태그로 변환하는 중입니다."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(
        QStringLiteral("파일 크기에 따라 시간이 오래 걸릴수도 있으니 기다려 주세요."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    for (int i = 0; i < 2; ++i) {
        Label3[i] = new QLabel(this);
        Label3[i]->setObjectName(QStringLiteral("Label3_%1").arg(i));
    }
    Label3[0]->setText(QStringLiteral("시스템에 따라 속도의 차이가 있습니다."));

    // The working controls are never shown.
    TTT = new ColorTag(this);
    TTT->setObjectName(QStringLiteral("TTT"));
    TTT->hide();
    MemoryPropertyBag saved;
    saved.setValues(formScheme());
    step([&] { TTT->ReadProperties(saved); });
    TA = new RichTextBox(this);
    TA->setObjectName(QStringLiteral("TA"));
    TA->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addSpacing(8);
    layout->addWidget(Label3[0]);
    layout->addWidget(Label3[1]);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &RealColor::runConversion);

    load(settings);
}

RealColor::~RealColor() {
    // Closed before its tick: the source window must not stay selected and hidden-selection.
    restoreSource();
}

int RealColor::show(RichTextBox& source, const ColourConversionSettings& settings,
                    QWidget* parent) {
    RealColor form(source, settings, parent);
    return Dialogs::showModal(&form);
}

void RealColor::load(const ColourConversionSettings& settings) {
    // A hand-edited file may hold more than the dialog allows; the colouring blocks the editor,
    // so its length stays bounded.
    limit_ = parseLimit(settings.limit);
    if (limit_) limit_ = std::min(*limit_, maxLimit);

    step([&] { TTT->SetText(QString()); });
    step([&] {
        QFont font = TTT->Font();
        if (!settings.fontName.trimmed().isEmpty()) font.setFamily(settings.fontName);
        if (auto size = number(settings.fontSize); size && *size > 0) font.setPointSizeF(*size);
        if (auto bold = boolean(settings.fontBold)) font.setBold(*bold);
        if (auto italic = boolean(settings.fontItalic)) font.setItalic(*italic);
        TTT->SetFont(font);
    });
    step([&] { source_.SetHideSelection(true); });
    step([&] { savedCaret_ = source_.SelStart(); });
    // A limit that is not a number leaves the selection empty, so nothing is converted.
    step([&] {
        source_.SetSelStart(0);
        if (limit_) source_.SetSelLength(*limit_);
    });
    step([&] { TTT->SetText(source_.SelText()); });
    Label3[1]->setText(QStringLiteral("칼라로 변환될 크기는 ") + settings.limit +
                       QStringLiteral(" 입니다. 환경 설정에서 설정할수 있습니다."));
    Timer1->start();
}

void RealColor::runConversion() {
    Timer1->stop();
    if (converted_) return;
    converted_ = true;

    step([&] { TTT->Colorize(); });
    step([&] { TA->SetSelRTF(TTT->TextRTF()); });
    step([&] {
        // Never more than the copy itself, so a break the rich text may end with stays out.
        TA->SetSelStart(0);
        if (limit_) TA->SetSelLength(std::min(*limit_, TTT->box()->textLength()));
    });
    // An empty selection would only receive an empty paste. The copy holds the characters of
    // the selection, so only their formats need to move; the colour-tag control's own box is
    // the next best source, and pasting the rich text the last resort.
    step([&] {
        if (source_.SelLength() <= 0 || TA->SelLength() <= 0) return;
        outsideUndoHistory(source_.document(), [&] {
            if (copySelectedFormats(*TA, source_)) return;
            RichTextBox& coloured = *TTT->box();
            coloured.SetSelStart(0);
            coloured.SetSelLength(coloured.textLength());
            if (copySelectedFormats(coloured, source_)) return;
            source_.SetSelRTF(TA->SelRTF());
        });
    });
    restoreSource();
    accept();
}

void RealColor::restoreSource() {
    if (restored_) return;
    restored_ = true;
    step([&] { source_.SetSelStart(savedCaret_); });
    step([&] { source_.SetHideSelection(false); });
}

void RealColor::reject() {
    if (converted_) QDialog::reject();
}

void RealColor::closeEvent(QCloseEvent* event) {
    if (converted_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace korvel
