// Saved settings: the control's properties to and from the host's form data.
#include "facepainter.h"
#include "tintbox5.h"

#include <QApplication>

namespace tintbox {

namespace {

// Any value that converts to a 64-bit integer is kept by its low 32 bits, so a saved 4294967295
// comes back as -1 instead of being rejected. A value that does not convert, such as text that
// does not parse as a number, gives the fallback.
int toColourValue(const QVariant& v, int fallback) {
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return ok ? int(std::uint32_t(n)) : fallback;
}

// Only a stored image or a byte array can give a picture. The exact type is checked, so a string
// or number that could convert is not taken for an image. Bytes that do not decode give a null
// image.
QImage toImage(const QVariant& v) {
    if (v.canConvert<QImage>() && v.metaType().id() == QMetaType::QImage) return v.value<QImage>();
    if (v.metaType().id() == QMetaType::QByteArray) return QImage::fromData(v.toByteArray());
    return {};
}

// A stored font is taken as it is. A string must parse as a font description. Anything else,
// including a string that fails to parse, returns the fallback.
QFont toFont(const QVariant& v, const QFont& fallback) {
    if (v.metaType().id() == QMetaType::QFont) return v.value<QFont>();
    QFont f;
    if (v.metaType().id() == QMetaType::QString && f.fromString(v.toString())) return f;
    return fallback;
}

// The font a picker shows until it is given its own: its host's.
QFont ambientFont(const QWidget* picker) {
    // Without a parent widget, the application font stands in.
    return picker->parentWidget() ? picker->parentWidget()->font() : QApplication::font();
}

// Variant-map bag for hosts that keep settings as a map: keys matched without regard to case,
// each read one hash lookup (saved data may hold tens of thousands of custom colours).
class MapBag : public TintBoxPropertyBag {
public:
    // Collects what WriteProperties puts, under names exactly as given. readProperty never looks
    // here, only at the folded copy built from the saved map, so values written to a bag cannot be
    // read back from it.
    QVariantMap map;
    explicit MapBag(const QVariantMap& saved) {
        m_folded.reserve(saved.size());
        // Of keys that differ only in case, the first in the map's order answers.
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            // Folding makes "BackColor" and "backcolor" the same key.
            const QString key = it.key().toCaseFolded();
            if (!m_folded.contains(key)) m_folded.insert(key, it.value());
        }
    }
    // An empty bag, used for writing. Reading from it returns every default.
    MapBag() = default;
    // The name is folded the same way as the stored keys, so each read is one hash probe whatever
    // its case.
    QVariant readProperty(const QString& name, const QVariant& defaultValue) override {
        const auto it = m_folded.constFind(name.toCaseFolded());
        return it == m_folded.cend() ? defaultValue : it.value();
    }
    // A second write of the same name replaces the first. The key keeps the case it was given.
    void writeProperty(const QString& name, const QVariant& value) override { map[name] = value; }

private:
    // Case-folded key to saved value, filled once by the constructor.
    QHash<QString, QVariant> m_folded;
};

} // namespace

// Every name asked for is logged in `reads`, whether or not it is found.
QVariant ListPropertyBag::readProperty(const QString& name, const QVariant& defaultValue) {
    reads.append(name);
    // The index is rebuilt when the entries changed since it was built. The bag keeps a shared
    // copy of the list it indexed, so any change to `entries` detaches it onto new storage.
    if (m_indexed.constData() != entries.constData() || m_indexed.size() != entries.size()) {
        m_indexed = entries;
        m_index.clear();
        // With entries "Color"=1 then "color"=2, reading "COLOR" returns 1.
        for (qsizetype i = 0; i < m_indexed.size(); ++i) {
            const QString key = m_indexed[i].first.toCaseFolded();
            if (!m_index.contains(key)) m_index.insert(key, i); // the first one answers
        }
    }
    const auto it = m_index.constFind(name.toCaseFolded());
    return it == m_index.cend() ? defaultValue : m_indexed[it.value()].second;
}

// Appends without replacing. A name written twice holds two entries, and reads keep returning the
// first.
void ListPropertyBag::writeProperty(const QString& name, const QVariant& value) {
    entries.append({name, value});
}

// m_loading is set and m_redraw cleared for the whole read. Only afterwards are the access keys
// updated and the face repainted, once.
void otxColourPicker::ReadProperties(TintBoxPropertyBag& bag) {
    m_loading = true;
    m_redraw = false;
    // Each reader passes its default both to the bag, for a missing key, and to the conversion,
    // for a value of the wrong kind, so either case yields the default.
    auto colour = [&](const char* key, int def) {
        return toColourValue(bag.readProperty(QString::fromLatin1(key), def), def);
    };
    auto number = [&](const char* key, int def) {
        bool ok = false;
        const int v = bag.readProperty(QString::fromLatin1(key), def).toInt(&ok);
        return ok ? v : def;
    };
    auto flag = [&](const char* key, bool def) {
        return bag.readProperty(QString::fromLatin1(key), def).toBool();
    };
    auto text = [&](const char* key, const QString& def) {
        return bag.readProperty(QString::fromLatin1(key), def).toString();
    };

    const QFont ambient = ambientFont(this);
    // The host's font is offered as the default, so a missing or unreadable entry compares equal
    // to it below.
    const QFont saved = toFont(bag.readProperty(QStringLiteral("Font"), ambient), ambient);
    // No font of its own in the saved data: the picker keeps following its host's.
    setFont(saved == ambient ? QFont() : saved);
    // These defaults must match the ones WriteProperties compares against. A value equal to its
    // default is never written and comes back from this default.
    m_borderStyle = number("BorderStyle", cpbsStandard);
    m_backColor = colour("BackColor", int(0x8000000Fu));
    m_highlightColor = colour("HighlightColor", int(0x80000014u));
    m_highlightDkColor = colour("HighlightDkColor", int(0x80000016u));
    m_shadowColor = colour("ShadowColor", int(0x80000010u));
    m_shadowDkColor = colour("ShadowDkColor", int(0x80000015u));
    m_style = number("Style", cpsyComboBox);
    // m_pictureSet records whether the saved data held a picture. Without one, the built-in arrow
    // is shown but is not written back.
    const QImage picture = toImage(bag.readProperty(QStringLiteral("DropDownPicture"), QVariant()));
    m_pictureSet = !picture.isNull();
    m_picture = m_pictureSet ? picture : builtInArrow();
    m_maskColor = colour("DropDownMaskColor", 0xFF00FF);
    setEnabled(flag("Enabled", true));
    m_color = colour("Color", 0xFFFFFF);
    // An absent caption leaves m_captionSet false. A present one, even an empty string, counts as
    // set.
    const QVariant caption = bag.readProperty(QStringLiteral("Caption"), QVariant());
    m_captionSet = caption.isValid();
    m_caption = caption.toString();
    m_foreColor = colour("ForeColor", int(0x80000008u));
    m_pickerStyle = number("PickerStyle", cppsPalette16);
    m_allowExtendedSelect = flag("AllowExtendedSelect", true);
    m_expandedDialogs = flag("ExpandedDialogs", false);
    // Anything not stored as an object pointer gives a null page.
    m_propertyPage = bag.readProperty(QStringLiteral("PropertyPage"), QVariant()).value<QObject*>();
    m_dialogCaption = text("DialogCaption", QStringLiteral("Browse Colour"));
    m_paletteFile[0] = text("PaletteFile16", QString());
    m_paletteFile[1] = text("PaletteFile48", QString());
    m_paletteFile[2] = text("PaletteFile256", QString());
    // A negative count reads no colours. A huge one is capped, so a saved 40000 reads CustomColor1
    // to CustomColor32767.
    const int count = std::clamp(number("CustomColorCount", 0), 0, 32767);
    m_customColours.clear();
    m_customColours.reserve(count);
    const QString customKey = QStringLiteral("CustomColor");
    for (int i = 1; i <= count; ++i) {
        // Keys are numbered from 1. A missing or unreadable entry becomes 0xFFFFFF, the same value
        // WriteProperties leaves out.
        const QVariant v = bag.readProperty(customKey + QString::number(i), 0xFFFFFF);
        m_customColours.append(toColourValue(v, 0xFFFFFF));
    }
    m_extendedCaption = text("ExtendedSelectCaption", QStringLiteral("More Colours..."));
    m_enhancedCaption = text("EnhancedColorCaption", QStringLiteral("None"));
    m_enhancedVisible = flag("EnhancedColorVisible", false);
    m_ownerDrawMode = number("OwnerDrawMode", cpodNone);
    m_enhancedSelected = flag("EnhancedIsSelected", false);
    m_mousePointer = number("MousePointer", 0);
    m_mouseIcon = toImage(bag.readProperty(QStringLiteral("MouseIcon"), QVariant()));
    updateCursor();

    m_loading = false;
    m_redraw = true;
    updateAccessKeys();
    repaintFace();
}

// Writes only values that differ from their defaults. The picture, property page and mouse icon
// are the exception: they are written whenever present.
void otxColourPicker::WriteProperties(TintBoxPropertyBag& bag) const {
    auto put = [&](const char* key, const QVariant& value, const QVariant& def) {
        // Comparing against the same defaults that ReadProperties uses makes a round trip exact.
        // An omitted key reads back as the very value that caused its omission.
        if (value != def) bag.writeProperty(QString::fromLatin1(key), value);
    };
    // A picker following its host's font saves no font. ReadProperties then keeps it following the
    // host.
    put("Font", font(), ambientFont(this));
    put("BorderStyle", m_borderStyle, int(cpbsStandard));
    put("BackColor", m_backColor, int(0x8000000Fu));
    put("HighlightColor", m_highlightColor, int(0x80000014u));
    put("HighlightDkColor", m_highlightDkColor, int(0x80000016u));
    put("ShadowColor", m_shadowColor, int(0x80000010u));
    put("ShadowDkColor", m_shadowDkColor, int(0x80000015u));
    put("Style", m_style, int(cpsyComboBox));
    if (m_pictureSet) bag.writeProperty(QStringLiteral("DropDownPicture"), m_picture);
    put("DropDownMaskColor", m_maskColor, 0xFF00FF);
    // The picker's own setting: a disabled parent is not the picker's to save.
    put("Enabled", !testAttribute(Qt::WA_ForceDisabled), true);
    put("Color", m_color, 0xFFFFFF);
    // A caption equal to the object name is left out. Reading back then finds no Caption key and
    // leaves m_captionSet false.
    put("Caption", Caption(), objectName());
    put("ForeColor", m_foreColor, int(0x80000008u));
    put("PickerStyle", m_pickerStyle, int(cppsPalette16));
    put("AllowExtendedSelect", m_allowExtendedSelect, true);
    put("ExpandedDialogs", m_expandedDialogs, false);
    if (m_propertyPage)
        bag.writeProperty(QStringLiteral("PropertyPage"),
                          QVariant::fromValue(static_cast<QObject*>(m_propertyPage)));
    put("DialogCaption", m_dialogCaption, QStringLiteral("Browse Colour"));
    put("PaletteFile16", m_paletteFile[0], QString());
    put("PaletteFile48", m_paletteFile[1], QString());
    put("PaletteFile256", m_paletteFile[2], QString());
    // The list {0xFFFFFF, 0x0000FF} saves only CustomColorCount=2 and CustomColor2. ReadProperties
    // fills the skipped first entry with 0xFFFFFF.
    put("CustomColorCount", int(m_customColours.size()), 0);
    for (int i = 0; i < m_customColours.size(); ++i)
        put(QStringLiteral("CustomColor%1").arg(i + 1).toLatin1(), m_customColours[i], 0xFFFFFF);
    put("ExtendedSelectCaption", m_extendedCaption, QStringLiteral("More Colours..."));
    put("EnhancedColorCaption", m_enhancedCaption, QStringLiteral("None"));
    put("EnhancedColorVisible", m_enhancedVisible, false);
    put("OwnerDrawMode", m_ownerDrawMode, int(cpodNone));
    put("EnhancedIsSelected", m_enhancedSelected, false);
    put("MousePointer", m_mousePointer, 0);
    if (!m_mouseIcon.isNull()) bag.writeProperty(QStringLiteral("MouseIcon"), m_mouseIcon);
}

// Wraps the map in a case-insensitive bag and runs the bag reader inside guarded, as the property
// adapters do.
void otxColourPicker::ReadProperties(const QVariantMap& map) {
    MapBag bag(map);
    guarded([&] { ReadProperties(static_cast<TintBoxPropertyBag&>(bag)); });
}

// A fresh bag is used, so the returned map holds only the entries written, under the names as
// given. No guard is used here.
QVariantMap otxColourPicker::WriteProperties() const {
    MapBag bag;
    WriteProperties(static_cast<TintBoxPropertyBag&>(bag));
    return bag.map;
}

} // namespace tintbox
