#pragma once
// The document colour conversion: a short modal step that colours the beginning of the source
// window. The first N characters are copied into a colour-tag control, coloured there and pasted
// back as rich text over the same characters; the rest of the document keeps its format.
#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class QLabel;
class QTimer;

namespace korvel {

class ColorTag;
class RichTextBox;

// The settings the conversion reads, as the settings files hold them.
struct ColourConversionSettings {
    QString limit;      // characters to colour, a decimal integer
    QString fontName;   // the source font
    QString fontSize;   // a decimal number
    QString fontBold;   // "True" / "False"
    QString fontItalic; // "True" / "False"
};

class RealColor : public QDialog {
    Q_OBJECT
public:
    // Runs the load steps on the source window and starts the timer.
    RealColor(RichTextBox& source, const ColourConversionSettings& settings,
              QWidget* parent = nullptr);
    ~RealColor() override;

    // Creates the form and shows it modally; it closes itself once the text is coloured.
    static int show(RichTextBox& source, const ColourConversionSettings& settings,
                    QWidget* parent = nullptr);

    // The timer's work: colour the copy, paste it back, restore the caret, close. Runs once.
    void runConversion();
    bool converted() const { return converted_; }

    // The limit as a character count; nullopt when the text is not a non-negative whole number.
    static std::optional<int> parseLimit(const QString& text);
    // The most characters one conversion colours, whatever the settings file says.
    static constexpr int maxLimit = 7000;

    ColorTag* TTT;
    RichTextBox* TA;
    QTimer* Timer1;
    QLabel* Label1;
    QLabel* Label2;
    std::array<QLabel*, 2> Label3;

public slots:
    void reject() override; // the form closes itself, not on Esc

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load(const ColourConversionSettings& settings);
    void restoreSource();

    RichTextBox& source_;
    std::optional<int> limit_;
    int savedCaret_ = 0;
    bool converted_ = false;
    bool restored_ = false;
};

} // namespace korvel
