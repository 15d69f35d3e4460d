#include "previewer.h"

#include "browserwindow.h"
#include "mainwindow.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "platform/twips.h"
#include "platform/web/webmodule.h"
#include "platform/webbrowser.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <sys/stat.h>

static void registerWebPictures() {
    Q_INIT_RESOURCE(webpictures);
}

namespace korvel {

namespace {

// This copy's own folder for previews that belong beside no document: made at the first need in
// the user's runtime folder (the temporary folder where there is none), and removed when the
// program ends. One per running copy, so copies never share a preview.
QString sessionFolder() {
    static std::unique_ptr<QTemporaryDir> folder;
    if (folder && folder->isValid()) return folder->path();
    QStringList bases;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) bases << runtime;
    bases << QDir::tempPath();
    for (const QString& base : bases) {
        folder = std::make_unique<QTemporaryDir>(
            QDir(base).filePath(QStringLiteral("korvelhtml-XXXXXX")));
        if (folder->isValid()) return folder->path();
    }
    return {};
}

const int kMaxAlternatives = 99;

// Every preview file alive, for the exit sequence.
QSet<PreviewFile*>& livePreviews() {
    static QSet<PreviewFile*> files;
    return files;
}

} // namespace

void deletePreviewFiles() {
    for (PreviewFile* file : livePreviews())
        file->remove();
}

// ---------------------------------------------------------------------------------------------
// The preview file

PreviewFile::PreviewFile() {
    livePreviews().insert(this);
}

PreviewFile::~PreviewFile() {
    remove();
    livePreviews().remove(this);
}

QString PreviewFile::usualPath(const QString& documentPath) {
    if (!documentPath.isEmpty()) return documentPath + QStringLiteral("pre.htm");
    const QString folder = sessionFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("preview.htm"));
}

QByteArray PreviewFile::encode(const QString& crlfText, const TextFormat& format) {
    TextFormat target = format;
    if (target.encoding == TextFormat::Encoding::Cp949) {
        bool lossless = true;
        QByteArray bytes = TextFile::encode(crlfText, target, &lossless);
        if (lossless) return bytes;
        target.encoding = TextFormat::Encoding::Utf8;
    }
    // Code page 949 is what the browser assumes of a local file without a declared charset; a
    // UTF-8 page would show as garbage without its mark.
    target.bom = true;
    return TextFile::encode(crlfText, target);
}

QString PreviewFile::withBase(const QString& text, const QString& folder) {
    static const QRegularExpression ownBase(QStringLiteral(R"(<base\s[^>]*href)"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (text.contains(ownBase)) return text;
    // In the address the view shows local pages under, so that it resolves to the same files.
    const QString address =
        web::localPageUrl(QUrl::fromLocalFile(QDir(folder).absolutePath() + QLatin1Char('/')))
            .toString(QUrl::FullyEncoded);
    const QString tag = QStringLiteral("<base href=\"%1\">").arg(address.toHtmlEscaped());
    static const QRegularExpression head(QStringLiteral(R"(<head(\s[^>]*)?>)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression doctype(QStringLiteral(R"(<!doctype[^>]*>)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    QRegularExpressionMatch match = head.match(text);
    if (!match.hasMatch()) match = doctype.match(text);
    // Before a doctype the page would fall into quirks mode; after <head> or the doctype the
    // parser takes it as the first thing of the head.
    out.insert(match.hasMatch() ? match.capturedEnd() : 0, tag);
    return out;
}

bool PreviewFile::writeAt(const QString& folder, const QString& baseName, const QByteArray& bytes) {
    for (int n = 1; n <= kMaxAlternatives; ++n) {
        const QString name = n == 1 ? baseName + QStringLiteral(".htm")
                                    : QStringLiteral("%1-%2.htm").arg(baseName).arg(n);
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        // Created afresh or not at all: a file of that name, whoever made it, is left alone.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const QFileInfo existing(path);
            if (existing.exists() || existing.isSymLink()) continue;
            return false; // the folder cannot take files
        }
        struct stat st {};
        const bool written =
            file.write(bytes) == bytes.size() && file.flush() && ::fstat(file.handle(), &st) == 0;
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            file.remove();
            return false;
        }
        m_path = path;
        m_identity = {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
        return true;
    }
    return false;
}

bool PreviewFile::write(const QString& documentPath, const QString& crlfText,
                        const TextFormat& format) {
    remove();
    const QString usual = usualPath(documentPath);
    m_temporary = documentPath.isEmpty();
    if (usual.isEmpty()) return false;
    const QFileInfo info(usual);
    const QString folder = info.absolutePath();
    const QString stem = info.fileName().chopped(4); // without ".htm"
    if (writeAt(folder, stem, encode(crlfText, format))) return true;
    if (documentPath.isEmpty()) return false;
    const QString temporary = sessionFolder();
    if (temporary.isEmpty()) return false;
    m_temporary = true;
    return writeAt(temporary, QStringLiteral("preview"),
                   encode(withBase(crlfText, folder), format));
}

void PreviewFile::remove() {
    if (m_path.isEmpty()) return;
    struct stat st {};
    const QByteArray local = QFile::encodeName(m_path);
    // The same file, not one saved under its name since: numbers of deleted files are reused.
    if (::lstat(local.constData(), &st) == 0 &&
        Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec} ==
            m_identity)
        QFile::remove(m_path);
    m_path.clear();
}

// ---------------------------------------------------------------------------------------------
// The window

PreViewer::PreViewer(QWidget* owner) : QDialog(owner) {
    registerWebPictures();
    setObjectName(QStringLiteral("PreViewer"));
    setWindowTitle(titleText());
    setSizeGripEnabled(false);

    CoolBar1 = new QFrame(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setFrameShape(QFrame::StyledPanel);
    CoolBar1->setFrameShadow(QFrame::Raised);
    auto* band = new QHBoxLayout(CoolBar1);
    band->setContentsMargins(2, 1, 4, 1);
    band->setSpacing(6);

    Toolbar1 = new QToolBar(CoolBar1);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(22, 22));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    struct Button {
        const char* picture;
        const char16_t* tip;
    };
    const Button buttons[] = {{"back", u"뒤로"},        {"forward", u"앞으로"}, {"stop", u"중지"},
                              {"reload", u"새로 고침"}, {nullptr, nullptr},     {"close", u"닫기"}};
    for (const Button& b : buttons) {
        if (!b.picture) {
            m_buttons.append(Toolbar1->addSeparator());
            continue;
        }
        QAction* action = Toolbar1->addAction(
            QIcon(QStringLiteral(":/korvel/web/%1.png").arg(b.picture)), QString::fromUtf16(b.tip));
        action->setToolTip(QString::fromUtf16(b.tip));
        action->setObjectName(QStringLiteral("Button%1").arg(m_buttons.size() + 1));
        m_buttons.append(action);
    }
    band->addWidget(Toolbar1);

    Text1 = new QLineEdit(CoolBar1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("문서 제목"));
    Text1->setReadOnly(true);
    band->addWidget(Text1, 1);

    WebBrowser1 = new WebBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    Panel1 = new QLabel(StatusBar1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setTextFormat(Qt::PlainText);
    StatusBar1->addWidget(Panel1, 1);

    connect(button(1), &QAction::triggered, WebBrowser1, &WebBrowser::GoBack);
    connect(button(2), &QAction::triggered, WebBrowser1, &WebBrowser::GoForward);
    connect(button(3), &QAction::triggered, WebBrowser1, &WebBrowser::Stop);
    connect(button(4), &QAction::triggered, WebBrowser1, &WebBrowser::Refresh);
    connect(button(6), &QAction::triggered, this, &QDialog::reject);
    connect(WebBrowser1, &WebBrowser::StatusTextChange, Panel1, &QLabel::setText);
    // The preview keeps showing the document; what the user opens from it goes to the browser.
    connect(WebBrowser1, &WebBrowser::NewWindow, this,
            [this](const QString& url) { openBrowser(this, url); });
    // Commands that cannot run show so; pressing them would change nothing anyway.
    const auto followState = [this] {
        button(1)->setEnabled(WebBrowser1->CanGoBack());
        button(2)->setEnabled(WebBrowser1->CanGoForward());
        button(3)->setEnabled(WebBrowser1->Busy());
    };
    connect(WebBrowser1, &WebBrowser::CommandStateChange, this, followState);
    connect(WebBrowser1, &WebBrowser::DownloadBegin, this, followState);
    connect(WebBrowser1, &WebBrowser::DownloadComplete, this, followState);
    followState();

    resize(twipsToPixels(9000), twipsToPixels(6500));
}

PreViewer::~PreViewer() = default;

QAction* PreViewer::button(int position) const {
    return position >= 1 && position <= m_buttons.size() ? m_buttons.at(position - 1) : nullptr;
}

void PreViewer::setPreviewFile(std::unique_ptr<PreviewFile> file) {
    m_file = std::move(file);
}

void PreViewer::done(int result) {
    // Closing in any way deletes the preview file.
    if (m_file) m_file->remove();
    QDialog::done(result);
}

void PreViewer::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layOut();
}

void PreViewer::layOut() {
    // The band across the top, the status bar along the bottom, the page in all that is left.
    const int bandHeight = CoolBar1->sizeHint().height();
    const int statusHeight = StatusBar1->sizeHint().height();
    CoolBar1->setGeometry(0, 0, width(), bandHeight);
    StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
    WebBrowser1->setGeometry(0, bandHeight, width(), qMax(0, height() - bandHeight - statusHeight));
}

void showPreview(Form1& form) {
    auto file = std::make_unique<PreviewFile>();
    const QString documentPath = form.document().path();
    const bool written = file->write(documentPath, form.Text1->Text(), form.Text1->LoadedFormat());
    PreViewer window(&form);
    // A copy written away from the document shows the document's folder's pictures.
    if (written && file->inTemporaryFolder() && !documentPath.isEmpty())
        window.WebBrowser1->setPageFolder(QFileInfo(documentPath).absolutePath());
    // Nothing could be written: the browser says so with a page of its own.
    window.WebBrowser1->Navigate(written ? file->path() : PreviewFile::usualPath(documentPath));
    window.setPreviewFile(std::move(file));
    window.Text1->setText(form.document().title());
    const int shrink = twipsToPixels(1000);
    window.move(form.frameGeometry().topLeft());
    window.resize(qMax(200, form.width() - shrink), qMax(150, form.height() - shrink));
    Dialogs::showModal(&window);
}

} // namespace korvel
