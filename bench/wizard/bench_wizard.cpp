// The wizard's speed: opening it before any preview, listing a folder of 10,000 files, and
// making a page or a template document in the window (the colour conversion not included).
// Prints medians of repeated runs.
#include "platform/richtextbox.h"
#include "platform/usersettings.h"
#include "wizard/finder.h"
#include "wizard/newfile.h"
#include "wizard/templates.h"
#include "wizard/wizardhost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace korvel;

namespace {

// The window's side as the main window does it: the text into the source window, the caret.
class BenchHost : public WizardHost {
public:
    // Receives every generated document, so the timed template runs measure setting the text,
    // colouring it and placing the caret in a real RichTextBox.
    RichTextBox source;
    // readTemplate is given this folder, so the templates are read from the build's program
    // folder.
    QString folder = QStringLiteral(KORVEL_BIN_DIR);
    QWidget* dialogParent() const override { return nullptr; }
    QString programFolder() const override { return folder; }
    bool isModified() const override { return false; }
    bool hasPath() const override { return false; }
    // The order matters: the whole text is selected before SetSelColor(0), so colour 0 covers
    // every character. Only after that is the selection collapsed to the caret position.
    void newDocument(const QString& text, int caret) override {
        source.SetText(text);
        source.SetSelStart(0);
        source.SetSelLength(source.textLength());
        source.SetSelColor(0);
        source.SetSelStart(caret);
    }
    bool openHere(const QString&, QString*) override { return false; }
};

// Sorts the run times and takes the element at size/2. With 15 runs that is index 7, the true
// median. With 50 runs it is index 25, the upper of the two middle values.
double medianMs(int runs, const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* what, double ms, double target) {
    // %-58s left-aligns the label in 58 columns, so the times line up under each other.
    std::printf("%-58s %8.2f ms   (target %g ms)\n", what, ms, target);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir settings;
    // Sends user-scope INI settings to a temporary folder, so the picker registration below lands
    // there and not in the user's own settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QSettings registry(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KorvelHTML"),
                       QStringLiteral("components"));
    // Maps the picker class to a library in the build folder, so the wizard can find and load it
    // as the program would.
    registry.setValue(QStringLiteral("Classes/OstraColourPicker.otxColourPicker"),
                      QStringLiteral(KORVEL_BIN_DIR "/libtintbox5.so"));
    registry.sync();

    QTemporaryDir big;
    // Creates 10,000 empty files, with names zero-padded to five digits. A quarter end in .txt
    // (i%4==0), a quarter in .HTM and half in .htm. For example, i=7 gives page00007.htm. The
    // pattern is therefore tested against case and against names that do not match.
    for (int i = 0; i < 10000; ++i) {
        QFile f(big.filePath(QStringLiteral("page%1.%2")
                                 .arg(i, 5, 10, QLatin1Char('0'))
                                 .arg(i % 4 == 0   ? "txt"
                                      : i % 4 == 1 ? "HTM"
                                                   : "htm")));
        f.open(QIODevice::WriteOnly);
    }
    // Sets the wizard's start folder to the home folder.
    UserSettings::set(QStringLiteral("KorvelHTML"), QStringLiteral("startup"),
                      QStringLiteral("filepath"), QDir::homePath());

    BenchHost host;
    std::printf("KorvelHTML wizard benchmark (median of repeated runs)\n");
    // The picker library is loaded by the first opening, as in the program.
    { NewFile warm(host, 0); }
    for (int tab = 0; tab < 3; ++tab) {
        // Each run builds the wizard, shows it, lets pending events run once and closes it. The
        // target is 300 ms per opening.
        const double ms = medianMs(15, [&] {
            NewFile wizard(host, tab);
            wizard.show();
            QApplication::processEvents();
            wizard.done(QDialog::Rejected);
        });
        const QByteArray what = QByteArrayLiteral("open the wizard on tab ") +
                                QByteArray::number(tab) + " (shown, no preview)";
        report(what.constData(), ms, 300);
    }

    const NamePattern pattern(QStringLiteral("*.htm;*.html"));
    report("list a folder of 10,000 files (*.htm;*.html)",
           medianMs(15, [&] { listFiles(big.path(), pattern); }), 200);
    {
        NewFile wizard(host, 2);
        wizard.show();
        std::vector<double> times;
        for (int i = 0; i < 15; ++i) {
            // Moves to the temp folder first, so each timed call is a real change of folder into
            // the big one.
            wizard.Dir1->setPath(QStringLiteral("/"), QDir::tempPath());
            QElapsedTimer timer;
            timer.start();
            wizard.Dir1->setPath(QStringLiteral("/"), big.path());
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        // times[7] is the median of the 15 sorted samples, as in medianMs.
        report("show a folder of 10,000 files in the folder and file lists", times[7], 200);
        // The lambda is called at once. It lists the big folder again and prints how many entries
        // the file list holds.
        std::printf("%-58s %8d\n", "  files listed", [&] {
            wizard.Dir1->setPath(QStringLiteral("/"), big.path());
            return int(wizard.File1->count());
        }());
    }

    {
        NewFile wizard(host, 1);
        // The same wizard is reused for all 50 runs, so only generate() is timed.
        report("make a page from page properties (into the window)",
               medianMs(50, [&] { wizard.generate(); }), 50);
    }
    report("make a document from the basic template (into the window)",
           medianMs(50,
                    [&] {
                        // Reading the template file and working out its caret are both inside the
                        // timed part, together with the insertion.
                        const QString text = readTemplate(host.folder, 0);
                        host.newDocument(text, templateCaret(0, text));
                    }),
           50);
    return 0;
}
