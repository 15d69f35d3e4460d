/*
 * Keeps one conversion function in a function-local static; showing calls it only when non-empty,
 * and installing replaces it.
 */
#include "colourconversion.h"

namespace korvel {

namespace {
ColourConversion& installedConversion() {
    static ColourConversion conversion;
    return conversion;
}
} // namespace

void showColourConversion(RichTextBox& source) {
    if (const ColourConversion& run = installedConversion()) run(source);
}

void setColourConversion(ColourConversion conversion) {
    installedConversion() = std::move(conversion);
}

} // namespace korvel
