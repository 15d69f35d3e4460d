#pragma once
// Every message box, file dialog, font/colour/print dialog and modal window goes through here.
// Tests install a scripted backend that answers instead of running an event loop.
#include "olecolor.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QDialog;
class QPrinter;

namespace korvel::Dialogs {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct FileRequest {
    QString title;
    QString filter;      // Windows style: "문서(*.HTM)|*.HTM|모든 파일(*.*)|*.*"
    int filterIndex = 1; // 1-based, as the filter strings count
    QString initialDir;
    QString fileName;    // initial file name
};

// Converts a Windows-style filter string to Qt name filters ("문서(*.HTM) (*.HTM)", ...).
QStringList filterToQt(const QString& windowsFilter);
// True when fileName matches one of the ';'-separated patterns, without regard to case.
bool matchesPattern(const QString& fileName, const QString& patterns);

class Backend {
public:
    virtual ~Backend() = default;
    virtual Answer message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                           Buttons buttons) = 0;
    virtual QString openFile(QWidget* parent, const FileRequest& req) = 0; // "" = cancelled
    virtual QString saveFile(QWidget* parent, const FileRequest& req) = 0; // "" = cancelled
    virtual bool chooseFont(QWidget* parent, QFont& font, const QString& title) = 0;
    virtual bool chooseColor(QWidget* parent, OleColor& color) = 0;
    virtual bool printSetup(QWidget* parent, QPrinter* printer) = 0;
    virtual int showModal(QDialog* dialog) = 0; // QDialog::exec() result
};

// The Qt implementation is installed by default; tests swap in their own.
Backend& backend();
void setBackend(Backend* b); // nullptr restores the Qt implementation

inline Answer message(QWidget* parent, const QString& text, const QString& title,
                      Icon icon = Icon::None, Buttons buttons = Buttons::Ok) {
    return backend().message(parent, text, title, icon, buttons);
}
inline QString openFile(QWidget* p, const FileRequest& r) { return backend().openFile(p, r); }
inline QString saveFile(QWidget* p, const FileRequest& r) { return backend().saveFile(p, r); }
inline bool chooseFont(QWidget* p, QFont& f, const QString& t) { return backend().chooseFont(p, f, t); }
inline bool chooseColor(QWidget* p, OleColor& c) { return backend().chooseColor(p, c); }
inline bool printSetup(QWidget* p, QPrinter* pr) { return backend().printSetup(p, pr); }
inline int showModal(QDialog* d) { return backend().showModal(d); }

} // namespace korvel::Dialogs
