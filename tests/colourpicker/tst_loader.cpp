// A small host that knows the picker only by its library file and class name, and talks to it
// only through properties, invokable methods and signals by name, as the editor does.
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "elfexports.h"
#include "freedmemory.h"
#include "whenready.h"
#include <dlfcn.h>

namespace {

using Factory = QWidget* (*)(QWidget*);
// The class name create() passes to DllGetClassObject by default; registration stores it under
// "Classes/".
const char* const kClass = "OstraColourPicker.otxColourPicker";
// The property page class; it comes from the same library and is registered under the same path as
// the picker.
const char* const kPageClass = "OstraColourPicker.ppgClrPkrGeneral";

// Set in initTestCase; quietHandler passes every message it does not drop on to this handler.
QtMessageHandler g_previousHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Only messages starting with this text are dropped; everything else goes through unchanged.
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    g_previousHandler(type, context, message);
}

// Packs a colour with red in the low byte, the layout the picker's Color and Change values are
// compared in: rgb(255, 128, 0) = 0x0080FF = 33023.
int rgb(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

// A host's handler that deletes the picker it is connected to.
class PickerDeleter : public QObject {
    Q_OBJECT
public:
    // A QPointer becomes null if the picker is destroyed elsewhere, and delete on a null pointer
    // does nothing.
    QPointer<QWidget> picker;
    // Lets the test confirm that the handler really ran, so a row whose input never raised the
    // signal cannot pass.
    bool deleted = false;
public slots:
    // Connected by name to whichever picker signal the data row names, so it runs while the
    // library is still inside that signal's emission.
    void deletePicker() {
        delete picker.data();
        deleted = true;
    }
};

// Serves as a readiness check: it yields null until a child named frmPalette exists and is shown.
QWidget* visiblePalette(QWidget* picker) {
    auto* pal = picker->findChild<QWidget*>(QStringLiteral("frmPalette"));
    return pal && pal->isVisible() ? pal : nullptr;
}

} // namespace

// Loads the library once in initTestCase and resolves its four entry points. Each test then makes
// pickers or pages through create(), which takes the factory from DllGetClassObject. The temporary
// directory receives the user-scope INI settings that registration writes.
class LoaderTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;
    void* m_lib = nullptr;
    // Each of these function pointers is null until initTestCase resolves it from m_lib; that step
    // fails if any one of them is missing.
    int (*m_register)() = nullptr;
    int (*m_unregister)() = nullptr;
    int (*m_getClassObject)(const char*, void**) = nullptr;
    int (*m_canUnload)() = nullptr;

    // Returns null when DllGetClassObject reports nonzero or hands back no factory; otherwise the
    // factory is called as a function that builds the widget under `parent`.
    QWidget* create(QWidget* parent, const char* className = kClass) {
        void* factory = nullptr;
        if (m_getClassObject(className, &factory) != 0 || !factory) return nullptr;
        return reinterpret_cast<Factory>(factory)(parent);
    }

private slots:
    void initTestCase() {
        g_previousHandler = qInstallMessageHandler(quietHandler);
        // Points user-scope INI settings into the temporary directory, so DllRegisterServer writes
        // there and not into the user's real settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        // RTLD_NOW resolves every symbol at load time, so an unresolved one fails here with
        // dlerror's text. RTLD_LOCAL keeps the library's symbols out of the global scope, so
        // lookups go through dlsym on this handle.
        m_lib = dlopen(KORVEL_BIN_DIR "/libtintbox5.so", RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(m_lib, dlerror());
        m_register = reinterpret_cast<int (*)()>(dlsym(m_lib, "DllRegisterServer"));
        m_unregister = reinterpret_cast<int (*)()>(dlsym(m_lib, "DllUnregisterServer"));
        m_getClassObject =
            reinterpret_cast<int (*)(const char*, void**)>(dlsym(m_lib, "DllGetClassObject"));
        m_canUnload = reinterpret_cast<int (*)()>(dlsym(m_lib, "DllCanUnloadNow"));
        QVERIFY(m_register && m_unregister && m_getClassObject && m_canUnload);
    }

    // Registers, checks that the picker class maps to the built library file, and checks that the
    // page class maps to the same path; then unregisters and expects both keys gone. Canonical
    // paths let a symlinked directory still compare equal.
    void registration() {
        QCOMPARE(m_register(), 0);
        QSettings registry(QSettings::IniFormat, QSettings::UserScope, "KorvelHTML", "components");
        const QString path = registry.value(QStringLiteral("Classes/") + kClass).toString();
        QCOMPARE(QFileInfo(path).canonicalFilePath(),
                 QFileInfo(KORVEL_BIN_DIR "/libtintbox5.so").canonicalFilePath());
        QCOMPARE(registry.value(QStringLiteral("Classes/") + kPageClass).toString(), path);
        QCOMPARE(m_unregister(), 0);
        // sync rereads the file, so keys the library removed through its own QSettings object are
        // seen here.
        registry.sync();
        QVERIFY(!registry.contains(QStringLiteral("Classes/") + kClass));
        QVERIFY(!registry.contains(QStringLiteral("Classes/") + kPageClass));
    }

    void classObject() {
        // Preset to a non-null marker so the next line can show that a failed lookup clears it.
        void* factory = reinterpret_cast<void*>(1);
        QCOMPARE(unsigned(m_getClassObject("Other.Class", &factory)), 0x80040111u);
        QCOMPARE(factory, nullptr);
        // A null out-pointer must be refused with a nonzero result.
        QVERIFY(m_getClassObject(kClass, nullptr) != 0);
        // DllCanUnloadNow answers 0 with no object alive and 1 while one exists; the sequence 0,
        // 1, 0 around create and delete traces that count.
        QCOMPARE(m_canUnload(), 0);
        QWidget host;
        QWidget* picker = create(&host);
        QVERIFY(picker);
        QCOMPARE(picker->parentWidget(), &host);
        QCOMPARE(m_canUnload(), 1);
        delete picker;
        QCOMPARE(m_canUnload(), 0);
    }

    void propertyPageByClassName() {
        // A design environment creates the "General" page by its class name and drives it
        // through its properties and invokable methods only.
        QWidget host;
        QWidget* page = create(&host, kPageClass);
        QVERIFY(page);
        QCOMPARE(page->objectName(), QStringLiteral("ppgClrPkrGeneral"));
        QCOMPARE(page->windowTitle(), QStringLiteral("General"));
        QCOMPARE(m_canUnload(), 1);
        QWidget* first = create(&host);
        QWidget* second = create(&host);
        first->setProperty("Caption", QStringLiteral("first"));
        first->setProperty("Style", 0);
        second->setProperty("Caption", QStringLiteral("second"));
        // The host widget is passed along but is not a picker; the read-back on the next line
        // holds only first and second.
        QVERIFY(page->setProperty("SelectedControls",
                                  QVariant::fromValue(QObjectList{first, second, &host})));
        QCOMPARE(page->property("SelectedControls").value<QObjectList>(),
                 QObjectList({first, second}));
        QCOMPARE(page->property("Changed").toBool(), false);
        auto* caption = page->findChild<QLineEdit*>(QStringLiteral("txtCaption"));
        QVERIFY(caption);
        // With several pickers selected, the page shows the first one's values.
        QCOMPARE(caption->text(), QStringLiteral("first"));
        caption->setText(QStringLiteral("&Both"));
        QCOMPARE(page->property("Changed").toBool(), true);
        // ApplyChanges writes the edited caption to every selected picker and clears Changed;
        // Style, set only on the first, reads 0 on both afterwards.
        QVERIFY(QMetaObject::invokeMethod(page, "ApplyChanges"));
        QCOMPARE(page->property("Changed").toBool(), false);
        for (QWidget* picker : {first, second}) {
            QCOMPARE(picker->property("Caption").toString(), QStringLiteral("&Both"));
            QCOMPARE(picker->property("Style").toInt(), 0);
        }
        // A new selection reads the first picker again.
        second->setProperty("DialogCaption", QStringLiteral("Second's"));
        // Selecting only the second picker rereads the fields, so the dialog caption field now
        // shows that picker's value.
        page->setProperty("SelectedControls", QVariant::fromValue(QObjectList{second}));
        QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("txtDialogCaption"))->text(),
                 QStringLiteral("Second's"));
        delete page;
        delete first;
        delete second;
        // Deleting the page and both pickers brings the live-object count back to 0.
        QCOMPARE(m_canUnload(), 0);
    }

    void paletteWithThousandsOfSavedColours() {
        // Saved settings with the most custom colours there can be: the palette opened from
        // them stays on the screen with its extended-select button, which still works.
        QWidget host;
        host.resize(300, 200);
        QWidget* picker = create(&host);
        QVERIFY(picker);
        picker->setGeometry(20, 20, 80, 22);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // 32767 custom colours, with keys numbered from 1; each value equals its index, so
        // GetCustomColor(32767) must return 32767.
        QVariantMap saved{{"CustomColorCount", 32767}};
        for (int i = 1; i <= 32767; ++i)
            saved.insert(QStringLiteral("CustomColor%1").arg(i), i);
        QMetaObject::invokeMethod(picker, "ReadProperties", Q_ARG(QVariantMap, saved));
        QCOMPARE(picker->property("CustomColorCount").toInt(), 32767);
        int last = 0;
        QMetaObject::invokeMethod(picker, "GetCustomColor", Q_RETURN_ARG(int, last),
                                  Q_ARG(int, 32767));
        QCOMPARE(last, 32767);

        QSignalSpy change(picker, SIGNAL(Change(int)));
        QRect paletteGeometry, screenGeometry;
        // The checks after ForceClick rely on it returning only once the palette and dialog have
        // closed, so every step is arranged beforehand. The palette's and screen's geometry are
        // captured while the palette is still shown.
        whenReady([picker] { return visiblePalette(picker); },
                  [&](QWidget* pal) {
                      paletteGeometry = pal->frameGeometry();
                      screenGeometry = pal->screen()->geometry();
                      // Arranged before the click, because the click is what brings the modal
                      // colour dialog up.
                      whenReady([] { return QApplication::activeModalWidget(); },
                                [](QWidget* w) {
                                    auto* dialog = qobject_cast<QColorDialog*>(w);
                                    QVERIFY(dialog);
                                    dialog->setCurrentColor(QColor(1, 2, 3));
                                    dialog->accept();
                                });
                      // The extended-select button spans the bottom of the palette.
                      QTest::mouseClick(pal, Qt::LeftButton, {},
                                        QPoint(pal->width() / 2, pal->height() - 14));
                  });
        QMetaObject::invokeMethod(picker, "ForceClick");
        QVERIFY2(screenGeometry.contains(paletteGeometry),
                 qPrintable(QStringLiteral("palette %1,%2 %3x%4 on a %5x%6 screen")
                                .arg(paletteGeometry.x())
                                .arg(paletteGeometry.y())
                                .arg(paletteGeometry.width())
                                .arg(paletteGeometry.height())
                                .arg(screenGeometry.width())
                                .arg(screenGeometry.height())));
        QCOMPARE(change.count(), 1);
        // One Change carrying rgb(1, 2, 3) = 0x030201 = 197121.
        QCOMPARE(change.at(0).at(0).toInt(), rgb(1, 2, 3));
        delete picker;
    }

    // Every exported symbol must be an entry point, a linker mark, a standard library
    // instantiation, or a member, typeinfo, vtable or thunk of one of the four public classes.
    void exportsOnlyTheHostInterface() {
        // The entry points and the classes of the public header; nothing of the library's
        // insides, and none of its test seams.
        const QStringList symbols = exportedSymbols(KORVEL_BIN_DIR "/libtintbox5.so");
        QVERIFY(symbols.contains(QStringLiteral("DllGetClassObject")));
        const QStringList publicClasses = {"tintbox::otxColourPicker", "tintbox::TintBoxError",
                                           "tintbox::TintBoxPropertyBag",
                                           "tintbox::ListPropertyBag"};
        const QStringList entryPoints = {"DllRegisterServer", "DllUnregisterServer",
                                         "DllGetClassObject", "DllCanUnloadNow"};
        // Symbols the linker defines in every shared library.
        const QStringList linkerMarks = {"__bss_start", "_edata", "_end"};
        for (const QString& symbol : symbols) {
            if (entryPoints.contains(symbol) || linkerMarks.contains(symbol)) continue;
            // Instantiations of the standard library's templates follow its own visibility.
            if (symbol.contains(QLatin1String(" std::")) || symbol.startsWith("std::")) continue;
            bool isPublic = false;
            // A symbol counts as public when it starts with one of the five forms for any public
            // class: "vtable for tintbox::TintBoxError", or "tintbox::otxColourPicker::" followed
            // by any member.
            for (const QString& cls : publicClasses)
                for (const char* form : {"%1::", "typeinfo for %1", "typeinfo name for %1",
                                         "vtable for %1", "non-virtual thunk to %1::"})
                    isPublic = isPublic || symbol.startsWith(QString::fromLatin1(form).arg(cls));
            // The failing symbol's name is the failure message.
            QVERIFY2(isPublic, qPrintable(symbol));
        }
    }

    // Runs the separate host program, because quitting the application ends that process's whole
    // main loop. The expected line states the outcome: exit code 0, the palette open at the moment
    // of quitting, ForceClick returned, no Change signal, colour ffffff, and the palette hidden
    // afterwards.
    void hostQuitsWhilePaletteOpen() {
        // A host process that quits while the drop-down palette is open: the palette closes
        // with nothing picked, the waiting activation returns and the main loop ends.
        QProcess host;
        host.start(QStringLiteral(PICKER_HOST), {QStringLiteral("quit-with-palette-open")});
        QVERIFY2(host.waitForStarted(), qPrintable(host.errorString()));
        // If the host is still running after 15 s, it is killed and reaped before the test fails,
        // so no process is left behind.
        if (!host.waitForFinished(15000)) {
            host.kill();
            host.waitForFinished();
            QFAIL("the host was still running 15 s after it quit with the palette open");
        }
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 0);
        const QString out = QString::fromLatin1(host.readAllStandardOutput()).trimmed();
        QCOMPARE(out, QStringLiteral("quit rc=0 open-at-quit=1 force-click-returned=1 changes=0 "
                                     "colour=ffffff palette-visible=0"));
    }

    // Each row names a picker signal by its exact signature, the PickerStyle to set, and the input
    // that raises that signal. Style 1 opens the palette and style 4 opens the menu, as in
    // hostPicksThroughEveryPicker.
    void hostDeletesPickerInItsHandler_data() {
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<int>("pickerStyle");
        QTest::addColumn<QString>("input");
        QTest::newRow("BeforeChange, host's colour")
            << QByteArray("BeforeChange(int,bool&)") << 0 << "ForceClick";
        QTest::newRow("BeforeChange, palette cell")
            << QByteArray("BeforeChange(int,bool&)") << 1 << "palette cell";
        QTest::newRow("BeforeChange, menu") << QByteArray("BeforeChange(int,bool&)") << 4 << "menu";
        QTest::newRow("Change, palette cell") << QByteArray("Change(int)") << 1 << "palette cell";
        QTest::newRow("EnhancedButtonClicked")
            << QByteArray("EnhancedButtonClicked()") << 1 << "palette enhanced button";
        QTest::newRow("BeforePicker") << QByteArray("BeforePicker(int,bool&)") << 1 << "ForceClick";
        QTest::newRow("RequestUserColor")
            << QByteArray("RequestUserColor(int&,bool&)") << 0 << "ForceClick";
        QTest::newRow("AfterPropertyPage")
            << QByteArray("AfterPropertyPage()") << 7 << "ForceClick";
        QTest::newRow("MouseDown") << QByteArray("MouseDown(int&,int&,int&,int&)") << 0 << "press";
        QTest::newRow("MouseUp") << QByteArray("MouseUp(int,int,int,int)") << 0 << "click";
        QTest::newRow("RightClick") << QByteArray("RightClick()") << 0 << "right click";
        QTest::newRow("KeyDown") << QByteArray("KeyDown(int&,int&)") << 0 << "Enter";
        QTest::newRow("KeyPress") << QByteArray("KeyPress(int&)") << 0 << "Enter";
        QTest::newRow("OwnerDraw") << QByteArray("OwnerDraw(QPainter*,int,float,float,float,float,"
                                                 "bool,bool,float,float,float,float)")
                                   << 0 << "Color";
    }

    void hostDeletesPickerInItsHandler() {
        // Nothing of the library may touch a picker after a host's handler has deleted it.
        QFETCH(QByteArray, event);
        QFETCH(int, pickerStyle);
        QFETCH(QString, input);
        QWidget host;
        host.resize(300, 200);
        PickerDeleter deleter;
        deleter.picker = create(&host);
        QWidget* picker = deleter.picker;
        QVERIFY(picker);
        picker->setGeometry(20, 20, 80, 22);
        picker->setProperty("PickerStyle", pickerStyle);
        picker->setProperty("EnhancedColorVisible", true);
        picker->setProperty("OwnerDrawMode", 1);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // indexOfSignal needs the normalized signature exactly as written; an unknown one gives
        // -1, and the row's name is then reported.
        const int signal = picker->metaObject()->indexOfSignal(event.constData());
        QVERIFY2(signal >= 0, event.constData());
        // Picker and deleter live in the same thread, so the default connection is direct, and the
        // picker is deleted inside the library's own emission.
        QVERIFY(connect(
            picker, picker->metaObject()->method(signal), &deleter,
            deleter.metaObject()->method(deleter.metaObject()->indexOfSlot("deletePicker()"))));

        if (input.startsWith(QLatin1String("palette"))) {
            const bool enhanced = input.endsWith(QLatin1String("enhanced button"));
            whenReady([picker] { return visiblePalette(picker); },
                      [enhanced](QWidget* pal) {
                          // The enhanced button spans the top; the grid's first cell is below.
                          const int gridLeft = (pal->width() - 90) / 2;
                          QTest::mouseClick(pal, Qt::LeftButton, {},
                                            enhanced ? QPoint(pal->width() / 2, 14)
                                                     : QPoint(gridLeft + 13, 13 + 24));
                      });
        } else if (input == QLatin1String("menu")) {
            whenReady([] { return QApplication::activePopupWidget(); },
                      [](QWidget* w) {
                          auto* menu = qobject_cast<QMenu*>(w);
                          // Action 12 is "&Red", as hostPicksThroughEveryPicker shows.
                          menu->setActiveAction(menu->actions().at(12));
                          QTest::keyClick(menu, Qt::Key_Return);
                      });
        }
        // The watch starts only after setup, so the blocks it keeps are those freed during the
        // input, the picker's own memory among them.
        freedmemory::startWatch();
        if (input == QLatin1String("press")) {
            QTest::mousePress(picker, Qt::LeftButton);
        } else if (input == QLatin1String("click")) {
            QTest::mouseClick(picker, Qt::LeftButton);
        } else if (input == QLatin1String("right click")) {
            QTest::mouseClick(picker, Qt::RightButton);
        } else if (input == QLatin1String("Color")) {
            picker->setProperty("Color", 0x123456);
        } else if (input == QLatin1String("Enter")) {
            picker->setFocus();
            QTest::keyPress(picker, Qt::Key_Return);
        } else {
            QMetaObject::invokeMethod(picker, "ForceClick");
        }
        // Posted events, deferred deletions among them, and any remaining work run while the freed
        // blocks are still watched, so late access by the library shows up too.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Counts freed blocks that were written to after they were freed; each row expects 0.
        const int written = freedmemory::endWatch();
        QVERIFY(deleter.deleted);
        QCOMPARE(written, 0);
    }

    void hostPicksThroughEveryPicker() {
        QWidget host;
        host.resize(300, 200);
        QWidget* picker = create(&host);
        QVERIFY(picker);
        picker->setObjectName(QStringLiteral("AsCol"));
        picker->setGeometry(20, 20, 80, 22);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // A picker's Caption starts out as its object name.
        QCOMPARE(picker->property("Caption").toString(), QStringLiteral("AsCol"));
        QSignalSpy change(picker, SIGNAL(Change(int)));
        QSignalSpy errors(picker, SIGNAL(Error(int, QString, QString)));

        // Errors reach the host as a signal, never as an exception through Qt.
        picker->setProperty("Style", 7);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors[0][0].toInt(), 380);
        int last = 0;
        QMetaObject::invokeMethod(picker, "LastErrorNumber", Q_RETURN_ARG(int, last));
        QCOMPARE(last, 380);

        // The 16-colour palette: cell 1 is black.
        picker->setProperty("PickerStyle", 1);
        whenReady(
            [picker] {
                auto* pal = picker->findChild<QWidget*>(QStringLiteral("frmPalette"));
                return pal && pal->isVisible() ? pal : nullptr;
            },
            [](QWidget* pal) {
                // Cell 1 at the grid's top left; the grid (90 pixels wide with the frame) sits
                // in the middle of a palette widened for its button captions.
                const int gridLeft = (pal->width() - 90) / 2;
                // The grid is centred: on a palette 130 wide, gridLeft = 20 and the click lands at
                // (33, 13). Cell 1 is black, so Change carries 0.
                QTest::mouseClick(pal, Qt::LeftButton, {}, QPoint(gridLeft + 13, 13));
            });
        QMetaObject::invokeMethod(picker, "ForceClick");
        QCOMPARE(change.count(), 1);
        QCOMPARE(change.takeFirst().at(0).toInt(), 0);

        // The menu: "&Red".
        picker->setProperty("PickerStyle", 4);
        whenReady([] { return QApplication::activePopupWidget(); },
                  [](QWidget* w) {
                      auto* menu = qobject_cast<QMenu*>(w);
                      menu->setActiveAction(menu->actions().at(12));
                      QTest::keyClick(menu, Qt::Key_Return);
                  });
        QMetaObject::invokeMethod(picker, "ForceClick");
        QCOMPARE(change.count(), 1);
        // Red alone is rgb(255, 0, 0) = 255.
        QCOMPARE(change.takeFirst().at(0).toInt(), rgb(255, 0, 0));

        // The RGB dialog, starting from red.
        picker->setProperty("PickerStyle", 6);
        whenReady([] { return QApplication::activeModalWidget(); },
                  [](QWidget* w) {
                      // Starting from red, setting green to 128 gives rgb(255, 128, 0) = 33023.
                      w->findChild<QLineEdit*>(QStringLiteral("txtGreen"))->setText("128");
                      w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                  });
        QMetaObject::invokeMethod(picker, "ForceClick");
        QCOMPARE(change.count(), 1);
        QCOMPARE(change.takeFirst().at(0).toInt(), rgb(255, 128, 0));

        // The system colour dialog.
        picker->setProperty("PickerStyle", 5);
        whenReady([] { return QApplication::activeModalWidget(); },
                  [](QWidget* w) {
                      auto* dialog = qobject_cast<QColorDialog*>(w);
                      dialog->setCurrentColor(QColor(1, 2, 3));
                      dialog->accept();
                  });
        QMetaObject::invokeMethod(picker, "ForceClick");
        QCOMPARE(change.count(), 1);
        // Checks the stored Color rather than the signal's argument.
        QCOMPARE(picker->property("Color").toInt(), rgb(1, 2, 3));

        // Hex text for the host's markup.
        QString hex;
        QMetaObject::invokeMethod(picker, "ConvertRGBToHex", Q_RETURN_ARG(QString, hex),
                                  Q_ARG(int, rgb(1, 2, 3)), Q_ARG(bool, false));
        // The text puts red first, so 0x030201 becomes "#010203".
        QCOMPARE(hex, QStringLiteral("#010203"));
    }
};

// Supplies main with a QApplication, which the widgets these tests create need.
QTEST_MAIN(LoaderTest)
#include "tst_loader.moc"
