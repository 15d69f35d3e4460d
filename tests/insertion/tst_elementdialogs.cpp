// The element dialogs through their menu items and their own controls: fresh defaults at every
// opening, cancel and the close box, one-edit insertion, the designer-active flag, the selection
// handed to a dialog, the table's refusals, picture sizes from files, sound playing, list
// editing, the font dialog's caret, and the colour pickers of the real picker library.
#include "insertion/choicedialogs.h"
#include "insertion/dialogkit.h"
#include "insertion/elementdialogs.h"
#include "insertion/fontdialog.h"
#include "insertion/linkdialog.h"
#include "insertion/marqueedialog.h"
#include "insertion/picturedialog.h"
#include "insertion/routing.h"
#include "insertion/ruledialog.h"
#include "insertion/selectdialog.h"
#include "insertion/sounddialog.h"
#include "insertion/tabledialog.h"
#include "insertion/textareadialog.h"
#include "insertion/textboxdialog.h"
#include "platform/commandmap.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"
#include "platform/shell.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;

namespace {

// The offscreen platform's note about size hints says nothing about the dialogs.
QtMessageHandler g_previousHandler = nullptr;
// Drops only messages that begin with the offscreen platform's "This plugin does not support"
// text. Every other message, of any type, goes on to the handler that was installed before, so
// real warnings still reach the test log.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    g_previousHandler(type, context, message);
}

// The key under which the component registry names the library that provides the colour picker
// class. registerPicker writes it, and withoutThePickerLibrary shows that the dialogs read it when
// they create their pickers.
const QString kPickerClass = QStringLiteral("OstraColourPicker.otxColourPicker");

// Points the component registry at a picker library (or at none).
void registerPicker(const QString& library) {
    // Uses the INI user scope, which initTestCase redirects into a temporary folder before the
    // first call, so these writes never reach the real user settings.
    QSettings registry(QSettings::IniFormat, QSettings::UserScope, "KorvelHTML", "components");
    registry.setValue(QStringLiteral("Classes/") + kPickerClass, library);
    // sync writes the value out at once, so a picker created right after this call finds the new
    // library path even if it reads its own QSettings object.
    registry.sync();
}

// What a picker reports when the user picks a colour.
void pick(QWidget* picker, int colour) {
    // In a void helper, a failed QVERIFY only returns from the helper. The failure is still
    // recorded against the running test.
    QVERIFY(picker);
    // Calls the picker's "Change" member by name through the meta-object system, as the picker's
    // own pick would. invokeMethod returns false, and the check fails, when the object has no
    // invokable member of that name taking an int.
    QVERIFY(QMetaObject::invokeMethod(picker, "Change", Q_ARG(int, colour)));
}

// Builds the markup the table dialog is expected to insert: the opening tag line, then for each
// row a " <tr>" line with a comment holding the row's 1-based number, one cell line per column and
// a " </tr>" line, then "</table>". Every line ends in CR LF, so the result has 2 + rows * (2 +
// columns) line breaks; 2 x 2 gives 10.
QString tableLines(const char* open, int rows, int columns) {
    QString out = QString::fromUtf8(open) + QStringLiteral("\r\n");
    for (int r = 1; r <= rows; ++r) {
        out += QStringLiteral(" <tr><!-- 가로 %1 -->\r\n").arg(r);
        for (int c = 0; c < columns; ++c)
            out += QStringLiteral("    <td>&nbsp;</td> \r\n");
        out += QStringLiteral(" </tr>\r\n");
    }
    return out + QStringLiteral("</table>\r\n");
}

// Changes every field a dialog has, so that a later opening shows whether anything survived.
void scribble(QDialog& d) {
    // Every editable child is found by type rather than by name, so the same routine reaches the
    // fields of any element dialog.
    for (QLineEdit* e : d.findChildren<QLineEdit*>())
        e->setText(QStringLiteral("zzz"));
    for (QPlainTextEdit* e : d.findChildren<QPlainTextEdit*>())
        e->setPlainText(QStringLiteral("zzz"));
    for (QCheckBox* c : d.findChildren<QCheckBox*>())
        c->toggle();
    // Each radio button is checked in turn, so in each exclusive group the last one found stays
    // checked, which differs from the usual default of the first.
    for (QRadioButton* r : d.findChildren<QRadioButton*>())
        r->setChecked(true);
    for (QComboBox* c : d.findChildren<QComboBox*>())
        c->setCurrentIndex(c->count() - 1);
    for (QListWidget* l : d.findChildren<QListWidget*>()) {
        // The extra item and the picked row change both the list's contents and its selection, so
        // a dialog that kept either would show it at the next opening.
        l->addItem(QStringLiteral("zzz"));
        l->setCurrentRow(0);
    }
    // Sliders and scroll bars are both QAbstractSlider, so every spinner bar is moved to its
    // minimum here too.
    for (QAbstractSlider* s : d.findChildren<QAbstractSlider*>())
        s->setValue(s->minimum());
}

// Typing, Hangul included (QTest's key clicks take Latin letters only).
void type(QWidget* w, const QString& text) {
    // Each character becomes one press and one release that carry the character as text and no key
    // code. They are sent straight to the widget with sendEvent, so they are handled before
    // sendEvent returns and do not depend on which window has focus.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// A grey 12000 x 9000 JPEG made without holding its pixels: a 16 x 16 grey picture is written,
// its size in the frame header is raised, and its one block group, all of whose coefficients
// are zero, is repeated for the whole picture. Empty when the writer's output is not of the
// expected form.
QByteArray hugeGreyJpeg(int width, int height) {
    // The tile is 16 x 16, the size of the unit the repeat count below multiplies out, so a single
    // tile makes exactly one unit of coded data.
    QImage tile(16, 16, QImage::Format_RGB32);
    tile.fill(QColor(128, 128, 128));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // An image format that cannot be written gives the empty result, which initTestCase reports
    // with its own message.
    if (!tile.save(&buffer, "JPEG", 50)) return {};
    QByteArray bytes = buffer.data();
    // By the JPEG standard, FFC0 starts the baseline frame header, FFDA the scan header and FFD9
    // ends the image. The end marker is taken as the last one in the bytes.
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    const qsizetype scan = bytes.indexOf("\xFF\xDA");
    const qsizetype end = bytes.lastIndexOf("\xFF\xD9");
    // A missing marker, or an end found before the scan, means the writer's output is not of the
    // form relied on below.
    if (frame < 0 || scan < 0 || end < scan) return {};
    const auto put16 = [&](qsizetype at, int value) {
        bytes[at] = char(value >> 8);
        bytes[at + 1] = char(value & 0xFF);
    };
    // In a baseline frame header the marker is followed by a two-byte length and a one-byte
    // precision, so the height sits at frame + 5 and the width at frame + 7, both big-endian.
    put16(frame + 5, height);
    put16(frame + 7, width);
    // The scan header's two-byte length counts its own two bytes but not the marker, so the coded
    // data starts at scan + 2 + length.
    const qsizetype data = scan + 2 + ((uchar(bytes[scan + 2]) << 8) | uchar(bytes[scan + 3]));
    const QByteArray group = bytes.mid(data, end - data);
    // Four luminance blocks and two colour blocks with nothing in them fill whole bytes.
    if (group != QByteArray("\x28\xA2\x8A\x00", 4)) return {};
    // There is one group per 16 x 16 unit, partial units counted. For 12000 x 9000 that is 750 x
    // 563 = 422250 copies, followed by a new end marker.
    return bytes.left(data) + group.repeated(qsizetype((width + 15) / 16) * ((height + 15) / 16)) +
           QByteArray("\xFF\xD9");
}

// The focus checks in the tests need an active window. qWaitForWindowActive waits until the
// platform reports activation, and a timeout fails the test from inside this helper.
void showActive(QDialog& d) {
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
}

} // namespace

// Drives the element dialogs through the command map, the way the menu items do. A ScriptedBackend
// receives each modal dialog through its onModal hook, answers questions and file requests from
// queues, and records the messages and requests shown. Every insertion lands in one RichTextBox,
// which is made InsertionTarget's source.
class TestElementDialogs : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;
    // Holds the pictures, the text file and the folder made in initTestCase. file() gives paths
    // inside it, and pictureSizes also uses it as the document's folder.
    QTemporaryDir m_files;
    // The text box that every insertion lands in. initTestCase makes it InsertionTarget's source,
    // and cleanupTestCase clears that pointer before deleting it.
    RichTextBox* box = nullptr;
    // Filled by bindElementDialogs with the items by id ("I1", "I5I7", "OO1" and so on). run
    // executes an item and isEnabled tells whether it can run now.
    CommandMap commands;
    // Its onModal hook receives each modal dialog. Its queues hold the scripted answers and file
    // names and record every message and file request. init empties the queues before each test.
    Dialogs::ScriptedBackend* dialogs = nullptr;

    // The selection is set after the text so that start and length count in the new text.
    void prepare(const QString& text, int start, int length) {
        box->SetText(text);
        box->SetSelStart(start);
        box->SetSelLength(length);
    }

    // Runs the named item; act works on its dialog, already shown and active, and the dialog's
    // result is returned. -1 when the item opened no dialog of that type.
    template <class D> int run(const QString& item, const std::function<void(D&)>& act) {
        // Stays -1 when onModal never runs, for example when the item opens no modal dialog.
        int result = -1;
        // The hook captures result and act by reference. That is why it is cleared right after
        // commands.run: a later modal dialog would otherwise call into this finished frame.
        dialogs->onModal = [&](QDialog* shown) {
            D* d = qobject_cast<D*>(shown);
            // A dialog of another type is rejected without being shown, so the command carries on
            // as it does after a cancel.
            if (!d) return int(QDialog::Rejected);
            showActive(*d);
            act(*d);
            // Read after act, which normally ends the dialog by clicking OK or cancel or by
            // closing it.
            result = d->result();
            return result;
        };
        commands.run(item);
        dialogs->onModal = nullptr;
        return result;
    }
    // Any dialog, OK pressed at once.
    int runOk(const QString& item) {
        // ElementDialog is the common base of the element dialogs, so any of them is accepted
        // here. A dialog of another type makes run return -1, and every comparison against
        // Accepted then fails.
        return run<ElementDialog>(item, [](ElementDialog& d) { d.okButton()->click(); });
    }

    // The path of a name inside m_files, whether the file exists or not.
    QString file(const QString& name) const { return m_files.filePath(name); }
    // QImage::save picks the format from the name's suffix, so "small.jpg" becomes a JPEG and
    // "wide.png" a PNG.
    void writePicture(const QString& name, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // QVERIFY in this helper stops only the helper; initTestCase carries on to the next file.
        QVERIFY(image.save(file(name)));
    }

private slots:
    void initTestCase() {
        // Installed first so the offscreen note is swallowed in every later step. The old handler
        // is kept for the messages passed on.
        g_previousHandler = qInstallMessageHandler(quietHandler);
        QVERIFY(m_settings.isValid() && m_files.isValid());
        // Must come before registerPicker; otherwise the picker path would be written into the
        // real user settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        registerPicker(QStringLiteral(KORVEL_BIN_DIR "/libtintbox5.so"));
        // A throwaway parent for one picker made here. A build whose picker library cannot load
        // then fails once, with a clear message, instead of in every colour check.
        QWidget probe;
        QVERIFY2(createColourPicker(&probe, QStringLiteral("probe")),
                 "the picker library of the build is not loadable");
        box = new RichTextBox;
        box->resize(400, 300);
        // From here on every command inserts into box.
        InsertionTarget::instance().source = box;
        // The binding is done once for all tests; each test reaches the dialogs only through
        // commands.
        bindElementDialogs(commands, nullptr);
        dialogs = new Dialogs::ScriptedBackend;
        // The three sizes matter later. wide.png's 120 x 60 and small.jpg's 30 x 20 are written by
        // pictureSizes, and big.png's 700 x 400 is larger than the picture preview.
        writePicture(QStringLiteral("wide.png"), 120, 60);
        writePicture(QStringLiteral("small.jpg"), 30, 20);
        writePicture(QStringLiteral("big.png"), 700, 400);
        // notes.gif has a picture suffix but text content, and folder.gif below is a directory.
        // This lets pictureSizes show that a size is written only for a file that really holds a
        // picture.
        QFile text(file(QStringLiteral("notes.gif")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        QVERIFY(QDir(m_files.path()).mkdir(QStringLiteral("folder.gif")));
        // A GIF whose header claims 65535 x 65535 with nothing behind it that decodes.
        QVERIFY(QFile::copy(QStringLiteral(KORVEL_FIXTURES "/insertion/pictures/claims-65535.gif"),
                            file(QStringLiteral("claims-65535.gif"))));
        // A 6 x 3 photo whose camera says it is viewed turned a quarter: browsers show it 3 x 6.
        QVERIFY(QFile::copy(QStringLiteral(KORVEL_FIXTURES "/insertion/pictures/turned-6x3.jpg"),
                            file(QStringLiteral("turned.jpg"))));
        // A GIF whose screen is 3 x 2050 with a 3 x 2 first frame: shown 3 x 2050.
        QVERIFY(QFile::copy(
            QStringLiteral(KORVEL_FIXTURES "/insertion/pictures/screen-larger-than-frame.gif"),
            file(QStringLiteral("tall.gif"))));
        // The 12000 x 9000 grey JPEG, written whole, with its size checked against what was built.
        QFile huge(file(QStringLiteral("huge.jpg")));
        const QByteArray jpeg = hugeGreyJpeg(12000, 9000);
        QVERIFY2(!jpeg.isEmpty(), "the JPEG writer's output is not of the expected form");
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.write(jpeg) == jpeg.size());
        huge.close();
    }
    void cleanupTestCase() {
        // The scripted backend goes first; the source is then cleared so nothing keeps pointing at
        // the box being deleted.
        delete dialogs;
        InsertionTarget::instance().source = nullptr;
        delete box;
    }
    void init() {
        // Each test starts with the designer inactive, no designer hooks, no document folder and
        // empty scripted queues, so nothing one test or data row leaves behind reaches the next.
        InsertionTarget& target = InsertionTarget::instance();
        target.setDesignerActive(false);
        target.pasteIntoDesigner = nullptr;
        target.focusDesigner = nullptr;
        target.documentFolder = nullptr;
        dialogs->messages.clear();
        dialogs->answers.clear();
        dialogs->fileNames.clear();
        dialogs->fileRequests.clear();
    }

    // One row per element command. markup is the exact insertion with the dialog's defaults, where
    // "SEL" is the selected text handed to the dialog. caretBack is 7 only for the font row: the
    // length of "</font>", so the caret lands between the tags.
    void everyOpeningStartsFromTheDefaults_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("markup"); // with the defaults; SEL is the handed selection
        QTest::addColumn<int>("caretBack");  // caret distance from the end of the markup
        QTest::newRow("I1 rule") << "I1"
                                 << "<hr>" << 0;
        QTest::newRow("I5I1 text box")
            << "I5I1"
            << "<input type=\"text\" name=\"TextBox\" value=\"\" maxlength=\"100\" size=\"20\">"
            << 0;
        QTest::newRow("I5I2 text area")
            << "I5I2"
            << "<textarea name=\"TextArea\" cols=\"22\" rows=\"3\"></textarea>" << 0;
        QTest::newRow("I5I3 check box")
            << "I5I3"
            << "<input type=\"checkbox\" name=\"CheckBox\" value=\"\" checked>" << 0;
        QTest::newRow("I5I4 radio button")
            << "I5I4"
            << "<input type=\"radio\" name=\"RadioButton\" value=\"\" checked>" << 0;
        QTest::newRow("I5I5 button") << "I5I5"
                                     << "<input type=\"button\" name=\"Button\" value=\"\">" << 0;
        QTest::newRow("I5I6 image") << "I5I6"
                                    << "<input type=\"image\" name=\"\" src=\"\">" << 0;
        QTest::newRow("I5I7 selection") << "I5I7"
                                        << "<select name=\"ComboBox\">\r\n</select>" << 0;
        QTest::newRow("I6 sound") << "I6"
                                  << "<bgsound src=\"\" loop=\"Infinite\">\r\n"
                                  << 0;
        QTest::newRow("I7 picture") << "I7"
                                    << "<img src=\"\">" << 0;
        QTest::newRow("I8 hyperlink") << "I8"
                                      << "<a href=\"http://\">SEL</a>" << 0;
        QTest::newRow("I9 table") << "I9" << tableLines("<table border width=\"100%\">", 2, 2) << 0;
        QTest::newRow("I15 marquee")
            << "I15"
            << "<marquee direction=\"Left\" loop=\"Infinite\" scrollamount=\"5\">SEL</marquee>"
            << 0;
        QTest::newRow("OO1 font") << "OO1"
                                  << "<font></font>" << 7;
    }
    void everyOpeningStartsFromTheDefaults() {
        QFETCH(QString, item);
        QFETCH(QString, markup);
        QFETCH(int, caretBack);
        // "SEL" starts at offset 6: three characters, the two-character line break, then "x".
        const QString doc = QStringLiteral("앞 줄\r\nxSELy\r\n뒤");
        const int start = 6;
        prepare(doc, start, 3);
        // The command must be runnable while this selection is present.
        QVERIFY(commands.isEnabled(item));

        // Changed and cancelled, changed and closed with the close box: nothing goes in.
        QCOMPARE(run<ElementDialog>(item,
                                    [](ElementDialog& d) {
                                        scribble(d);
                                        d.cancelButton()->click();
                                    }),
                 int(QDialog::Rejected));
        QCOMPARE(run<ElementDialog>(item,
                                    [](ElementDialog& d) {
                                        scribble(d);
                                        QVERIFY(d.close());
                                    }),
                 int(QDialog::Rejected));
        // After a rejected dialog neither the text nor the selection may change.
        QCOMPARE(box->Text(), doc);
        QCOMPARE(box->SelText(), QStringLiteral("SEL"));

        // The next opening shows the defaults again.
        QCOMPARE(runOk(item), int(QDialog::Accepted));
        // The accepted insertion replaces the three selected characters. Any field kept from the
        // scribbled openings would make the markup differ from the defaults.
        QCOMPARE(box->Text(), doc.left(start) + markup + doc.mid(start + 3));
        // For the font row, "<font></font>" has 13 characters, so the caret goes to 6 + 13 - 7 =
        // 12, right after "<font>".
        QCOMPARE(box->SelStart(), start + int(markup.size()) - caretBack);
        QCOMPARE(box->SelLength(), 0);
        // One undo takes the whole insertion out.
        box->undo();
        QCOMPARE(box->Text(), doc);
    }

    // first is the object name of the field expected to hold the focus when the dialog opens.
    void firstFieldTakesTheFocus_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("first");
        QTest::newRow("rule") << "I1"
                              << "Combo1";
        QTest::newRow("table") << "I9"
                               << "Text1";
        QTest::newRow("picture") << "I7"
                                 << "Text1";
        QTest::newRow("hyperlink") << "I8"
                                   << "Text1";
        QTest::newRow("selection") << "I5I7"
                                   << "Text1";
        QTest::newRow("font") << "OO1"
                              << "Text1";
    }
    void firstFieldTakesTheFocus() {
        QFETCH(QString, item);
        QFETCH(QString, first);
        // The checks run inside act because focus exists only while the dialog is shown and
        // active. The dialog is cancelled, so nothing is inserted.
        run<ElementDialog>(item, [&](ElementDialog& d) {
            QCOMPARE(QApplication::focusWidget(), d.findChild<QWidget*>(first));
            // OK and cancel come after the fields.
            QWidget* w = d.okButton()->nextInFocusChain();
            QCOMPARE(w, d.cancelButton());
            d.cancelButton()->click();
        });
    }

    // clearsFlag: accepting leaves the designer-active flag false. followsFlag: while the flag is
    // set, the markup goes to the designer. The form elements, rule, selection and marquee clear
    // the flag. The table follows it and keeps it. Sound, picture, hyperlink and font neither
    // follow nor clear it.
    void designerActiveFlag_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("clearsFlag");
        QTest::addColumn<bool>("followsFlag"); // inserts into the designer while the flag is set
        for (const char* item :
             {"I1", "I5I1", "I5I2", "I5I3", "I5I4", "I5I5", "I5I6", "I5I7", "I15"})
            QTest::newRow(item) << item << true << true;
        QTest::newRow("I9") << "I9" << false << true;
        for (const char* item : {"I6", "I7", "I8", "OO1"})
            QTest::newRow(item) << item << false << false;
    }
    void designerActiveFlag() {
        QFETCH(QString, item);
        QFETCH(bool, clearsFlag);
        QFETCH(bool, followsFlag);
        InsertionTarget& target = InsertionTarget::instance();
        QStringList pasted;
        // Records each markup sent to the designer instead of the box.
        target.pasteIntoDesigner = [&](const QString& m) { pasted << m; };
        prepare(QStringLiteral("abc"), 1, 1);
        target.setDesignerActive(true);
        QCOMPARE(runOk(item), int(QDialog::Accepted));
        QCOMPARE(target.designerActive(), !clearsFlag);
        // The flag is set before the dialog opens. Markup reaches the designer only for a command
        // that follows the flag and does not clear it, which here is the table; a command that
        // clears the flag inserts into the box.
        const bool intoDesigner = followsFlag && !clearsFlag;
        QCOMPARE(pasted.size(), intoDesigner ? 1 : 0);
        // Any insertion into the box replaces the selected "b", so the text stays "abc" exactly
        // when the markup went to the designer.
        QCOMPARE(box->Text() == QStringLiteral("abc"), intoDesigner);
    }

    // Each SharedDialog with the markup it produces when OK is pressed at once. The marquee's
    // content is empty even though the box has a selection.
    void designerOpeners_data() {
        QTest::addColumn<SharedDialog>("which");
        QTest::addColumn<QString>("markup");
        QTest::newRow("rule") << SharedDialog::Rule << "<hr>";
        QTest::newRow("marquee")
            << SharedDialog::Marquee
            << "<marquee direction=\"Left\" loop=\"Infinite\" scrollamount=\"5\"></marquee>";
        QTest::newRow("table") << SharedDialog::Table
                               << tableLines("<table border width=\"100%\">", 2, 2);
        QTest::newRow("text box")
            << SharedDialog::TextBox
            << "<input type=\"text\" name=\"TextBox\" value=\"\" maxlength=\"100\" size=\"20\">";
        QTest::newRow("text area")
            << SharedDialog::TextArea
            << "<textarea name=\"TextArea\" cols=\"22\" rows=\"3\"></textarea>";
        QTest::newRow("check box")
            << SharedDialog::CheckBox
            << "<input type=\"checkbox\" name=\"CheckBox\" value=\"\" checked>";
        QTest::newRow("radio button")
            << SharedDialog::RadioButton
            << "<input type=\"radio\" name=\"RadioButton\" value=\"\" checked>";
        QTest::newRow("button") << SharedDialog::Button
                                << "<input type=\"button\" name=\"Button\" value=\"\">";
        QTest::newRow("image") << SharedDialog::ImageInput
                               << "<input type=\"image\" name=\"\" src=\"\">";
        QTest::newRow("select") << SharedDialog::Select
                                << "<select name=\"ComboBox\">\r\n</select>";
    }
    void designerOpeners() {
        QFETCH(SharedDialog, which);
        QFETCH(QString, markup);
        InsertionTarget& target = InsertionTarget::instance();
        QStringList pasted;
        int focused = 0;
        target.pasteIntoDesigner = [&](const QString& m) { pasted << m; };
        // Counts how often the designer is given the focus back after an opening.
        target.focusDesigner = [&] { ++focused; };
        prepare(QStringLiteral("abc"), 1, 1);
        // Unlike run, this hook clicks OK without showing the dialog, since nothing here depends
        // on focus.
        dialogs->onModal = [](QDialog* d) {
            auto* element = qobject_cast<ElementDialog*>(d);
            if (!element) return int(QDialog::Rejected);
            element->okButton()->click();
            return d->result();
        };
        // Opening from the designer must leave the flag set, paste exactly one markup, return the
        // focus to the designer once and leave the box as it was.
        QCOMPARE(openFromDesigner(which, nullptr), int(QDialog::Accepted));
        dialogs->onModal = nullptr;
        QVERIFY(target.designerActive());
        QCOMPARE(pasted, QStringList{markup});
        QCOMPARE(focused, 1);
        QCOMPARE(box->Text(), QStringLiteral("abc"));
    }

    void selectionHandedToTheDialog_data() {
        QTest::addColumn<QString>("item");
        // An empty typed value means the dialog's text field keeps the selection it was handed.
        QTest::addColumn<QString>("typed"); // empty: the box is not edited
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        const QString link = QStringLiteral("<a href=\"http://\">");
        const QString marquee =
            QStringLiteral("<marquee direction=\"Left\" loop=\"Infinite\" scrollamount=\"5\">");
        QTest::newRow("hyperlink unedited") << "I8"
                                            << "" << link << "</a>";
        QTest::newRow("hyperlink edited") << "I8"
                                          << "새 글자" << link << "</a>";
        QTest::newRow("marquee unedited") << "I15"
                                          << "" << marquee << "</marquee>";
        QTest::newRow("marquee edited") << "I15"
                                        << "Hello" << marquee << "</marquee>";
    }
    void selectionHandedToTheDialog() {
        QFETCH(QString, item);
        QFETCH(QString, typed);
        QFETCH(QString, open);
        QFETCH(QString, close);
        // The selection holds markup, CR LF breaks, leading spaces and an ampersand. The unedited
        // rows expect it between the tags exactly as it was, with nothing escaped.
        const QString selection = QStringLiteral("<b>첫 줄</b>\r\n  둘째 & 줄\r\n");
        const QString doc = QStringLiteral("앞") + selection + QStringLiteral("뒤");
        // Offset 1 skips the leading "앞", so the selection ends just before "뒤".
        prepare(doc, 1, int(selection.size()));
        QCOMPARE(run<ElementDialog>(item,
                                    [&](ElementDialog& d) {
                                        auto* text = d.findChild<QLineEdit*>("Text1");
                                        QVERIFY(text);
                                        // selectAll before typing makes the typed text replace the
                                        // handed selection instead of being added to it.
                                        if (!typed.isEmpty()) {
                                            text->setFocus();
                                            text->selectAll();
                                            type(text, typed);
                                        }
                                        d.okButton()->click();
                                    }),
                 int(QDialog::Accepted));
        const QString content = typed.isEmpty() ? selection : typed;
        QCOMPARE(box->Text(), QStringLiteral("앞") + open + content + close + QStringLiteral("뒤"));
    }

    // Each row puts one bad value in either the rows box (Text1) or the columns box (Text2), with
    // the other box valid. "32768" is one above the spinners' maximum of 32767, a single space
    // counts as empty, and "4294967298" is beyond the 32-bit range.
    void tableRefusesBadCounts_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("badBox");
        QTest::newRow("rows empty") << ""
                                    << "2"
                                    << "Text1";
        QTest::newRow("rows letters") << "abc"
                                      << "2"
                                      << "Text1";
        QTest::newRow("rows negative") << "-1"
                                       << "2"
                                       << "Text1";
        QTest::newRow("rows fraction") << "2.5"
                                       << "2"
                                       << "Text1";
        QTest::newRow("rows above the spinners") << "32768"
                                                 << "2"
                                                 << "Text1";
        QTest::newRow("columns empty") << "2"
                                       << " "
                                       << "Text2";
        QTest::newRow("columns huge") << "2"
                                      << "4294967298"
                                      << "Text2";
    }
    void tableRefusesBadCounts() {
        QFETCH(QString, rows);
        QFETCH(QString, columns);
        QFETCH(QString, badBox);
        prepare(QStringLiteral("abc"), 1, 1);
        // Everything runs inside one opening, so the refusal must leave the dialog open for the
        // second OK.
        run<InTable>("I9", [&](InTable& d) {
            d.Text1->setText(rows);
            d.Text2->setText(columns);
            d.okButton()->click();
            // Refused with a message; the dialog stays open on the box to correct.
            QVERIFY(d.isVisible());
            // Exactly one message per refusal, carrying the table dialog's title and naming the
            // kind of line the bad box holds.
            QCOMPARE(dialogs->messages.size(), 1);
            QCOMPARE(dialogs->messages[0].title, QStringLiteral("표 만들기"));
            QVERIFY(dialogs->messages[0].text.contains(
                badBox == "Text1" ? QStringLiteral("가로 줄") : QStringLiteral("세로 줄")));
            // The focus moves to the bad box so that it can be corrected at once.
            QCOMPARE(QApplication::focusWidget(), d.findChild<QWidget*>(badBox));
            // Corrected, the same dialog goes on.
            d.findChild<QLineEdit*>(badBox)->setText(QStringLiteral("1"));
            d.okButton()->click();
        });
        // After the correction the table replaces "b", and no second message appears.
        QVERIFY(box->Text().startsWith(QStringLiteral("a<table border")));
        QCOMPARE(dialogs->messages.size(), 1);
    }

    // asked: a yes/no question is shown. answerYes: the queued answer. inserted: the table goes
    // in. The rows place 10000 cells below the question, 10001 to 1000000 cells at the question,
    // and 1001000 cells and 32767 x 32767 at a warning refusal. Zero cells go in even with 32767
    // rows.
    void tableSizeLimits_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("inserted");
        QTest::newRow("10000 cells, no question") << 100 << 100 << false << false << true;
        QTest::newRow("10001 cells, yes") << 10001 << 1 << true << true << true;
        QTest::newRow("10100 cells, no") << 101 << 100 << true << false << false;
        QTest::newRow("1000000 cells, still asked") << 1000 << 1000 << true << false << false;
        QTest::newRow("1001000 cells refused") << 1001 << 1000 << false << false << false;
        QTest::newRow("the spinners' largest refused") << 32767 << 32767 << false << false << false;
        QTest::newRow("many rows, no cells") << 32767 << 0 << false << false << true;
    }
    void tableSizeLimits() {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(bool, asked);
        QFETCH(bool, answerYes);
        QFETCH(bool, inserted);
        prepare(QString(), 0, 0);
        // Exactly one answer is queued. Only the asking rows use it, and init clears it for the
        // next row.
        dialogs->answers.push_back(answerYes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
        bool stayedOpen = false;
        run<InTable>("I9", [&](InTable& d) {
            d.Text1->setText(QString::number(rows));
            d.Text2->setText(QString::number(columns));
            d.okButton()->click();
            stayedOpen = d.isVisible();
            // A dialog still open after OK, whether refused or answered No, is cancelled so that
            // run can return.
            if (stayedOpen) d.cancelButton()->click();
        });
        const bool question =
            !dialogs->messages.isEmpty() && dialogs->messages[0].buttons == Dialogs::Buttons::YesNo;
        QCOMPARE(question, asked);
        if (asked)
            QVERIFY(dialogs->messages[0].text.contains(
                QLocale(QLocale::Korean).toString(qlonglong(rows) * columns)));
        if (!inserted && !asked) {
            // Refused without a question: one warning, and the dialog stays open.
            QCOMPARE(dialogs->messages.size(), 1); // the refusal
            QCOMPARE(dialogs->messages[0].icon, Dialogs::Icon::Warning);
        }
        QCOMPARE(stayedOpen, !inserted);
        QCOMPARE(box->Text().isEmpty(), !inserted);
        if (inserted) {
            // Every row line, cell line and row end ends in CR LF, and nothing is cut.
            QCOMPARE(box->Text().count(QStringLiteral("\r\n")), 2 + rows * (2 + columns));
            // The closing lines at the very end show the last row was written whole.
            QVERIFY(box->Text().endsWith(QStringLiteral(" </tr>\r\n</table>\r\n")));
        }
    }

    // Covers the spinner bars beside the table's number boxes: their link to the texts and checks,
    // their ranges, and the tag they produce.
    void tableSpinners() {
        prepare(QString(), 0, 0);
        run<InTable>("I9", [](InTable& d) {
            // Moving the width spinner checks "폭 지정" again.
            d.Check1->setChecked(false);
            // The single step adds one to the width's starting 100 and also checks the width box.
            d.HScroll3->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            QCOMPARE(d.Text3->text(), QStringLiteral("101"));
            QVERIFY(d.Check1->isChecked());
            // One page step leaves 1 in the height text Text4 and checks Check2.
            d.HScroll4->triggerAction(QAbstractSlider::SliderPageStepAdd);
            QCOMPARE(d.Text4->text(), QStringLiteral("1"));
            QVERIFY(d.Check2->isChecked());
            // A typed number moves the spinner along without checking anything.
            d.Check1->setChecked(false);
            d.Text3->setText(QStringLiteral("250"));
            // Typing moves the bar to match the text, but a typed value never checks the box.
            QCOMPARE(d.HScroll3->value(), 250);
            QVERIFY(!d.Check1->isChecked());
            QCOMPARE(d.Text3->text(), QStringLiteral("250"));
            // Text that is not a number leaves it where it was; the box keeps what was typed.
            d.Text3->setText(QStringLiteral("50%"));
            QCOMPARE(d.HScroll3->value(), 250);
            d.HScroll3->triggerAction(QAbstractSlider::SliderSingleStepSub);
            QCOMPARE(d.Text3->text(), QStringLiteral("249"));
            // The other five bars share a maximum of 32767 and a page step of 1.
            for (QScrollBar* bar : {d.HScroll1, d.HScroll2, d.HScroll5, d.HScroll6, d.HScroll7}) {
                QCOMPARE(bar->maximum(), 32767);
                QCOMPARE(bar->pageStep(), 1);
            }
            // Setting HScroll5 to its maximum writes 32767 into Text5; it comes out as the border
            // value.
            d.HScroll5->setValue(32767);
            QCOMPARE(d.Text5->text(), QStringLiteral("32767"));
            // One row with no columns keeps the expected markup short.
            d.Text1->setText(QStringLiteral("1"));
            d.Text2->setText(QStringLiteral("0"));
            d.okButton()->click();
        });
        // The expected tag has border from HScroll5, width 249 as a percentage from Text3, and
        // height 1 from the checked height box.
        QCOMPARE(box->Text(),
                 tableLines("<table border=\"32767\" width=\"249%\"  height=\"1\">", 1, 0));
    }

    // Shows that the table's four colour pickers and its background browse fill the attributes of
    // the opening tag.
    void tableColoursAndBackground() {
        prepare(QString(), 0, 0);
        // Queued for the browse button Command3, whose chosen name becomes the background
        // attribute as given.
        dialogs->fileNames.push_back(QStringLiteral("/그림/배경 1.GIF"));
        run<InTable>("I9", [](InTable& d) {
            QVERIFY(d.As1 && d.As2 && d.As3 && d.As4);
            // With the picker library loaded the pickers are used, and the colour text C1 stays
            // hidden.
            QVERIFY(!d.C1->isVisible());
            // The default colours are read through the pickers' "Color" property.
            QCOMPARE(d.As2->property("Color").toInt(), 0xE0E0E0);
            QCOMPARE(d.As3->property("Color").toInt(), 0x808080);
            QCOMPARE(d.As1->property("Style").toInt(), 0);
            QCOMPARE(d.As1->property("DialogCaption").toString(), QStringLiteral("색"));
            // Colours are ints with red in the lowest byte. Per the expected tag, As1 gives
            // bordercolor, As2 bordercolorlight, As3 bordercolordark and As4 bgcolor, so 0x123456
            // in As2 becomes "#563412".
            pick(d.As1, 0x0000FF);
            pick(d.As2, 0x123456);
            pick(d.As3, 0xFF0000);
            pick(d.As4, 0x00FF00);
            // A system colour is not an HTML colour: the text keeps what it had.
            pick(d.As4, int(0x80000005u));
            d.Command3->click();
            // Zero rows keep the expected table short; the columns stay at the default 2.
            d.Text1->setText(QStringLiteral("0"));
            d.okButton()->click();
        });
        // The browse asks exactly once, with its title and the picture filter.
        QCOMPARE(dialogs->fileRequests.size(), 1);
        QCOMPARE(dialogs->fileRequests[0].title, QStringLiteral("찾아보기"));
        QCOMPARE(dialogs->fileRequests[0].filter, kPictureFilter);
        QCOMPARE(box->Text(), tableLines("<table border width=\"100%\" bordercolor=\"#FF0000\" "
                                         "bordercolorlight=\"#563412\" bordercolordark=\"#0000FF\" "
                                         "bgcolor=\"#00FF00\" background=\"/그림/배경 1.GIF\">",
                                         0, 2));
    }

    // Shows that every colour control falls back to a text box when the picker library cannot be
    // loaded.
    void withoutThePickerLibrary() {
        // The registry now names a library that does not exist, so the dialogs opened below get no
        // pickers.
        registerPicker(m_files.filePath(QStringLiteral("missing/libtintbox5.so")));
        prepare(QString(), 0, 0);
        run<InTable>("I9", [](InTable& d) {
            // The picker members are expected to be null, with the colour texts shown in their
            // places.
            QVERIFY(!d.As1 && !d.As4);
            // The colour texts take the pickers' places and can be typed into.
            QVERIFY(d.C1->isVisible() && d.C4->isVisible());
            // Typed as a user would; the text goes into bordercolor unchanged.
            QTest::keyClicks(d.C1, QStringLiteral("#123456"));
            d.Text1->setText(QStringLiteral("0"));
            d.okButton()->click();
        });
        QCOMPARE(box->Text(),
                 tableLines("<table border width=\"100%\" bordercolor=\"#123456\">", 0, 2));
        prepare(QString(), 0, 0);
        run<HRLine>("I1", [](HRLine& d) {
            QVERIFY(!d.otxColourPicker1);
            // For the rule the colour text itself is the value, so a name like "red" is written as
            // typed.
            d.Text1->setText(QStringLiteral("red"));
            d.okButton()->click();
        });
        QCOMPARE(box->Text(), QStringLiteral("<hr color=\"red\">"));
        prepare(QString(), 0, 0);
        // The marquee and font dialogs are checked only for their fallback text. The marquee is
        // accepted with its defaults and the font dialog cancelled.
        run<MoveText>("I15", [](MoveText& d) {
            QVERIFY(!d.otxColourPicker1 && d.Text2->isVisible());
            d.okButton()->click();
        });
        run<FontMaker>("OO1", [](FontMaker& d) {
            QVERIFY(!d.As1 && d.Col->isVisible());
            d.cancelButton()->click();
        });
        // Points the registry back at the build's library so that the following tests get pickers
        // again.
        registerPicker(QStringLiteral(KORVEL_BIN_DIR "/libtintbox5.so"));
    }

    // Shows the rule's attribute choices and the marquee's background colour, slider and keyboard
    // completion.
    void ruleAndMarqueeColours() {
        prepare(QString(), 0, 0);
        run<HRLine>("I1", [](HRLine& d) {
            // Text1 starts as "white". The pick of 0x0000FF, red in the lowest byte, replaces it
            // with "#FF0000".
            QCOMPARE(d.Text1->text(), QStringLiteral("white"));
            pick(d.otxColourPicker1, 0x0000FF);
            QCOMPARE(d.Text1->text(), QStringLiteral("#FF0000"));
            d.Combo1->setCurrentText(QStringLiteral("center"));
            d.Combo2->setCurrentText(QStringLiteral("50%"));
            d.Combo3->setCurrentText(QStringLiteral("3"));
            // With Check1 on, the default "<hr>" has no noshade; unchecked, noshade is written.
            d.Check1->setChecked(false);
            d.okButton()->click();
        });
        QCOMPARE(box->Text(),
                 QStringLiteral(
                     "<hr align=\"center\" width=\"50%\" size=\"3\" color=\"#FF0000\" noshade>"));
        prepare(QString(), 0, 0);
        run<MoveText>("I15", [](MoveText& d) {
            // The marquee's picker carries its own caption, set through its "Caption" property.
            QCOMPARE(d.otxColourPicker1->property("Caption").toString(), QStringLiteral("배경색"));
            d.Combo1->setFocus();
            // The focus is put on Combo1 first, so the check below shows that the pick itself
            // moves the focus to Text1.
            pick(d.otxColourPicker1, 0xFF0000);
            // The colour is taken and the focus goes back to the text to move.
            QCOMPARE(d.Text2->text(), QStringLiteral("#0000FF"));
            QCOMPARE(QApplication::focusWidget(), d.Text1);
            QTest::keyClicks(d.Text1, QStringLiteral("Hi"));
            // The slider's minimum gives scrollamount="0", and its maximum is 10.
            d.Slider1->setValue(d.Slider1->minimum());
            QCOMPARE(d.Slider1->maximum(), 10);
            d.Combo1->setCurrentText(QStringLiteral("Right"));
            d.Combo2->setCurrentText(QStringLiteral("2"));
            // Return in Text1 completes the dialog, as OK is the default button there.
            QTest::keyClick(d.Text1, Qt::Key_Return);
        });
        QCOMPARE(box->Text(),
                 QStringLiteral("<marquee direction=\"Right\" loop=\"2\" "
                                "bgcolor=\"#0000FF\" scrollamount=\"0\">Hi</marquee>"));
    }

    void pictureSizes_data() {
        QTest::addColumn<QString>("browsed"); // empty: nothing browsed
        QTest::addColumn<QString>("typed");   // replaces the picture box after browsing
        QTest::addColumn<bool>("sizeAsked");
        QTest::addColumn<QString>("folder"); // the document's folder
        QTest::addColumn<QString>("size");   // the attributes written, or empty
        // The attributes for wide.png's 120 x 60, with border="0" written along with the size.
        const QString wide = QStringLiteral(" width=\"120\" height=\"60\" border=\"0\"");
        QTest::newRow("browsed") << "wide.png"
                                 << "" << true << "" << wide;
        QTest::newRow("not asked") << "wide.png"
                                   << "" << false << ""
                                   << "";
        // After browsing, a typed address wins: the size comes from small.jpg, not wide.png.
        QTest::newRow("address changed after browsing")
            << "wide.png"
            << "small.jpg" << true << ""
            << " width=\"30\" height=\"20\" border=\"0\"";
        // The file named last does not exist, so no size is written even though the browsed file
        // had one.
        QTest::newRow("address changed to a missing file") << "wide.png"
                                                           << "gone.png" << true << ""
                                                           << "";
        QTest::newRow("typed, never browsed") << ""
                                              << "wide.png" << true << "" << wide;
        QTest::newRow("nothing named") << ""
                                       << "" << true << ""
                                       << "";
        QTest::newRow("not a picture") << ""
                                       << "notes.gif" << true << ""
                                       << "";
        QTest::newRow("a folder") << ""
                                  << "folder.gif" << true << ""
                                  << "";
        // A size claimed only in the header, with nothing behind it that decodes, gives no
        // attributes.
        QTest::newRow("a header that claims a size, nothing that decodes") << "claims-65535.gif"
                                                                           << "" << true << ""
                                                                           << "";
        QTest::newRow("typed header-only picture") << ""
                                                   << "claims-65535.gif" << true << ""
                                                   << "";
        // turned.jpg is stored 6 x 3 and written 3 x 6, the size as it is viewed.
        QTest::newRow("a photo turned as it is viewed") << "turned.jpg"
                                                        << "" << true << ""
                                                        << " width=\"3\" height=\"6\" border=\"0\"";
        // The GIF's screen size is written, not its smaller first frame.
        QTest::newRow("a GIF screen larger than its frame")
            << "tall.gif"
            << "" << true << ""
            << " width=\"3\" height=\"2050\" border=\"0\"";
        QTest::newRow("a large picture") << "huge.jpg"
                                         << "" << true << ""
                                         << " width=\"12000\" height=\"9000\" border=\"0\"";
        // "@" keeps the address relative. With a document folder it is read from there; a new
        // document, with no folder, gets no size.
        QTest::newRow("relative to the document") << ""
                                                  << "@wide.png" << true << "doc" << wide;
        QTest::newRow("relative, new document") << ""
                                                << "@wide.png" << true << ""
                                                << "";
        // A file: address is read as the local file it names. A web address is never fetched, so
        // it gets no size.
        QTest::newRow("file address") << ""
                                      << "file:wide.png" << true << "" << wide;
        QTest::newRow("web address") << ""
                                     << "http://example.com/wide.png" << true << ""
                                     << "";
    }
    void pictureSizes() {
        QFETCH(QString, browsed);
        QFETCH(QString, typed);
        QFETCH(bool, sizeAsked);
        QFETCH(QString, folder);
        QFETCH(QString, size);
        // Names are files in the test folder; "@" keeps one relative, "file:" makes an address.
        auto resolve = [&](const QString& name) {
            if (name.isEmpty()) return name;
            if (name.startsWith('@')) return name.mid(1);
            if (name.startsWith(QLatin1String("file:")))
                return QUrl::fromLocalFile(file(name.mid(5))).toString();
            if (name.contains(QLatin1String("://"))) return name;
            return file(name);
        };
        // Only the "doc" row sets a document folder; init has already reset it for the other rows.
        if (!folder.isEmpty())
            InsertionTarget::instance().documentFolder = [this] { return m_files.path(); };
        // Queued before the dialog opens so that Command1's browse receives it.
        if (!browsed.isEmpty()) dialogs->fileNames.push_back(file(browsed));
        // The address the src must show: the typed one if any, otherwise the browsed one.
        const QString path = resolve(typed.isEmpty() ? browsed : typed);
        prepare(QString(), 0, 0);
        run<Pic>("I7", [&](Pic& d) {
            // Browse first, then type, so a typed address replaces the browsed one in Text1.
            if (!browsed.isEmpty()) d.Command1->click();
            if (!typed.isEmpty()) d.Text1->setText(path);
            d.Check2->setChecked(sizeAsked);
            d.okButton()->click();
        });
        // src is exactly what Text1 held, followed by the size attributes only when the size was
        // asked for and could be read.
        QCOMPARE(box->Text(),
                 QStringLiteral("<img src=\"") + path + QLatin1Char('"') + size + QLatin1Char('>'));
    }

    void picturePreview() {
        // Three browses in order: big.png, an empty name that counts as a cancelled browse, then
        // small.jpg.
        dialogs->fileNames = {file(QStringLiteral("big.png")), QString(),
                              file(QStringLiteral("small.jpg"))};
        run<Pic>("I7", [&](Pic& d) {
            // There is no picture yet, so both scroll bars are disabled.
            QVERIFY(!d.HS->isEnabled() && !d.VS->isEnabled());
            d.Command1->click();
            const int viewWidth = d.HS->width() + d.VS->width();
            const int viewHeight = d.VS->height() + d.HS->height();
            QVERIFY(d.HS->isEnabled() && d.VS->isEnabled());
            // viewWidth minus VS's width is HS's width, so the horizontal maximum is 700 minus the
            // visible width; a 200-wide view would give 500. The vertical bar works the same way
            // from 400.
            QCOMPARE(d.HS->maximum(), 700 - (viewWidth - d.VS->width()));
            QCOMPARE(d.VS->maximum(), 400 - (viewHeight - d.HS->height()));
            // The image label takes the picture's own 700 x 400 and is not scaled.
            QCOMPARE(d.Image1->size(), QSize(700, 400));
            d.HS->setValue(37);
            d.VS->setValue(5);
            // The bars move the image by their negated values, so the part shown starts at (37,
            // 5).
            QCOMPARE(d.Image1->pos(), QPoint(-37, -5));
            // A cancelled browse keeps the picture and the box.
            d.Command1->click();
            QCOMPARE(d.Text1->text(), file(QStringLiteral("big.png")));
            QVERIFY(d.HS->isEnabled());
            d.Command1->click();
            // small.jpg fits, so the bars are disabled again and the image is back at the origin
            // at its own 30 x 20.
            QVERIFY(!d.HS->isEnabled() && !d.VS->isEnabled());
            QCOMPARE(d.Image1->pos(), QPoint(0, 0));
            QCOMPARE(d.Image1->size(), QSize(30, 20));
            d.cancelButton()->click();
        });
        // Each of the three clicks asked for a file, the cancelled one included.
        QCOMPARE(dialogs->fileRequests.size(), 3);
        QCOMPARE(dialogs->fileRequests[0].filter, kPictureFilter);
    }

    void picturePreviewOfPicturesTooLargeOrBroken() {
        dialogs->fileNames = {file(QStringLiteral("huge.jpg")),
                              file(QStringLiteral("claims-65535.gif"))};
        run<Pic>("I7", [&](Pic& d) {
            // Too large to show whole: shown scaled down to the preview area, no bars.
            d.Command1->click();
            const QPixmap shown = d.Image1->pixmap();
            QVERIFY(!shown.isNull());
            QVERIFY(shown.width() <= d.Picture1->width() && shown.height() <= d.Picture1->height());
            QVERIFY(shown.width() >= d.Picture1->width() / 2);
            // 12000 : 9000 is 4 : 3, so the height is width * 9 / 12; a 200-wide preview must be
            // 150 high.
            QCOMPARE(shown.width() * 9 / 12, shown.height()); // its shape kept
            QCOMPARE(d.Image1->size(), shown.size());
            QVERIFY(!d.HS->isEnabled() && !d.VS->isEnabled());
            // A picture that cannot be read leaves the preview empty.
            d.Command1->click();
            // claims-65535.gif decodes to nothing, so the label shows no pixmap and the bars stay
            // disabled.
            QVERIFY(d.Image1->pixmap().isNull());
            QVERIFY(!d.HS->isEnabled() && !d.VS->isEnabled());
            d.cancelButton()->click();
        });
    }

    // Shows the picture's link, protocol list, low-resolution address and alternative text working
    // together in one insertion.
    void pictureLinkAndAddresses() {
        prepare(QString(), 0, 0);
        // Queued for Command2, which fills the low-resolution address.
        dialogs->fileNames.push_back(QStringLiteral("/a_low.gif"));
        run<Pic>("I7", [](Pic& d) {
            QCOMPARE(d.Text4->text(), QStringLiteral("http://"));
            QCOMPARE(d.Combo2->currentText(), QStringLiteral("http://"));
            QCOMPARE(d.Combo2->count(), 10);
            // Turning the link on moves the focus to the link address, Text4.
            d.Check1->click();
            QCOMPARE(QApplication::focusWidget(), d.Text4);
            d.Text1->setFocus();
            // Choosing a protocol starts the address afresh and moves there.
            d.Text4->setText(QStringLiteral("http://old.example/"));
            // Emitting textActivated is what a user's choice sends; setCurrentIndex alone does not
            // fire it. Index 5 gives "mailto:".
            d.Combo2->setCurrentIndex(5);
            emit d.Combo2->textActivated(d.Combo2->currentText());
            QCOMPARE(d.Text4->text(), QStringLiteral("mailto:"));
            QCOMPARE(QApplication::focusWidget(), d.Text4);
            // Hangul typed by mistake in the address boxes; only the link takes "mailto".
            d.Text4->setText(QStringLiteral("ㅡ먀ㅣ새"));
            QCOMPARE(d.Text4->text(), QStringLiteral("mailto"));
            d.Text1->setText(QStringLiteral("ㅡ먀ㅣ새"));
            QCOMPARE(d.Text1->text(), QStringLiteral("ㅡ먀ㅣ새"));
            d.Text1->setText(QStringLiteral("ㅗㅅ세"));
            QCOMPARE(d.Text1->text(), QStringLiteral("http"));
            d.Text1->setText(QStringLiteral("a.gif"));
            d.Text4->setText(QStringLiteral("b.htm"));
            d.Command2->click();
            d.Text3->setText(QStringLiteral("Logo"));
            // Return in the alternative text completes the dialog with OK.
            QTest::keyClick(d.Text3, Qt::Key_Return);
        });
        // The link wraps the image, whose attributes come in the order src, lowsrc, alt.
        QCOMPARE(box->Text(),
                 QStringLiteral("<a href=\"b.htm\"><img src=\"a.gif\" lowsrc=\"/a_low.gif\" "
                                "alt=\"Logo\"></a>"));
    }

    // Shows the hyperlink's text, protocol, browse, target and status text in one insertion.
    void hyperlinkControls() {
        // The selected "Home" becomes the link text in Text1.
        prepare(QStringLiteral("Home"), 0, 4);
        dialogs->fileNames.push_back(QStringLiteral("/문서/index.htm"));
        run<HPLink>("I8", [](HPLink& d) {
            QCOMPARE(d.Text1->text(), QStringLiteral("Home"));
            QCOMPARE(d.Combo1->currentText(), QStringLiteral("기본값"));
            QCOMPARE(d.Combo1->count(), 6);
            // Neither combo box takes typing.
            QVERIFY(!d.Combo1->isEditable() && !d.Combo2->isEditable());
            d.Text2->setText(QStringLiteral("ㅡ먀ㅣ새"));
            QCOMPARE(d.Text2->text(), QStringLiteral("mailto"));
            // Index 6 is "news:", which replaces Text2's address and takes the focus.
            d.Combo2->setCurrentIndex(6);
            emit d.Combo2->textActivated(d.Combo2->currentText());
            QCOMPARE(d.Text2->text(), QStringLiteral("news:"));
            QCOMPARE(QApplication::focusWidget(), d.Text2);
            // The browse uses the any-file filter and writes the queued name into Text2, replacing
            // the "news:" just set.
            d.Command1->click();
            // Index 3 gives target="_blank".
            d.Combo1->setCurrentIndex(3);
            // The status text's apostrophe comes out as \' inside window.status, as the expected
            // markup shows.
            QTest::keyClicks(d.Text4, QStringLiteral("it's"));
            QTest::keyClick(d.Text4, Qt::Key_Return);
        });
        QCOMPARE(dialogs->fileRequests.size(), 1);
        QCOMPARE(dialogs->fileRequests[0].filter, kAnyFileFilter);
        QCOMPARE(box->Text(),
                 QStringLiteral("<a href=\"/문서/index.htm\" onMouseOver=\"window.status='it\\'s'; "
                                "return true\" onMouseOut=\"window.status=' '\" "
                                "target=\"_blank\">Home</a>"));
    }

    // kind "file" creates the file, "folder" makes a directory of that name, and "missing" makes
    // nothing. A sound is played only for a file with a sound extension in any letter case
    // ("song.MID", "a.Mp3"), and only with the play box checked.
    void soundPlaysOnlySoundFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // file, folder, missing
        QTest::addColumn<bool>("playOn");
        QTest::addColumn<bool>("played");
        QTest::newRow("midi") << "song.MID"
                              << "file" << true << true;
        QTest::newRow("wave") << "소리.wav"
                              << "file" << true << true;
        QTest::newRow("midi, long") << "a.midi"
                                    << "file" << true << true;
        QTest::newRow("mp3") << "a.Mp3"
                             << "file" << true << true;
        QTest::newRow("ogg") << "a.ogg"
                             << "file" << true << true;
        QTest::newRow("asx") << "a.asx"
                             << "file" << true << true;
        QTest::newRow("play unchecked") << "b.wav"
                                        << "file" << false << false;
        QTest::newRow("a program") << "setup.exe"
                                   << "file" << true << false;
        QTest::newRow("a script") << "run.sh"
                                  << "file" << true << false;
        QTest::newRow("sound-like name") << "a.wav.exe"
                                         << "file" << true << false;
        QTest::newRow("no extension") << "wav"
                                      << "file" << true << false;
        QTest::newRow("a folder") << "dir.wav"
                                  << "folder" << true << false;
        QTest::newRow("missing") << "gone.wav"
                                 << "missing" << true << false;
        QTest::newRow("cancelled") << ""
                                   << "missing" << true << false;
    }
    void soundPlaysOnlySoundFiles() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, playOn);
        QFETCH(bool, played);
        QTemporaryDir dir;
        // An empty name gives an empty path, which the queued browse returns as cancelled.
        const QString path = name.isEmpty() ? QString() : dir.filePath(name);
        if (kind == "file") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Every file holds the same four bytes, so only the name can decide; "setup.exe" is
            // not played.
            f.write("RIFF");
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir(name));
        }
        QStringList opened;
        // The hook records each target the shell is asked to open and reports success, so nothing
        // is launched. The second member is left empty.
        const Shell::Hooks hooks{[&](const QString& target) {
                                     opened << target;
                                     return true;
                                 },
                                 {}};
        // hooks lives in this frame, so it is removed with setHooks(nullptr) once run returns.
        Shell::setHooks(&hooks);
        dialogs->fileNames.push_back(path);
        prepare(QString(), 0, 0);
        run<BGSound>("I6", [&](BGSound& d) {
            QCOMPARE(d.okButton()->text(), QStringLiteral("완료(&O)"));
            d.Check1->setChecked(playOn);
            // Command1 browses and, with Check1 on, plays the chosen file through the shell.
            d.Command1->click();
            // Loop "1" replaces the default "Infinite".
            d.Combo1->setCurrentText(QStringLiteral("1"));
            d.okButton()->click();
        });
        Shell::setHooks(nullptr);
        QCOMPARE(dialogs->fileRequests.size(), 1);
        QCOMPARE(dialogs->fileRequests[0].filter, kSoundFilter);
        // A sound file is opened once; nothing is opened in any other case.
        QCOMPARE(opened, played ? QStringList{path} : QStringList{});
        // src is written whatever happened with playing, even when the path is empty or missing.
        QCOMPARE(box->Text(), QStringLiteral("<bgsound src=\"%1\" loop=\"1\">\r\n").arg(path));
    }

    // List1 holds the option texts and List2 the matching values, row by row.
    void selectListEditing() {
        prepare(QString(), 0, 0);
        run<ComBox>("I5I7", [](ComBox& d) {
            // With nothing picked, delete (Command4) and modify (Command5) start disabled.
            QVERIFY(!d.Command4->isEnabled() && !d.Command5->isEnabled());
            // Enter in the add boxes adds: the add button is the default there.
            d.Text2->setFocus();
            // The default button follows the focus: add in the add boxes, OK in the lists and the
            // name box, modify in the modify boxes.
            QVERIFY(d.Command1->isDefault() && !d.okButton()->isDefault());
            QTest::keyClicks(d.Text2, QStringLiteral("Apple"));
            QTest::keyClicks(d.Text3, QStringLiteral("a"));
            // Return in Text3 adds "Apple" with value "a" through the default add button.
            QTest::keyClick(d.Text3, Qt::Key_Return);
            d.Text2->setText(QStringLiteral("Pear"));
            d.Text3->setText(QStringLiteral("p"));
            d.Command1->click();
            d.Text2->setText(QString());
            d.Text3->setText(QString());
            // A third option with empty text and value.
            d.Command1->click(); // empty texts are an option too
            QCOMPARE(d.List1->count(), 3);
            QCOMPARE(d.List2->count(), 3);
            QCOMPARE(d.Text2->text(), QString()); // the add boxes keep their text

            // Picking in either list picks the same entry in the other and fills the modify boxes.
            d.List2->setFocus();
            QVERIFY(d.okButton()->isDefault());
            QVERIFY(d.Command4->isEnabled() && d.Command5->isEnabled());
            d.List2->setCurrentRow(1);
            QCOMPARE(d.List1->currentRow(), 1);
            QCOMPARE(d.Text4->text(), QStringLiteral("Pear"));
            QCOMPARE(d.Text5->text(), QStringLiteral("p"));

            // Enter in the modify boxes modifies the picked option.
            d.Text4->setFocus();
            // With the focus in the modify boxes, modify is the default and stays enabled, while
            // delete is disabled.
            QVERIFY(d.Command5->isDefault() && d.Command5->isEnabled());
            QVERIFY(!d.Command4->isEnabled());
            d.Text4->setText(QStringLiteral("Pears & <more>"));
            // Return modifies the picked row's text; its value "p" stays.
            QTest::keyClick(d.Text4, Qt::Key_Return);
            QCOMPARE(d.List1->item(1)->text(), QStringLiteral("Pears & <more>"));
            QCOMPARE(d.List2->item(1)->text(), QStringLiteral("p"));

            // Focus in the add boxes clears the modify boxes and disables modify and delete.
            d.Text3->setFocus();
            QCOMPARE(d.Text4->text(), QString());
            QVERIFY(!d.Command5->isEnabled() && !d.Command4->isEnabled());

            // Delete the last option (the empty one).
            d.List1->setFocus();
            // Row 2 is the empty option added third.
            d.List1->setCurrentRow(2);
            d.Command4->click();
            QCOMPARE(d.List1->count(), 2);
            QCOMPARE(d.List2->count(), 2);
            QVERIFY(!d.Command4->isEnabled());
            QCOMPARE(d.Text4->text(), QString());
            // Nothing is picked now: delete removes nothing but still clears and disables.
            d.Text4->setFocus();
            // After the delete nothing is picked, and moving the focus out and back picks nothing
            // either.
            d.List1->setFocus();
            QVERIFY(d.List1->selectedItems().isEmpty());
            d.Text4->setText(QStringLiteral("x"));
            d.Command4->click();
            QCOMPARE(d.List1->count(), 2);
            QCOMPARE(d.Text4->text(), QString());
            QVERIFY(!d.Command4->isEnabled());
            // ... and modify changes nothing.
            d.Text4->setText(QStringLiteral("y"));
            d.Command5->click();
            QCOMPARE(d.List1->item(0)->text(), QStringLiteral("Apple"));
            QCOMPARE(d.List1->item(1)->text(), QStringLiteral("Pears & <more>"));

            // Modify with empty boxes empties both texts of the picked option.
            d.List1->setFocus();
            // The click picks "Apple" in List1 and fills the modify boxes with its text.
            QTest::mouseClick(d.List1->viewport(), Qt::LeftButton, {},
                              d.List1->visualItemRect(d.List1->item(0)).center());
            QCOMPARE(d.Text4->text(), QStringLiteral("Apple"));
            d.Text4->clear();
            d.Text5->clear();
            d.Command5->click();
            QCOMPARE(d.List1->item(0)->text(), QString());
            QCOMPARE(d.List2->item(0)->text(), QString());

            // Back in the name box, Enter completes the dialog.
            d.Text1->setFocus();
            QVERIFY(d.okButton()->isDefault());
            QVERIFY(!d.Command4->isEnabled() && !d.Command5->isEnabled());
            // The name box selects its whole "ComboBox" on focus, so the typed "fruit" replaces
            // it. QTRY waits because the selection can come after setFocus returns.
            QTRY_COMPARE(d.Text1->selectedText(), QStringLiteral("ComboBox"));
            QTest::keyClicks(d.Text1, QStringLiteral("fruit"));
            // Option2 adds size="5" to the select.
            d.Option2->setChecked(true);
            QTest::keyClick(d.Text1, Qt::Key_Return);
        });
        // In option texts & and < are escaped and > is left. The emptied first option has empty
        // text and value.
        QCOMPARE(box->Text(),
                 QStringLiteral("<select name=\"fruit\" size=\"5\">\r\n"
                                "<option value=\"\"></option>\r\n"
                                "<option value=\"p\">Pears &amp; &lt;more></option>\r\n"
                                "</select>"));
    }

    // Shows how each form element dialog's fields are written into its input tag.
    void formElementFields() {
        prepare(QString(), 0, 0);
        run<TextBox>("I5I1", [](TextBox& d) {
            // HScroll1's page step of 5 takes the size from 20 to 25; one step down on HScroll2
            // takes maxlength from 100 to 99.
            QCOMPARE(d.HScroll1->pageStep(), 5);
            d.HScroll1->triggerAction(QAbstractSlider::SliderPageStepAdd);
            d.HScroll2->triggerAction(QAbstractSlider::SliderSingleStepSub);
            // O2 makes the type password.
            d.O2->setChecked(true);
            d.Text1->setText(QStringLiteral("pw"));
            d.Text2->setText(QStringLiteral("a\"b"));
            d.Text2->setFocus();
            // The focus selects all of Text2; Return then completes the dialog with OK.
            QTRY_COMPARE(d.Text2->selectedText(), QStringLiteral("a\"b"));
            QTest::keyClick(d.Text2, Qt::Key_Return);
        });
        // The quote in the value is written as &quot;.
        QCOMPARE(box->Text(), QStringLiteral("<input type=\"password\" name=\"pw\" "
                                             "value=\"a&quot;b\" maxlength=\"99\" size=\"25\">"));
        prepare(QString(), 0, 0);
        run<TextArea>("I5I2", [](TextArea& d) {
            // In the text area dialog OK is not the default, so Return does not complete it.
            QVERIFY(!d.okButton()->isDefault());
            d.Text2->setFocus();
            // Enter makes a line in the initial text instead of completing the dialog.
            QTest::keyClicks(d.Text2, QStringLiteral("x&y"));
            QTest::keyClick(d.Text2, Qt::Key_Return);
            type(d.Text2, QStringLiteral("둘째"));
            // Return in the name box does not complete the dialog either.
            QTest::keyClick(d.Text1, Qt::Key_Return);
            QVERIFY(d.isVisible());
            // One step takes the rows from 3 to 4.
            d.HScroll2->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            d.okButton()->click();
        });
        // & is escaped, and the typed line break is written as CR LF.
        QCOMPARE(box->Text(), QStringLiteral("<textarea name=\"TextArea\" cols=\"22\" "
                                             "rows=\"4\">x&amp;y\r\n둘째</textarea>"));
        prepare(QString(), 0, 0);
        run<CheckBox>("I5I3", [](CheckBox& d) {
            // O2 drops the checked attribute.
            d.O2->setChecked(true);
            d.okButton()->click();
        });
        QCOMPARE(box->Text(),
                 QStringLiteral("<input type=\"checkbox\" name=\"CheckBox\" value=\"\">"));
        prepare(QString(), 0, 0);
        run<ElementDialog>("I5I5", [](ElementDialog& d) {
            // O3 makes the type reset. The button is found by name through the base type.
            d.findChild<QRadioButton*>("O3")->setChecked(true);
            d.okButton()->click();
        });
        QCOMPARE(box->Text(), QStringLiteral("<input type=\"reset\" name=\"Button\" value=\"\">"));
        prepare(QString(), 0, 0);
        dialogs->fileNames.push_back(QStringLiteral("C:\\b.gif"));
        run<ElementDialog>("I5I6", [](ElementDialog& d) {
            // In this dialog OK is the button named Command2, and Command1 browses with the
            // picture filter.
            QCOMPARE(d.okButton()->objectName(), QStringLiteral("Command2"));
            d.findChild<QPushButton*>("Command1")->click();
            d.okButton()->click();
        });
        QCOMPARE(dialogs->fileRequests.last().filter, kPictureFilter);
        QCOMPARE(box->Text(), QStringLiteral("<input type=\"image\" name=\"\" src=\"C:\\b.gif\">"));
    }

    // 40000 and 70001 lie past 32767 and 65535, so the caret offset exceeds both the signed and
    // the unsigned 16-bit ranges.
    void fontCaretAtLargeOffsets_data() {
        QTest::addColumn<int>("offset");
        QTest::newRow("start") << 0;
        QTest::newRow("above 32767") << 40000;
        QTest::newRow("above 65535") << 70001;
    }
    void fontCaretAtLargeOffsets() {
        QFETCH(int, offset);
        // Lines of CR LF text, so offsets count the line breaks as two characters.
        QString doc;
        // Each line is numbered by the document's size when it was added, so lines differ. The
        // loop stops once the document reaches 80000 characters.
        while (doc.size() < 80000)
            doc += QStringLiteral("<p>줄 %1</p>\r\n").arg(doc.size());
        // Moves offset forward to the next line start, so the five selected characters are "<p>",
        // the Hangul syllable and a space.
        if (offset > 0) offset = int(doc.indexOf(QStringLiteral("<p>"), offset));
        prepare(doc, offset, 5);
        // The expected tags follow the choices made below: the typed face, size row 7, 0x0000FF
        // written as "#FF0000", Check1 bold, Check2 strike and Option2 subscript.
        const QString open = QStringLiteral("<font face=\"Serif Face\" size=\"7\" "
                                            "color=\"#FF0000\"><b><s><sub>");
        const QString close = QStringLiteral("</sub></s></b></font>");
        run<FontMaker>("OO1", [](FontMaker& d) {
            // The dialog starts with the size list on its default item and no face picked.
            QCOMPARE(d.List2->currentItem()->text(), QStringLiteral("기본값"));
            QVERIFY(d.List1->count() > 0);
            QVERIFY(d.List1->selectedItems().isEmpty());
            // A face from the list becomes the name and is previewed at 10 points.
            QListWidgetItem* face = d.List1->item(0);
            QTest::mouseClick(d.List1->viewport(), Qt::LeftButton, {},
                              d.List1->visualItemRect(face).center());
            // Clicking a face copies its name into Text1 and previews it in Label2 at 10 points.
            QCOMPARE(d.Text1->text(), face->text());
            QCOMPARE(d.Label2->font().family(), face->text());
            QCOMPARE(d.Label2->font().pointSize(), 10);
            d.Text1->setText(QStringLiteral("Serif Face"));
            d.List2->setCurrentRow(7);
            pick(d.As1, 0x0000FF);
            d.Check1->setChecked(true);
            d.Check2->setChecked(true);
            d.Option2->setChecked(true);
            // Return in the face box completes the dialog.
            QTest::keyClick(d.Text1, Qt::Key_Return);
        });
        // The five selected characters are replaced by the empty font tags, and the caret lands
        // between them.
        QCOMPARE(box->Text(), doc.left(offset) + open + close + doc.mid(offset + 5));
        QCOMPARE(box->SelStart(), offset + int(open.size()));
        QCOMPARE(box->SelLength(), 0);
        // One undo removes the whole insertion even this far into the text.
        box->undo();
        QCOMPARE(box->Text(), doc);
    }
};

// Creates the QApplication the widgets need and runs the private slots in order. The moc include
// is needed because the Q_OBJECT class lives in this file.
QTEST_MAIN(TestElementDialogs)
#include "tst_elementdialogs.moc"
