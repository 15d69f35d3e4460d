/*
 * This file is the settings dialog. Every edit in a field goes straight to Settings::edit through
 * live(), but only while the dialog is open and not being filled. OK writes each field to its own
 * user setting file, applies the font to the source window and closes. It closes only if every
 * write succeeded. Every way out runs done(), which marks the dialog closed and calls
 * Settings::discard. The constructor's order matters: the widgets are built, the settings are
 * reloaded, the fields are filled, and only then are the signals connected.
 */
#include "settingsdialog.h"

#include "dialogs.h"
#include "richtextbox.h"
#include "settingshost.h"
#include "settingsstore.h"

#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel {

namespace {

const QString kMessageTitle = QStringLiteral("Korvel HTML Editor");

// Stored boilerplate uses CRLF while the editor works in LF, so "a\r\nb" is shown as "a\nb".
QString fromCrLf(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// The raw text keeps no-break spaces, which toPlainText() would turn into plain ones.
QString toCrLf(const QPlainTextEdit* edit) {
    // The paragraph and line separators become LF first, so that each line break ends up as
    // exactly one CRLF; "a", a separator and "b" give "a\r\nb".
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

} // namespace

// Reloading before filling makes the fields show what the files hold now. Connecting after filling
// keeps the initial setText calls from reaching live().
UserSeting::UserSeting(SettingsHost* host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("UserSeting"));
    setWindowTitle(QStringLiteral("환경 설정"));
    buildUi();
    Settings::reload();
    fillFromSettings();
    connectFields();
    // A hand-edited file may hold more than the field accepts; it is refused like typing, once
    // the dialog is on screen so that the message stands over it.
    QMetaObject::invokeMethod(
        this, [this] { limitChanged(RColor->text()); }, Qt::QueuedConnection);
}

UserSeting::~UserSeting() {
    // open_ is still set only if the dialog never went through done(), for example when it was
    // destroyed without being shown.
    if (open_) Settings::discard();
}

int UserSeting::showFor(SettingsHost& host) {
    // The dialog lives on the stack with the main window as its parent, and the return value is
    // the modal result.
    UserSeting dialog(&host, host.mainWindow());
    return Dialogs::showModal(&dialog);
}

void UserSeting::live(const std::function<void(SettingsData&)>& change) {
    // Edits made while filling, or after done() has cleared open_, never reach the stored
    // settings.
    if (!open_ || filling_) return;
    Settings::edit(change);
}

void UserSeting::buildUi() {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));

    // General editing: the colour-coding limit and the source font.
    auto* general = new QWidget;
    auto* generalLayout = new QVBoxLayout(general);
    auto* limitFrame = new QGroupBox(QStringLiteral("칼라 태그 적용 크기"));
    limitFrame->setObjectName(QStringLiteral("Frame1"));
    auto* limitLayout = new QGridLayout(limitFrame);
    RColor = new QLineEdit;
    RColor->setObjectName(QStringLiteral("RColor"));
    HScroll1 = new QScrollBar(Qt::Horizontal);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    // The bar covers 0 up to the maximum limit; an arrow step moves it by 10 and a page step by
    // 500.
    HScroll1->setRange(0, Settings::maxColourLimit);
    HScroll1->setSingleStep(10);
    HScroll1->setPageStep(500);
    auto* note = new QLabel(QStringLiteral("설정할수 있는 최고 값은 7000 입니다."));
    limitLayout->addWidget(RColor, 0, 0);
    limitLayout->addWidget(HScroll1, 0, 1);
    limitLayout->addWidget(note, 1, 0, 1, 2);
    limitLayout->setColumnStretch(1, 1);
    generalLayout->addWidget(limitFrame);

    Command7 = new QPushButton(QStringLiteral("글꼴 바꾸기(&F)"));
    Command7->setObjectName(QStringLiteral("Command7"));
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(Command7);
    fontRow->addStretch();
    generalLayout->addLayout(fontRow);
    PreT = new QPlainTextEdit;
    PreT->setObjectName(QStringLiteral("PreT"));
    PreT->setAccessibleName(QStringLiteral("글꼴 미리 보기"));
    PreT->setReadOnly(true);
    PreT->setPlainText(QStringLiteral("가나다라마바사아자차카타파하\nABCDEFGHIJKLMNOPQRSTUVWXYZ\n"
                                      "abcdefghijklmnopqrstuvwxyz"));
    generalLayout->addWidget(PreT);
    // The font as text; never shown.
    QLineEdit** fontFields[] = {&A1, &A2, &A3, &A4};
    for (int i = 0; i < 4; ++i) {
        *fontFields[i] = new QLineEdit(general);
        (*fontFields[i])->setObjectName(QStringLiteral("A%1").arg(i + 1));
        (*fontFields[i])->hide();
    }
    tabs_->addTab(general, QStringLiteral("일반 편집창(&D)"));

    // External programs.
    auto* programs = new QWidget;
    auto* programsLayout = new QVBoxLayout(programs);
    for (int i = 0; i < 4; ++i) {
        auto* frame = new QGroupBox(QStringLiteral("프로그램 %1").arg(i + 1));
        auto* grid = new QGridLayout(frame);
        // Each program gets a name field and a path field, both watched by eventFilter, plus a
        // browse button that fills the path.
        programName[i] = new QLineEdit;
        programName[i]->setObjectName(QStringLiteral("Text%1_0").arg(i + 1));
        programPath[i] = new QLineEdit;
        programPath[i]->setObjectName(QStringLiteral("Text%1_1").arg(i + 1));
        browse[i] = new QPushButton(QStringLiteral("..."));
        browse[i]->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        auto* nameLabel = new QLabel(QStringLiteral("이름"));
        nameLabel->setBuddy(programName[i]);
        auto* pathLabel = new QLabel(QStringLiteral("파일"));
        pathLabel->setBuddy(programPath[i]);
        grid->addWidget(nameLabel, 0, 0);
        grid->addWidget(programName[i], 0, 1, 1, 2);
        grid->addWidget(pathLabel, 1, 0);
        grid->addWidget(programPath[i], 1, 1);
        grid->addWidget(browse[i], 1, 2);
        programName[i]->installEventFilter(this);
        programPath[i]->installEventFilter(this);
        programsLayout->addWidget(frame);
    }
    tabs_->addTab(programs, QStringLiteral("외부 프로그램(&P)"));

    // Boilerplate texts.
    auto* texts = new QTabWidget;
    texts->setObjectName(QStringLiteral("SSTab2"));
    // Six boilerplate editors follow. Tab moves the focus instead of being typed, and lines do not
    // wrap, so the text is seen as it will be saved.
    for (int k = 0; k < 6; ++k) {
        MM[k] = new QPlainTextEdit;
        MM[k]->setObjectName(QStringLiteral("MM_%1").arg(k));
        MM[k]->setTabChangesFocus(true);
        MM[k]->setLineWrapMode(QPlainTextEdit::NoWrap);
        texts->addTab(MM[k], QStringLiteral("MM(%1)").arg(k));
    }
    tabs_->addTab(texts, QStringLiteral("상용구(&M)"));

    Command5 = new QPushButton(QStringLiteral("확인(&O)"));
    Command5->setObjectName(QStringLiteral("Command5"));
    Command5->setDefault(true);
    Command6 = new QPushButton(QStringLiteral("취소(&C)"));
    Command6->setObjectName(QStringLiteral("Command6"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command5);
    buttons->addWidget(Command6);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
    resize(480, 420);
}

void UserSeting::fillFromSettings() {
    const SettingsData d = Settings::data();
    // While filling_ is set, setValue on the bar fires valueChanged, which sets RColor, which
    // calls limitChanged, which calls live(); that chain stops at the filling_ check.
    filling_ = true;
    for (int i = 0; i < 4; ++i) {
        programName[i]->setText(d.programName[i]);
        programPath[i]->setText(d.programPath[i]);
    }
    RColor->setText(d.colourLimit);
    // A limit that is not a number leaves the bar where it was.
    if (auto n = Settings::colourLimit(d);
        n && *n >= HScroll1->minimum() && *n <= HScroll1->maximum())
        HScroll1->setValue(*n);
    for (int k = 0; k < 6; ++k)
        MM[k]->setPlainText(fromCrLf(d.boilerplate[k]));
    A1->setText(d.fontName);
    A2->setText(d.fontSize);
    A3->setText(d.fontBold);
    A4->setText(d.fontItalic);
    PreT->setFont(Settings::sourceFont(d, PreT->font()));
    filling_ = false;
}

void UserSeting::connectFields() {
    for (int i = 0; i < 4; ++i) {
        connect(programName[i], &QLineEdit::textChanged, this, [this, i](const QString& t) {
            // Capturing by reference is enough here, because live() runs the change before it
            // returns.
            live([&](SettingsData& d) { d.programName[i] = t; });
        });
        connect(programPath[i], &QLineEdit::textChanged, this, [this, i](const QString& t) {
            live([&](SettingsData& d) { d.programPath[i] = t; });
        });
        connect(browse[i], &QPushButton::clicked, this, [this, i] { browseProgram(i); });
    }
    for (int k = 0; k < 6; ++k) {
        connect(MM[k], &QPlainTextEdit::textChanged, this,
                [this, k] { live([&](SettingsData& d) { d.boilerplate[k] = toCrLf(MM[k]); }); });
    }
    // Each hidden font field is paired with the SettingsData member it edits, so a single loop
    // connects all four.
    const std::pair<QLineEdit*, QString SettingsData::*> fontFields[] = {
        {A1, &SettingsData::fontName},
        {A2, &SettingsData::fontSize},
        {A3, &SettingsData::fontBold},
        {A4, &SettingsData::fontItalic}};
    for (auto [edit, member] : fontFields) {
        connect(edit, &QLineEdit::textChanged, this, [this, member](const QString& t) {
            live([&](SettingsData& d) { d.*member = t; });
        });
    }
    connect(RColor, &QLineEdit::textChanged, this, &UserSeting::limitChanged);
    // The bar writes the field; typing into the field does not move the bar.
    connect(HScroll1, &QScrollBar::valueChanged, this,
            [this](int value) { RColor->setText(QString::number(value)); });
    connect(Command7, &QPushButton::clicked, this, &UserSeting::chooseFont);
    connect(Command5, &QPushButton::clicked, this, &UserSeting::saveAndClose);
    connect(Command6, &QPushButton::clicked, this, &QDialog::reject);
}

// For example, "8000" is over the maximum: a message is shown and the field is set to the maximum,
// which calls this method again and stores that value. Text that is not a number gets past the
// check and is stored as typed.
void UserSeting::limitChanged(const QString& text) {
    if (auto n = Settings::toNumber(text); n && *n > Settings::maxColourLimit) {
        Dialogs::message(this, QStringLiteral("7000 이 최고 입니다."), kMessageTitle,
                         Dialogs::Icon::Critical);
        RColor->setText(QString::number(Settings::maxColourLimit)); // re-enters with "7000"
        return;
    }
    live([&](SettingsData& d) { d.colourLimit = text; });
}

void UserSeting::chooseFont() {
    // The dialog opens on the font from the current settings, live edits included, with the
    // preview's font passed as the second argument.
    QFont font = Settings::sourceFont(Settings::data(), PreT->font());
    if (!Dialogs::chooseFont(this, font, QStringLiteral("글자 모양"))) return;
    // A cancelled dialog, or a font with no family, changes nothing.
    if (font.family().isEmpty()) return;
    PreT->setFont(font);
    A1->setText(font.family());
    // The size is written only when the font has a point size; otherwise the old size text stays.
    // Each setText here reaches the settings through its own connection.
    if (font.pointSizeF() > 0) A2->setText(Settings::fromNumber(font.pointSizeF()));
    A3->setText(Settings::fromBoolean(font.bold()));
    A4->setText(Settings::fromBoolean(font.italic()));
}

void UserSeting::browseProgram(int index) {
    Dialogs::FileRequest request;
    request.title = QStringLiteral("찾아보기");
    request.filter =
        QStringLiteral("모든 지원 파일|*.exe;*.lnk|EXE 파일(*.exe)|*.exe|Link 파일(*.lnk)|*.lnk");
    request.filterIndex = 1;
    const QString chosen = Dialogs::openFile(this, request);
    if (chosen.isEmpty()) return;
    // A relative result is made absolute against the current directory before it goes into the
    // path field.
    programPath[index]->setText(QDir::isAbsolutePath(chosen) ? chosen
                                                             : QDir(chosen).absolutePath());
}

bool UserSeting::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // Either field of a program selects the whole name, ready to be retyped; once more after
        // a mouse press that brought the focus has placed the caret.
        for (int i = 0; i < 4; ++i) {
            // Only the program fields are handled here; every other event, and every other watched
            // object, goes on to QDialog unchanged.
            if (watched != programName[i] && watched != programPath[i]) continue;
            QPointer<QLineEdit> name = programName[i];
            name->selectAll();
            // The deferred call is tied to the name field and checks both guarded pointers, so it
            // does nothing if either field is gone or the focus has already moved on.
            QTimer::singleShot(0, name, [name, field = QPointer<QObject>(watched)] {
                if (name && field && static_cast<QWidget*>(field.data())->hasFocus())
                    name->selectAll();
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void UserSeting::saveAndClose() {
    QWidget* mainWindow = host_ ? host_->mainWindow() : nullptr;
    // The main window is minimised while the files are written and the source window is restyled.
    if (mainWindow) mainWindow->showMinimized();

    // Into the user's own settings; the shipped ones stay the defaults. Every file is tried; the
    // first failure is kept to be told once all have been tried.
    QString failedFile, failure;
    auto save = [&failedFile, &failure](const QString& name, const QString& text) {
        QString reason;
        // Only the first failure is recorded; later writes still run, but their reasons are not
        // kept.
        if (Settings::writeSetting(name, text, &reason) || !failedFile.isEmpty()) return;
        failedFile = QDir(Settings::userFolder()).filePath(name);
        failure = reason;
    };

    QStringList names;
    for (int i = 0; i < 4; ++i) {
        save(Settings::programNameFile(i + 1), programName[i]->text());
        save(Settings::programPathFile(i + 1), programPath[i]->text());
        names << programName[i]->text();
    }
    // The captions follow the name fields even when a write has failed.
    if (host_) host_->setExternalProgramCaptions(names);

    for (int k = 0; k < 6; ++k)
        save(Settings::boilerplateFile(k), toCrLf(MM[k]));

    RichTextBox* source = host_ ? host_->sourceWindow() : nullptr;
    int caret = 0;
    // All of the source text is selected so that the font calls below cover the whole document;
    // the caret position is saved and restored afterwards.
    if (source) {
        caret = source->SelStart();
        source->SetSelStart(0);
        source->SetSelLength(source->textLength());
    }
    save(QString::fromLatin1(Settings::fontNameFile), A1->text());
    save(QString::fromLatin1(Settings::fontSizeFile), A2->text());
    save(QString::fromLatin1(Settings::fontBoldFile), A3->text());
    save(QString::fromLatin1(Settings::fontItalicFile), A4->text());
    if (source) {
        // Only the font changes; the colours of the text stay as they are.
        if (!A1->text().isEmpty()) source->SetSelFontName(A1->text());
        // Sizes that are not numbers, or are not above zero, leave the source size as it is; a
        // bold or italic text that is not a boolean does the same.
        if (auto size = Settings::toNumber(A2->text()); size && *size > 0)
            source->SetSelFontSize(*size);
        if (auto bold = Settings::toBoolean(A3->text())) source->SetSelBold(*bold);
        if (auto italic = Settings::toBoolean(A4->text())) source->SetSelItalic(*italic);
        source->SetSelLength(0);
        source->SetSelStart(caret);
    }

    save(QString::fromLatin1(Settings::colourLimitFile), RColor->text());

    if (!failedFile.isEmpty()) {
        // Closing now would throw away what could not be written: the dialog stays open with it.
        if (mainWindow) mainWindow->showNormal();
        reportSaveFailure(failedFile, failure);
        return;
    }
    // accept() goes through done(), so the live state is discarded here as well, after the files
    // have been written.
    accept();
    if (mainWindow) mainWindow->showNormal();
}

void UserSeting::reportSaveFailure(const QString& path, const QString& reason) {
    Dialogs::message(this,
                     QStringLiteral("설정을 저장하지 못했습니다.\r\n") +
                         QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + reason +
                         QStringLiteral("\r\n\r\n입력한 내용은 이 창에 그대로 있습니다."),
                     kMessageTitle, Dialogs::Icon::Critical);
}

void UserSeting::done(int result) {
    // Clearing open_ before discarding makes any later live() call a no-op and keeps the
    // destructor from discarding a second time.
    open_ = false;
    Settings::discard();
    QDialog::done(result);
}

} // namespace korvel
