#pragma once
// What the wizard's tests share: a window for the wizard to work for, a stand-in web engine that
// records what the previews are asked to show, and settings kept in a folder of the test's own.
#include "platform/codepage.h"
#include "platform/textfile.h"
#include "platform/web/testing.h"
#include "wizard/wizardhost.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

namespace wizardtest {

using namespace korvel;

// The document of the window the wizard works for, as the main window keeps it.
class TestHost : public WizardHost {
public:
    QString folder = QStringLiteral(KORVEL_BIN_DIR);
    bool modified = false;
    QString path; // empty: untitled
    QString text;
    int caret = -1;
    QStringList calls;      // "new", "open <path>", "copy <path>"
    bool realCopies = true; // start a copy through the program start, else only record

    QWidget* dialogParent() const override { return nullptr; }
    QString programFolder() const override { return folder; }
    bool isModified() const override { return modified; }
    bool hasPath() const override { return !path.isEmpty(); }
    void newDocument(const QString& newText, int newCaret) override {
        calls << QStringLiteral("new");
        text = newText;
        caret = newCaret;
        path.clear();
        modified = false;
    }
    bool openHere(const QString& file, QString* reason) override {
        calls << QStringLiteral("open ") + file;
        // Reads the file first; a failure changes nothing, as the document does.
        const auto bytes = TextFile::read(file, reason);
        if (!bytes) return false;
        text = TextFile::decode(*bytes).text;
        path = file;
        modified = false;
        return true;
    }
    bool startCopyWith(const QString& file) override {
        calls << QStringLiteral("copy ") + file;
        return realCopies ? WizardHost::startCopyWith(file) : true;
    }
};

// Every navigation and the page options of every preview view created.
struct EngineLog {
    QStringList navigations;
    QList<bool> pageScripts; // one per view created
};
EngineLog& engineLog();
// Replaces the web engine for the whole test program.
void useStandInEngine();

// Per-user settings and the component registry in a folder of the test's own; the colour picker
// registered from the build's program folder.
void isolateSettings(const QString& folder);

inline QByteArray cp949(const QString& text) {
    return CodePage::encode949(text);
}

} // namespace wizardtest
