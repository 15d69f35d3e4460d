#pragma once
// Creates a control by class name from a control library.
//
// A control library exports the four component-server entry points (C linkage):
//   int DllRegisterServer(void);    // writes its class names and its path into the registry
//   int DllUnregisterServer(void);  // removes them
//   int DllGetClassObject(const char* className, void** factory);
//       // *factory = a function QWidget* (*)(QWidget* parent); 0 on success,
//       // 0x80040111 (class not available) otherwise
//   int DllCanUnloadNow(void);      // 0 when no control of the library is alive, 1 otherwise
// The per-user component registry is an INI file: QSettings(IniFormat, UserScope,
// "KorvelHTML", "components"), group "Classes", key = class name, value = library path.
// A class not in the registry is looked for in the program folder's known libraries.
#include <QString>

class QWidget;

namespace korvel::ComponentLoader {

// nullptr with a reason when the library or class cannot be found.
QWidget* create(const QString& className, QWidget* parent, QString* reason = nullptr);
// The library file that serves a class name, from the registry or the built-in table.
QString libraryFor(const QString& className);

} // namespace korvel::ComponentLoader
