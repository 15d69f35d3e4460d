#include "startup.h"

#include "colourconversion.h"
#include "mainwindow.h"
#include "platform/codepage.h"
#include "platform/richtextbox.h"
#include "platform/textfile.h"
#include "settingsaccess.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

// The pictures live in this static library; their resource must be registered by hand.
static void registerPictures() {
    Q_INIT_RESOURCE(pictures);
}

namespace korvel {

namespace {
// A font attribute that cannot be read from its setting leaves the box's attribute as it was.
void applySourceFont(RichTextBox& text, const StartupSettings& settings) {
    text.SetFont(sourceFont(settings, text.Font()));
}
} // namespace

std::optional<QString> commandLineText(const QList<QByteArray>& words) {
    qsizetype first = 0;
    if (!words.isEmpty() && words.first() == "--") first = 1;
    QStringList names;
    for (qsizetype i = first; i < words.size(); ++i) {
        QString name = QFile::decodeName(words[i]);
        if (QFile::encodeName(name) != words[i]) return std::nullopt;
        names.append(std::move(name));
    }
    return names.join(QLatin1Char(' '));
}

QString commandLinePath(const QString& text, const QString& workingDir) {
    if (text.isEmpty()) return text;
    QString path = text;
    // An address of a local file names that file.
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(text, QUrl::TolerantMode);
        if (url.isValid() && url.isLocalFile()) {
            const bool here = url.host().isEmpty() || url.host().compare(QLatin1String("localhost"),
                                                                         Qt::CaseInsensitive) == 0;
            path = here ? url.path(QUrl::FullyDecoded) : url.toLocalFile();
        }
    }
    if (QDir::isRelativePath(path)) path = QDir(workingDir).absoluteFilePath(path);
    return QDir::cleanPath(path);
}

QString handOffFilePath() {
    // Only a folder of this user's own will do: a shared one would let others choose the file.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) return {};
    return QDir(runtime).filePath(QStringLiteral("korvelhtml/file.aaa"));
}

QString pathToOpen(const QString& commandLine) {
    QString path;
    const QString handOff = handOffFilePath();
    if (!handOff.isEmpty()) {
        if (auto bytes = TextFile::read(handOff)) path = CodePage::decode949(*bytes);
    }
    if (!commandLine.isEmpty()) path = commandLine;
    return path;
}

void placeUntitledCaret(RichTextBox& text) {
    text.SetSelStart(10000);
    const int back = text.SelStart() - 19;
    if (back >= 0) text.SetSelStart(back);
}

Start::Start(const QString& commandLine, const QString& programDir, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::SplashScreen), m_commandLine(commandLine),
      m_programDir(programDir) {
    registerPictures();
    setObjectName(QStringLiteral("Start"));
    setFixedSize(354, 236);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(QPixmap(QStringLiteral(":/korvel/start.png")));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setSingleShot(true);
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &Start::Timer1_Timer);
}

Start::~Start() = default;

void Start::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        Timer1.start();
    }
}

void Start::Timer1_Timer() {
    Timer1.stop();
    const StartupSettings settings = loadSettings();

    auto* form = new Form1(m_programDir);
    m_form = form;
    RichTextBox& text = *form->Text1;
    applySourceFont(text, settings);
    for (size_t i = 0; i < 4; ++i)
        form->T9T[i]->setText(settings.programNames[i]);
    // Typing goes to the source window from the first key, whatever the window's first control
    // in tab order is; a modal colour conversion hands the focus back to it.
    text.SetFocus();
    form->show();

    Document& doc = form->document();
    const QString path = pathToOpen(m_commandLine);
    // A file that exists but cannot be read has been reported; the untitled start follows, so
    // that no save can land on it.
    if (path.isEmpty() || !doc.openNamed(path)) {
        // The start document is program data: code page 949, never guessed. The untitled
        // document is saved in the program's own format, whatever it was stored in.
        const std::optional<QByteArray> start =
            TextFile::read(QDir(m_programDir).filePath(QStringLiteral("set/default.aaa")));
        if (start) text.SetText(TextFile::decodeData(*start).text);
        text.SetLoadedFormat(TextFormat{});
        placeUntitledCaret(text);
        doc.setUntitled();
        showColourConversion(text);
        doc.markSaved();
    }
    if (const QString handOff = handOffFilePath(); !handOff.isEmpty()) QFile::remove(handOff);

    text.SetFocus();
    emit started(form);
    close();
}

} // namespace korvel
