#pragma once
// The one error type that controls throw to report a failure with a number, a text and a source.
#include <QString>
#include <stdexcept>

namespace korvel {

class ComponentError : public std::runtime_error {
public:
    ComponentError(int number, const QString& description, const QString& source)
        : std::runtime_error(description.toStdString()), number_(number),
          description_(description), source_(source) {}
    int number() const { return number_; }
    QString description() const { return description_; }
    QString source() const { return source_; }

private:
    int number_;
    QString description_;
    QString source_;
};

} // namespace korvel
