#pragma once
// The document colour conversion, shown after every new document reaches the source window.
// The conversion form installs itself here; until then showing it changes nothing.
#include <functional>

namespace korvel {

class RichTextBox;

using ColourConversion = std::function<void(RichTextBox& source)>;

// Runs the conversion modally on the beginning of the source window's text.
void showColourConversion(RichTextBox& source);
// An empty function removes the conversion again.
void setColourConversion(ColourConversion conversion);

} // namespace korvel
