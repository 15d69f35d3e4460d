#include "shell/bytecount.h"

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace korvel;

class TestByteCount : public QObject {
    Q_OBJECT
private slots:
    void wholeText_data();
    void wholeText();
    void panelText();
    void counterFollowsEdits();
    void counterFollowsReplacedText();
};

void TestByteCount::wholeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("hangul paragraph inside spaces") << QStringLiteral("  <p>가</p>  ") << 9;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("only spaces") << QStringLiteral("     ") << 0;
    QTest::newRow("tabs and line breaks stay") << QStringLiteral("\t a\r\n ") << 5;
    QTest::newRow("line break stops the trim") << QStringLiteral("  \r\n  ") << 2;
    QTest::newRow("cut at the first NUL") << QStringLiteral(" ab") + QChar(0) + "cd " << 2;
    QTest::newRow("spaces before a NUL count") << QStringLiteral("a  ") + QChar(0) << 3;
    QTest::newRow("NUL first") << QString(QChar(0)) + "abc" << 0;
    QTest::newRow("no-break space is not trimmed") << QStringLiteral("\u00a0a") << 2;
}

void TestByteCount::wholeText() {
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(int(documentByteCount(text)), bytes);
}

void TestByteCount::panelText() {
    QCOMPARE(byteCountText(9), QStringLiteral("9 바이트"));
    QCOMPARE(byteCountText(0), QStringLiteral("0 바이트"));
}

static QString crlfText(const QTextDocument& doc) {
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines.join(QStringLiteral("\r\n"));
}

// Random edits of every kind (line breaks, spaces at the ends, NULs, Hangul, block joins) must
// leave the per-block count equal to counting the whole text again.
void TestByteCount::counterFollowsEdits() {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("  <html>\n<body>한글 text</body>\n</html>  "));
    ByteCounter counter;
    counter.attach(&doc);
    QCOMPARE(counter.count(), documentByteCount(crlfText(doc)));

    const QString pieces[] = {QStringLiteral("a"),       QStringLiteral(" "),
                              QStringLiteral("\n"),      QStringLiteral("가나"),
                              QString(QChar(0)),         QStringLiteral("  \n  "),
                              QStringLiteral("x\ny\nz"), QStringLiteral("€")};
    QRandomGenerator rng(1234);
    for (int step = 0; step < 600; ++step) {
        QTextCursor cursor(&doc);
        const int length = doc.characterCount() - 1;
        const int at = rng.bounded(length + 1);
        cursor.setPosition(at);
        if (rng.bounded(3) == 0 && length > 0) {
            cursor.setPosition(qMin(length, at + rng.bounded(8) + 1), QTextCursor::KeepAnchor);
            if (rng.bounded(2))
                cursor.removeSelectedText();
            else
                cursor.insertText(pieces[rng.bounded(8)]);
        } else {
            cursor.insertText(pieces[rng.bounded(8)]);
        }
        const QString text = crlfText(doc);
        QVERIFY2(counter.count() == documentByteCount(text),
                 qPrintable(QStringLiteral("step %1: %2 vs %3")
                                .arg(step)
                                .arg(counter.count())
                                .arg(documentByteCount(text))));
    }
}

void TestByteCount::counterFollowsReplacedText() {
    QTextDocument doc;
    ByteCounter counter;
    counter.attach(&doc);
    QCOMPARE(counter.count(), qsizetype(0));
    doc.setPlainText(QStringLiteral("한\n글"));
    QCOMPARE(counter.count(), qsizetype(6));
    doc.clear();
    QCOMPARE(counter.count(), qsizetype(0));
    QTextDocument other;
    other.setPlainText(QStringLiteral("abc"));
    counter.attach(&other);
    QCOMPARE(counter.count(), qsizetype(3));
    doc.setPlainText(QStringLiteral("ignored now"));
    QCOMPARE(counter.count(), qsizetype(3));
}

QTEST_MAIN(TestByteCount)
#include "tst_bytecount.moc"
