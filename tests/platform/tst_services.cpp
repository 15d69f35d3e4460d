// Dialog filters and the scripted double, the component loader, per-user settings and the shell.
#include "../support/modalwatch.h"
#include "componentloader.h"
#include "dialogs.h"
#include "fonts.h"
#include "inputmethod.h"
#include "olecolor.h"
#include "scripteddialogs.h"
#include "shell.h"
#include "usersettings.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;

namespace {
enum class Asked { Message, OpenFile, SaveFile, Font, Colour, PrintSetup, CallersWindow };
}
Q_DECLARE_METATYPE(Asked)

class TestServices : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;

private slots:
    void initTestCase() {
        QVERIFY(settingsDir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    }

    // Each pipe-separated label and pattern-list pair becomes one Qt name filter. Every letter in
    // a pattern becomes a two-case bracket class, for example "*.TXT" becomes "*.[tT][xX][tT]", so
    // matching ignores case. "*.*" becomes "*".
    void filterToQt() {
        const QStringList qt = Dialogs::filterToQt(
            u"홈페이지 문서(*.HTM)|*.HTM;*.html|문서 파일(*.TXT)|*.TXT|모든 파일(*.*)|*.*"_qs);
        QCOMPARE(qt,
                 (QStringList{u"홈페이지 문서(*.HTM) (*.[hH][tT][mM] *.[hH][tT][mM][lL])"_qs,
                              u"문서 파일(*.TXT) (*.[tT][xX][tT])"_qs, u"모든 파일(*.*) (*)"_qs}));
        // An empty filter string gives no filters at all, and a label whose pattern part is empty
        // after the last pipe falls back to "(*)".
        QVERIFY(Dialogs::filterToQt(QString()).isEmpty());
        QCOMPARE(Dialogs::filterToQt(u"dangling|"_qs), QStringList{u"dangling (*)"_qs});
    }

    // The rows pin down the matching rules: case is ignored on both sides, any entry of a
    // semicolon list may match, and "*.*" accepts a name with no dot. The whole name must match,
    // so "*.HTM" rejects "a.html".
    void matchesPattern_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("patterns");
        QTest::addColumn<bool>("match");
        QTest::newRow("upper pattern, lower name") << "index.htm"
                                                   << "*.HTM" << true;
        QTest::newRow("mixed case") << "Index.HtM"
                                    << "*.htm" << true;
        QTest::newRow("second of list") << "a.gif"
                                        << "*.JPG;*.GIF" << true;
        QTest::newRow("other extension") << "a.html"
                                         << "*.HTM" << false;
        QTest::newRow("all files without dot") << "README"
                                               << "*.*" << true;
        QTest::newRow("question mark") << "a1.txt"
                                       << "a?.TXT" << true;
    }
    void matchesPattern() {
        QFETCH(QString, name);
        QFETCH(QString, patterns);
        QFETCH(bool, match);
        QCOMPARE(Dialogs::matchesPattern(name, patterns), match);
    }

    // While the ScriptedBackend is in scope, every Dialogs call goes to it. The queued answers,
    // file names and colour answers are taken in order, and each message and file request is
    // recorded for inspection.
    void scriptedBackend() {
        {
            Dialogs::ScriptedBackend script;
            script.answers.push_back(Dialogs::Answer::No);
            script.fileNames.push_back(u"/tmp/a.htm"_qs);
            script.colorAnswers.push_back(true);
            script.colorToPick = rgbColor(1, 2, 3);
            QCOMPARE(Dialogs::message(nullptr, u"저장할까요?"_qs, u"Korvel HTML Editor"_qs,
                                      Dialogs::Icon::Question, Dialogs::Buttons::YesNoCancel),
                     Dialogs::Answer::No);
            QCOMPARE(Dialogs::message(nullptr, u"t"_qs, u"x"_qs, Dialogs::Icon::None,
                                      Dialogs::Buttons::YesNo),
                     Dialogs::Answer::Yes); // queue empty: the first button
            QCOMPARE(script.messages.size(), 2);
            QCOMPARE(script.messages[0].title, u"Korvel HTML Editor"_qs);
            QCOMPARE(script.messages[0].icon, Dialogs::Icon::Question);
            Dialogs::FileRequest req;
            req.filter = u"*.HTM|*.HTM"_qs;
            QCOMPARE(Dialogs::openFile(nullptr, req), u"/tmp/a.htm"_qs);
            // The single queued file name was used by openFile, so saveFile finds its queue empty
            // and returns an empty string.
            QCOMPARE(Dialogs::saveFile(nullptr, req), QString());
            QCOMPARE(script.fileRequests.size(), 2);
            // A queued true for the colour dialog accepts it and writes colorToPick into the
            // caller's colour.
            OleColor c = 0;
            QVERIFY(Dialogs::chooseColor(nullptr, c));
            QCOMPARE(c, rgbColor(1, 2, 3));
            QFont f;
            // No font answer was queued, so the font dialog reports a cancel.
            QVERIFY(!Dialogs::chooseFont(nullptr, f, u"t"_qs));
            QDialog dialog;
            // With no onModal handler, showModal returns Rejected. Once a handler is set, its
            // return value becomes the dialog result, here 7 for the dialog named "Form".
            QCOMPARE(Dialogs::showModal(&dialog), int(QDialog::Rejected));
            script.onModal = [](QDialog* d) { return d->objectName() == u"Form"_qs ? 7 : 0; };
            dialog.setObjectName(u"Form"_qs);
            QCOMPARE(Dialogs::showModal(&dialog), 7);
        }
        // The double is gone: the Qt implementation is back.
        QVERIFY(dynamic_cast<Dialogs::ScriptedBackend*>(&Dialogs::backend()) == nullptr);
    }

    // The real dialogs, asked over a field of a window that deletes itself on close; the window
    // is closed while the dialog is open (a program ending, an assistive tool pressing its
    // Cancel). The dialog must not go down with the window's children, and the call returns
    // as cancelled.
    void dialogsOutliveASelfDeletingWindow_data() {
        // result is the string the call must leave in got once the window is closed under it. A
        // question closed this way answers No, file dialogs return an empty path, and "0" is the
        // numeric value of QDialog::Rejected.
        QTest::addColumn<Asked>("asked");
        QTest::addColumn<QString>("result");
        QTest::newRow("question") << Asked::Message << u"no"_qs;
        QTest::newRow("open file") << Asked::OpenFile << QString();
        QTest::newRow("save file") << Asked::SaveFile << QString();
        QTest::newRow("font") << Asked::Font << u"cancelled"_qs;
        QTest::newRow("colour") << Asked::Colour << u"cancelled"_qs;
        QTest::newRow("print setup") << Asked::PrintSetup << u"cancelled"_qs;
        QTest::newRow("the caller's own modal window") << Asked::CallersWindow << u"0"_qs;
    }

    void dialogsOutliveASelfDeletingWindow() {
        QFETCH(Asked, asked);
        QFETCH(QString, result);
        // The window is on the heap with WA_DeleteOnClose, so closing it deletes it along with the
        // field that parents every dialog below. The QPointer becomes null once that deletion
        // happens.
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* field = new QLineEdit(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QPointer<QWidget> alive(window);

        QString got;
        // Opens the dialog chosen by the row with the field as its parent, then turns the outcome
        // into a comparable string.
        const auto ask = [&] {
            const auto done = [](bool ok) { return ok ? u"chosen"_qs : u"cancelled"_qs; };
            switch (asked) {
            case Asked::Message:
                got = Dialogs::message(field, u"닫을까요?"_qs, u"제목"_qs, Dialogs::Icon::Question,
                                       Dialogs::Buttons::YesNo) == Dialogs::Answer::No
                          ? u"no"_qs
                          : u"other"_qs;
                break;
            case Asked::OpenFile:
                got = Dialogs::openFile(field, {});
                break;
            case Asked::SaveFile:
                got = Dialogs::saveFile(field, {});
                break;
            case Asked::Font: {
                QFont font;
                got = done(Dialogs::chooseFont(field, font, u"글꼴"_qs));
                break;
            }
            case Asked::Colour: {
                OleColor colour = 0;
                got = done(Dialogs::chooseColor(field, colour));
                break;
            }
            case Asked::PrintSetup: {
                QPrinter printer;
                got = done(Dialogs::printSetup(field, &printer));
                break;
            }
            case Asked::CallersWindow: {
                // The caller's own dialog is parented to the field, so it sits among the window's
                // children when the window goes away.
                QDialog dialog(field, Qt::Dialog);
                got = QString::number(Dialogs::showModal(&dialog));
                break;
            }
            }
        };
        // Runs while the dialog is open. It closes the window rather than the dialog, and QVERIFY
        // here returns only from the lambda if the window is already gone.
        const auto closeWindow = [&](QWidget*) {
            QVERIFY(alive);
            alive->close();
        };
        // closeWindow is the only handler passed, and actOnModals must return 1 for the row to
        // pass.
        QCOMPARE(actOnModals(ask, {closeWindow}), 1);
        QCOMPARE(got, result);
        // WA_DeleteOnClose deletes through deleteLater, so the deletion is polled for rather than
        // checked at once.
        QTRY_VERIFY(!alive);
    }

    // The low byte of an OLE colour is red and the third byte is blue, as 0x0000FF giving (255, 0,
    // 0) shows. Values with the high bit set are compared with the current application palette.
    void oleColors_data() {
        QTest::addColumn<uint>("ole");
        QTest::addColumn<QColor>("color");
        QTest::newRow("red") << uint(0x0000FF) << QColor(255, 0, 0);
        QTest::newRow("blue") << uint(0xFF0000) << QColor(0, 0, 255);
        QTest::newRow("window") << uint(0x80000005)
                                << QGuiApplication::palette().color(QPalette::Base);
        QTest::newRow("window text")
            << uint(0x80000008) << QGuiApplication::palette().color(QPalette::Text);
        QTest::newRow("button face")
            << uint(0x8000000F) << QGuiApplication::palette().color(QPalette::Button);
    }
    void oleColors() {
        QFETCH(uint, ole);
        QFETCH(QColor, color);
        QCOMPARE(toQColor(ole), color);
        // System colours depend on the palette and are not converted back, so the round trip is
        // checked only for plain RGB values.
        if (!isSystemColor(ole)) QCOMPARE(fromQColor(color), OleColor(ole));
    }

    // An unknown class fails and fills in a reason. A built-in class name resolves to a library
    // path ending in libtintbox5.so.
    void componentLoader() {
        QString reason;
        QVERIFY(!ComponentLoader::create(u"No.SuchClass"_qs, nullptr, &reason));
        QVERIFY(!reason.isEmpty());
        QVERIFY(ComponentLoader::libraryFor(u"ostracolourpicker.OTXCOLOURPICKER"_qs)
                    .endsWith(u"/libtintbox5.so"_qs));

        // The registry is a user-scope INI file under the temporary path set in initTestCase.
        // Classes/<name> maps a class to a library, and sync writes it out before the loader reads
        // it.
        QSettings registry(QSettings::IniFormat, QSettings::UserScope, u"KorvelHTML"_qs,
                           u"components"_qs);
        registry.setValue(u"Classes/KorvelTest.Label"_qs, QStringLiteral(TEST_CONTROL_LIBRARY));
        registry.setValue(u"Classes/KorvelTest.Other"_qs, QStringLiteral(TEST_CONTROL_LIBRARY));
        registry.setValue(u"Classes/KorvelTest.Missing"_qs, u"/nonexistent/libnothing.so"_qs);
        registry.sync();

        QWidget host;
        // The class was registered as "KorvelTest.Label", so the lowercase lookup shows names are
        // matched ignoring case. The widget is parented to host, which deletes it at the end of
        // the test.
        QWidget* w = ComponentLoader::create(u"korveltest.label"_qs, &host, &reason);
        QVERIFY2(w, qPrintable(reason));
        QCOMPARE(w->parent(), &host);
        QVERIFY(qobject_cast<QLabel*>(w));
        QCOMPARE(w->objectName(), u"TestLabel"_qs);
        reason.clear();
        // The library is registered for Other as well but does not provide it, so creation fails
        // with a "not available" reason.
        QVERIFY(!ComponentLoader::create(u"KorvelTest.Other"_qs, &host, &reason)); // not served
        QVERIFY(reason.contains(u"not available"_qs));
        // A library that cannot be found gives a reason that names the file.
        QVERIFY(!ComponentLoader::create(u"KorvelTest.Missing"_qs, &host, &reason));
        QVERIFY(reason.contains(u"libnothing"_qs));
    }

    // The application, section and key are each matched ignoring case for set, get and remove. A
    // missing key returns the given default, or an empty string when no default is given.
    void userSettingsIgnoreCase() {
        UserSettings::set(u"KorvelHTML"_qs, u"startup"_qs, u"filepath"_qs, u"/home/u/웹"_qs);
        QCOMPARE(UserSettings::get(u"korvelhtml"_qs, u"StartUp"_qs, u"FILEPATH"_qs),
                 u"/home/u/웹"_qs);
        QCOMPARE(UserSettings::get(u"KorvelHTML"_qs, u"startup"_qs, u"other"_qs, u"dflt"_qs),
                 u"dflt"_qs);
        UserSettings::remove(u"KORVELHTML"_qs, u"startup"_qs, u"FilePath"_qs);
        QCOMPARE(UserSettings::get(u"KorvelHTML"_qs, u"startup"_qs, u"filepath"_qs), QString());
    }

    // The hooks stand in for launching a process and opening a target, so the calls can be checked
    // without side effects. setHooks(nullptr) brings back the real behaviour for the last two
    // checks.
    void shellSplitsCommandLines() {
        QList<std::pair<QString, QStringList>> started;
        QStringList opened;
        Shell::Hooks hooks;
        hooks.start = [&](const QString& program, const QStringList& args, Shell::WindowStyle) {
            started.append({program, args});
            return true;
        };
        hooks.open = [&](const QString& target) {
            opened.append(target);
            return true;
        };
        Shell::setHooks(&hooks);
        // Quotes group words into one argument and are then dropped, giving the program path and
        // two arguments.
        QVERIFY(Shell::start(u"\"/opt/my editor/edit\" \"a b.htm\" -x"_qs));
        // A blank command line fails without reaching the start hook, which is why only one start
        // is recorded.
        QVERIFY(!Shell::start(u"   "_qs));
        QVERIFY(Shell::open(u"mailto:someone@example.org"_qs));
        Shell::setHooks(nullptr);
        QCOMPARE(started.size(), 1);
        QCOMPARE(started[0].first, u"/opt/my editor/edit"_qs);
        QCOMPARE(started[0].second, (QStringList{u"a b.htm"_qs, u"-x"_qs}));
        QCOMPARE(opened, QStringList{u"mailto:someone@example.org"_qs});
        // Without hooks a program that does not exist cannot start, and a missing file cannot open.
        QVERIFY(!Shell::start(u"/nonexistent/program --flag"_qs));
        QVERIFY(!Shell::open(u"/nonexistent/file.htm"_qs));
    }

    // FillFontList empties the list first, so the "stale" item is gone, then adds one entry per
    // family. A list with sorting enabled keeps its entries in order.
    void fontsAndInputMethod() {
        const QStringList families = fontFamilies();
        QVERIFY(!families.isEmpty());
        QComboBox list;
        list.setEditable(true);
        list.addItem(u"stale"_qs);
        FillFontList(&list);
        QCOMPARE(list.count(), families.size());
        QCOMPARE(list.findText(u"stale"_qs), -1);
        QListWidget sorted;
        sorted.setSortingEnabled(true);
        FillFontList(&sorted);
        QCOMPARE(sorted.count(), families.size());
        for (int i = 1; i < sorted.count(); ++i)
            QVERIFY(sorted.item(i - 1)->text() <= sorted.item(i)->text());
        QLineEdit edit;
        // A new line edit is not in Latin mode until setLatin is called on it.
        QVERIFY(!InputMethod::isLatin(&edit));
        InputMethod::setLatin(&edit);
        QVERIFY(InputMethod::isLatin(&edit));
    }
};

QTEST_MAIN(TestServices)
#include "tst_services.moc"
