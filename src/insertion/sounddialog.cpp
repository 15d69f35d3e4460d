/*
 * Builds the background-sound dialog and writes a bgsound tag with the chosen file and loop count.
 * Browsing fills the file box. When the play box is checked, the chosen file is handed to the
 * shell once, provided isPlayableSound accepts it. OK writes straight into the source window with
 * InsertIntoSource and then accepts the dialog, without the designer routing of InsertMarkup.
 */
#include "sounddialog.h"

#include "dialogparts.h"
#include "markup.h"
#include "platform/shell.h"
#include "routing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

QString soundMarkup(const SoundFields& f) {
    // The loop value is the list text as shown, so a count such as 3, or the word Infinite, goes
    // into the tag unchanged. The line ends in CR LF.
    return attribute(QStringLiteral("<bgsound src="), f.file) +
           attribute(QStringLiteral(" loop="), f.loop) + QStringLiteral(">\r\n");
}

bool isPlayableSound(const QString& path) {
    static const QStringList extensions{QStringLiteral("wav"),  QStringLiteral("mid"),
                                        QStringLiteral("midi"), QStringLiteral("asx"),
                                        QStringLiteral("mp3"),  QStringLiteral("ogg")};
    const QFileInfo info(path);
    // The extension is what follows the last dot of the name itself.
    const QString name = info.fileName();
    // A name without a dot has no extension and is rejected. For song.MP3, the text after the last
    // dot is MP3, which matches mp3 because case is ignored.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    if (!extensions.contains(name.mid(dot + 1), Qt::CaseInsensitive)) return false;
    // Only after the name passes is the path checked, and isFile rejects folders as well as
    // missing paths.
    return info.isFile();
}

BGSound::BGSound(QWidget* parent) : ElementDialog(parent, QStringLiteral("완료(&O)")) {
    setObjectName(QStringLiteral("BGSound"));
    setWindowTitle(QStringLiteral("배경 소리"));
    okButton()->setObjectName(QStringLiteral("Command2"));
    cancelButton()->setObjectName(QStringLiteral("Command3"));

    Text1 = parts::lineEdit(this, QStringLiteral("Text1"));
    Text1->setMinimumWidth(Text1->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 36);
    Command1 = parts::browseButton(this, QStringLiteral("Command1"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(parts::label(this, QStringLiteral("파일"), Text1));
    fileRow->addWidget(Text1, 1);
    fileRow->addWidget(Command1);

    QGroupBox* repeat = parts::frame(this, QStringLiteral("Frame1"), QStringLiteral("반복 횟수"));
    const QStringList counts{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("Infinite")};
    // Infinite, the last of the six entries, is the starting choice.
    Combo1 = parts::fixedList(this, QStringLiteral("Combo1"), counts, int(counts.size() - 1));
    auto* repeatLayout = new QVBoxLayout(repeat);
    repeatLayout->addWidget(Combo1);

    QGroupBox* player =
        parts::frame(this, QStringLiteral("Frame2"), QStringLiteral("연결 프로그램"));
    Check1 = parts::checkBox(this, QStringLiteral("Check1"), QStringLiteral("실행 합니다."), true);
    auto* playerLayout = new QVBoxLayout(player);
    playerLayout->addWidget(Check1);

    auto* frames = new QHBoxLayout;
    frames->addWidget(repeat, 1);
    frames->addWidget(player, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(frames);
    layout->addLayout(buttonRow());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    CorrectImeSlip(Text1, false);
    connect(Command1, &QPushButton::clicked, this, &BGSound::browse);
    connect(this, &ElementDialog::okClicked, this, [this] {
        InsertIntoSource(soundMarkup(fields()));
        accept();
    });
}

void BGSound::browse() {
    // Nothing further happens when BrowseForFile returns false, so nothing is played.
    if (!BrowseForFile(Text1, kSoundFilter, this)) return;
    // Played once, as it is chosen; only a sound file is ever handed to the shell.
    if (Check1->isChecked() && !Text1->text().isEmpty() && isPlayableSound(Text1->text()))
        Shell::open(Text1->text());
}

SoundFields BGSound::fields() const {
    return {Text1->text(), Combo1->currentText()};
}

} // namespace korvel
