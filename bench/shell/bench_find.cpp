// Find next and replace all in large documents, through the find and replace windows of a shown
// main window.
//
//   bench_find [html file]     (default: the shared 10 MB HTML file)
//
// Prints: the median time of one press of the find window's button on a 5 MB page for a match at
// the start, the middle and the end of the page and for no match at all (the whole page read),
// and the time of replacing all of 10,000 matches in a 1 MB page through the replace window,
// with the undo that takes it back.
#include "platform/commandmap.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"
#include "shell/findreplace.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korvel;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// The first `bytes` bytes of the page, decoded, with CR LF line ends.
QString pageOf(const QByteArray& source, qsizetype bytes) {
    QString text = QString::fromUtf8(source.left(bytes));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(KORVEL_BENCH_DATA "/html_10MB.html");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray source = file.readAll();

    QTemporaryDir dir;
    Dialogs::ScriptedBackend dialogs; // answers the no-match question with "No"
    Form1 form(dir.path());
    form.endProgram = [] {};
    CommandMap commands;
    bindFindCommands(commands, form);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;

    // ---------------------------------------------------------------- find next, 5 MB
    const QString marker = QStringLiteral("<Mark 찾기 TARGET>");
    QString page = pageOf(source, 5 * 1000 * 1000);
    const qsizetype length = page.size();
    page.insert(length - 100, marker);
    page.insert(length / 2, marker);
    page.insert(100, marker);
    form.Text1->SetText(page);
    std::printf("find next on a %.1f MB page (%lld characters), median of 15 presses:\n",
                double(page.toUtf8().size()) / 1e6, static_cast<long long>(page.size()));

    commands.run(QStringLiteral("E7"));
    TextFind* find = form.findChild<TextFind*>(QStringLiteral("TextFind"));
    find->Text1->setText(QStringLiteral("<mark 찾기 target>"));
    struct Case {
        const char* name;
        int caret;
        bool match;
    };
    const Case cases[] = {
        {"match at the start", 0, true},
        {"match in the middle", int(length / 2) - 1000, true},
        {"match at the end", int(length) - 1000, true},
        {"no match (whole page)", int(page.size()) - 50, false},
    };
    for (const Case& c : cases) {
        std::vector<double> times;
        for (int i = 0; i < 15; ++i) {
            form.Text1->SetSelStart(c.caret);
            find->Command1->setText(TextFind::continueCaption());
            dialogs.answers.push_back(Dialogs::Answer::No);
            QElapsedTimer t;
            t.start();
            QTest::mouseClick(find->Command1, Qt::LeftButton);
            times.push_back(ms(t));
            if (c.match && form.Text1->SelLength() != marker.size()) {
                std::fprintf(stderr, "%s: the match was not selected\n", c.name);
                return 1;
            }
            dialogs.answers.clear();
        }
        std::printf("  %-24s %8.2f ms\n", c.name, median(times));
    }
    find->close();

    // ---------------------------------------------------------------- replace all, 1 MB
    QString small = pageOf(source, 1000 * 1000);
    const int matches = 10000;
    const qsizetype step = small.size() / matches;
    const QString token = QStringLiteral("<Zq9>"); // a tag the page does not use
    for (int i = matches - 1; i >= 0; --i)
        small.insert(i * step, token);
    form.Text1->SetText(small);
    const QString before = form.Text1->Text();

    double replaceMs = 0;
    int replaced = 0;
    dialogs.onModal = [&](QDialog* dialog) {
        auto* change = qobject_cast<TextChange*>(dialog);
        change->Text1->setText(QStringLiteral("<zQ9>"));
        change->Text2->setText(QStringLiteral("<strong>"));
        change->CHK->setChecked(true);
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(change->Command1, Qt::LeftButton);
        replaceMs = ms(t);
        return change->result();
    };
    commands.run(QStringLiteral("E8"));
    replaced = int(form.Text1->Text().count(QStringLiteral("<strong>")) -
                   before.count(QStringLiteral("<strong>")));
    QElapsedTimer undo;
    undo.start();
    form.Text1->setFocus();
    QTest::keyClick(form.Text1, Qt::Key_Z, Qt::ControlModifier);
    const double undoMs = ms(undo);
    const bool restored = form.Text1->Text() == before;
    std::printf("replace all on a %.1f MB page: %d matches replaced in %.1f ms; one undo %.1f ms "
                "(%s)\n",
                double(small.toUtf8().size()) / 1e6, replaced, replaceMs, undoMs,
                restored ? "text restored" : "TEXT NOT RESTORED");
    return replaced == matches && restored ? 0 : 1;
}
