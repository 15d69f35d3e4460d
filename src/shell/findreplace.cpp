#include "findreplace.h"

#include "mainwindow.h"
#include "platform/commandmap.h"
#include "platform/dialogs.h"
#include "platform/inputmethod.h"
#include "platform/richtextbox.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace korvel {

namespace {

const QString kFindTitle = QStringLiteral("글자 찾기");
const QString kReplaceTitle = QStringLiteral("글자 바꾸기");
const QString kNoMoreMatches =
    QStringLiteral("더 이상 찾을 글자가 없군요. 글자 찾기 창을 닫을까요?");
const QString kNothingToReplace = QStringLiteral("더 이상 찾을 글자가 없군요.");
const QString kMissingTexts = QStringLiteral("찾을 글자나 바꿀 글자를 입력하지 않았습니다.");
const QString kReplaceDone = QStringLiteral("글자 바꾸기를 완료했습니다.");

inline char32_t foldCase(char32_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// The code point at i; i moves past it. A lone surrogate stands for itself.
inline char32_t readCodePoint(const char16_t* s, qsizetype size, qsizetype& i) {
    const char16_t u = s[i++];
    if (QChar::isHighSurrogate(u) && i < size && QChar::isLowSurrogate(s[i]))
        return QChar::surrogateToUcs4(u, s[i++]);
    return u;
}

// A folded pattern with its failure table: the search never steps back in the text, so any
// pattern over any text takes time proportional to the text.
class CaselessPattern {
public:
    explicit CaselessPattern(QStringView pattern) {
        const auto* s = reinterpret_cast<const char16_t*>(pattern.utf16());
        for (qsizetype i = 0; i < pattern.size();)
            m_points.push_back(foldCase(readCodePoint(s, pattern.size(), i)));
        const size_t m = m_points.size();
        m_fail.assign(m, 0);
        for (size_t i = 1, k = 0; i < m; ++i) {
            while (k > 0 && m_points[i] != m_points[k])
                k = m_fail[k - 1];
            if (m_points[i] == m_points[k]) ++k;
            m_fail[i] = k;
        }
    }

    bool empty() const { return m_points.empty(); }

    // Calls onMatch(start, length) for each non-overlapping match at or after `from` until it
    // returns false.
    template <class OnMatch> void scan(QStringView text, qsizetype from, OnMatch&& onMatch) const {
        const size_t m = m_points.size();
        if (m == 0) return;
        const auto* s = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype n = text.size();
        const char32_t first = m_points[0];
        // Starts of the last m code points looked at, so that a match knows where it began.
        std::vector<qsizetype> starts(m);
        size_t ring = 0;
        size_t q = 0; // pattern code points matched so far
        qsizetype i = std::max<qsizetype>(from, 0);
        while (i < n) {
            if (q == 0) {
                // Skip quickly to the next character that can begin a match.
                while (i < n) {
                    const char16_t u = s[i];
                    if (u < 0x80) {
                        if (char32_t((u >= u'A' && u <= u'Z') ? u + 32 : u) == first) break;
                        ++i;
                        continue;
                    }
                    qsizetype j = i;
                    if (foldCase(readCodePoint(s, n, j)) == first) break;
                    i = j;
                }
                if (i >= n) return;
            }
            const qsizetype start = i;
            const char32_t c = foldCase(readCodePoint(s, n, i));
            starts[ring] = start;
            ring = ring + 1 == m ? 0 : ring + 1;
            while (q > 0 && c != m_points[q])
                q = m_fail[q - 1];
            if (c == m_points[q]) ++q;
            if (q == m) {
                // The match began m code points back: the oldest start in the ring.
                const qsizetype matchStart = starts[ring];
                q = 0;
                if (!onMatch(matchStart, i - matchStart)) return;
            }
        }
    }

private:
    std::vector<char32_t> m_points;
    std::vector<size_t> m_fail;
};

// The text as the document holds it: one block separator per line break.
QString toDocumentText(const QString& text) {
    QString out = text;
    out.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

void selectAllLater(QLineEdit* box) {
    // A click that gives the box the focus places the caret after the focus event; selecting
    // once the event has been handled keeps the whole text selected.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
}

// Both windows: their text boxes above, and below them "처음부터" with the window's command and
// Cancel on the right. The window keeps the size of its contents.
void layOutWindow(QDialog* window, QLayout* fields, QCheckBox* fromTop, QPushButton* command,
                  QPushButton* cancel) {
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(fromTop);
    bottom->addStretch(1);
    bottom->addWidget(command);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(fields);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace

// ------------------------------------------------------------------------------ the search

TextMatch findCaseless(QStringView text, QStringView pattern, qsizetype from) {
    TextMatch result;
    CaselessPattern(pattern).scan(text, from, [&](qsizetype start, qsizetype length) {
        result = {start, length};
        return false;
    });
    return result;
}

QList<TextMatch> findAllCaseless(QStringView text, QStringView pattern, qsizetype from) {
    QList<TextMatch> matches;
    CaselessPattern(pattern).scan(text, from, [&](qsizetype start, qsizetype length) {
        matches.append({start, length});
        return true;
    });
    return matches;
}

QString replaceAllCaseless(QStringView text, QStringView pattern, QStringView replacement,
                           qsizetype from, qsizetype* count) {
    const QList<TextMatch> matches = findAllCaseless(text, pattern, from);
    if (count) *count = matches.size();
    if (matches.isEmpty()) return text.toString();
    QString out;
    qsizetype size = text.size();
    for (const TextMatch& m : matches)
        size += replacement.size() - m.length;
    out.reserve(size);
    qsizetype at = 0;
    for (const TextMatch& m : matches) {
        out.append(text.mid(at, m.start - at));
        out.append(replacement);
        at = m.end();
    }
    out.append(text.mid(at));
    return out;
}

QString trimSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

TextMatch findInSource(const RichTextBox& source, const QString& pattern, int from) {
    if (pattern.isEmpty()) return {};
    return findCaseless(source.Text(), pattern, std::max(from, 0));
}

int replaceAllInSource(RichTextBox& source, const QString& pattern, const QString& replacement,
                       int from) {
    from = std::clamp(from, 0, source.textLength());
    const QList<TextMatch> matches = findAllCaseless(source.Text(), pattern, from);
    if (matches.isEmpty()) {
        source.SetSelStart(from);
        return 0;
    }
    const QString inserted = toDocumentText(replacement);
    // Offsets count a line break as two characters.
    const qsizetype insertedLength = inserted.size() + inserted.count(u'\n');

    // From the last match to the first, so that the offsets still to come stay valid; all in
    // one edit block, which the document undoes as one step and lays out once.
    QTextCursor cursor(source.document());
    cursor.beginEditBlock();
    for (qsizetype i = matches.size() - 1; i >= 0; --i) {
        const TextMatch& m = matches[i];
        cursor.setPosition(source.positionFromOffset(int(m.start)));
        cursor.setPosition(source.positionFromOffset(int(m.end())), QTextCursor::KeepAnchor);
        cursor.insertText(inserted);
    }
    cursor.endEditBlock();

    qsizetype caret = matches.last().start + insertedLength;
    for (qsizetype i = 0; i + 1 < matches.size(); ++i)
        caret += insertedLength - matches[i].length;
    source.SetSelStart(int(std::min<qsizetype>(caret, source.textLength())));
    return int(matches.size());
}

// ------------------------------------------------------------------------------ TextFind

QString TextFind::firstCaption() {
    return QStringLiteral("찾기(&F)");
}

QString TextFind::continueCaption() {
    return QStringLiteral("계속 찾기(&F)");
}

TextFind::TextFind(Form1& form)
    : QDialog(&form, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_form(form) {
    setObjectName(QStringLiteral("TextFind"));
    setWindowTitle(kFindTitle);
    setAttribute(Qt::WA_DeleteOnClose);

    Label1 = new QLabel(QStringLiteral("찾을 글자(&N):"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumWidth(twipsToPixels(3300));
    Label1->setBuddy(Text1);
    CHK = new QCheckBox(QStringLiteral("처음부터"), this);
    CHK->setObjectName(QStringLiteral("CHK"));
    Command1 = new QPushButton(continueCaption(), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Wide enough for either caption, so the window does not change shape between them.
    Command1->setMinimumWidth(Command1->sizeHint().width());
    Command1->setText(firstCaption());
    Command1->setDefault(true);
    Command1->setAutoDefault(true);
    Command2 = new QPushButton(QStringLiteral("취소(&C)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Text1, 1);
    layOutWindow(this, top, CHK, Command1, Command2);

    InputMethod::setLatin(Text1);
    Text1->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &TextFind::findNext);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    // A new search text is a new search: "처음부터" applies to it again.
    connect(Text1, &QLineEdit::textEdited, this, [this] { Command1->setText(firstCaption()); });
}

TextFind::~TextFind() = default;

void TextFind::keepOnTop(bool onTop) {
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop) return;
    const bool visible = isVisible();
    const QPoint at = pos();
    // Changing the flag re-creates the native window, which hides it; show it again in place
    // without taking the focus.
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) {
        const bool quiet = testAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        move(at);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    }
}

bool TextFind::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::FocusIn) selectAllLater(Text1);
    return QDialog::eventFilter(watched, event);
}

void TextFind::findNext() {
    RichTextBox* source = m_form.Text1;
    const int selectionEnd = source->SelStart() + source->SelLength();
    int from = selectionEnd;
    if (Command1->text() == firstCaption()) {
        Command1->setText(continueCaption());
        if (CHK->isChecked()) from = 0;
    }
    // The match stays visible while this window has the focus.
    source->SetHideSelection(false);
    const TextMatch match = findInSource(*source, trimSpaces(Text1->text()), from);
    if (match.found()) {
        source->SetSelStart(int(match.start));
        source->SetSelLength(int(match.length));
        return;
    }

    QPointer<TextFind> self(this);
    keepOnTop(false); // the question must not end up behind this window
    const Dialogs::Answer answer = Dialogs::message(
        this, kNoMoreMatches, kFindTitle, Dialogs::Icon::Question, Dialogs::Buttons::YesNo);
    if (!self) return;
    if (answer == Dialogs::Answer::Yes) {
        close();
        return;
    }
    Command1->setText(firstCaption());
    keepOnTop(true);
    activateWindow();
    Text1->setFocus();
    selectAllLater(Text1);
}

// ------------------------------------------------------------------------------ TextChange

TextChange::TextChange(Form1& form)
    : QDialog(&form,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_form(form) {
    setObjectName(QStringLiteral("TextChange"));
    setWindowTitle(kReplaceTitle);

    Label1 = new QLabel(QStringLiteral("찾을 글자(&N):"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumWidth(twipsToPixels(3300));
    Label1->setBuddy(Text1);
    Label2 = new QLabel(QStringLiteral("바꿀 글자(&R):"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Label2->setBuddy(Text2);
    CHK = new QCheckBox(QStringLiteral("처음부터"), this);
    CHK->setObjectName(QStringLiteral("CHK"));
    Command1 = new QPushButton(QStringLiteral("바꾸기(&O)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("취소(&C)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(Text1, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(Text2, 1, 1);
    layOutWindow(this, fields, CHK, Command1, Command2);

    InputMethod::setLatin(Text1);
    InputMethod::setLatin(Text2);
    Text1->installEventFilter(this);
    Text2->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &TextChange::replaceAll);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

TextChange::~TextChange() = default;

bool TextChange::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == Text1 || watched == Text2))
        selectAllLater(static_cast<QLineEdit*>(watched));
    return QDialog::eventFilter(watched, event);
}

void TextChange::replaceAll() {
    const QString pattern = trimSpaces(Text1->text());
    if (Text1->text().isEmpty() || Text2->text().isEmpty() || pattern.isEmpty()) {
        Dialogs::message(this, kMissingTexts, kReplaceTitle, Dialogs::Icon::Warning,
                         Dialogs::Buttons::Ok);
        return;
    }
    RichTextBox* source = m_form.Text1;
    const int from = CHK->isChecked() ? 0 : source->SelStart();
    const int replaced = replaceAllInSource(*source, pattern, trimSpaces(Text2->text()), from);
    if (replaced == 0) {
        // Nothing changed: say so, and keep the window and its texts for another try.
        Dialogs::message(this, kNothingToReplace, kReplaceTitle, Dialogs::Icon::Information,
                         Dialogs::Buttons::Ok);
        Text1->setFocus();
        return;
    }
    Dialogs::message(this, kReplaceDone, kReplaceTitle, Dialogs::Icon::Information,
                     Dialogs::Buttons::Ok);
    accept();
}

// ------------------------------------------------------------------------------ opening

TextFind* openFindWindow(Form1& form, const FindPlacement& placement) {
    TextFind* find =
        form.findChild<TextFind*>(QStringLiteral("TextFind"), Qt::FindDirectChildrenOnly);
    const bool reused = find != nullptr;
    if (!find) find = new TextFind(form);
    find->move(form.frameGeometry().topLeft() + QPoint(twipsToPixels(placement.offsetTwips.x()),
                                                       twipsToPixels(placement.offsetTwips.y())));
    // An open window keeps its search text unless there is a selection to take instead; a new
    // text starts a new search.
    const QString selected = form.Text1->SelText();
    if (!reused || (!selected.isEmpty() && selected != find->Text1->text())) {
        find->Text1->setText(selected);
        find->Command1->setText(TextFind::firstCaption());
    }
    find->keepOnTop(true);
    if (placement.takeFocus) {
        find->setAttribute(Qt::WA_ShowWithoutActivating, false);
        find->show();
        find->raise();
        find->activateWindow();
        find->Text1->setFocus();
    } else {
        find->setAttribute(Qt::WA_ShowWithoutActivating, true);
        find->show();
        find->raise();
    }
    return find;
}

void openReplaceWindow(Form1& form) {
    TextChange change(form);
    change.Text1->setText(form.Text1->SelText());
    Dialogs::showModal(&change);
}

void bindFindCommands(CommandMap& commands, Form1& form) {
    commands.bind(QStringLiteral("E7"), [&form] { openFindWindow(form); });
    commands.bind(QStringLiteral("E8"), [&form] { openReplaceWindow(form); });
    // The pop-up's find window opens further right and takes the focus, so that typing goes
    // into its search box; its replace is the Edit menu's.
    commands.bind(QStringLiteral("p6"), [&form] { openFindWindow(form, {{1000, 500}, true}); });
    commands.bind(QStringLiteral("p7"), [&form] { openReplaceWindow(form); });
}

} // namespace korvel
