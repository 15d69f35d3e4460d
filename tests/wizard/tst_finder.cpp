// The file finder: patterns, folders, drives, the preview and its size, opening here or in a
// second copy, and the folder remembered between openings. Files another user cannot read are
// made real: when the tests run as the superuser, the test thread acts as "nobody" for file
// access, so permissions hold as they would for an ordinary user.
#include "platform/scripteddialogs.h"
#include "platform/usersettings.h"
#include "wizard/finder.h"
#include "wizard/newfile.h"
#include "wizardtesting.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace korvel;
using namespace wizardtest;

namespace {

// Creates the parent folders first, so a nested path such as "locked/inside.htm" can be written in
// one call. If the file cannot be opened, QVERIFY2 records the failure with the path as its
// message and returns from this helper only; the caller keeps running.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// Keeps the list's own order, so a QCOMPARE against an expected list checks the finder's sorting
// as well as its contents.
QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Searches every level of the tree for an exact caption and takes the first hit. It returns
// nullptr when nothing matches, so callers can QVERIFY the result.
QTreeWidgetItem* folderItem(QTreeWidget* tree, const QString& name) {
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Scrolls first so that visualItemRect lies inside the viewport. The single click selects the item
// before the double click acts on it, as a user's first click would.
void doubleClickFolder(QTreeWidget* tree, const QString& name) {
    QTreeWidgetItem* item = folderItem(tree, name);
    QVERIFY2(item, qPrintable(name));
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
}

// Same sequence as doubleClickFolder: scroll, select with one click, then double click at the
// entry's centre.
void doubleClickFile(QListWidget* list, const QString& name) {
    const auto found = list->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    list->scrollToItem(found.first());
    const QRect rect = list->visualItemRect(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// A press and a release at the centre of an entry, stamped with the given time, as the window
// system delivers them when it has replaced the window between the two clicks of a double click.
void pressAndRelease(QListWidget* list, const QString& name, quint64 time) {
    // Sends the events directly rather than through QTest::mouseDClick, so no MouseButtonDblClick
    // ever arrives. Whether two calls count as a double click then rests only on the finder
    // comparing the timestamps. For example, calls at 1000000 and 1000100 are 100 ms apart, and
    // the release follows each press by 10 ms.
    const auto found = list->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    const QPoint at = list->visualItemRect(found.first()).center();
    const QPoint global = list->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    press.setTimestamp(time);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
    release.setTimestamp(time + 10);
    QApplication::sendEvent(list->viewport(), &release);
}

// File access as an ordinary user other than the owner, for the test thread, while it lives.
class AsAnotherUser {
public:
    // Switches only when the effective user is the superuser. The file-system ids change but the
    // effective ids do not. Otherwise the test is already an ordinary user, and ownerOnly removes
    // its access instead.
    AsAnotherUser() {
        if (::geteuid() != 0) return;
        ::setfsgid(65534);
        ::setfsuid(65534);
        // Recorded so that the destructor undoes only a switch that actually happened.
        m_switched = true;
    }
    // Puts back the superuser's file-system ids in the reverse order they were changed, so access
    // returns when the scope that made the object ends.
    ~AsAnotherUser() {
        if (!m_switched) return;
        ::setfsuid(0);
        ::setfsgid(0);
    }

private:
    // Stays false when not running as the superuser, which makes the destructor do nothing.
    bool m_switched = false;
};

// Readable by its owner only; others (and the test acting as another user) cannot.
void ownerOnly(const QString& path, bool folder) {
    // A folder also needs the owner's execute bit, so the owner can still enter it and the later
    // cleanup can delete its contents.
    QFile::setPermissions(path, folder ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                       : QFile::ReadOwner | QFile::WriteOwner);
    if (::geteuid() != 0) QFile::setPermissions(path, {}); // the owner is the test itself
}

// Read and enter for everyone, write for the owner only. The temporary folders start out private
// to their owner, and the test acting as another user must still be able to list them.
void openToAll(const QString& path) {
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::ExeOther);
}

// Compared against the whole message text, so any change to the wording makes
// secondCopyThatCannotStart fail.
const QString kNewCopyMessage = QStringLiteral(
    "새로운 창을 불러올수 없습니다. 파일이 손상되었거나 없으므로 다시 설치해 주세요.");

} // namespace

// Each test opens its own finder window over a fresh temporary folder. Messages go to a scripted
// dialog backend that records them, and calls go to a host that records them.
class TestFinder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void patterns_data();
    void patterns();
    void listsTheFolderWithThePattern();
    void folderWithoutPermission();
    void fileThatFailsToOpen();
    void doubleClickHereOrInSecondCopy_data();
    void doubleClickHereOrInSecondCopy();
    void secondCopyThatCannotStart();
    void doubleClickArrivingAsTwoPresses_data();
    void doubleClickArrivingAsTwoPresses();
    void rememberedFolder();
    void previewAndSize_data();
    void previewAndSize();
    void drives();
    void driveThatIsNotReady();

private:
    // The window closes when the returned pointer goes out of scope. Tests that open it twice put
    // each opening in its own block.
    std::unique_ptr<NewFile> open();
    // Writes the same setting the finder reads when it opens and writes when it closes.
    void remember(const QString& folder) {
        UserSettings::set(QStringLiteral("KorvelHTML"), QStringLiteral("startup"),
                          QStringLiteral("filepath"), folder);
    }

    // Lives for the whole run, so the settings stay in one place across tests.
    QTemporaryDir m_settings;
    // Replaced in every init, so each test starts with an empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Recreated per test, so each test's message count starts at zero.
    std::unique_ptr<Dialogs::ScriptedBackend> m_dialogs;
    TestHost m_host;
};

// Setting the permissions before isolateSettings lets the settings still be read while a test acts
// as another user.
void TestFinder::initTestCase() {
    QVERIFY(m_settings.isValid());
    // Readable when the test acts as another user.
    openToAll(m_settings.path());
    isolateSettings(m_settings.path());
    remember(QStringLiteral("/"));
    useStandInEngine();
}

// The host is reset before its folder is set, so the folder is not wiped again. Clearing the
// engine log keeps each test's navigations separate.
void TestFinder::init() {
    m_dialogs = std::make_unique<Dialogs::ScriptedBackend>();
    m_host = TestHost();
    engineLog() = EngineLog();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    openToAll(m_dir->path());
    // This "program" subfolder is where the finder looks for the program's own file, and the
    // folder it opens on when nothing is remembered.
    m_host.folder = m_dir->filePath("program");
    QVERIFY(QDir().mkpath(m_host.folder));
    openToAll(m_host.folder);
    // Remembering the temporary folder makes every opening in the test start there unless the test
    // says otherwise.
    remember(m_dir->path());
}

// Deleting the temporary folder removes everything the test wrote, including files it made
// owner-only, which were opened up again before this point.
void TestFinder::cleanup() {
    m_dialogs.reset();
    m_dir.reset();
}

std::unique_ptr<NewFile> TestFinder::open() {
    auto wizard = std::make_unique<NewFile>(m_host, NewFile::FileFinderTab);
    wizard->show();
    return wizard;
}

// The rows give worked cases for the pattern. "*.htm;*.html" ignores case, so "B.HTML", "c.Htm"
// and "한글.HTM" match, but it must match the whole name, so "d.htmx" and "g.htm.bak" do not. "*.*"
// also matches "htm" and "README", which have no dot. In "?.htm*" the "?" stands for exactly one
// character, so "한글.HTM" is left out. An empty pattern matches nothing.
void TestFinder::patterns_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("matching");
    const QStringList names = {"a.htm", "B.HTML", "c.Htm",  "d.htmx",    "e.txt",
                               "F.TXT", "htm",    "README", "g.htm.bak", "한글.HTM"};
    QTest::newRow("default") << "*.htm;*.html" << names
                             << QStringList{"a.htm", "B.HTML", "c.Htm", "한글.HTM"};
    QTest::newRow("mixed case, spaces")
        << "*.HTM; *.Txt ;" << names << QStringList{"a.htm", "c.Htm", "e.txt", "F.TXT", "한글.HTM"};
    // Matches even the names that have no dot.
    QTest::newRow("every file") << "*.*" << names << names;
    QTest::newRow("question mark")
        << "?.htm*" << names << QStringList{"a.htm", "B.HTML", "c.Htm", "d.htmx", "g.htm.bak"};
    QTest::newRow("empty") << "" << names << QStringList{};
}

// Checks each name in turn, so the output keeps the input's order.
void TestFinder::patterns() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, names);
    QFETCH(QStringList, matching);
    const NamePattern p(pattern);
    QStringList out;
    for (const QString& name : names)
        if (p.matches(name)) out << name;
    QCOMPARE(out, matching);
}

// The folder holds a hidden file, a non-matching text file and image, and a folder whose name ends
// in ".htm". The file list must leave out all of them and sort the rest without regard to case.
void TestFinder::listsTheFolderWithThePattern() {
    for (const char* name :
         {"index.htm", "Main.HTML", "notes.TXT", "page.Htm", ".hidden.htm", "image.gif", "zz.htm"})
        writeBytes(m_dir->filePath(name), "<p>x</p>");
    QVERIFY(QDir().mkpath(m_dir->filePath("sub.htm")));
    QVERIFY(QDir().mkpath(m_dir->filePath(".git")));

    auto w = open();
    QCOMPARE(w->Dir1->path(), m_dir->path());
    QCOMPARE(w->Combo1->currentText(), QStringLiteral("*.htm;*.html"));
    QCOMPARE(items(w->File1), (QStringList{"index.htm", "Main.HTML", "page.Htm", "zz.htm"}));
    // The folder's subfolders sit under it; hidden ones are left out.
    QTreeWidgetItem* current = w->Dir1->currentItem();
    QVERIFY(current);
    QCOMPARE(current->data(0, Qt::UserRole).toString(), m_dir->path());
    // Two children: "program" from init and "sub.htm". The hidden ".git" folder is left out.
    QCOMPARE(current->childCount(), 2);
    QCOMPARE(current->child(0)->text(0), QStringLiteral("program"));
    QCOMPARE(current->child(1)->text(0), QStringLiteral("sub.htm"));

    // Typed and entered.
    w->Combo1->setEditText(QStringLiteral("*.TXT;*.GIF"));
    // Return in the pattern box applies the typed pattern; the next two checks show it neither
    // closes nor accepts the dialog.
    QTest::keyClick(w->Combo1->lineEdit(), Qt::Key_Return);
    QCOMPARE(items(w->File1), (QStringList{"image.gif", "notes.TXT"}));
    QVERIFY(w->isVisible());
    QCOMPARE(w->result(), 0);
    // Chosen from the list.
    QCOMPARE(w->Combo1->count(), 5);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to act as a user's
    // choice.
    w->Combo1->setCurrentIndex(3);
    emit w->Combo1->activated(3);
    QCOMPARE(w->Combo1->currentText(), QStringLiteral("*.txt"));
    QCOMPARE(items(w->File1), QStringList{"notes.TXT"});
    QCOMPARE(w->Combo1->count(), 5);
}

// "locked" stays readable by its owner, but the other user can neither list nor enter it.
void TestFinder::folderWithoutPermission() {
    writeBytes(m_dir->filePath("locked/inside.htm"), "<p>x</p>");
    writeBytes(m_dir->filePath("open.htm"), "<p>x</p>");
    openToAll(m_dir->filePath("open.htm"));
    ownerOnly(m_dir->filePath("locked"), true);

    {
        AsAnotherUser other;
        auto w = open();
        QCOMPARE(items(w->File1), QStringList{"open.htm"});
        // Entering the folder fails with exactly one critical message that names the folder.
        doubleClickFolder(w->Dir1, QStringLiteral("locked"));
        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY(m_dialogs->messages[0].text.contains(m_dir->filePath("locked")));
        QCOMPARE(m_dialogs->messages[0].title, QStringLiteral("Z - UVAR Ovizev"));
        QCOMPARE(m_dialogs->messages[0].icon, Dialogs::Icon::Critical);
        // Still where it was, with its files.
        QCOMPARE(w->Dir1->path(), m_dir->path());
        QCOMPARE(items(w->File1), QStringList{"open.htm"});
        QVERIFY(w->isVisible());
    }
    {
        // A remembered folder that cannot be opened any more: the nearest one that can.
        remember(m_dir->filePath("locked"));
        // The message count below is still one, so falling back from an unreadable remembered
        // folder shows no message of its own.
        AsAnotherUser other;
        auto w = open();
        QCOMPARE(w->Dir1->path(), m_dir->path());
        QCOMPARE(m_dialogs->messages.size(), 1);
    }
    // Done as the owner after the other user's scope has ended, so that cleanup can delete the
    // folder and what is inside it.
    openToAll(m_dir->filePath("locked"));
}

// "page.htm" holds "<p>page</p>", which is 11 bytes, so its size reads "11". "secret.htm" is
// owner-only, and "gone.htm" is deleted after the list is built.
void TestFinder::fileThatFailsToOpen() {
    writeBytes(m_dir->filePath("page.htm"), "<p>page</p>");
    writeBytes(m_dir->filePath("secret.htm"), "<p>secret secret</p>");
    writeBytes(m_dir->filePath("gone.htm"), "<p>gone</p>");
    openToAll(m_dir->filePath("page.htm"));
    ownerOnly(m_dir->filePath("secret.htm"), false);
    // So that the other user can take a file away.
    QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x7777));
    m_host.text = QStringLiteral("<p>지금 글</p>");

    AsAnotherUser other;
    auto w = open();
    QCOMPARE(items(w->File1), (QStringList{"gone.htm", "page.htm", "secret.htm"}));
    w->previewFile(QStringLiteral("page.htm"));
    // The preview view is created only for the first page previewed, so it is waited for before
    // the navigations are copied.
    QCOMPARE(w->Filesize[2]->text(), QStringLiteral("11"));
    QTRY_VERIFY(w->WebBrowser2());
    const QStringList shown = engineLog().navigations;

    // The preview and the size stay with the file that could be read.
    w->previewFile(QStringLiteral("secret.htm"));
    QCOMPARE(w->Filesize[2]->text(), QStringLiteral("11"));
    QCOMPARE(w->previewedFilePath(), m_dir->filePath("page.htm"));
    QCOMPARE(engineLog().navigations, shown);

    // Opening it here: the window's document stays as it was and the user is told.
    doubleClickFile(w->File1, QStringLiteral("secret.htm"));
    // The document is untitled and unchanged, so opening happens in this window. The host sees the
    // call, but its text and path stay as they were because the read failed.
    QCOMPARE(m_host.calls, QStringList{"open " + m_dir->filePath("secret.htm")});
    QCOMPARE(m_host.text, QStringLiteral("<p>지금 글</p>"));
    QVERIFY(m_host.path.isEmpty());
    QCOMPARE(m_dialogs->messages.size(), 1);
    QVERIFY(m_dialogs->messages[0].text.startsWith(QStringLiteral("파일을 열 수 없습니다.")));
    QVERIFY(m_dialogs->messages[0].text.contains(m_dir->filePath("secret.htm")));
    QCOMPARE(m_dialogs->messages[0].icon, Dialogs::Icon::Critical);
    QVERIFY(w->isVisible());
    QCOMPARE(w->result(), 0);

    // A file gone since the list was made.
    QVERIFY(QFile::remove(m_dir->filePath("gone.htm")));
    m_host.calls.clear();
    doubleClickFile(w->File1, QStringLiteral("gone.htm"));
    QCOMPARE(m_host.calls, QStringList{"open " + m_dir->filePath("gone.htm")});
    QCOMPARE(m_dialogs->messages.size(), 2);
    QVERIFY(m_host.path.isEmpty());

    // With a named document the second copy is not started on a file it could not read.
    m_host.path = m_dir->filePath("page.htm");
    m_host.calls.clear();
    doubleClickFile(w->File1, QStringLiteral("secret.htm"));
    QVERIFY(m_host.calls.isEmpty());
    QCOMPARE(m_dialogs->messages.size(), 3);
    QVERIFY(w->isVisible());
}

// Only an untitled, unchanged document is replaced in this window. Every other combination opens
// the file in a second copy.
void TestFinder::doubleClickHereOrInSecondCopy_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("copy");
    QTest::newRow("untitled, unchanged: here") << false << false << false;
    QTest::newRow("untitled, changed: second copy") << true << false << true;
    QTest::newRow("named, unchanged: second copy") << false << true << true;
    QTest::newRow("named, changed: second copy") << true << true << true;
}

void TestFinder::doubleClickHereOrInSecondCopy() {
    QFETCH(bool, modified);
    QFETCH(bool, named);
    QFETCH(bool, copy);

    // A stand-in for the program that writes down the arguments it was given, one a line.
    const QString program = programFile(m_host.folder);
    const QString record = m_dir->filePath("arguments");
    // The script writes to a ".part" file and then renames it. The record therefore appears only
    // when complete, and waiting for it to exist never reads a half-written file.
    writeBytes(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                            QFile::encodeName(record) + ".part\"\nmv \"" +
                            QFile::encodeName(record) + ".part\" \"" + QFile::encodeName(record) +
                            "\"\n");
    // Made executable by its owner, so the second copy can actually be started.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Spaces and Hangul in both the folder and the file name check that the path reaches the
    // program as a single argument.
    const QString folder = m_dir->filePath("내 문서");
    const QString file = QDir(folder).filePath("첫 페이지.htm");
    writeBytes(file, cp949(QStringLiteral("<p>첫 페이지</p>")));
    remember(folder);
    m_host.modified = modified;
    m_host.path = named ? m_dir->filePath("current.htm") : QString();
    m_host.text = QStringLiteral("<p>지금 글</p>");

    auto w = open();
    doubleClickFile(w->File1, QStringLiteral("첫 페이지.htm"));
    // Both routes accept the dialog and show no message.
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QVERIFY(m_dialogs->messages.isEmpty());
    if (copy) {
        QCOMPARE(m_host.calls, QStringList{"copy " + file});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        QFile args(record);
        QVERIFY(args.open(QIODevice::ReadOnly));
        // One argument: the whole path, spaces and all.
        QCOMPARE(QString::fromUtf8(args.readAll()), file + QLatin1Char('\n'));
        // The second copy leaves this window's document, and whether it is modified, untouched.
        QCOMPARE(m_host.text, QStringLiteral("<p>지금 글</p>"));
        QCOMPARE(m_host.modified, modified);
    } else {
        QCOMPARE(m_host.calls, QStringList{"open " + file});
        QCOMPARE(m_host.path, file);
        QCOMPARE(m_host.text, QStringLiteral("<p>첫 페이지</p>"));
        // When the file opens here, the program must not have run at all.
        QVERIFY(!QFile::exists(record));
    }
    // Nothing is handed over through a file any more.
    QVERIFY(!QFile::exists(QDir(m_host.folder).filePath("file.aaa")));
}

void TestFinder::doubleClickArrivingAsTwoPresses_data() {
    // The second press is stamped this many milliseconds after the first.
    QTest::addColumn<int>("gap"); // milliseconds between the two presses
    QTest::addColumn<bool>("sameFile");
    QTest::addColumn<bool>("opens");
    QTest::newRow("quick, same file") << 100 << true << true;
    // 200 ms beyond the system's double-click interval, so the two presses count as separate
    // clicks.
    QTest::newRow("slow, same file") << QApplication::doubleClickInterval() + 200 << true << false;
    // Quick enough, but the second press lands on a different entry, so it is not a double click.
    QTest::newRow("quick, other file") << 100 << false << false;
}

// The two pressAndRelease calls reach the viewport as plain presses whose timestamps differ by
// gap. For example, a gap of 100 puts the second press at 1000100.
void TestFinder::doubleClickArrivingAsTwoPresses() {
    QFETCH(int, gap);
    QFETCH(bool, sameFile);
    QFETCH(bool, opens);
    const QString folder = m_dir->filePath("pages");
    const QString first = QDir(folder).filePath("a.htm");
    writeBytes(first, "<p>a</p>");
    writeBytes(QDir(folder).filePath("b.htm"), "<p>b</p>");
    remember(folder);

    auto w = open();
    // An arbitrary base time; only the difference between the two presses matters.
    const quint64 start = 1000000;
    pressAndRelease(w->File1, QStringLiteral("a.htm"), start);
    // The first press previews the file and nothing more.
    QCOMPARE(w->previewedFilePath(), first);
    QVERIFY(m_host.calls.isEmpty());
    pressAndRelease(w->File1, sameFile ? QStringLiteral("a.htm") : QStringLiteral("b.htm"),
                    start + quint64(gap));
    if (opens) {
        QCOMPARE(m_host.calls, QStringList{"open " + first});
        QCOMPARE(w->result(), int(QDialog::Accepted));
    } else {
        QVERIFY(m_host.calls.isEmpty());
        QVERIFY(w->isVisible());
    }
}

// A named document sends the double click to a second copy. The first pass has no program file at
// all. The second pass has one that is plain text without an execute bit. Both must show the same
// critical message and leave the dialog open.
void TestFinder::secondCopyThatCannotStart() {
    writeBytes(m_dir->filePath("page.htm"), "<p>page</p>");
    m_host.path = m_dir->filePath("current.htm");
    for (const bool present : {false, true}) {
        if (present) // there, but not a program
            writeBytes(programFile(m_host.folder), "not a program");
        auto w = open();
        doubleClickFile(w->File1, QStringLiteral("page.htm"));
        // Messages pile up across the two passes, so the count is 1 and then 2, and the last one
        // is checked.
        QCOMPARE(m_dialogs->messages.size(), present ? 2 : 1);
        QCOMPARE(m_dialogs->messages.last().text, kNewCopyMessage);
        QCOMPARE(m_dialogs->messages.last().title, QStringLiteral("Korvel HTML Editor"));
        QCOMPARE(m_dialogs->messages.last().icon, Dialogs::Icon::Critical);
        QVERIFY(w->isVisible());
        QCOMPARE(w->result(), 0);
    }
}

// With nothing remembered, the finder opens on the program's folder. The user then climbs to the
// temporary folder by double-clicking its name in the tree, and goes down into site/pages.
void TestFinder::rememberedFolder() {
    // Nothing remembered: the program's folder.
    UserSettings::remove(QStringLiteral("KorvelHTML"), QStringLiteral("startup"),
                         QStringLiteral("filepath"));
    QVERIFY(QDir().mkpath(m_dir->filePath("site/pages")));
    {
        auto w = open();
        QCOMPARE(w->Dir1->path(), m_host.folder);
        doubleClickFolder(w->Dir1, QFileInfo(m_dir->path()).fileName());
        QCOMPARE(w->Dir1->path(), m_dir->path());
        doubleClickFolder(w->Dir1, QStringLiteral("site"));
        doubleClickFolder(w->Dir1, QStringLiteral("pages"));
        QCOMPARE(w->Dir1->path(), m_dir->filePath("site/pages"));
        // Closing through this button writes the folder that was last shown.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
    }
    // Written in one letter case and read back in another, so the setting lookup must ignore case.
    QCOMPARE(UserSettings::get(QStringLiteral("korvelhtml"), QStringLiteral("StartUp"),
                               QStringLiteral("FilePath")),
             m_dir->filePath("site/pages"));
    {
        auto w = open();
        QCOMPARE(w->Dir1->path(), m_dir->filePath("site/pages"));
        // The drive list shows the drive that holds the remembered folder.
        const int drive = driveOf(userDrives(), m_dir->filePath("site/pages"));
        QCOMPARE(w->Drive1->currentIndex(), drive);
        // Whichever way the dialog closes, the folder is written.
        doubleClickFolder(w->Dir1, QStringLiteral("site"));
        // Accepting, instead of closing with the button, writes the folder too.
        w->done(QDialog::Accepted);
    }
    QCOMPARE(UserSettings::get(QStringLiteral("KorvelHTML"), QStringLiteral("startup"),
                               QStringLiteral("filepath")),
             m_dir->filePath("site"));
    // A folder removed since: the nearest one that is still there.
    QVERIFY(QDir(m_dir->filePath("site")).removeRecursively());
    {
        auto w = open();
        QCOMPARE(w->Dir1->path(), m_dir->path());
    }
}

// Worked sizes. "0123456789" and three CR LF make 16. In the Hangul row the surrounding spaces are
// dropped: "<p>" is 3, the syllable is 2 bytes in cp949 and "</p>" is 4, giving 9. "abc   \r\n   "
// loses only the spaces after the line break, so 3+3+2 = 8. Each lone "\n" counts as two bytes, so
// "a\nb\n" is 6. Rich text counts only its text "hello", which is 5.
void TestFinder::previewAndSize_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("size");
    QTest::newRow("ten characters and three blank lines")
        << QByteArray("0123456789\r\n\r\n\r\n") << "16";
    QTest::newRow("spaces around, a Hangul syllable")
        << cp949(QStringLiteral("  <p>한</p>  ")) << "9";
    QTest::newRow("trailing spaces after a line break") << QByteArray("abc   \r\n   ") << "8";
    QTest::newRow("line feeds alone count as CR LF") << QByteArray("a\nb\n") << "6";
    QTest::newRow("rich text") << QByteArray("{\\rtf1\\ansi hello}") << "5";
    QTest::newRow("empty") << QByteArray() << "0";
}

// Before any click, the size label shows 0. A single click previews the file and sets its size,
// without opening it in the host.
void TestFinder::previewAndSize() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, size);
    writeBytes(m_dir->filePath("a.htm"), bytes);
    auto w = open();
    QCOMPARE(w->Filesize[0]->text(), QStringLiteral("파일 크기 : "));
    QCOMPARE(w->Filesize[2]->text(), QStringLiteral("0"));
    QCOMPARE(w->Filesize[1]->text(), QStringLiteral("바이트"));
    // The folder holds only this file, so it is item 0.
    const QRect rect = w->File1->visualItemRect(w->File1->item(0));
    QTest::mouseClick(w->File1->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(w->Filesize[2]->text(), size);
    QCOMPARE(w->previewedFilePath(), m_dir->filePath("a.htm"));
    QTRY_COMPARE(engineLog().navigations, QStringList{m_dir->filePath("a.htm")});
    // The preview runs none of the file's scripts.
    QCOMPARE(engineLog().pageScripts, QList<bool>{false});
    QVERIFY(m_host.calls.isEmpty());
}

// Entry 0 is always the root. When the home folder is not the root itself, it comes next as its
// own drive. Every later entry is a removable-media mount.
void TestFinder::drives() {
    const QList<Drive> list = userDrives();
    QVERIFY(!list.isEmpty());
    QCOMPARE(list[0].root, QStringLiteral("/"));
    const QString home = QDir::cleanPath(QDir::homePath());
    QCOMPARE(list[driveOf(list, home + "/a/b")].root, home == "/" ? QString("/") : home);
    // A path outside the home folder and any mount falls to the root drive, index 0.
    QCOMPARE(driveOf(list, QStringLiteral("/usr/share")), 0);
    for (const Drive& d : list.mid(home == "/" ? 1 : 2))
        QVERIFY(d.root.startsWith("/media/") || d.root.startsWith("/run/media/"));

    // Gives the root's /tmp a file that matches the default pattern, so there is something to
    // preview.
    writeBytes(QStringLiteral("/tmp/korvel-root-probe.htm"), "");
    auto w = open();
    QCOMPARE(w->Drive1->count(), list.size());
    // The root drive: its folder and files.
    QVERIFY(w->chooseDrive(0));
    QCOMPARE(w->Dir1->path(), QStringLiteral("/"));
    QVERIFY(folderItem(w->Dir1, QStringLiteral("tmp")));
    doubleClickFolder(w->Dir1, QStringLiteral("tmp"));
    QCOMPARE(w->Dir1->path(), QStringLiteral("/tmp"));
    w->previewFile(QStringLiteral("korvel-root-probe.htm"));
    QCOMPARE(w->previewedFilePath(), QStringLiteral("/tmp/korvel-root-probe.htm"));
    QFile::remove(QStringLiteral("/tmp/korvel-root-probe.htm"));
}

// Needs the superuser twice: to mount a small file system, and to act as another user who cannot
// read it.
void TestFinder::driveThatIsNotReady() {
    if (::geteuid() != 0) QSKIP("mounting a drive needs the superuser");
    const QString mountPoint =
        QStringLiteral("/media/korvel-test-%1").arg(QCoreApplication::applicationPid());
    QVERIFY(QDir().mkpath(mountPoint));
    const QByteArray local = QFile::encodeName(mountPoint);
    // Mode 0700 leaves the mount readable only by its owner, which is what makes it "not ready"
    // for the other user below.
    if (::mount("tmpfs", local.constData(), "tmpfs", 0, "size=1m,mode=0700") != 0) {
        QDir().rmdir(mountPoint);
        QSKIP("this machine cannot mount a file system");
    }
    writeBytes(mountPoint + "/usb.htm", "<p>usb</p>");
    // Declared before the windows, so it is destroyed after them and also when a failed check
    // returns early. The drive is therefore unmounted only once nothing shows it any more.
    struct Unmount {
        QByteArray path;
        ~Unmount() {
            ::umount(path.constData());
            QDir().rmdir(QString::fromLocal8Bit(path));
        }
    } unmount{local};

    {
        auto w = open();
        // Each drive entry carries its root path as data. The index is above 0 because 0 is the
        // root.
        const int drive = w->Drive1->findData(mountPoint);
        QVERIFY(drive > 0);
        QVERIFY(w->chooseDrive(drive));
        QCOMPARE(w->Dir1->path(), mountPoint);
        QCOMPARE(items(w->File1), QStringList{"usb.htm"});
        w->done(QDialog::Rejected);
    }
    // The next opening starts in the readable temporary folder instead of on the mount point.
    remember(m_dir->path());
    // For a user who cannot read it, the drive is not ready: the lists stay where they were.
    AsAnotherUser other;
    auto w = open();
    const int before = w->Drive1->currentIndex();
    const int drive = w->Drive1->findData(mountPoint);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to act as a
    // user's choice.
    w->Drive1->setCurrentIndex(drive);
    emit w->Drive1->activated(drive);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].text, QStringLiteral("드라이브가 준비되지 않았습니다."));
    QCOMPARE(m_dialogs->messages[0].title, QStringLiteral("Z - UVAR Ovizev"));
    QCOMPARE(m_dialogs->messages[0].icon, Dialogs::Icon::Critical);
    QCOMPARE(w->Dir1->path(), m_dir->path());
    // The choice is undone, so the drive list goes back to the drive it had before.
    QCOMPARE(w->Drive1->currentIndex(), before);
}

QTEST_MAIN(TestFinder)
#include "tst_finder.moc"
