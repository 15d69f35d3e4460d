#pragma once
// The splash window and the start-up it runs: settings, main window, the document to open.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

class QLabel;

namespace korvel {

class Form1;

// The words after the program's name, as given, as the command-line text: joined by single
// spaces, and a first word "--" only ends the options, so that what follows it is always the
// name. nullopt when a word's bytes are not text in the locale's encoding: no name made of them
// would find the file.
std::optional<QString> commandLineText(const QList<QByteArray>& words);
// The command-line text as the path it names: a file:// address becomes its local path, and a
// relative path is made absolute against the folder the program was started in.
QString commandLinePath(const QString& text, const QString& workingDir);
// The hand-off file: one full path that another copy leaves for the next copy to open. It lives
// in the user's runtime folder, never in the program folder, which may not be written.
QString handOffFilePath();
// Which document a starting copy opens: the command-line text wins over the hand-off file.
QString pathToOpen(const QString& commandLine);
// The caret of an untitled start: offset 10000 as the box clamps it, then 19 back if possible.
void placeUntitledCaret(class RichTextBox& text);

class Start : public QWidget {
    Q_OBJECT
public:
    // commandLine is the whole argument text, taken as one path.
    Start(const QString& commandLine, const QString& programDir, QWidget* parent = nullptr);
    ~Start() override;

    QTimer Timer1; // one-shot, fires once the splash is on screen
    QLabel* Image1 = nullptr;

    // The main window once start-up has created it; the caller owns it from then on.
    Form1* mainWindow() const { return m_form; }

signals:
    // Start-up has finished; the splash is closing.
    void started(korvel::Form1* form);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Timer1_Timer();

    QString m_commandLine;
    QString m_programDir;
    QPointer<Form1> m_form;
    bool m_shown = false;
};

} // namespace korvel
