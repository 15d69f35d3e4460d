/*
 * Tests the settings store (Settings) and the UserSeting dialog that edits it. Each test function
 * gets its own copy of the fixture folder. The store reads the setting files into SettingsData on
 * first use, hands out copies, and reads them again after discard or reload. The dialog runs
 * modally through a scripted backend that plays the user: it sets fields and clicks OK (Command5)
 * or Cancel (Command6). Saving writes the files as code page 949 text, into the user folder when
 * one is set, and updates the host's captions and the source window's font. Font and file choices
 * are answered by the backend, or for fonts by Qt's own dialog driven with mouse clicks.
 */
#include "codepage.h"
#include "richtextbox.h"
#include "scripteddialogs.h"
#include "settingsdialog.h"
#include "settingshost.h"
#include "settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace korvel;

namespace {

// Host whose main window is a bare widget owning the source RichTextBox; captions records the
// names passed to setExternalProgramCaptions and stays empty if that is never called.
struct FakeHost : SettingsHost {
    QWidget window;
    RichTextBox* box = new RichTextBox(&window);
    QStringList captions;
    QWidget* mainWindow() override { return &window; }
    RichTextBox* sourceWindow() override { return box; }
    void setExternalProgramCaptions(const QStringList& names) override { captions = names; }
};

// An absent or unreadable file gives "<missing>", so a comparison with an empty QByteArray proves
// the file exists and is empty.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// On an open failure QVERIFY records it and returns from this helper only; the caller carries on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Four programs with a name file and a path file each, six boilerplate files and five single
// values: 19 names, as noFilesOpensEmptyAndOkCreatesAll counts.
QStringList allFileNames() {
    QStringList names;
    for (int n = 1; n <= 4; ++n)
        names << Settings::programNameFile(n) << Settings::programPathFile(n);
    for (int k = 0; k < 6; ++k)
        names << Settings::boilerplateFile(k);
    names << Settings::colourLimitFile << Settings::fontNameFile << Settings::fontSizeFile
          << Settings::fontBoldFile << Settings::fontItalicFile;
    return names;
}

// Runs the dialog modally; `act` plays the user and the dialog's result comes back (-1 when the
// dialog never reached the modal step).
int runDialog(FakeHost& host, Dialogs::ScriptedBackend& backend,
              const std::function<void(UserSeting&)>& act) {
    bool acted = false;
    // act decides the outcome by clicking OK or Cancel; the dialog's result after it is what the
    // hook reports.
    backend.onModal = [&](QDialog* d) {
        auto* dialog = qobject_cast<UserSeting*>(d);
        if (!dialog) return int(QDialog::Rejected);
        acted = true;
        act(*dialog);
        return d->result();
    };
    const int result = UserSeting::showFor(host);
    // -1 also covers a modal dialog that is not a UserSeting.
    return acted ? result : -1;
}

// Also notes what the font dialog was opened with.
struct FontDialogRecorder : Dialogs::ScriptedBackend {
    QString title;
    QFont offered;
    // Records the title and the font as offered, before the base class may replace font with its
    // scripted answer.
    bool chooseFont(QWidget* parent, QFont& font, const QString& t) override {
        title = t;
        offered = font;
        return ScriptedBackend::chooseFont(parent, font, t);
    }
};

// Opens the program's real font dialog, as the user meets it: the double steps aside for it,
// and `user` plays the user on the dialog once it is up.
struct RealFontDialog : Dialogs::ScriptedBackend {
    std::function<void(QFontDialog&)> user;
    bool chooseFont(QWidget* parent, QFont& font, const QString& t) override {
        // The zero-delay timer fires once the font dialog's own modal loop is running, so
        // activeModalWidget is that dialog by then; if it is not a QFontDialog, user is never
        // called.
        QTimer::singleShot(0, [this] {
            if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget()))
                user(*dialog);
        });
        // With no backend installed, Dialogs::chooseFont opens the real dialog; the double is put
        // back afterwards so later calls in the test still reach it.
        Dialogs::setBackend(nullptr);
        const bool chosen = Dialogs::chooseFont(parent, font, t);
        Dialogs::setBackend(this);
        return chosen;
    }
};

// Clicks an entry in one of the font dialog's lists: 0 families, 1 styles.
void clickEntry(QFontDialog& dialog, int list, const QString& entry) {
    // Relies on findChildren listing the family list before the style list; an index past the end
    // gives null and fails the QVERIFY.
    QListView* view = dialog.findChildren<QListView*>().value(list);
    QVERIFY(view);
    const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole,
                                                       entry, 1, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(entry));
    // Scrolling first puts the entry's visualRect inside the viewport, so the click lands on it.
    view->scrollTo(found.first());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(found.first()).center());
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    QString dir_;

private slots:
    void init() {
        // The subfolder is named after the running test function, so a test never sees another
        // test's saved files.
        dir_ = tmp_.filePath(QString::fromLatin1(QTest::currentTestFunction()));
        QDir().mkpath(dir_);
        // KORVEL_FIXTURES is a string literal joined to the rest of the path at compile time; its
        // settings/set files seed each test's folder.
        const QDir fixtures(QStringLiteral(KORVEL_FIXTURES "/settings/set"));
        for (const QString& name : fixtures.entryList(QDir::Files))
            QFile::copy(fixtures.filePath(name), dir_ + u'/' + name);
        // The store is pointed at the fresh copy before anything reads it.
        Settings::setFolder(dir_);
    }
    // Clearing the folder keeps a later test from reading this one's files.
    void cleanup() { Settings::setFolder({}); }

    void storeReadsFilesOnceUntilDiscarded() {
        const SettingsData& d = Settings::data();
        QCOMPARE(d.fontName, QStringLiteral("NanumGothicCoding")); // from rich text
        QCOMPARE(d.fontSize, QStringLiteral("9.75"));
        QCOMPARE(d.fontBold, QStringLiteral("True"));
        QCOMPARE(d.fontItalic, QString()); // missing file: empty
        QCOMPARE(d.programName[0], QStringLiteral("메모장"));
        QCOMPARE(d.boilerplate[2], QStringLiteral("<p>첫 줄</p>\r\n\r\n<p>셋째 줄 &nbsp;</p>"));
        QCOMPARE(d.colourLimit, QStringLiteral("5000"));

        // sourceFont turns the text fields into a QFont: "9.75" becomes the point size and "True"
        // makes it bold.
        const QFont font = Settings::sourceFont(d);
        QCOMPARE(font.family(), QStringLiteral("NanumGothicCoding"));
        QCOMPARE(font.pointSizeF(), 9.75);
        QVERIFY(font.bold());

        // Later changes on disk are seen only after the values are discarded.
        writeBytes(dir_ + QStringLiteral("/fs.dat"), "12");
        // The store still holds its first read, so the new file content is not seen.
        QCOMPARE(Settings::data().fontSize, QStringLiteral("9.75"));
        // discard drops the cached values; the next data() reads the files again and gets "12".
        Settings::discard();
        QCOMPARE(Settings::data().fontSize, QStringLiteral("12"));
    }

    void unusableFilesLeaveFieldsAsTheyWere() {
        // Loads first, so the fields have values for reload to keep.
        Settings::data();
        QDir(dir_).remove(QStringLiteral("pn1.aaa"));
        QDir(dir_).remove(QStringLiteral("fs.dat"));
        // Replacing fs.dat with a folder makes the name exist but fail to read.
        QDir(dir_).mkdir(QStringLiteral("fs.dat")); // a folder cannot be read
        // On a first load a missing file yields an empty field (fontItalic above); reload instead
        // keeps the value each field already had when its file is gone or unreadable.
        Settings::reload();
        QCOMPARE(Settings::data().programName[0], QStringLiteral("메모장"));
        QCOMPARE(Settings::data().fontSize, QStringLiteral("9.75"));
    }

    void noFilesOpensEmptyAndOkCreatesAll() {
        const QString empty = dir_ + QStringLiteral("/none/set"); // not even the folder exists
        Settings::setFolder(empty);
        FakeHost host;
        Dialogs::ScriptedBackend backend;
        const int result = runDialog(host, backend, [](UserSeting& d) {
            QVERIFY(d.RColor->text().isEmpty());
            QVERIFY(d.A1->text().isEmpty());
            for (auto* e : d.programName)
                QVERIFY(e->text().isEmpty());
            for (auto* e : d.MM)
                QVERIFY(e->toPlainText().isEmpty());
            d.Command5->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        const QStringList names = allFileNames();
        QCOMPARE(names.size(), 19);
        // fileBytes gives "<missing>" for an absent file, so each comparison proves OK created the
        // folder chain and one empty file per setting.
        for (const QString& name : names)
            QCOMPARE(fileBytes(empty + u'/' + name), QByteArray());
        // No message box was shown for any of this.
        QVERIFY(backend.messages.isEmpty());
    }

    // The shipped folder is only read: the first save makes the user's copy, which is read
    // first from then on, file by file.
    void savesGoToTheUsersCopy() {
        const QString user = dir_ + QStringLiteral("/home/set"); // not there yet
        // The user folder is read first and the shipped folder second; writes go only to the user
        // folder.
        Settings::setFolders(user, dir_);
        QMap<QString, QByteArray> shipped;
        for (const QString& name : QDir(dir_).entryList(QDir::Files))
            shipped.insert(name, fileBytes(dir_ + u'/' + name));

        FakeHost host;
        Dialogs::ScriptedBackend backend;
        const int result = runDialog(host, backend, [](UserSeting& d) {
            QCOMPARE(d.programName[0]->text(), QStringLiteral("메모장")); // the shipped value
            d.programName[0]->setText(QStringLiteral("편집기"));
            d.Command5->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));

        // OK writes every setting into the user copy, not only the changed one.
        for (const QString& name : allFileNames())
            QVERIFY2(QFile::exists(user + u'/' + name), qPrintable(name));
        QCOMPARE(fileBytes(user + QStringLiteral("/pn1.aaa")), CodePage::encode949(u"편집기"_qs));
        // An unchanged value is written with the text the store read from the shipped folder.
        QCOMPARE(fileBytes(user + QStringLiteral("/fs.dat")), QByteArray("9.75"));
        // The byte-for-byte comparison and the file count show the shipped folder was neither
        // changed nor added to.
        for (auto it = shipped.cbegin(); it != shipped.cend(); ++it)
            QCOMPARE(fileBytes(dir_ + u'/' + it.key()), it.value());
        QCOMPARE(QDir(dir_).entryList(QDir::Files).size(), shipped.size());

        Settings::discard();
        QCOMPARE(Settings::data().programName[0], QStringLiteral("편집기"));
        // A file the user's copy lacks is read from the shipped folder again.
        QVERIFY(QFile::remove(user + QStringLiteral("/pn1.aaa")));
        Settings::discard();
        QCOMPARE(Settings::data().programName[0], QStringLiteral("메모장"));
    }

    // Where the user's folder cannot be made, nothing is written, the shipped values stay, and
    // OK says so and keeps the dialog open with what was typed.
    void userFolderThatCannotBeMade() {
        // A regular file named blocker makes blocker/set impossible to create as a folder.
        writeBytes(dir_ + QStringLiteral("/blocker"), "a file, not a folder");
        const QString user = dir_ + QStringLiteral("/blocker/set");
        Settings::setFolders(user, dir_);
        QString reason;
        // writeSetting reports failure through its return value and fills reason.
        QVERIFY(
            !Settings::writeSetting(Settings::programNameFile(1), QStringLiteral("x"), &reason));
        QVERIFY(!reason.isEmpty());

        FakeHost host;
        // The main window is shown maximized so the check inside the dialog can see it was not
        // minimized around the failed save.
        host.window.showMaximized();
        Dialogs::ScriptedBackend backend;
        bool stayedOpen = false;
        const int result = runDialog(host, backend, [&](UserSeting& d) {
            d.programName[0]->setText(QStringLiteral("편집기"));
            d.MM[1]->setPlainText(QStringLiteral("긴 상용구"));
            d.Command5->click();
            // After the failed save the dialog's result is not Accepted: it did not close.
            stayedOpen = d.result() != QDialog::Accepted;
            QCOMPARE(d.programName[0]->text(), QStringLiteral("편집기"));
            QCOMPARE(d.MM[1]->toPlainText(), QStringLiteral("긴 상용구"));
            QVERIFY(!host.window.isMinimized());
            // Only Cancel ends the dialog here, so the result below is Rejected.
            d.Command6->click();
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(stayedOpen);
        QCOMPARE(backend.messages.size(), 1);
        QCOMPARE(backend.messages[0].icon, Dialogs::Icon::Critical);
        QVERIFY(backend.messages[0].text.startsWith(QStringLiteral("설정을 저장하지 못했습니다.")));
        // The message names the folder that could not be made.
        QVERIFY(backend.messages[0].text.contains(user));
        QVERIFY(!QFileInfo::exists(user));
        // The store still holds the shipped value, since nothing was saved.
        QCOMPARE(Settings::data().programName[0], QStringLiteral("메모장"));
    }

    // Each row types into the limit field: above 7000 the field shows 7000 and one error message
    // appears, while zero and text that is not a number are kept as typed.
    void limitField_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("above") << "7500"
                               << "7000" << true;
        QTest::newRow("accepted") << "800"
                                  << "800" << false;
        QTest::newRow("maximum") << "7000"
                                 << "7000" << false;
        QTest::newRow("not a number") << "lots"
                                      << "lots" << false;
        QTest::newRow("zero") << "0"
                              << "0" << false;
    }
    void limitField() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        FakeHost host;
        Dialogs::ScriptedBackend backend;
        const int result = runDialog(host, backend, [&](UserSeting& d) {
            // The scroll bar tops out at 7000, and moving it writes its value into the field.
            QCOMPARE(d.HScroll1->maximum(), 7000);
            d.HScroll1->setValue(1234);
            QCOMPARE(d.RColor->text(), QStringLiteral("1234")); // the bar writes the field
            d.RColor->clear();
            // keyClicks types "7500" one key at a time; only the last key pushes it over 7000, so
            // one message is shown.
            QTest::keyClicks(d.RColor, typed);
            QCOMPARE(d.RColor->text(), shown);
            QCOMPARE(d.HScroll1->value(), 1234); // typing does not move the bar
            // While the dialog is open, the store reports the field's text at once.
            QCOMPARE(Settings::data().colourLimit, shown);
            d.Command5->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(backend.messages.size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(backend.messages[0].text, QStringLiteral("7000 이 최고 입니다."));
            QCOMPARE(backend.messages[0].title, QStringLiteral("Korvel HTML Editor"));
            QCOMPARE(backend.messages[0].icon, Dialogs::Icon::Critical);
        }
        // The saved file holds exactly the text the field shows, as Latin-1.
        QCOMPARE(fileBytes(dir_ + QStringLiteral("/RColor.aaa")), shown.toLatin1());
    }

    void limitAboveMaximumInFile() {
        writeBytes(dir_ + QStringLiteral("/RColor.aaa"), " 9000");
        // Readers get the text as written; the conversion bounds the count itself.
        QCOMPARE(Settings::data().colourLimit, QStringLiteral(" 9000"));
        FakeHost host;
        Dialogs::ScriptedBackend backend;
        const int result = runDialog(host, backend, [](UserSeting& d) {
            // On opening, the dialog clamps the field to 7000 and writes that into the store; QTRY
            // allows this to happen after the modal step begins.
            QTRY_COMPARE(d.RColor->text(), QStringLiteral("7000"));
            QCOMPARE(Settings::data().colourLimit, QStringLiteral("7000"));
            d.Command6->click();
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(backend.messages.size(), 1);
        QCOMPARE(backend.messages[0].text, QStringLiteral("7000 이 최고 입니다."));
        // Cancel leaves the file with its original " 9000", leading space included.
        QCOMPARE(fileBytes(dir_ + QStringLiteral("/RColor.aaa")), QByteArray(" 9000"));
    }

    void boilerplateRoundTrips() {
        const QString text =
            QStringLiteral("<table>\r\n  <tr><td>한글 칸</td></tr>\r\n\r\n</table>  ");
        FakeHost host;
        Dialogs::ScriptedBackend backend;
        const int result = runDialog(host, backend, [&](UserSeting& d) {
            // QPlainTextEdit works with "\n", so the text is entered that way; the saved file and
            // the store must have "\r\n" again, with the blank line and trailing spaces kept.
            d.MM[4]->setPlainText(
                QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            d.Command5->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(fileBytes(dir_ + QStringLiteral("/4s.san")), CodePage::encode949(text));
        QCOMPARE(Settings::data().boilerplate[4], text);
        // The fixture's lines come through the dialog unchanged as well.
        QCOMPARE(fileBytes(dir_ + QStringLiteral("/2s.san")),
                 fileBytes(QStringLiteral(KORVEL_FIXTURES "/settings/set/2s.san")));
    }

    // Hangul whose code page 949 bytes are also valid UTF-8 (표 is C7 A5, "ǥ" in UTF-8): the
    // files are code page 949, always, so a value survives any number of saves.
    void codePage949ValuesAreNeverGuessed() {
        const QString text = QStringLiteral("<td>표</td><td>책 체크 치킨</td>");
        // writeValue writes code page 949 bytes directly, without the dialog.
        QVERIFY(Settings::writeValue(dir_ + QStringLiteral("/3s.san"), text));
        QCOMPARE(fileBytes(dir_ + QStringLiteral("/3s.san")), CodePage::encode949(text));
        // Two rounds of open and OK must leave the bytes and the value read back identical each
        // time.
        for (int round = 0; round < 2; ++round) {
            FakeHost host;
            Dialogs::ScriptedBackend backend;
            runDialog(host, backend, [&](UserSeting& d) {
                QCOMPARE(d.MM[3]->toPlainText(), text);
                d.Command5->click();
            });
            QCOMPARE(fileBytes(dir_ + QStringLiteral("/3s.san")), CodePage::encode949(text));
            QCOMPARE(Settings::data().boilerplate[3], text);
        }
    }

    // What data() hands out is the reader's own: it outlives the store's copy.
    void valuesOutliveDiscard() {
        static_assert(!std::is_reference_v<decltype(Settings::data())>);
        const SettingsData held = Settings::data();
        const QString name = held.programName[0];
        // edit changes only the store's copy; held keeps its own value.
        Settings::edit([](SettingsData& d) { d.programName[0] = QStringLiteral("changed"); });
        QCOMPARE(held.programName[0], name);
        // discard throws away the edited copy without writing it.
        Settings::discard();
        QCOMPARE(held.programName[0], name);
        QCOMPARE(Settings::data().programName[0], name); // loaded again from the file
    }

    void cancelKeepsFilesAndDiscardsEdits() {
        FakeHost host;
        Dialogs::ScriptedBackend backend;
        const int result = runDialog(host, backend, [](UserSeting& d) {
            d.programName[0]->setText(QStringLiteral("바뀐 이름"));
            d.MM[0]->setPlainText(QStringLiteral("새 상용구"));
            d.RColor->setText(QStringLiteral("500"));
            // While open, readers see the fields.
            QCOMPARE(Settings::data().programName[0], QStringLiteral("바뀐 이름"));
            d.Command6->click();
        });
        QCOMPARE(result, int(QDialog::Rejected));
        // Cancel unloads the store, so the next data() reads the unchanged files.
        QVERIFY(!Settings::isLoaded());
        QCOMPARE(Settings::data().programName[0], QStringLiteral("메모장"));
        QCOMPARE(Settings::data().colourLimit, QStringLiteral("5000"));
        // The fixture has no 0s.san, and Cancel did not create one.
        QVERIFY(!QFile::exists(dir_ + QStringLiteral("/0s.san")));
        QCOMPARE(fileBytes(dir_ + QStringLiteral("/RColor.aaa")), QByteArray("5000"));
        // Cancel never passes captions to the host.
        QVERIFY(host.captions.isEmpty());
    }

    void okUpdatesMainWindow() {
        FakeHost host;
        // Indices 3 to 5 ("red") get colour 0x0000FF; the caret is then parked at 8 to check that
        // it comes back.
        host.box->SetText(QStringLiteral("<p>red</p>\r\nplain"));
        host.box->SetSelStart(3);
        host.box->SetSelLength(3);
        host.box->SetSelColor(0x0000FF);
        host.box->SetSelStart(8);
        host.window.showMaximized();
        Dialogs::ScriptedBackend backend;
        const int result = runDialog(host, backend, [](UserSeting& d) {
            d.programName[1]->setText(QStringLiteral("브라우저"));
            d.A1->setText(QStringLiteral("NanumGothic"));
            d.A2->setText(QStringLiteral("14"));
            d.A3->setText(QStringLiteral("False"));
            d.A4->setText(QStringLiteral("True"));
            d.Command5->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // OK leaves the main window neither maximized nor minimized, although it was maximized
        // before.
        QCOMPARE(host.window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized),
                 Qt::WindowNoState);
        // One caption per program: the fixture's first name, the typed second one, and empty
        // strings for the two with no name.
        QCOMPARE(host.captions, (QStringList{QStringLiteral("메모장"), QStringLiteral("브라우저"),
                                             QString(), QString()}));
        QCOMPARE(host.box->SelStart(), 8);
        QCOMPARE(host.box->SelLength(), 0);
        // Every character takes the font; the colours stay.
        for (int at : {0, 4, 12}) {
            host.box->SetSelStart(at);
            host.box->SetSelLength(1);
            QCOMPARE(host.box->SelFontName(), QStringLiteral("NanumGothic"));
            QCOMPARE(host.box->SelFontSize(), 14.0);
            QVERIFY(!host.box->SelBold());
            QVERIFY(host.box->SelItalic());
            QCOMPARE(host.box->SelColor() == 0x0000FF, at == 4);
        }
        // fi.dat receives the italic value "True" typed into A4.
        QCOMPARE(fileBytes(dir_ + QStringLiteral("/fn.dat")), QByteArray("NanumGothic"));
        QCOMPARE(fileBytes(dir_ + QStringLiteral("/fi.dat")), QByteArray("True"));
        QCOMPARE(fileBytes(dir_ + QStringLiteral("/pn2.aaa")), CodePage::encode949(u"브라우저"));
    }

    void fontButton() {
        FakeHost host;
        FontDialogRecorder backend;
        const int result = runDialog(host, backend, [&](UserSeting& d) {
            // Cancelled: nothing changes.
            d.Command7->click();
            // The title and the offered font come from the fields as loaded: the fixture's family,
            // 9.75 points, bold.
            QCOMPARE(backend.title, QStringLiteral("글자 모양"));
            QCOMPARE(backend.offered.family(), QStringLiteral("NanumGothicCoding"));
            QCOMPARE(backend.offered.pointSizeF(), 9.75);
            QVERIFY(backend.offered.bold());
            QCOMPARE(d.A1->text(), QStringLiteral("NanumGothicCoding"));
            QCOMPARE(d.A2->text(), QStringLiteral("9.75"));
            // A font without a name changes nothing either.
            backend.fontAnswers = {true};
            backend.fontToPick = QFont();
            backend.fontToPick.setFamily(QString());
            d.Command7->click();
            QCOMPARE(d.A1->text(), QStringLiteral("NanumGothicCoding"));

            QFont picked(QStringLiteral("NanumGothic"));
            picked.setPointSizeF(11.5);
            picked.setItalic(true);
            backend.fontAnswers = {true};
            backend.fontToPick = picked;
            // An accepted font fills all four fields, with bold and italic written as "False" and
            // "True", and also sets the preview's font and text.
            d.Command7->click();
            QCOMPARE(d.A1->text(), QStringLiteral("NanumGothic"));
            QCOMPARE(d.A2->text(), QStringLiteral("11.5"));
            QCOMPARE(d.A3->text(), QStringLiteral("False"));
            QCOMPARE(d.A4->text(), QStringLiteral("True"));
            QCOMPARE(d.PreT->font().family(), QStringLiteral("NanumGothic"));
            QVERIFY(
                d.PreT->toPlainText().startsWith(QStringLiteral("가나다라마바사아자차카타파하\n")));
            // Cancel, so none of this is saved.
            d.Command6->click();
        });
        QCOMPARE(result, int(QDialog::Rejected));
    }

    // Qt's font dialog falls back on a family's first style, which for some families is their
    // oblique one: neither choosing such a family nor pressing OK may make the font oblique.
    void fontDialogKeepsTheStyleTheUserHad_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("bold");
        QTest::addColumn<QString>("italic");
        QTest::addColumn<QString>("picked"); // "family" or "family/style" clicked, "" for none
        QTest::addColumn<QString>("bold2");
        QTest::addColumn<QString>("italic2");
        const QString mono = QStringLiteral("DejaVu Sans Mono");
        // Each row gives the stored family, bold and italic, what is clicked in the dialog, and
        // the bold and italic the fields must show afterwards.
        QTest::newRow("OK on an upright font") << mono << "False"
                                               << "False"
                                               << ""
                                               << "False"
                                               << "False";
        QTest::newRow("a family chosen") << "NanumGothicCoding"
                                         << "False"
                                         << "False" << mono << "False"
                                         << "False";
        QTest::newRow("a family chosen, bold kept") << "NanumGothicCoding"
                                                    << "True"
                                                    << "False" << mono << "True"
                                                    << "False";
        // Italic may turn "True" here only because the user clicked the oblique style itself.
        QTest::newRow("the oblique style chosen") << "NanumGothicCoding"
                                                  << "False"
                                                  << "False" << mono + "/Oblique"
                                                  << "False"
                                                  << "True";
        // A font that starts italic stays italic when OK is pressed without clicks.
        QTest::newRow("OK on an italic font") << mono << "False"
                                              << "True"
                                              << ""
                                              << "False"
                                              << "True";
    }
    void fontDialogKeepsTheStyleTheUserHad() {
        QFETCH(QString, family);
        QFETCH(QString, bold);
        QFETCH(QString, italic);
        QFETCH(QString, picked);
        QFETCH(QString, bold2);
        QFETCH(QString, italic2);
        if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono")))
            QSKIP("needs the DejaVu fonts, whose first style is oblique");
        // The font files are written before the store is read in this test, so the dialog starts
        // from them.
        writeBytes(dir_ + u'/' + Settings::fontNameFile, family.toLatin1());
        writeBytes(dir_ + u'/' + Settings::fontBoldFile, bold.toLatin1());
        writeBytes(dir_ + u'/' + Settings::fontItalicFile, italic.toLatin1());
        FakeHost host;
        RealFontDialog backend;
        bool seen = false;
        backend.user = [&](QFontDialog& dialog) {
            seen = true;
            // "family/style": the family, then the style clicked.
            const QStringList clicks = picked.split(u'/', Qt::SkipEmptyParts);
            // SkipEmptyParts makes "" give no clicks, so OK is pressed on whatever the dialog
            // preselected.
            for (int list = 0; list < clicks.size(); ++list)
                clickEntry(dialog, list, clicks[list]);
            dialog.accept();
        };
        runDialog(host, backend, [&](UserSeting& d) {
            d.Command7->click();
            QVERIFY(seen);
            // Without a click the family stays the stored one; otherwise it is the part before
            // '/'.
            QCOMPARE(d.A1->text(), picked.isEmpty() ? family : picked.section(u'/', 0, 0));
            QCOMPARE(d.A3->text(), bold2);
            QCOMPARE(d.A4->text(), italic2);
            // The preview's font follows the italic field.
            QCOMPARE(d.PreT->font().italic(), italic2 == QLatin1String("True"));
            d.Command6->click();
        });
    }

    void browseAndFocus() {
        FakeHost host;
        Dialogs::ScriptedBackend backend;
        // One queued file name: the first browse gets it, and the second finds none and counts as
        // cancelled.
        backend.fileNames = {QStringLiteral("/opt/tools/viewer.exe")};
        const int result = runDialog(host, backend, [&](UserSeting& d) {
            d.browse[2]->click();
            QCOMPARE(d.programPath[2]->text(), QStringLiteral("/opt/tools/viewer.exe"));
            d.browse[0]->click(); // cancelled
            // The cancelled browse leaves the fixture's path in place.
            QCOMPARE(d.programPath[0]->text(), QStringLiteral("/usr/bin/editor"));
            QCOMPARE(backend.fileRequests.size(), 2);
            QCOMPARE(backend.fileRequests[0].title, QStringLiteral("찾아보기"));
            // The filter is given as pipe-separated pairs of description and pattern.
            QCOMPARE(
                backend.fileRequests[0].filter,
                QStringLiteral(
                    "모든 지원 파일|*.exe;*.lnk|EXE 파일(*.exe)|*.exe|Link 파일(*.lnk)|*.lnk"));

            // Focusing either field of a program selects that program's whole name.
            d.programName[0]->deselect();
            QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
            // The focus-in is sent straight to the path field, without showing the dialog.
            QApplication::sendEvent(d.programPath[0], &focusIn);
            QCOMPARE(d.programName[0]->selectedText(), QStringLiteral("메모장"));

            // Also when the focus comes with a click into the name, which places the caret.
            d.findChild<QTabWidget*>()->setCurrentIndex(1);
            d.show();
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            d.programName[0]->deselect();
            QLineEdit* name = d.programName[0];
            // A click near the right end places the caret there; the whole-name selection must
            // still win.
            QTest::mouseClick(name, Qt::LeftButton, {},
                              QPoint(name->width() - 4, name->height() / 2));
            QVERIFY(name->hasFocus());
            // QTRY waits because the selection may only be applied after the click's events are
            // processed.
            QTRY_COMPARE(name->selectedText(), QStringLiteral("메모장"));
            d.Command6->click();
        });
        QCOMPARE(result, int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
