// Every shipped JavaScript and dynamic-HTML sample runs in the web engine without a script
// error, also after its buttons, boxes and pointer handlers have been exercised.
#include "textfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
const QString kShipped = QStringLiteral(KORVEL_FIXTURES "/../../data");

class RecordingPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    QStringList errors;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString&) override {
        if (level == ErrorMessageLevel) errors << QStringLiteral("%1: %2").arg(line).arg(message);
    }
};

// Clicks every button and check box twice, types into every box, submits every form, moves
// the pointer and drags whatever can be dragged, scrolls, lets a few frames run, and then puts
// the page's text into its title.
const char* const kExercise = R"(
(function () {
  var clickable = document.querySelectorAll('button, input[type=checkbox]');
  for (var round = 0; round < 2; round++)
    for (var i = 0; i < clickable.length; i++) clickable[i].click();
  var boxes = document.querySelectorAll('textarea, input[type=text], input[type=password]');
  for (var i = 0; i < boxes.length; i++) {
    boxes[i].value = '한글 abc';
    boxes[i].dispatchEvent(new Event('input', { bubbles: true }));
  }
  var forms = document.querySelectorAll('form');
  for (var i = 0; i < forms.length; i++) forms[i].requestSubmit();
  var all = document.querySelectorAll('*');
  for (var i = 0; i < all.length; i++) {
    var options = { clientX: 40, clientY: 40, pointerId: 1, bubbles: true };
    all[i].dispatchEvent(new PointerEvent('pointerdown', options));
    all[i].dispatchEvent(new PointerEvent('pointermove', { clientX: 90, clientY: 80, pointerId: 1, bubbles: true }));
    all[i].dispatchEvent(new PointerEvent('pointerup', options));
    all[i].dispatchEvent(new MouseEvent('mouseenter'));
    all[i].dispatchEvent(new MouseEvent('mouseleave'));
  }
  window.scrollTo(0, 400);
  window.dispatchEvent(new Event('scroll'));
  var frames = 0;
  function frame() {
    if (++frames < 6) window.requestAnimationFrame(frame);
    else setTimeout(function () { document.title = 'done:' + document.body.innerText; }, 150);
  }
  window.requestAnimationFrame(frame);
})();
)";

// Entries of a shipped list file.
QStringList listed(const QString& file) {
    QStringList entries = korvel::TextFile::readDataLines(kShipped + file).value_or(QStringList());
    entries.removeAll(QString());
    return entries;
}
} // namespace

class TestSamples : public QObject {
    Q_OBJECT
    QWebEngineView* view = nullptr;
    RecordingPage* page = nullptr;

    // Shows the file as the source-pack window's preview does: HTML in code page 949, whatever
    // its extension. Returns the page's text after the exercise.
    QString run(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("unreadable");
        page->errors.clear();
        QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
        page->setContent(file.readAll(), QByteArrayLiteral("text/html;charset=EUC-KR"),
                         QUrl::fromLocalFile(path));
        if (!loaded.wait(20000) || !loaded.first().first().toBool()) return QStringLiteral("load");
        page->runJavaScript(QString::fromLatin1(kExercise));
        QString title;
        const bool done = QTest::qWaitFor(
            [&] {
                title = page->title();
                return title.startsWith(QLatin1String("done:"));
            },
            20000);
        return done ? title.mid(5) : QStringLiteral("timeout");
    }

private slots:
    void initTestCase() {
        view = new QWebEngineView;
        page = new RecordingPage(view);
        view->setPage(page);
        view->resize(800, 600);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }
    void cleanupTestCase() { delete view; }

    void anErrorIsNoticed() {
        // The harness itself: a broken script must be reported.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.aaa"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<p>x</p><script>document.getElementById('none').textContent = 1;</script>");
        file.close();
        run(path);
        QCOMPARE(page->errors.size(), 1);
    }

    void samples_data() {
        QTest::addColumn<QString>("path");
        const QStringList java = listed(QStringLiteral("/set/javasrc.aaa"));
        const QStringList dhtml = listed(QStringLiteral("/set/dhtmlsrc.aaa"));
        QVERIFY(java.size() >= 12);
        QVERIFY(dhtml.size() >= 8);
        for (const QString& name : java)
            QTest::newRow(qPrintable(QStringLiteral("java ") + name))
                << kShipped + QStringLiteral("/java/") + name + QStringLiteral(".aaa");
        for (const QString& name : dhtml)
            QTest::newRow(qPrintable(QStringLiteral("dhtml ") + name))
                << kShipped + QStringLiteral("/dhtml/") + name + QStringLiteral(".aaa");
    }
    void samples() {
        QFETCH(QString, path);
        const QString text = run(path);
        QVERIFY2(page->errors.isEmpty(), qPrintable(page->errors.join(QLatin1Char('\n'))));
        QVERIFY2(text != QLatin1String("load") && text != QLatin1String("timeout") &&
                     text != QLatin1String("unreadable"),
                 qPrintable(text));
        // Code page 949 decoded: no replacement characters in what the page shows.
        QVERIFY2(!text.contains(QChar(0xFFFD)), qPrintable(text));
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestSamples test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_samples.moc"
