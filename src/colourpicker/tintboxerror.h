#pragma once
// Failures of the library carry a number, a text and a source, like the errors a host expects
// from a control. Direct C++ callers get them thrown; calls through the meta-object system
// (QObject::setProperty, invokable methods) never throw, see otxColourPicker.
#include <QString>
#include <stdexcept>

// What the library shows to its hosts. Everything else in it stays inside the library.
#define TINTBOX5_EXPORT __attribute__((visibility("default")))

namespace tintbox {

// The object-error base that library-defined error numbers are offset from.
constexpr int kObjectErrorBase = int(0x80040000u);

constexpr int kErrInvalidPropertyValue = 380;
constexpr int kErrSubscriptOutOfRange = 9;
constexpr int kErrFileNotFound = 53;
constexpr int kErrNotJascPalette = kObjectErrorBase + 1;
constexpr int kErrPaletteVersion = kObjectErrorBase + 2;
constexpr int kErrPaletteCount = kObjectErrorBase + 3;
constexpr int kErrInvalidHex = kObjectErrorBase + 4;

inline const QString kErrorSource = QStringLiteral("TintBox5.otxColourPicker");

// Exported so that a host catching it in another module matches its type.
class TINTBOX5_EXPORT TintBoxError : public std::runtime_error {
public:
    TintBoxError(int number, const QString& description, const QString& source = kErrorSource)
        : std::runtime_error(description.toStdString()), m_number(number),
          m_description(description), m_source(source) {}
    int number() const { return m_number; }
    QString description() const { return m_description; }
    QString source() const { return m_source; }

private:
    int m_number;
    QString m_description;
    QString m_source;
};

// Standard texts for the numbers the library raises without its own text.
inline QString standardErrorText(int number) {
    switch (number) {
    case kErrInvalidPropertyValue:
        return QStringLiteral("Invalid property value");
    case kErrSubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case kErrFileNotFound:
        return QStringLiteral("File not found");
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

} // namespace tintbox
