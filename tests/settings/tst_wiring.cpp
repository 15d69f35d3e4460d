// The settings and the colour conversion as the running editor uses them: start-up, opening a
// document and the settings dialog over the main window.
#include "colortag/realcolor.h"
#include "platform/codepage.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"
#include "settings/settingsdialog.h"
#include "settings/settingsstore.h"
#include "shell/colourconversion.h"
#include "shell/mainwindow.h"
#include "shell/settingsaccess.h"
#include "shell/settingswiring.h"
#include "shell/startup.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace korvel;

namespace {

// Creates missing parent folders first so paths under "set/" work in a fresh temporary folder;
// QVERIFY returns only from this helper, so a failed open is recorded but the calling test goes
// on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Selects the one character at offset and reads its colour; the selection stays in place, so later
// SelFontName and SelFontSize calls read that same character.
OleColor colourAt(RichTextBox& box, int offset) {
    box.SetSelStart(offset);
    box.SetSelLength(1);
    return box.SelColor();
}

// Repeats a 25-character table-cell line, CR LF included, until length is reached and then cuts
// the text to exactly length; 5000 gives exactly 200 whole lines.
QString page(int length) {
    QString text;
    while (text.size() < length)
        text += QStringLiteral("<td align=\"left\">셀</td>\r\n");
    text.truncate(length);
    return text;
}

} // namespace

// init gives each test a fresh settings folder; form_ owns the main window a test starts, backend_
// answers every modal dialog, conversions_ counts the colour conversion dialogs it saw, and
// userActs_, when set, scripts the settings dialog.
class TestWiring : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Form1> form_;
    std::unique_ptr<Dialogs::ScriptedBackend> backend_;
    int conversions_ = 0;
    std::function<void(UserSeting&)> userActs_;

    QString file(const QString& name) const { return dir_->filePath(name); }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        Settings::setFolder(file(QStringLiteral("set")));
        // The 3000 written here is the offset the start-up test searches from for a cell that must
        // stay uncoloured.
        writeBytes(file(QStringLiteral("set/RColor.aaa")), "3000");
        writeBytes(file(QStringLiteral("set/fn.dat")), "NanumGothicCoding");
        writeBytes(file(QStringLiteral("set/fs.dat")), "11");
        writeBytes(file(QStringLiteral("set/fb.dat")), "False");
        writeBytes(file(QStringLiteral("set/fi.dat")), "False");
        writeBytes(file(QStringLiteral("set/pn1.aaa")), CodePage::encode949(u"메모장"));
        installSettingsAndConversion();

        conversions_ = 0;
        backend_ = std::make_unique<Dialogs::ScriptedBackend>();
        // Colour conversion dialogs are counted and given up to five seconds to finish; a settings
        // dialog goes to userActs_ only when a test set it; either way the dialog's own result
        // becomes the modal outcome.
        backend_->onModal = [this](QDialog* d) {
            if (auto* form = qobject_cast<RealColor*>(d)) {
                ++conversions_;
                // The checks after start-up tell whether the colours arrived.
                (void)QTest::qWaitFor([form] { return form->converted(); }, 5000);
            } else if (auto* settings = qobject_cast<UserSeting*>(d); settings && userActs_) {
                userActs_(*settings);
            }
            return d->result();
        };
    }
    // Drops the window before the dialog backend, then empties the colour conversion and settings
    // loader hooks and the folder, so nothing carries over into the next test.
    void cleanup() {
        form_.reset();
        backend_.reset();
        setColourConversion({});
        setSettingsLoader({});
        Settings::setFolder({});
    }

    void startupColoursTheDocument() {
        const QString doc = file(QStringLiteral("page.htm"));
        const QString text = page(5000);
        writeBytes(doc, CodePage::encode949(text));
        // The splash reports the new main window through started; QTRY_VERIFY runs the event loop
        // until it arrives, and form_ then owns it.
        Start splash(doc, dir_->path());
        Form1* started = nullptr;
        connect(&splash, &Start::started, this, [&](Form1* f) { started = f; });
        splash.show();
        QTRY_VERIFY(started);
        form_.reset(started);

        RichTextBox& box = *form_->Text1;
        QCOMPARE(conversions_, 1);
        QCOMPARE(box.Text(), text);
        QVERIFY(!form_->document().isModified());
        QCOMPARE(form_->T9T[0]->text(), QStringLiteral("메모장"));
        QCOMPARE(colourAt(box, 1), OleColor(0x400000));
        QCOMPARE(box.SelFontName(), QStringLiteral("NanumGothicCoding"));
        QCOMPARE(box.SelFontSize(), 11.0);
        // Cells are 25 characters long, so the first "<td" at or after 3000 starts at 3000 itself
        // and late is 3001, the same place within its cell as offset 1 in the first cell.
        const int late = text.indexOf(QLatin1String("<td"), 3000) + 1;
        QVERIFY(colourAt(box, late) != OleColor(0x400000));

        // Opening another document colours it as well.
        const QString other = file(QStringLiteral("other.htm"));
        writeBytes(other, "<!-- note --><b>x</b>");
        QVERIFY(form_->document().openAt(other));
        QCOMPARE(conversions_, 2);
        // Offset 6 is the 'o' of "note" inside the HTML comment.
        QCOMPARE(colourAt(box, 6), OleColor(0x0000FF));
        QVERIFY(!form_->document().isModified());
    }

    void shippedSettingsLeaveTheProgramsUnnamed() {
        // The settings as the program ships them: the external program items say that nothing
        // is set up yet instead of standing blank in the menu.
        Settings::setFolder(QStringLiteral(KORVEL_FIXTURES "/../../data/set"));
        // An empty document path starts the editor with no file, reading the shipped folder
        // instead of the one init filled.
        Start splash(QString(), dir_->path());
        Form1* started = nullptr;
        connect(&splash, &Start::started, this, [&](Form1* f) { started = f; });
        splash.show();
        QTRY_VERIFY(started);
        form_.reset(started);
        for (QAction* item : form_->T9T)
            QCOMPARE(item->text(), QStringLiteral("아직 설정되지 않음"));
    }

    void settingsDialogOverTheMainWindow() {
        form_ = std::make_unique<Form1>(dir_->path());
        form_->Text1->SetText(QStringLiteral("<p>text</p>"));
        form_->showMaximized();
        // Renames the third program item, sets the colour limit to 800 and clicks Command5, which
        // must close the dialog as accepted for the comparison below to hold.
        userActs_ = [](UserSeting& d) {
            d.programName[2]->setText(QStringLiteral("그림판"));
            d.RColor->setText(QStringLiteral("800"));
            d.Command5->click();
        };
        QCOMPARE(showSettingsDialog(*form_), int(QDialog::Accepted));
        userActs_ = nullptr;
        QCOMPARE(form_->T9T[0]->text(), QStringLiteral("메모장"));
        QCOMPARE(form_->T9T[2]->text(), QStringLiteral("그림판"));
        QVERIFY(!(form_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)));
        // The next reader sees what was saved.
        QCOMPARE(loadSettings().colourLimit, 800);
        QCOMPARE(loadSettings().programNames[2], QStringLiteral("그림판"));
    }
};

QTEST_MAIN(TestWiring)
#include "tst_wiring.moc"
