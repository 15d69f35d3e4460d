#pragma once
// What the new-document wizard needs of the window it works for. The main window implements it;
// the wizard knows nothing else of the program.
#include <QString>

class QWidget;

namespace korvel {

class CommandMap;

class WizardHost {
public:
    virtual ~WizardHost() = default;

    // The window the wizard is shown over; may be null.
    virtual QWidget* dialogParent() const = 0;
    // The folder of the program, which holds set/ and the executable.
    virtual QString programFolder() const = 0;

    // The document's text differs from what was last loaded or saved.
    virtual bool isModified() const = 0;
    // The document has a file (its title is a path rather than "제목없음").
    virtual bool hasPath() const = 0;

    // The text becomes the document: untitled ("제목없음", no path, Save disabled), not
    // modified, in black, with the caret at the offset (CR LF counting, clamped to the text);
    // then the colour conversion runs.
    virtual void newDocument(const QString& text, int caret) = 0;
    // Loads the file as the named, unmodified document (Save enabled), then the colour
    // conversion runs. When the file cannot be read nothing changes: the document keeps its
    // text, path and modified state, and reason says why.
    virtual bool openHere(const QString& path, QString* reason) = 0;
    // Starts another copy of the program with the path as its one argument; false when it
    // cannot be started. By default the executable in the program folder.
    virtual bool startCopyWith(const QString& path);
};

// The program file a second copy is started from.
QString programFile(const QString& programFolder);

// F2 (new document, templates), F3 (page properties) and F4 (open, the file finder).
void bindWizardCommands(CommandMap& commands, WizardHost& host);
// Shows the wizard modally on the tab (0 templates, 1 page properties, 2 file finder).
void showNewFile(WizardHost& host, int tab);

} // namespace korvel
