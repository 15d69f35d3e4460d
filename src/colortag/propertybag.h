#pragma once
// Where a control keeps its properties with the hosting form: a key-value store that does not
// keep values equal to their defaults, so a saved form holds only what was changed.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace korvel {

class PropertyBag {
public:
    virtual ~PropertyBag() = default;
    // The stored value, or defaultValue when the key is absent.
    virtual QVariant read(const QString& key, const QVariant& defaultValue) const = 0;
    // Stores the value, or drops the key when the value equals defaultValue.
    virtual void write(const QString& key, const QVariant& value, const QVariant& defaultValue) = 0;
};

class MemoryPropertyBag : public PropertyBag {
public:
    QVariant read(const QString& key, const QVariant& defaultValue) const override;
    void write(const QString& key, const QVariant& value, const QVariant& defaultValue) override;

    bool contains(const QString& key) const { return values_.contains(key); }
    QStringList keys() const { return values_.keys(); }
    const QVariantMap& values() const { return values_; }
    void setValues(const QVariantMap& values) { values_ = values; }

private:
    QVariantMap values_;
};

} // namespace korvel
