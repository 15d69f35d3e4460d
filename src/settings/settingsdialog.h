#pragma once
// The settings dialog. Its fields are the editor's settings while it is open: they start from
// the files, every edit goes straight into the in-memory settings, and closing discards them.
#include <QDialog>
#include <array>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;

namespace korvel {

class SettingsHost;
struct SettingsData;

class UserSeting : public QDialog {
    Q_OBJECT
public:
    explicit UserSeting(SettingsHost* host, QWidget* parent = nullptr);
    ~UserSeting() override;

    // Shows the dialog modally over the host's main window.
    static int showFor(SettingsHost& host);

    // Fields, named as their objectNames.
    QLineEdit* RColor;
    QScrollBar* HScroll1;
    QLineEdit *A1, *A2, *A3, *A4;
    QPlainTextEdit* PreT;
    std::array<QLineEdit*, 4> programName; // Text1_0 .. Text4_0
    std::array<QLineEdit*, 4> programPath; // Text1_1 .. Text4_1
    std::array<QPushButton*, 4> browse;    // Command1 .. Command4
    std::array<QPlainTextEdit*, 6> MM;     // MM_0 .. MM_5
    QPushButton *Command5, *Command6, *Command7;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void fillFromSettings();
    void connectFields();
    void limitChanged(const QString& text);
    void chooseFont();
    void browseProgram(int index);
    void saveAndClose();
    void reportSaveFailure(const QString& path, const QString& reason);
    // Applies the change to the in-memory settings while the dialog is open.
    void live(const std::function<void(SettingsData&)>& change);

    SettingsHost* host_;
    QTabWidget* tabs_;
    bool open_ = true;
    bool filling_ = false;
};

} // namespace korvel
