/*
 * Drives the tool commands that bindToolCommands registers in a CommandMap, each run by name
 * through CommandMap::run. T2 opens the saved document through the shell's open hook. T9T1 to T9T4
 * start configured external programs. T5T1 to T5T6 insert boilerplates, T7 inserts a date stamp,
 * T4 runs colour conversion and T8 opens the settings dialog. init builds a fresh temporary
 * folder, settings folder, scripted dialog backend and main form for every test, and installs an
 * open hook that only records its targets; cleanup clears the globals that init and the tests set.
 * External programs are checked with a small shell script that writes its argument count and
 * arguments to the file named in KORVEL_ARGS_OUT; recordedArguments waits for that file and reads
 * it back.
 */
#include "platform/codepage.h"
#include "platform/commandmap.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"
#include "platform/shell.h"
#include "settings/settingsstore.h"
#include "shell/colourconversion.h"
#include "shell/mainwindow.h"
#include "shell/toolcommands.h"

#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>
#include <memory>

using namespace korvel;
using Dialogs::Answer;

namespace {

// Title that every message box shown by these commands is expected to carry; compared exactly as
// written.
const QString kTitle = QStringLiteral("Z - UVAR Ovizev");

// On failure this returns a marker instead of an empty array, so a missing file can never compare
// equal to expected empty content.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// True only when the file opened and every byte was written; Truncate drops any longer earlier
// content.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A stand-in program: it writes how many arguments it was given and then each one on its own
// line into the file named by KORVEL_ARGS_OUT, and renames it into place when done.
const char kRecorder[] =
    "#!/bin/sh\n"
    "out=\"$KORVEL_ARGS_OUT\"\n"
    "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; }"
    " > \"$out.part\" && mv \"$out.part\" \"$out\"\n";

} // namespace

// Each slot runs between init and cleanup, so every test starts with an empty settings folder, a
// new form and no answered dialogs.
class TestToolCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void defaultBrowserNeedsASavedFile();
    void defaultBrowser_data();
    void defaultBrowser();
    void defaultBrowserAfterFailedSave_data();
    void defaultBrowserAfterFailedSave();

    void externalProgramsGetTheDocumentAsOneArgument_data();
    void externalProgramsGetTheDocumentAsOneArgument();
    void firstProgramOpensThroughTheShell_data();
    void firstProgramOpensThroughTheShell();
    void commandLinesWithArguments_data();
    void commandLinesWithArguments();
    void programsThatCannotStartAreReported_data();
    void programsThatCannotStartAreReported();
    void designerStartsProgramsTheSameWay();

    void boilerplates_data();
    void boilerplates();
    void missingBoilerplateRemovesSelection();

    void dateTimeFormat_data();
    void dateTimeFormat();
    void dateTimeFromOneReading();

    void colourTagsAndSettings();

private:
    // Writes the command line for external program n into its settings file, then calls
    // Settings::discard() before the command is run, as every test here does after writing
    // settings files.
    void setProgramPath(int n, const QString& path);
    // The arguments the stand-in program recorded, once it has run.
    QStringList recordedArguments();
    // Creates parent folders first, because names such as "my tools/rec.sh" contain a subfolder.
    // Returns an empty string when the script could not be written, which callers check with
    // QVERIFY.
    QString installRecorder(const QString& name);

    // Per-test folder; init and cleanup replace it, so files from one test never reach the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Dialogs::ScriptedBackend> m_dialogs;
    std::unique_ptr<Form1> m_form;
    std::unique_ptr<CommandMap> m_commands;
    // Hooks passed to Shell::setHooks; a member, so it stays valid for as long as Shell holds its
    // address.
    Shell::Hooks m_hooks;
    // Every target the shell open hook was asked to open, in order.
    QStringList m_opened;
    // Where the recording script writes; tests that expect no program to start check that this
    // file is absent.
    QString m_argsOut;
    // Non-empty only after a tmpfs mount succeeded, so cleanup unmounts only what was mounted.
    QString m_mountPoint;
};

void TestToolCommands::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // The settings folder must exist and be selected before Form1 is built, so the form and
    // commands read settings from this test's folder.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("set")));
    Settings::setFolder(m_dir->filePath(QStringLiteral("set")));
    m_dialogs = std::make_unique<Dialogs::ScriptedBackend>();
    m_form = std::make_unique<Form1>(m_dir->path());
    // A no-op, so nothing the form does to end the program reaches the test process.
    m_form->endProgram = [] {};
    m_commands = std::make_unique<CommandMap>();
    bindToolCommands(*m_commands, *m_form);
    m_opened.clear();
    // Resetting drops hook lambdas from the previous test, which may still capture that test's
    // locals.
    m_hooks = {};
    // Returns true so the command treats the open as successful while nothing is actually
    // launched.
    m_hooks.open = [this](const QString& target) {
        m_opened << target;
        return true;
    };
    Shell::setHooks(&m_hooks);
    m_argsOut = m_dir->filePath(QStringLiteral("args.txt"));
    // Exported to the environment, so the external programs the commands start inherit the output
    // path.
    qputenv("KORVEL_ARGS_OUT", QFile::encodeName(m_argsOut));
    m_form->show();
}

// Clears the shell hooks first, because m_hooks belongs to this object, and destroys the commands
// before the form they were bound to.
void TestToolCommands::cleanup() {
    Shell::setHooks(nullptr);
    Tools::setClock({});
    setColourConversion({});
    m_commands.reset();
    m_form.reset();
    m_dialogs.reset();
    if (!m_mountPoint.isEmpty()) {
        // Unmounted only after the form is gone, so nothing the form holds is still inside the
        // tmpfs.
        QProcess::execute(QStringLiteral("umount"), {m_mountPoint});
        m_mountPoint.clear();
    }
    Settings::setFolder({});
    // dateTimeFromOneReading changes the default locale; restoring C keeps later tests independent
    // of it.
    QLocale::setDefault(QLocale::c());
}

void TestToolCommands::setProgramPath(int n, const QString& path) {
    QVERIFY(Settings::writeValue(
        QDir(Settings::userFolder()).filePath(Settings::programPathFile(n)), path));
    Settings::discard();
}

QString TestToolCommands::installRecorder(const QString& name) {
    const QString path = m_dir->filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    if (!writeBytes(path, kRecorder)) return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Polls for up to 10 s, since the program runs in its own process. The script writes a .part file
// and renames it, so the file is complete once it exists. For "1\n/doc.htm\n" the split gives
// ["1", "/doc.htm", ""], and the trailing empty entry is dropped.
QStringList TestToolCommands::recordedArguments() {
    if (!QTest::qWaitFor([this] { return QFile::exists(m_argsOut); }, 10000))
        return {QStringLiteral("<the program did not run>")};
    QStringList lines = QString::fromUtf8(readBytes(m_argsOut)).split(u'\n');
    lines.removeLast(); // after the last line end
    return lines;
}

// ------------------------------------------------------------------------------ T2

void TestToolCommands::defaultBrowserNeedsASavedFile() {
    // A form whose document has never been saved has no path, so T2 has nothing to open.
    m_form->Text1->SetText(QStringLiteral("<p>unsaved</p>"));
    QVERIFY(m_commands->run(QStringLiteral("T2")));
    QCOMPARE(m_dialogs->messages.size(), 1);
    const Dialogs::ShownMessage& m = m_dialogs->messages[0];
    QCOMPARE(m.text,
             QStringLiteral("파일이 저장되지 않았습니다.\r\n"
                            "기본 웹 브라우저로 보는 기능은 파일이 저장되어 있어야 합니다.\r\n"
                            "파일을 저장해주세요."));
    QCOMPARE(m.title, kTitle);
    QCOMPARE(m.icon, Dialogs::Icon::Warning);
    QCOMPARE(m.buttons, Dialogs::Buttons::Ok);
    // Besides the warning, T2 must not reach the shell at all.
    QVERIFY(m_opened.isEmpty());
}

void TestToolCommands::defaultBrowser_data() {
    QTest::addColumn<bool>("modify");
    // Holds an Answer value pushed to the scripted backend; -1 means T2 must open without asking.
    QTest::addColumn<int>("answer"); // -1: no question expected
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::newRow("clean document opens at once") << false << -1 << true << QByteArray("<p>a</p>");
    QTest::newRow("modified, No: nothing saved or opened")
        << true << int(Answer::No) << false << QByteArray("<p>a</p>");
    QTest::newRow("modified, Yes: saved, then opened")
        << true << int(Answer::Yes) << true << QByteArray("<p>a</p>추가");
}

// Opens a real file, optionally changes it, and checks that T2 asks to save only when the document
// is modified, saves on Yes before opening, and opens nothing on No.
void TestToolCommands::defaultBrowser() {
    QFETCH(bool, modify);
    QFETCH(int, answer);
    QFETCH(bool, opens);
    QFETCH(QByteArray, fileAfter);
    const QString path = m_dir->filePath(QStringLiteral("page.htm"));
    QVERIFY(writeBytes(path, "<p>a</p>"));
    m_form->document().openAt(path);
    if (modify) {
        // Caret at the end, so SetSelText appends: "<p>a</p>" becomes "<p>a</p>추가", which the Yes
        // row expects on disk.
        m_form->Text1->SetSelStart(m_form->Text1->textLength());
        m_form->Text1->SetSelText(QStringLiteral("추가"));
        QVERIFY(m_form->document().isModified());
    }
    // The backend answers the Yes/No question from this queue.
    if (answer >= 0) m_dialogs->answers.push_back(Answer(answer));
    QByteArray fileWhenOpened;
    // Reads the file at the moment it is opened, proving the save finished before the browser was
    // asked to open it.
    m_hooks.open = [&](const QString& target) {
        m_opened << target;
        fileWhenOpened = readBytes(target);
        return true;
    };
    QVERIFY(m_commands->run(QStringLiteral("T2")));

    if (answer >= 0) {
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages[0].text, QStringLiteral("내용이 바뀌었습니다. 저장할까요?"));
        QCOMPARE(m_dialogs->messages[0].title, kTitle);
        QCOMPARE(m_dialogs->messages[0].buttons, Dialogs::Buttons::YesNo);
    } else {
        QVERIFY(m_dialogs->messages.isEmpty());
    }
    QCOMPARE(m_opened, opens ? QStringList{path} : QStringList{});
    // The saved file is compared in code page 949 bytes, the encoding in which the document is
    // written back.
    QCOMPARE(readBytes(path), CodePage::encode949(QString::fromUtf8(fileAfter)));
    if (opens) QCOMPARE(fileWhenOpened, readBytes(path)); // the browser sees the saved text
}

void TestToolCommands::defaultBrowserAfterFailedSave_data() {
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("a folder took the file's place") << false;
    QTest::newRow("a full disk") << true;
}

// The save is made to fail in two ways, and T2 must then open nothing and leave the document
// modified.
void TestToolCommands::defaultBrowserAfterFailedSave() {
    QFETCH(bool, fullDisk);
    QString folder = m_dir->path();
    if (fullDisk) {
        folder = m_dir->filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(folder));
        // Mounting needs root; without it the full-disk row is skipped rather than failed.
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=16k"), QStringLiteral("tmpfs"), folder}) != 0)
            QSKIP("a small disk cannot be mounted here (needs root)");
        m_mountPoint = folder;
    }
    const QString path = QDir(folder).filePath(QStringLiteral("page.htm"));
    QVERIFY(writeBytes(path, "<p>a</p>"));
    m_form->document().openAt(path);
    QString more;
    // 4000 paragraphs, each about 26 bytes in code page 949 (five Hangul syllables at two bytes,
    // plus tags, spaces, digits and CRLF), come to roughly 100 KB, far beyond the 16 KB tmpfs.
    for (int i = 0; i < 4000; ++i)
        more += QStringLiteral("<p>더 많은 내용 %1</p>\r\n").arg(i);
    m_form->Text1->SetSelText(more);
    if (!fullDisk) {
        // A folder of the same name replaces the file, so the save cannot open it for writing.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
    }
    m_dialogs->answers.push_back(Answer::Yes);
    QVERIFY(m_commands->run(QStringLiteral("T2")));
    // A failed save must stop T2 before it opens anything.
    QVERIFY(m_opened.isEmpty());
    // The question, then the save's own report of its failure.
    QVERIFY(m_dialogs->messages.size() >= 2);
    QVERIFY(m_form->document().isModified());
    if (fullDisk) QCOMPARE(readBytes(path), QByteArray("<p>a</p>")); // the old file survives
}

// ------------------------------------------------------------------------------ T9

void TestToolCommands::externalProgramsGetTheDocumentAsOneArgument_data() {
    // Programs 2 to 4 take the same path; the last row has no document path and expects no
    // argument.
    QTest::addColumn<int>("program");
    QTest::addColumn<bool>("named");
    QTest::newRow("program 2") << 2 << true;
    QTest::newRow("program 3") << 3 << true;
    QTest::newRow("program 4") << 4 << true;
    QTest::newRow("untitled document: no argument") << 2 << false;
}

void TestToolCommands::externalProgramsGetTheDocumentAsOneArgument() {
    QFETCH(int, program);
    QFETCH(bool, named);
    // Spaces, quotes, ";" and a command substitution in both the program's and the document's
    // path: each must arrive as one name and nothing in it may run.
    const QString recorder = installRecorder(QStringLiteral("my tools/it's; \"rec\" $(x).sh"));
    QVERIFY(!recorder.isEmpty());
    setProgramPath(program, recorder);
    // This file appears only if shell syntax in one of the paths were executed.
    const QString pwned = m_dir->filePath(QStringLiteral("pwned"));
    const QString document = m_dir->filePath(
        QStringLiteral("웹 문서; touch %1 \"q\" $(touch %1) `touch %1`.htm").arg(pwned));
    // Without setPath the document stays untitled.
    if (named) m_form->document().setPath(document);

    // Commands are named "T9T" plus the program number, e.g. "T9T3".
    QVERIFY(m_commands->run(QStringLiteral("T9T%1").arg(program)));
    const QStringList args = recordedArguments();
    // The script records the count first: "1" and the path when there is a document, "0" alone
    // when it is untitled.
    const QStringList expected =
        named ? QStringList{QStringLiteral("1"), document} : QStringList{QStringLiteral("0")};
    QCOMPARE(args, expected);
    // The document name contains a touch command in three shell forms; the file must still be
    // absent.
    QVERIFY(!QFile::exists(pwned));
    // Programs 2 to 4 are started directly and never handed to the shell open hook.
    QVERIFY(m_opened.isEmpty());
}

void TestToolCommands::firstProgramOpensThroughTheShell_data() {
    QTest::addColumn<int>("program");
    QTest::addColumn<QString>("path"); // "<recorder>" for the stand-in program
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("reported");
    // For program 1, an address is passed to the open hook and nothing is started.
    QTest::newRow("program 1, an address")
        << 1 << "http://www.example.org/" << QStringList{"http://www.example.org/"} << false
        << false;
    // Program 1 set to an executable file starts it; the script records "0" arguments because the
    // document is not passed to program 1.
    QTest::newRow("program 1, a program file")
        << 1 << "<recorder>" << QStringList{} << true << false;
    // Not a program: it is not opened in the browser, and the user is told it did not start.
    QTest::newRow("program 2, an address is no program")
        << 2 << "http://www.example.org/" << QStringList{} << false << true;
    // An empty setting does nothing: no open, no start and no message.
    QTest::newRow("program 1, nothing configured") << 1 << "" << QStringList{} << false << false;
    QTest::newRow("program 3, nothing configured") << 3 << "" << QStringList{} << false << false;
}

void TestToolCommands::firstProgramOpensThroughTheShell() {
    QFETCH(int, program);
    QFETCH(QString, path);
    QFETCH(QStringList, opened);
    QFETCH(bool, started);
    QFETCH(bool, reported);
    // The marker is replaced by a freshly installed script so the row can name it.
    if (path == QLatin1StringView("<recorder>")) path = installRecorder(QStringLiteral("rec.sh"));
    setProgramPath(program, path);
    m_form->document().setPath(m_dir->filePath(QStringLiteral("doc.htm")));
    QVERIFY(m_commands->run(QStringLiteral("T9T%1").arg(program)));
    QCOMPARE(m_opened, opened);
    // When nothing should start, the output file must not exist; a late start is not waited for.
    if (started)
        QCOMPARE(recordedArguments(), QStringList{QStringLiteral("0")});
    else
        QVERIFY(!QFile::exists(m_argsOut));
    // Only program 2 given an address is reported; an empty setting stays silent.
    QCOMPARE(m_dialogs->messages.size(), reported ? 1 : 0);
}

void TestToolCommands::commandLinesWithArguments_data() {
    QTest::addColumn<QString>("line");          // <rec> stands for the stand-in program's path
    QTest::addColumn<bool>("named");            // the document has a path
    QTest::addColumn<QStringList>("arguments"); // <doc> stands for the document's path
    // The document path is appended as the last argument whenever the line has no code that places
    // it, as in this row.
    QTest::newRow("quoted program, a flag and a quoted argument")
        << R"("<rec>" --flag "a b")" << true << QStringList{"--flag", "a b", "<doc>"};
    QTest::newRow("single quotes and blanks around")
        << "  '<rec>'   'x  y'\tz  " << true << QStringList{"x  y", "z", "<doc>"};
    QTest::newRow("escapes inside double quotes")
        << R"("<rec>" "say \"hi\" \\ \$HOME \`x\`" "a\nb")" << false
        << QStringList{R"(say "hi" \ $HOME `x`)", R"(a\nb)"};
    QTest::newRow("backslash outside quotes")
        << R"("<rec>" a\ b c\"d)" << false << QStringList{"a b", R"(c"d)"};
    QTest::newRow("an empty quoted argument is kept")
        << R"("<rec>" "" x)" << false << QStringList{"", "x"};
    QTest::newRow("the document where %f stands")
        << R"("<rec>" --open=%f --then)" << true << QStringList{"--open=<doc>", "--then"};
    // With no document, %U produces no argument at all rather than an empty one.
    QTest::newRow("%U alone with an untitled document")
        << R"("<rec>" %U -x)" << false << QStringList{"-x"};
    // "%%" becomes one "%", %i and %c produce nothing, and since no code placed the document it is
    // appended at the end.
    QTest::newRow("%% and codes with nothing to stand for")
        << R"("<rec>" 100%% %i %c)" << true << QStringList{"100%", "<doc>"};
    // Each shell word arrives as literal text; "$(touch", the path and ")" are separate arguments
    // because blanks split them.
    QTest::newRow("shell syntax is only text")
        << R"("<rec>" ; $(touch <pwned>) `touch <pwned>` '|' > out)" << false
        << QStringList{";", "$(touch", "<pwned>)", "`touch", "<pwned>`", "|", ">", "out"};
}

void TestToolCommands::commandLinesWithArguments() {
    QFETCH(QString, line);
    QFETCH(bool, named);
    QFETCH(QStringList, arguments);
    const QString recorder = installRecorder(QStringLiteral("my tools/rec.sh"));
    QVERIFY(!recorder.isEmpty());
    const QString document = m_dir->filePath(QStringLiteral("웹 문서 \"1\".htm"));
    const QString pwned = m_dir->filePath(QStringLiteral("pwned"));
    // Expands the markers in the line and in each expected argument, so one table fits any
    // temporary path.
    const auto fill = [&](QString text) {
        return text.replace(QStringLiteral("<rec>"), recorder)
            .replace(QStringLiteral("<doc>"), document)
            .replace(QStringLiteral("<pwned>"), pwned);
    };
    for (QString& a : arguments)
        a = fill(a);
    // Program 3, set to the whole command line including its arguments.
    setProgramPath(3, fill(line));
    if (named) m_form->document().setPath(document);

    QVERIFY(m_commands->run(QStringLiteral("T9T3")));
    // The script prints the count first; for the first row that is "3", "--flag", "a b", then the
    // document.
    QCOMPARE(recordedArguments(), QStringList{QString::number(arguments.size())} + arguments);
    QVERIFY(m_dialogs->messages.isEmpty());
    QVERIFY(!QFile::exists(pwned));
}

void TestToolCommands::programsThatCannotStartAreReported_data() {
    QTest::addColumn<QString>("line"); // <dir> stands for the test's folder
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("reason");
    // The reported program is the first word of the line, without its arguments.
    QTest::newRow("no such file") << "/nonexistent/korvel/prog --flag \"a b\""
                                  << "/nonexistent/korvel/prog"
                                  << "프로그램을 찾을 수 없습니다.";
    QTest::newRow("not on the search path") << "korvel-no-such-program -x"
                                            << "korvel-no-such-program"
                                            << "프로그램을 찾을 수 없습니다.";
    QTest::newRow("a file that is not a program") << "\"<dir>/notes.txt\" a"
                                                  << "<dir>/notes.txt"
                                                  << "실행할 수 있는 파일이 아닙니다.";
    QTest::newRow("a folder") << "<dir>"
                              << "<dir>"
                              << "폴더는 실행할 수 없습니다.";
    // When the quote never closes, the whole line is reported, since no program name can be taken
    // from it.
    QTest::newRow("an unclosed quote") << "\"/opt/x/prog --flag"
                                       << "\"/opt/x/prog --flag"
                                       << "명령줄의 따옴표가 닫히지 않았습니다.";
}

void TestToolCommands::programsThatCannotStartAreReported() {
    QFETCH(QString, line);
    QFETCH(QString, program);
    QFETCH(QString, reason);
    // An existing file without execute permission, used by the third row.
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("notes.txt")), "text"));
    line.replace(QStringLiteral("<dir>"), m_dir->path());
    program.replace(QStringLiteral("<dir>"), m_dir->path());
    setProgramPath(2, line);
    m_form->document().setPath(m_dir->filePath(QStringLiteral("doc.htm")));

    QVERIFY(m_commands->run(QStringLiteral("T9T2")));
    QCOMPARE(m_dialogs->messages.size(), 1);
    const Dialogs::ShownMessage& shown = m_dialogs->messages[0];
    // Three lines joined with CRLF: the fixed sentence, the program, then the reason.
    QCOMPARE(shown.text, QStringLiteral("외부 프로그램을 실행할 수 없습니다.\r\n") + program +
                             QStringLiteral("\r\n") + reason);
    QCOMPARE(shown.title, kTitle);
    QCOMPARE(shown.icon, Dialogs::Icon::Warning);
    QCOMPARE(shown.buttons, Dialogs::Buttons::Ok);
    QVERIFY(m_opened.isEmpty());
}

void TestToolCommands::designerStartsProgramsTheSameWay() {
    // What the designer's Tools menu is given: the main window's own way of starting them.
    const auto run = Tools::externalProgramRunner(*m_form);
    const QString recorder = installRecorder(QStringLiteral("rec.sh"));
    setProgramPath(4, QStringLiteral("'%1' --flag \"a b\"").arg(recorder));
    const QString document = m_dir->filePath(QStringLiteral("doc.htm"));
    m_form->document().setPath(document);
    QWidget designer;
    run(&designer, 4);
    // "'...' --flag \"a b\"" parses into two arguments, plus the appended document, so the count
    // is "3".
    QCOMPARE(recordedArguments(), (QStringList{"3", "--flag", "a b", document}));

    setProgramPath(2, QStringLiteral("/nonexistent/korvel/prog"));
    // A program that cannot start is reported the same way when started through the runner.
    run(&designer, 2);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QVERIFY(m_dialogs->messages[0].text.contains(QStringLiteral("/nonexistent/korvel/prog")));
}

// ------------------------------------------------------------------------------ T5

void TestToolCommands::boilerplates_data() {
    // Row k runs T5Tk and expects texts[k - 1].
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("expected");
    const QStringList texts = {
        QStringLiteral("<!-- 만든이: 홍길동 -->\r\n<meta name=\"author\" content=\"홍길동\">"),
        QStringLiteral("<p align=\"center\">\r\n  <a href=\"mailto:me@example.net\">편지 보내기</a>"
                       "\r\n</p>"),
        QStringLiteral("Copyright (c) 2000 우리 홈페이지. All rights reserved."),
        QStringLiteral("<table width=\"100%\">\r\n <tr><td>왼쪽</td><td>오른쪽</td></tr>\r\n"
                       "</table>\r\n"),
        QStringLiteral("&nbsp;&nbsp;한 줄 띄우기&nbsp;"),
        QStringLiteral("맨 끝 상용구 - 여섯째 ― ㈜코르벨"),
    };
    for (int k = 1; k <= 6; ++k)
        QTest::addRow("T5T%d", k) << k << texts[k - 1];
}

void TestToolCommands::boilerplates() {
    QFETCH(int, k);
    QFETCH(QString, expected);
    // KORVEL_FIXTURES must be defined by the build; the six fixture files are copied into this
    // test's settings folder.
    const QDir fixtures(QStringLiteral(KORVEL_FIXTURES "/shell/boilerplates"));
    // Fixture indices run 0 to 5, while command numbers run 1 to 6.
    for (int i = 0; i < 6; ++i)
        QVERIFY(QFile::copy(fixtures.filePath(Settings::boilerplateFile(i)),
                            QDir(Settings::userFolder()).filePath(Settings::boilerplateFile(i))));
    Settings::discard();
    m_form->Text1->SetText(QStringLiteral("앞 [selected] 뒤"));
    // "앞 " is 2 characters and "[selected]" is 10, so the selection covers exactly the bracketed
    // word.
    m_form->Text1->SetSelStart(2);
    m_form->Text1->SetSelLength(10);
    m_form->activateWindow();
    // The focus is taken away first, so the later hasFocus check proves the command gives the
    // focus back.
    m_form->Text1->clearFocus();

    QVERIFY(m_commands->run(QStringLiteral("T5T%1").arg(k)));
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("앞 ") + expected + QStringLiteral(" 뒤"));
    // The caret ends after the insert with nothing selected, e.g. at 2 + 31 for T5T3.
    QCOMPARE(m_form->Text1->SelStart(), 2 + int(expected.size()));
    QCOMPARE(m_form->Text1->SelLength(), 0);
    QTRY_VERIFY(m_form->Text1->hasFocus());
}

// With no boilerplate files copied, T5T4 still replaces the selection: "b" is removed and "ac"
// remains.
void TestToolCommands::missingBoilerplateRemovesSelection() {
    m_form->Text1->SetText(QStringLiteral("abc"));
    m_form->Text1->SetSelStart(1);
    m_form->Text1->SetSelLength(1);
    QVERIFY(m_commands->run(QStringLiteral("T5T4")));
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("ac"));
}

// ------------------------------------------------------------------------------ T7

void TestToolCommands::dateTimeFormat_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("expected");
    // The same locale is used for both Korean rows; only the time and the field widths differ.
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    QTest::newRow("Korean, evening")
        << korean << QDateTime(QDate(2000, 2, 9), QTime(19, 55, 36), QTimeZone::utc())
        << QStringLiteral("2000년 2월 9일 수요일 오후 7시 55분 36초 UTC");
    QTest::newRow("Korean, morning, two-digit fields")
        << korean << QDateTime(QDate(2024, 12, 31), QTime(9, 5, 7), QTimeZone::utc())
        << QStringLiteral("2024년 12월 31일 화요일 오전 9시 5분 7초 UTC");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                             << QDateTime(QDate(2000, 2, 9), QTime(19, 55, 36), QTimeZone::utc())
                             << QStringLiteral("Wednesday, February 9, 2000 7:55:36 PM UTC");
}

void TestToolCommands::dateTimeFormat() {
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, when);
    QFETCH(QString, expected);
    // Tools::dateTimeText is called directly with the locale, so the default locale plays no part
    // in these rows.
    QCOMPARE(Tools::dateTimeText(when, locale), expected);
}

void TestToolCommands::dateTimeFromOneReading() {
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    // A clock that moves on at every reading: the date and the time must come from the first.
    int readings = 0;
    // The first reading is 23:59:59 on 31 December 1999; a second reading would give 00:00:00 on 1
    // January 2000. Mixing the two readings would stamp a wrong date or hour, so exactly one
    // reading is allowed.
    Tools::setClock([&readings] {
        const QDateTime first(QDate(1999, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
        return first.addSecs(readings++);
    });
    m_form->Text1->SetText(QStringLiteral("<p>[now]</p>"));
    // "<p>" is 3 characters and "[now]" is 5, so only the placeholder is selected.
    m_form->Text1->SetSelStart(3);
    m_form->Text1->SetSelLength(5);
    QVERIFY(m_commands->run(QStringLiteral("T7")));
    const QString stamp = QStringLiteral("1999년 12월 31일 금요일 오후 11시 59분 59초 UTC");
    QCOMPARE(readings, 1);
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("<p>") + stamp + QStringLiteral("</p>"));
    // The caret lands right after the stamp.
    QCOMPARE(m_form->Text1->SelStart(), 3 + int(stamp.size()));
}

// ------------------------------------------------------------------------------ T4, T8

void TestToolCommands::colourTagsAndSettings() {
    QList<RichTextBox*> converted;
    // Conversion is replaced by a recorder, so T4 only has to show which box it converted.
    setColourConversion([&](RichTextBox& box) { converted << &box; });
    QVERIFY(m_commands->run(QStringLiteral("T4")));
    QCOMPARE(converted, QList<RichTextBox*>{m_form->Text1});

    QString shown;
    // The scripted backend hands over each modal dialog; rejecting it at once lets run return, and
    // its object name and title are kept for the check.
    m_dialogs->onModal = [&](QDialog* dialog) {
        shown = dialog->objectName() + u'/' + dialog->windowTitle();
        return int(QDialog::Rejected);
    };
    QVERIFY(m_commands->run(QStringLiteral("T8")));
    QCOMPARE(shown, QStringLiteral("UserSeting/환경 설정"));
}

QTEST_MAIN(TestToolCommands)
#include "tst_toolcommands.moc"
