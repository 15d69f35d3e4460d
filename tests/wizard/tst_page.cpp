// Page properties: the page skeleton made from the fields, byte for byte, through the generator
// and through the dialog's own controls, pickers and address repairs included.
#include "platform/commandmap.h"
#include "platform/inputmethod.h"
#include "platform/scripteddialogs.h"
#include "wizard/newfile.h"
#include "wizard/pagegenerator.h"
#include "wizardtesting.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

using namespace korvel;
using namespace wizardtest;

// Needed so that PageProperties can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(korvel::PageProperties)

namespace {

// Every line ends in CR LF, and the title defaults to the dialog's initial title.
const QString kHead =
    QStringLiteral("<html>\r\n<head>\r\n <title>제목없음</title>\r\n"
                   " <meta name=\"GENERATOR\" content=\"Korvel HTML Editor\">\r\n");
// Appears only when links are not underlined, and always directly before "</head>".
const QString kStyle = QStringLiteral("     <style type=\"text/css\">\r\n"
                                      "     <!--\r\n"
                                      "         A:link {text-decoration: none;}\r\n"
                                      "         A:visited {text-decoration: none;}\r\n"
                                      "         A:hover {text-decoration: underline;}\r\n"
                                      "     -->\r\n"
                                      "     </style>\r\n");
const QString kDefaultBody = QStringLiteral(
    "<body bgcolor=\"white\" text=\"black\" link=\"blue\" alink=\"red\" vlink=\"purple\">");
// The two CR LF make an empty line inside the body. The caret is placed just after the first one,
// which is why the checks subtract kEnd's length and add 2.
const QString kEnd = QStringLiteral("\r\n\r\n</body>\r\n</html>");

// What a field setting does to the page; applied both to the properties and to the dialog.
enum class Setting { Defaults, PickerColours, NoUnderline, Redirect, BackgroundImage, ImeSlip };

// The colours the pickers report, 0x00BBGGRR, and what the colour boxes then hold.
const int kPicked[5] = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0x000000};
// The picker values are 0x00BBGGRR, so the bytes come out reversed. For example, 0x0000FF gives
// "#FF0000", and 0x123456 gives "#563412".
const char* const kPickedText[5] = {"#FF0000", "#00FF00", "#0000FF", "#563412", "#000000"};

// Types as a keyboard does: Latin letters as keys, Hangul as what the input method commits.
void type(QWidget* box, const QString& text) {
    // Characters below 128 are sent as key clicks. Anything else is sent as an input-method event
    // that only commits that one character, one event per character.
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(box, char(c.unicode()));
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(box, &commit);
    }
}

} // namespace

// Each test reaches the wizard through a command, as the program would. The scripted backend hands
// the modal dialog to a callback instead of running it, and that callback's return value stands
// for the dialog's result.
class TestPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void generatedPage_data();
    void generatedPage();
    void throughTheDialog_data();
    void throughTheDialog();
    void initialFieldsAndRedirectEnabling();
    void pickersShowTheirColourInTheSamples();
    void modifiedDocumentIsRefused();
    void commandsOpenTheirTab_data();
    void commandsOpenTheirTab();

private:
    // Shows the wizard through its command; act runs while it is open.
    void runWizard(const QString& command, const std::function<int(NewFile&)>& act);

    QTemporaryDir m_settings;
    std::unique_ptr<Dialogs::ScriptedBackend> m_dialogs;
    TestHost m_host;
};

void TestPage::initTestCase() {
    QVERIFY(m_settings.isValid());
    isolateSettings(m_settings.path());
    useStandInEngine();
}

// A fresh backend and host per test, so messages and host calls start empty.
void TestPage::init() {
    m_dialogs = std::make_unique<Dialogs::ScriptedBackend>();
    m_host = TestHost();
}

void TestPage::cleanup() {
    m_dialogs.reset();
}

// Binds the wizard's commands to the recording host and installs a modal hook. The hook rejects
// any dialog that is not the wizard, and otherwise shows the wizard and runs act on it. The shown
// flag proves the command really opened the wizard.
void TestPage::runWizard(const QString& command, const std::function<int(NewFile&)>& act) {
    CommandMap commands;
    bindWizardCommands(commands, m_host);
    bool shown = false;
    m_dialogs->onModal = [&](QDialog* dialog) {
        auto* wizard = qobject_cast<NewFile*>(dialog);
        if (!wizard) return int(QDialog::Rejected);
        shown = true;
        wizard->show();
        const int result = act(*wizard);
        return result;
    };
    QVERIFY(commands.isEnabled(command));
    QVERIFY(commands.run(command));
    QVERIFY(shown);
}

// Cases for the generator. The refresh line goes before the style block. A redirect address and
// delay are ignored while redirect is off. The background image comes last, kept exactly as typed.
// In the escaping row, "<" and "&" in the title become references, but an existing "&amp;" is not
// escaped twice. Quotes become "&quot;" only inside attribute values, and the "&" in the address
// stays as it is.
void TestPage::generatedPage_data() {
    QTest::addColumn<PageProperties>("page");
    QTest::addColumn<QString>("expected");

    QTest::newRow("defaults") << PageProperties()
                              << kHead + QStringLiteral("</head>\r\n") + kDefaultBody + kEnd;
    {
        PageProperties p;
        p.underlinedLinks = false;
        QTest::newRow("no underline")
            << p << kHead + kStyle + QStringLiteral("</head>\r\n") + kDefaultBody + kEnd;
    }
    {
        PageProperties p;
        p.redirect = true;
        p.redirectAddress = QStringLiteral("next.htm");
        p.underlinedLinks = false;
        QTest::newRow("redirect before the style")
            << p
            << kHead +
                   QStringLiteral(
                       " <meta http-equiv=\"refresh\" content=\"5; url=next.htm\">\r\n") +
                   kStyle + QStringLiteral("</head>\r\n") + kDefaultBody + kEnd;
    }
    {
        PageProperties p;
        p.redirectAddress = QStringLiteral("next.htm");
        p.redirectDelay = QStringLiteral("30");
        QTest::newRow("redirect address without redirect")
            << p << kHead + QStringLiteral("</head>\r\n") + kDefaultBody + kEnd;
    }
    {
        PageProperties p;
        p.backgroundImage = QStringLiteral("/home/사용자/그림/배경 1.gif");
        p.colours[0] = QStringLiteral("#FF0000");
        QTest::newRow("background image last")
            << p
            << kHead + QStringLiteral("</head>\r\n") +
                   QStringLiteral("<body bgcolor=\"#FF0000\" text=\"black\" link=\"blue\" "
                                  "alink=\"red\" vlink=\"purple\" background=\"/home/사용자/그림/"
                                  "배경 1.gif\">") +
                   kEnd;
    }
    {
        // What would break the markup is written as references; the rest stays as typed.
        PageProperties p;
        p.title = QStringLiteral("A<B & \"C\" &amp; 한글");
        p.colours[1] = QStringLiteral("bl\"ack");
        p.redirect = true;
        p.redirectDelay = QStringLiteral("0");
        p.redirectAddress = QStringLiteral("go.htm?a=\"1\"&b=2");
        QTest::newRow("title and values that would break the markup")
            << p
            << QStringLiteral(
                   "<html>\r\n<head>\r\n <title>A&lt;B &amp; \"C\" &amp; 한글</title>\r\n"
                   " <meta name=\"GENERATOR\" content=\"Korvel HTML Editor\">\r\n"
                   " <meta http-equiv=\"refresh\" content=\"0; "
                   "url=go.htm?a=&quot;1&quot;&b=2\">\r\n</head>\r\n"
                   "<body bgcolor=\"white\" text=\"bl&quot;ack\" link=\"blue\" "
                   "alink=\"red\" vlink=\"purple\">") +
                   kEnd;
    }
}

void TestPage::generatedPage() {
    QFETCH(PageProperties, page);
    QFETCH(QString, expected);
    const GeneratedPage out = generatePage(page);
    QCOMPARE(out.text, expected);
    // Repeats the comparison on the cp949 bytes of both texts.
    QCOMPARE(cp949(out.text), cp949(expected));
    // The caret stands at the start of the empty line inside the body.
    QCOMPARE(out.text.mid(out.caret), QStringLiteral("\r\n</body>\r\n</html>"));
    QVERIFY(out.text.mid(0, out.caret).endsWith(QStringLiteral(">\r\n")));
}

void TestPage::throughTheDialog_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("expected");

    QTest::newRow("defaults") << int(Setting::Defaults)
                              << kHead + QStringLiteral("</head>\r\n") + kDefaultBody + kEnd;
    QTest::newRow("every colour from a picker")
        << int(Setting::PickerColours)
        << kHead +
               QStringLiteral("</head>\r\n<body bgcolor=\"#FF0000\" text=\"#00FF00\" "
                              "link=\"#0000FF\" alink=\"#563412\" vlink=\"#000000\">") +
               kEnd;
    QTest::newRow("no underline") << int(Setting::NoUnderline)
                                  << kHead + kStyle + QStringLiteral("</head>\r\n") + kDefaultBody +
                                         kEnd;
    QTest::newRow("redirect on")
        << int(Setting::Redirect)
        << kHead +
               QStringLiteral(" <meta http-equiv=\"refresh\" content=\"12; url=next.htm\">\r\n"
                              "</head>\r\n") +
               kDefaultBody + kEnd;
    QTest::newRow("background image")
        << int(Setting::BackgroundImage)
        << kHead +
               QStringLiteral("</head>\r\n<body bgcolor=\"white\" text=\"black\" "
                              "link=\"blue\" alink=\"red\" vlink=\"purple\" "
                              "background=\"/srv/그림/bg.gif\">") +
               kEnd;
    QTest::newRow("addresses repaired from Korean input")
        << int(Setting::ImeSlip)
        << kHead +
               QStringLiteral(
                   " <meta http-equiv=\"refresh\" content=\"5; url=http://www.a.kr\">\r\n"
                   "</head>\r\n<body bgcolor=\"white\" text=\"black\" link=\"blue\" "
                   "alink=\"red\" vlink=\"purple\" background=\"http\">") +
               kEnd;
}

void TestPage::throughTheDialog() {
    QFETCH(int, setting);
    QFETCH(QString, expected);
    // Queued answer for the file picker that the background-image button opens.
    m_dialogs->fileNames.push_back(QStringLiteral("/srv/그림/bg.gif"));

    int result = -1;
    runWizard(QStringLiteral("F3"), [&](NewFile& w) {
        switch (Setting(setting)) {
        case Setting::Defaults:
            break;
        case Setting::PickerColours:
            for (int i = 0; i < 5; ++i) {
                if (!w.Asx[i]) return -2; // no picker library
                // The picker's change is invoked by name with the value the picker would report,
                // and the colour box must then show the matching text.
                QMetaObject::invokeMethod(w.Asx[i], "Change", Q_ARG(int, kPicked[i]));
                // Returning here skips the final click and leaves result at -1, so the check that
                // the dialog was accepted fails.
                if (w.Col[i]->text() != QLatin1String(kPickedText[i])) return 0;
            }
            break;
        case Setting::NoUnderline:
            // Clicked near the left edge, where the check box's indicator is.
            QTest::mouseClick(w.Check1, Qt::LeftButton, {}, QPoint(4, w.Check1->height() / 2));
            break;
        case Setting::Redirect:
            w.Check2->setChecked(true);
            // The bar sets the delay, which appears as "12" in the refresh line.
            w.Hs1->setValue(12);
            type(w.Text4, QStringLiteral("next.htm"));
            break;
        case Setting::BackgroundImage:
            QTest::mouseClick(w.Command2, Qt::LeftButton);
            break;
        case Setting::ImeSlip:
            w.Check2->setChecked(true);
            w.Text4->setFocus();
            type(w.Text4, QStringLiteral("ㅈㅈㅈ"));
            if (w.Text4->text() != QLatin1String("http://www") || w.Text4->cursorPosition() != 10 ||
                !InputMethod::isLatin(w.Text4))
                return 0;
            type(w.Text4, QStringLiteral(".a.kr"));
            // The picture box has no "mailto" rule, but the others.
            w.Text2->setFocus();
            type(w.Text2, QStringLiteral("ㅗㅅ세"));
            break;
        }
        // Makes the page. The host receives "new" with the text and caret checked below.
        QTest::mouseClick(w.Command3, Qt::LeftButton);
        result = w.result();
        return result;
    });
    if (result == -2) QSKIP("the colour picker library is not built");
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(m_host.calls, QStringList{"new"});
    QCOMPARE(m_host.text, expected);
    // For example, kEnd is 20 characters, so the caret sits 18 characters before the end, just
    // after the first CR LF.
    QCOMPARE(m_host.caret, int(expected.size() - kEnd.size() + 2));
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestPage::initialFieldsAndRedirectEnabling() {
    runWizard(QStringLiteral("F3"), [&](NewFile& w) {
        // QCOMPARE and QVERIFY return from the function they appear in on failure, and that return
        // has no value. The inner lambda gives them such a function, while act still returns a
        // result.
        [&] {
            QCOMPARE(w.Text1->text(), QStringLiteral("제목없음"));
            const QStringList colours = {"white", "black", "blue", "red", "purple"};
            for (int i = 0; i < 5; ++i)
                QCOMPARE(w.Col[i]->text(), colours[i]);
            QVERIFY(w.Check1->isChecked());
            QVERIFY(!w.Check2->isChecked());
            QCOMPARE(w.Text3->text(), QStringLiteral("5"));
            QCOMPARE(w.Hs1->value(), 5);
            QCOMPARE(w.Check2->title(), QStringLiteral(" 자동 주소 이동하기     "));
            // Every field is read out by its own label, not by the frame's.
            auto* frame = w.findChild<QGroupBox*>("Frame2");
            QVERIFY(frame);
            QCOMPARE(frame->title(), QStringLiteral("페이지 속성"));
            QList<QWidget*> fields = {w.Text1, w.Text2, w.Text3, w.Text4, w.Hs1};
            for (int i = 0; i < 5; ++i)
                fields << w.Col[i] << w.Asx[i];
            QStringList names;
            for (QWidget* field : fields) {
                // A missing picker is left out of the naming check.
                if (!field) continue; // a picker of a library not built
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
                QVERIFY(face);
                const QString name = face->text(QAccessible::Name);
                // Each name must be non-empty, different from every earlier one, and different
                // from the frame's caption.
                QVERIFY2(!name.isEmpty() && !names.contains(name) && name != frame->title(),
                         qPrintable(field->objectName() + ": " + name));
                names << name;
            }
            QCOMPARE(names.first(), QStringLiteral("페이지 타이틀 :"));
            // The delay, address, bar and their three labels stay disabled until redirect is
            // checked, and are disabled again when it is cleared.
            const QList<QWidget*> redirect = {w.Text3,
                                              w.Text4,
                                              w.Hs1,
                                              w.findChild<QLabel*>("Label7"),
                                              w.findChild<QLabel*>("Label8"),
                                              w.findChild<QLabel*>("Label9")};
            for (QWidget* widget : redirect) {
                QVERIFY(widget);
                QVERIFY2(!widget->isEnabled(), qPrintable(widget->objectName()));
            }
            w.Check2->setChecked(true);
            for (QWidget* widget : redirect)
                QVERIFY2(widget->isEnabled(), qPrintable(widget->objectName()));
            // The bar writes its value; a typed delay moves the bar.
            w.Hs1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            QCOMPARE(w.Text3->text(), QStringLiteral("6"));
            w.Text3->selectAll();
            type(w.Text3, QStringLiteral("20"));
            QCOMPARE(w.Hs1->value(), 20);
            w.Check2->setChecked(false);
            QVERIFY(!w.Text4->isEnabled());

            // The title selects itself when it takes the focus.
            w.activateWindow();
            w.Text4->setEnabled(true);
            w.Text1->setFocus();
            QTRY_COMPARE(w.Text1->selectedText(), QStringLiteral("제목없음"));
        }();
        return int(QDialog::Rejected);
    });
    QVERIFY(m_host.calls.isEmpty());
}

void TestPage::pickersShowTheirColourInTheSamples() {
    runWizard(QStringLiteral("F3"), [&](NewFile& w) {
        [&] {
            if (!w.Asx[0]) QSKIP("the colour picker library is not built");
            // The pickers start on the page's initial colours.
            // Purple is #800080, as its box says; 0x00BBGGRR.
            const int initial[5] = {0xFFFFFF, 0x000000, 0xFF0000, 0x0000FF, 0x800080};
            for (int i = 0; i < 5; ++i) {
                QCOMPARE(w.Asx[i]->objectName(), QStringLiteral("Asx%1").arg(i + 1));
                QCOMPARE(w.Asx[i]->property("Color").toInt(), initial[i]);
                QCOMPARE(w.Asx[i]->property("DialogCaption").toString(), QStringLiteral("색"));
                QCOMPARE(w.Asx[i]->property("ExtendedSelectCaption").toString(),
                         QStringLiteral("다른색..."));
                QCOMPARE(w.Asx[i]->property("Style").toInt(), 0);
                QCOMPARE(w.Asx[i]->property("PickerStyle").toInt(), 2);
            }
            QCOMPARE(w.SamplePicture->palette().color(QPalette::Window), QColor(Qt::white));
            // Picking the background colour updates both the colour box and the background of the
            // sample picture.
            QMetaObject::invokeMethod(w.Asx[0], "Change", Q_ARG(int, 0x0000FF));
            QCOMPARE(w.Col[0]->text(), QStringLiteral("#FF0000"));
            QCOMPARE(w.SamplePicture->palette().color(QPalette::Window), QColor(255, 0, 0));
            // The samples are numbered one below the colour they show. Picker 3 drives Sample[2],
            // and colour box 4 drives Sample[3].
            QMetaObject::invokeMethod(w.Asx[3], "Change", Q_ARG(int, 0x00FF00));
            QCOMPARE(w.Sample[2]->palette().color(QPalette::WindowText), QColor(0, 255, 0));
            // A value outside the colours leaves the box as it was.
            QMetaObject::invokeMethod(w.Asx[1], "Change", Q_ARG(int, int(0x80000005)));
            QCOMPARE(w.Col[1]->text(), QStringLiteral("black"));
            // Typed colours show too; what is not a colour changes nothing.
            w.Col[4]->setText(QStringLiteral("#123456"));
            QCOMPARE(w.Sample[3]->palette().color(QPalette::WindowText), QColor(0x12, 0x34, 0x56));
            w.Col[4]->setText(QStringLiteral("어두운색"));
            QCOMPARE(w.Sample[3]->palette().color(QPalette::WindowText), QColor(0x12, 0x34, 0x56));
            // The three link lines lose their underline with the check box.
            QVERIFY(w.Sample[1]->underlined() && w.Sample[3]->underlined());
            QVERIFY(!w.Sample[0]->underlined());
            w.Check1->setChecked(false);
            for (int i = 1; i < 4; ++i)
                QVERIFY(!w.Sample[i]->underlined());
        }();
        return int(QDialog::Rejected);
    });
}

// With a modified document, making a page shows one warning and leaves the host's document as it
// was, without any call to it.
void TestPage::modifiedDocumentIsRefused() {
    m_host.modified = true;
    m_host.text = QStringLiteral("<p>고친 글</p>");
    int result = -1;
    runWizard(QStringLiteral("F3"), [&](NewFile& w) {
        QTest::mouseClick(w.Command3, Qt::LeftButton);
        result = w.result();
        return result;
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(m_host.calls.isEmpty());
    QCOMPARE(m_host.text, QStringLiteral("<p>고친 글</p>"));
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].text,
             QStringLiteral("편집창의 내용이 편집된뒤 저장되지 않았습니다. 저장한뒤 작업하세요."));
    QCOMPARE(m_dialogs->messages[0].title, QStringLiteral("Z - UVAR Ovizev"));
    QCOMPARE(m_dialogs->messages[0].icon, Dialogs::Icon::Warning);
}

// Each command opens its own tab, and the window title follows the tab's caption.
void TestPage::commandsOpenTheirTab_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("title");
    QTest::newRow("F2") << "F2" << 0 << "새 글로 작업하기";
    QTest::newRow("F3") << "F3" << 1 << "사용자 정의 HTML 문서";
    QTest::newRow("F4") << "F4" << 2 << "불러오기";
}

void TestPage::commandsOpenTheirTab() {
    QFETCH(QString, command);
    QFETCH(int, tab);
    QFETCH(QString, title);
    runWizard(command, [&](NewFile& w) {
        [&] {
            QCOMPARE(w.SSTab1->currentIndex(), tab);
            QCOMPARE(w.windowTitle(), title);
            const QStringList captions = {"새 글로 작업하기", "사용자 정의 HTML 문서", "불러오기"};
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(w.SSTab1->tabText(i), captions[i]);
                w.SSTab1->setCurrentIndex(i);
                QCOMPARE(w.windowTitle(), captions[i]);
            }
            // Enter makes the page only on the page-properties tab.
            QCOMPARE(w.Command3->isDefault(), w.SSTab1->currentIndex() == 1);
            QCOMPARE(w.Command1->text(), QStringLiteral("닫기(&C)"));
            // The close button rejects the dialog.
            QTest::mouseClick(w.Command1, Qt::LeftButton);
            QCOMPARE(w.result(), int(QDialog::Rejected));
            // Nothing started the web engine: the previews wait for their first page.
            QVERIFY(!w.WebBrowser1() && !w.WebBrowser2());
        }();
        return w.result();
    });
    // Closing made no host calls, and no page was loaded.
    QVERIFY(m_host.calls.isEmpty());
    QVERIFY(engineLog().pageScripts.isEmpty());
}

QTEST_MAIN(TestPage)
#include "tst_page.moc"
