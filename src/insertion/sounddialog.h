#pragma once
// The background-sound dialog: a bgsound element with its file and repeat count; a browsed
// sound can be played at once.
#include "dialogkit.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace korvel {

struct SoundFields {
    QString file;
    QString loop = QStringLiteral("Infinite");
};

// The element and CR LF after it.
QString soundMarkup(const SoundFields& fields);

// Whether a browsed file may be handed to its player: an existing regular file with a sound
// extension (.wav .mid .midi .asx .mp3 .ogg, any letter case). Anything else (a program, a
// folder, a missing file) is never opened.
bool isPlayableSound(const QString& path);

class BGSound : public ElementDialog {
    Q_OBJECT
public:
    explicit BGSound(QWidget* parent = nullptr);

    SoundFields fields() const;

    QLineEdit* Text1;
    QComboBox* Combo1;
    QCheckBox* Check1;
    QPushButton* Command1;

private:
    void browse();
};

} // namespace korvel
