/*
 * Keeps properties in a map: a read falls back to the caller's default, and writing a value equal
 * to that default erases the key.
 */
#include "propertybag.h"

namespace korvel {

QVariant MemoryPropertyBag::read(const QString& key, const QVariant& defaultValue) const {
    return values_.value(key, defaultValue);
}

void MemoryPropertyBag::write(const QString& key, const QVariant& value,
                              const QVariant& defaultValue) {
    if (value == defaultValue)
        values_.remove(key);
    else
        values_.insert(key, value);
}

} // namespace korvel
