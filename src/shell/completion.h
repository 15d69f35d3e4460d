#pragma once
// Tag completion: a small filter box with a list under it, opened at the source window's
// caret. Accepting a tag name with Space goes straight on to the event attributes.
#include "platform/commandmap.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QKeyEvent;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QWidget;

namespace korvel {

class CommandMap;
class RichTextBox;

class Completion : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QLineEdit* Text2 = nullptr;   // filter box, hidden while closed
        QListWidget* List2 = nullptr; // names, hidden while closed
        RichTextBox* Text1 = nullptr; // the source window
    };

    // programDir holds set/autotag.aaa and set/eventtag.aaa. eventListMode is the main window's
    // flag (it clears it at creation); it must outlive this object.
    Completion(const Widgets& widgets, const QString& programDir, bool& eventListMode,
               QObject* parent = nullptr);

    // Opens the pop-up (T10). With typedSpace (Ctrl+Space) a space is also typed into the
    // source window after any '<' the opening puts there, and accepting replaces it.
    void open(bool typedSpace = false);
    // Hides the pop-up; runs whenever the source window takes the focus.
    void close();

    bool isOpen() const { return m_open; }
    bool typedSpace() const { return m_typedSpace; }
    bool eventListMode() const { return m_eventListMode; }
    void setEventListMode(bool on) { m_eventListMode = on; }

    // The item text an accept would insert now.
    QString itemText() const;

    // T10 is enabled while the source window has the keyboard focus.
    void setCommands(CommandMap* commands);

    const Widgets& widgets() const { return m_widgets; }

    static QString tagListFile() { return QStringLiteral("set/autotag.aaa"); }
    static QString eventListFile() { return QStringLiteral("set/eventtag.aaa"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class From { Filter, List };
    void accept(const QString& suffix, From from);
    // From the filter box, a text that no entry begins with is taken as typed.
    QString itemTextFor(From from) const;
    void filterChanged(const QString& text);
    void place();
    // Wide enough for the longest entry (within bounds) and a whole number of rows high.
    void fitListSize();
    // The typed space, if it is still where it was typed, directly before the caret.
    bool typedSpaceInPlace() const;
    void replaceInSource(const QString& text, bool overTypedSpace);
    void focusSource();
    bool filterKey(QKeyEvent* key);
    bool listKey(QKeyEvent* key);
    void setT10Enabled(bool on);

    Widgets m_widgets;
    QString m_programDir;
    bool& m_eventListMode;
    QPointer<CommandMap> m_commands;

    bool m_open = false;
    bool m_opening = false;
    bool m_typedSpace = false;
    bool m_filterMatched = true;
    int m_spacePosition = -1; // document position of the typed space
    int m_closings = 0;
    // Revision of the source document after the completion's own last edit; an accept that
    // follows directly joins that edit, so one undo takes the whole completion out.
    int m_ownRevision = -1;
};

// Binds T10 (open the pop-up) and keeps it enabled only while the source window has the focus.
void bindCompletionCommands(CommandMap& commands, Completion& completion);

} // namespace korvel
