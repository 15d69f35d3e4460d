#pragma once
// What a design environment shows for a picker: the "General" property page and the about box.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tintbox {

class otxColourPicker;

// Hosts that create the page by class name drive it through the meta-object system: they set
// SelectedControls (objects other than pickers are left out), read Changed to enable their
// Apply button and call ApplyChanges.
class ppgClrPkrGeneral : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Changed READ Changed WRITE setChanged)
    Q_PROPERTY(QObjectList SelectedControls READ selectedObjects WRITE setSelectedObjects)
public:
    explicit ppgClrPkrGeneral(QWidget* parent = nullptr);

    void setSelectedControls(const QList<otxColourPicker*>& pickers);
    QList<otxColourPicker*> SelectedControls() const;
    QObjectList selectedObjects() const;
    void setSelectedObjects(const QObjectList& objects);
    // Copies the first selected picker into the fields and clears the changed flag.
    Q_INVOKABLE void SelectionChanged();
    // Writes all twelve properties to every selected picker.
    Q_INVOKABLE void ApplyChanges();
    bool Changed() const { return m_changed; }
    void setChanged(bool v) { m_changed = v; }

    otxColourPicker* sample() const { return m_sample; }
    QComboBox* borderStyleList() const { return m_border; }
    QComboBox* pickerStyleList() const { return m_picker; }
    QComboBox* styleList() const { return m_style; }
    QCheckBox* check(int i) const { return m_checks[i]; } // Enabled, Expanded, AllowExt, EnhVis
    QLineEdit* text(int i) const { return m_texts[i]; }   // Caption, Dialog, ExtSel, EnhCaption

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void layOut();
    // Copies a picker into the fields and the sample, and clears the changed flag.
    void loadFields(const otxColourPicker* picker);
    void markChanged() {
        if (!m_loading) m_changed = true;
    }
    void fieldChanged();
    // Sets the sample from every list, check box and the two caption boxes.
    void showSampleFromFields();
    QList<QPointer<otxColourPicker>> m_selected;
    otxColourPicker* m_sample;
    QComboBox* m_border;
    QComboBox* m_picker;
    QComboBox* m_style;
    QCheckBox* m_checks[4];
    QLineEdit* m_texts[4];
    bool m_changed = false;
    bool m_loading = false;
};

class frmAbout : public QDialog {
    Q_OBJECT
public:
    // groupName: the product group shown as the heading; empty shows the library title.
    explicit frmAbout(const QString& groupName = QString(), QWidget* parent = nullptr);
    static QString libraryTitle() { return QStringLiteral("TintBox5"); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_heading;
    QString m_versionLine;
};

} // namespace tintbox
