/*
 * Drives the program's start-up: a Start splash is given a command line and a program folder,
 * emits started with the main Form1, and the window must then hold the right document, caret,
 * fonts and labels. The command line decides which file opens, then the hand-off file under
 * XDG_RUNTIME_DIR, and with neither the program folder's set/default.aaa is shown untitled. init
 * gives each test function a fresh program folder and runtime folder and installs a
 * colour-conversion hook that counts its calls, and cleanup deletes the form before the hooks are
 * cleared. The helpers commandLineText and commandLinePath are also checked alone, and the built
 * program is run to see that it reads the file it is named.
 */
#include "platform/codepage.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"
#include "shell/colourconversion.h"
#include "shell/mainwindow.h"
#include "shell/settingsaccess.h"
#include "shell/startup.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <memory>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvel;

namespace {
// Creates the parent folders first, so paths like set/default.aaa work in a fresh temporary
// folder; a failed open records a failure through QVERIFY, which returns from this helper only, so
// the caller runs on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs the built program on the words in the folder and waits (bounded) until it has opened and
// closed the file again: it read the file, or looked at it and refused it, and did not hang.
bool programLooksAt(const QString& folder, const QStringList& words, const QString& file) {
    // The program is taken from the build's binary folder; programOpensTheNamedFile skips its rows
    // when it is absent.
    const QString program = QStringLiteral(KORVEL_BIN_DIR "/korvelhtml");
    // IN_CLOSE_NOWRITE fires when the file is closed after being opened without write access, so
    // merely checking that the file exists does not count; for the named pipe the program has to
    // open and close it to pass.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 ||
        inotify_add_watch(watch, QFile::encodeName(file).constData(), IN_CLOSE_NOWRITE) < 0) {
        qWarning("cannot watch %s", qPrintable(file));
        return false;
    }
    QProcess editor;
    // HOME and the configuration and data folders all point into the temporary folder, so the run
    // reads and writes no settings outside it, and the offscreen platform needs no display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
    editor.setProcessEnvironment(env);
    editor.setWorkingDirectory(folder);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(program, words);
    bool closed = false;
    QElapsedTimer clock;
    clock.start();
    // Polls in 100 ms steps until a close is seen, 60 seconds pass or the program ends;
    // processEvents lets QProcess notice the program's end between polls.
    while (!closed && clock.elapsed() < 60000 && editor.state() != QProcess::NotRunning) {
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char events[4096];
            // Any event read counts, since the watch covers one file and one kind of event.
            closed = ::read(watch, events, sizeof events) > 0;
        }
        QCoreApplication::processEvents();
    }
    ::close(watch);
    // Both the close and a still-running program are needed, so one that closed the file and then
    // exited or crashed fails; it is killed afterwards either way.
    const bool running = editor.state() == QProcess::Running;
    editor.kill();
    editor.waitForFinished();
    return closed && running;
}

// Compares the two images through QImage equality; untitledState and namedState expect them equal
// right after start.
bool showsClean(const Form1& form) {
    return form.CH1->pixmap().toImage() == form.Chkk[0].toImage();
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pathRule_data();
    void pathRule();
    void untitledCaret_data();
    void untitledCaret();
    void untitledState();
    void namedState();
    void missingFileStillNamesTheDocument();
    void unreadableFileStartsUntitled();
    void commandLineText_data();
    void commandLineText();
    void programOpensTheNamedFile_data();
    void programOpensTheNamedFile();
    void commandLinePath_data();
    void commandLinePath();
    void relativeCommandLineOpensTheFullPath();
    void settingsReachTheWindow();
    void splashAndTimer();
    void typingAfterStartReachesTheSourceWindow_data();
    void typingAfterStartReachesTheSourceWindow();

private:
    // Runs the whole start-up as the program does and hands over the main window.
    void start(const QString& commandLine);

    // The temporary program folder that Start gets, holding set/default.aaa and the test
    // documents, new for each test function.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Set as XDG_RUNTIME_DIR in init, so handOffFilePath resolves below it, as pathRule checks.
    std::unique_ptr<QTemporaryDir> m_runtime;
    // Owns the window Start hands over; reset in cleanup, and before a second start within one
    // test.
    std::unique_ptr<Form1> m_form;
    // Count and last text seen by the colour-conversion hook from init; pathRule expects one
    // conversion, of the text the window ends with.
    int m_conversions = 0;
    QString m_convertedText;
};

// A new QTemporaryDir per test function removes the old one with its files, so no document or
// hand-off file carries over between rows.
void TestStartup::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // The user's runtime folder, where the hand-off file is looked for.
    m_runtime = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    m_conversions = 0;
    m_convertedText.clear();
    setColourConversion([this](RichTextBox& box) {
        ++m_conversions;
        m_convertedText = box.Text();
    });
}

// The form is deleted before the two global hooks are reset, and resetting them means no later
// test or the end of the run sees this test's hooks.
void TestStartup::cleanup() {
    m_form.reset();
    setColourConversion({});
    setSettingsLoader({});
}

// The lambda catches the Form1 that started emits, and QTRY_VERIFY runs the event loop until it
// arrives, five seconds at most by default; m_form then owns the window and the splash has to be
// hidden already.
void TestStartup::start(const QString& commandLine) {
    Start splash(commandLine, m_dir->path());
    Form1* started = nullptr;
    connect(&splash, &Start::started, this, [&](Form1* form) { started = form; });
    splash.show();
    QTRY_VERIFY(started);
    m_form.reset(started);
    QVERIFY(!splash.isVisible());
    QVERIFY(m_form->isVisible());
}

// pathRule writes all three documents for every row, so the hand-off and the command line always
// name files that exist, and only the choice between them is tested.
void TestStartup::pathRule_data() {
    QTest::addColumn<QString>("handOff");     // file name written into file.aaa; "" for none
    QTest::addColumn<QString>("commandLine"); // file name given on the command line
    QTest::addColumn<QString>("opened");      // file name that must be open; "" for untitled
    QTest::newRow("command line wins over hand-off") << "a.htm"
                                                     << "b c.htm"
                                                     << "b c.htm";
    QTest::newRow("hand-off alone") << "a.htm"
                                    << ""
                                    << "a.htm";
    QTest::newRow("hand-off with a Hangul path") << "문서.htm"
                                                 << ""
                                                 << "문서.htm";
    QTest::newRow("command line alone") << ""
                                        << "b c.htm"
                                        << "b c.htm";
    QTest::newRow("neither") << ""
                             << ""
                             << "";
}

void TestStartup::pathRule() {
    QFETCH(QString, handOff);
    QFETCH(QString, commandLine);
    QFETCH(QString, opened);
    // Each document holds its own name in code page 949, so the opened text shows which file was
    // read, the Hangul name included.
    for (const QString& name :
         {QStringLiteral("a.htm"), QStringLiteral("b c.htm"), QStringLiteral("문서.htm")})
        writeBytes(m_dir->filePath(name), "<p>" + CodePage::encode949(name) + "</p>");
    writeBytes(m_dir->filePath("set/default.aaa"), "<html>start</html>");
    // The hand-off path is expected under the runtime folder that init set.
    const QString handOffFile = handOffFilePath();
    QCOMPARE(handOffFile, m_runtime->filePath("korvelhtml/file.aaa"));
    // A file of that name in the program folder is no hand-off: that folder is not ours to use.
    writeBytes(m_dir->filePath("file.aaa"), CodePage::encode949(m_dir->filePath("a.htm")));
    // The hand-off file holds a full path encoded in code page 949.
    if (!handOff.isEmpty()) writeBytes(handOffFile, CodePage::encode949(m_dir->filePath(handOff)));
    const QString cmd = commandLine.isEmpty() ? QString() : m_dir->filePath(commandLine);

    start(cmd);
    // After any start the hand-off file is gone, also when the command line overrode it, while the
    // decoy in the program folder is untouched.
    QVERIFY(!QFile::exists(handOffFile));
    QVERIFY(QFile::exists(m_dir->filePath("file.aaa")));
    if (opened.isEmpty()) {
        QCOMPARE(m_form->document().path(), QString());
        QCOMPARE(m_form->Text1->Text(), QStringLiteral("<html>start</html>"));
    } else {
        QCOMPARE(m_form->document().path(), m_dir->filePath(opened));
        QCOMPARE(m_form->Text1->Text(), "<p>" + opened + "</p>");
    }
    // The colour conversion runs exactly once per start, on the text the window finally shows.
    QCOMPARE(m_conversions, 1);
    QCOMPARE(m_convertedText, m_form->Text1->Text());
}

// The first document is 6 + 2 + 6 + 2 + 7 + 2 = 25 characters with each CR LF counted, and the
// last is 200 × (98 + 2) = 20,000.
void TestStartup::untitledCaret_data() {
    QTest::addColumn<QByteArray>("startDocument");
    QTest::addColumn<int>("caret");
    QTest::newRow("25 characters") << QByteArray("<html>\r\n<body>\r\n</body>\r\n") << 6;
    QTest::newRow("12 characters") << QByteArray("<p>hello</p>") << 12;
    QByteArray lines; // 200 lines of 98 characters and CR LF: 20,000 characters
    for (int i = 0; i < 200; ++i)
        lines += QByteArray(98, 'x') + "\r\n";
    QTest::newRow("20,000 characters") << lines << 9981;
}

void TestStartup::untitledCaret() {
    QFETCH(QByteArray, startDocument);
    QFETCH(int, caret);
    writeBytes(m_dir->filePath("set/default.aaa"), startDocument);
    start(QString());
    QCOMPARE(m_form->Text1->SelStart(), caret);
    QCOMPARE(m_form->Text1->SelLength(), 0);
}

// The start document is 13 bytes with two spaces at each end, yet the panel reports 9, so only the
// 3 + 2 + 4 bytes between the spaces are counted.
void TestStartup::untitledState() {
    writeBytes(m_dir->filePath("set/default.aaa"), "  <p>\xb0\xa1</p>  ");
    start(QString());
    Form1& form = *m_form;
    QCOMPARE(form.FileCap->text(), QStringLiteral("제목없음"));
    QVERIFY(!form.F[6]->isEnabled());
    QVERIFY(!form.document().isModified());
    QVERIFY(showsClean(form));
    QCOMPARE(form.panelText(2), QStringLiteral("9 바이트"));
}

// Here all 13 bytes, the CR LF included, are counted, and the caption shows the full path.
void TestStartup::namedState() {
    const QString path = m_dir->filePath("page.htm");
    writeBytes(path, "<p>\xc7\xd1\xb1\xdb</p>\r\n");
    start(path);
    Form1& form = *m_form;
    QCOMPARE(form.FileCap->text(), path);
    QCOMPARE(form.DB.fileName, path);
    QVERIFY(form.F[6]->isEnabled());
    QVERIFY(!form.document().isModified());
    QVERIFY(showsClean(form));
    QCOMPARE(form.panelText(2), QStringLiteral("13 바이트"));
}

// A path whose folder does not exist still names the document, with an empty and unmodified text,
// unlike an unreadable file, which leaves it untitled.
void TestStartup::missingFileStillNamesTheDocument() {
    const QString path = m_dir->filePath("nowhere/new.htm");
    start(path);
    Form1& form = *m_form;
    QCOMPARE(form.Text1->Text(), QString());
    QCOMPARE(form.FileCap->text(), path);
    QVERIFY(form.F[6]->isEnabled());
    QCOMPARE(form.panelText(2), QStringLiteral("0 바이트"));
    QVERIFY(!form.document().isModified());
}

void TestStartup::unreadableFileStartsUntitled() {
    // A file that is there but cannot be read is reported, and no save can land on it.
    Dialogs::ScriptedBackend dialogs;
    writeBytes(m_dir->filePath("set/default.aaa"), "<html>start</html>");
    const QString path = m_dir->filePath("broken16.htm");
    // The explicit length of 5 keeps the zero byte in the data; without it the QByteArray would
    // stop at that zero.
    writeBytes(path, QByteArray("\xFF\xFE<\0p", 5));
    start(path);
    // Exactly one message, starting with the fixed text, CR LF and the path; the start document is
    // then shown as for an untitled start and converted once.
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].text.startsWith(u"파일을 열지 못했습니다.\r\n"_qs + path));
    QCOMPARE(m_form->FileCap->text(), QStringLiteral("제목없음"));
    QVERIFY(!m_form->F[6]->isEnabled());
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("<html>start</html>"));
    QCOMPARE(m_conversions, 1);
}

// The command line's words become the name as they were given; "--" first only ends the
// options; bytes that are no text in the locale's encoding make no name.
void TestStartup::commandLineText_data() {
    QTest::addColumn<QList<QByteArray>>("words");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    using Words = QList<QByteArray>;
    QTest::newRow("none") << Words{} << "" << true;
    QTest::newRow("spaces joined") << Words{"my", "page.htm"} << "my page.htm" << true;
    QTest::newRow("a word like an option of Qt") << Words{"-reverse"} << "-reverse" << true;
    QTest::newRow("-- ends the options") << Words{"--", "--help"} << "--help" << true;
    QTest::newRow("-- then words") << Words{"--", "-style", "x.htm"} << "-style x.htm" << true;
    QTest::newRow("-- alone") << Words{"--"} << "" << true;
    QTest::newRow("-- later is a word") << Words{"a", "--"} << "a --" << true;
    QTest::newRow("Hangul in UTF-8") << Words{"\xed\x95\x9c.htm"} << "한.htm" << true;
    // These bytes are not UTF-8, so under the UTF-8 locale the row expects no value and its text
    // column is not compared.
    QTest::newRow("code page 949 bytes") << Words{"\xc7\xd1\xb1\xdb.htm"} << "" << false;
}

void TestStartup::commandLineText() {
    QFETCH(QList<QByteArray>, words);
    QFETCH(QString, text);
    QFETCH(bool, kept);
    // The rows assume UTF-8 file names, and QFile::encodeName follows the locale, so other locales
    // skip.
    if (QFile::encodeName(QStringLiteral("한")) != "\xed\x95\x9c") QSKIP("needs a UTF-8 locale");
    const std::optional<QString> made = korvel::commandLineText(words);
    QCOMPARE(made.has_value(), kept);
    if (kept) QCOMPARE(*made, text);
}

// Through the real program: a file named like one of Qt's options, a name after "--", and a
// named pipe, which must be looked at and refused rather than waited on for ever.
void TestStartup::programOpensTheNamedFile_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("pipe");
    QTest::newRow("-reverse") << QStringList{"-reverse"} << "-reverse" << false;
    QTest::newRow("-- --help") << QStringList{"--", "--help"} << "--help" << false;
    QTest::newRow("named pipe") << QStringList{"p.htm"} << "p.htm" << true;
}

void TestStartup::programOpensTheNamedFile() {
    QFETCH(QStringList, words);
    QFETCH(QString, file);
    QFETCH(bool, pipe);
    // Runs only when the built program is in the binary folder.
    if (!QFileInfo::exists(QStringLiteral(KORVEL_BIN_DIR "/korvelhtml")))
        QSKIP("the program is not built");
    const QString path = m_dir->filePath(file);
    // mkfifo makes a named pipe with no writer, so a plain blocking open for reading would wait,
    // and only a program that looks at it and closes it within the bounded wait passes.
    if (pipe)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    else
        writeBytes(path, "<p>named</p>");
    // The words are given as they stand and resolve against the working folder, which
    // programLooksAt sets to the temporary folder.
    QVERIFY(programLooksAt(m_dir->path(), words, path));
}

// Relative text is joined to the working folder and cleaned of "." and ".." steps; file URLs, with
// or without localhost, lose their scheme and have percent escapes decoded; a space typed into a
// URL stays a space; empty text gives an empty path.
void TestStartup::commandLinePath_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");
    QTest::newRow("relative") << "rel.htm"
                              << "/work/folder/rel.htm";
    QTest::newRow("relative with dots") << "./a/../sub dir/page.htm"
                                        << "/work/folder/sub dir/page.htm";
    QTest::newRow("absolute") << "/tmp/x.htm"
                              << "/tmp/x.htm";
    QTest::newRow("file URL") << "file:///tmp/%ED%95%9C%20x.htm"
                              << "/tmp/한 x.htm";
    QTest::newRow("file URL, localhost") << "file://localhost/tmp/y.htm"
                                         << "/tmp/y.htm";
    QTest::newRow("file URL with a space typed") << "file:///tmp/a b.htm"
                                                 << "/tmp/a b.htm";
    QTest::newRow("empty") << ""
                           << "";
}

void TestStartup::commandLinePath() {
    QFETCH(QString, text);
    QFETCH(QString, path);
    QCOMPARE(korvel::commandLinePath(text, QStringLiteral("/work/folder")), path);
}

// The full path from commandLinePath opens the file; the second start goes through a file URL
// resolved against the root folder, so the working folder plays no part and the same file opens.
void TestStartup::relativeCommandLineOpensTheFullPath() {
    writeBytes(m_dir->filePath("rel.htm"), "<p>rel</p>");
    const QString full = m_dir->filePath("rel.htm");
    start(korvel::commandLinePath(QStringLiteral("rel.htm"), m_dir->path()));
    QCOMPARE(m_form->FileCap->text(), full);
    QCOMPARE(m_form->document().path(), full);
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("<p>rel</p>"));
    // The first window is deleted before the second start so that m_form holds only one.
    m_form.reset();
    start(korvel::commandLinePath(QUrl::fromLocalFile(full).toString(), QStringLiteral("/")));
    QCOMPARE(m_form->document().path(), full);
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("<p>rel</p>"));
}

// A fractional size is kept as 13.5 points, bold follows "True", and an empty program name gives
// an empty label.
void TestStartup::settingsReachTheWindow() {
    setSettingsLoader([] {
        StartupSettings s;
        s.fontName = QStringLiteral("NanumGothicCoding");
        s.fontSize = QStringLiteral("13.5");
        s.fontBold = QStringLiteral("True");
        s.fontItalic = QStringLiteral("not a flag"); // cannot be applied: stays as it was
        s.programNames = {QStringLiteral("메모장"), QStringLiteral("Gimp"), QString(),
                          QStringLiteral("Four")};
        return s;
    });
    start(QString());
    const QFont font = m_form->Text1->Font();
    QCOMPARE(font.family(), QStringLiteral("NanumGothicCoding"));
    QCOMPARE(font.pointSizeF(), 13.5);
    QVERIFY(font.bold());
    QVERIFY(!font.italic());
    // The four names fill the labels in order, the empty one included.
    QCOMPARE(m_form->T9T[0]->text(), QStringLiteral("메모장"));
    QCOMPARE(m_form->T9T[1]->text(), QStringLiteral("Gimp"));
    QCOMPARE(m_form->T9T[2]->text(), QString());
    QCOMPARE(m_form->T9T[3]->text(), QStringLiteral("Four"));
}

// Checks the splash before it is ever shown: its object name, its fixed size of 354 by 236, a
// frameless window, a picture, and a single-shot timer of 100 ms.
void TestStartup::splashAndTimer() {
    Start splash(QString(), m_dir->path());
    QCOMPARE(splash.objectName(), QStringLiteral("Start"));
    QCOMPARE(splash.size(), QSize(354, 236));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash.Timer1.isSingleShot());
    QCOMPARE(splash.Timer1.interval(), 100);
    QVERIFY(!splash.Timer1.isActive()); // runs only once the splash is on screen
    QVERIFY(!splash.Image1->pixmap().isNull());
}

void TestStartup::typingAfterStartReachesTheSourceWindow_data() {
    QTest::addColumn<bool>("handOff");
    QTest::addColumn<bool>("commandLine");
    QTest::newRow("untitled") << false << false;
    QTest::newRow("hand-off") << true << false;
    QTest::newRow("command line") << false << true;
}

// The colour conversion here opens a modal dialog that accepts itself on the first pass of its own
// event loop, so the focus leaves the main window and has to come back to Text1.
void TestStartup::typingAfterStartReachesTheSourceWindow() {
    QFETCH(bool, handOff);
    QFETCH(bool, commandLine);
    writeBytes(m_dir->filePath("set/default.aaa"), "<html>\r\n</html>");
    const QString page = m_dir->filePath("page.htm");
    writeBytes(page, "<p></p>");
    if (handOff) writeBytes(handOffFilePath(), CodePage::encode949(page));
    // The conversion is a modal window, as in the program: the focus comes back from it.
    setColourConversion([](RichTextBox& box) {
        QDialog converting(box.window());
        QTimer::singleShot(0, &converting, &QDialog::accept);
        converting.exec();
    });
    start(commandLine ? page : QString());
    // The desktop activates the window once the splash has gone.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // QTRY_COMPARE waits for the focus to settle on the source box, since it arrives through
    // events after the window is activated.
    QTRY_COMPARE(QApplication::focusWidget(), m_form->Text1);

    // Keys go to the window, which hands them to its focus.
    const int caret = m_form->Text1->SelStart();
    // Keys go to the window handle rather than to the widget, so they reach Text1 only through the
    // window's focus, and "k " has to appear at the caret that start-up left.
    QTest::keyClick(m_form->windowHandle(), Qt::Key_K);
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Space);
    QCOMPARE(m_form->Text1->Text().mid(caret, 2), QStringLiteral("k "));
    QVERIFY(!m_form->Check1->isChecked());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
