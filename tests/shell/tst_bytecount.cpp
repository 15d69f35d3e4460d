/*
 * Checks byte counts of a document: documentByteCount on a whole text, with or without a
 * TextFormat, byteCountText for the panel label, and ByteCounter, which attaches to a
 * QTextDocument and keeps its count as that document changes. The counter is checked against
 * documentByteCount on the same text after fixed, random and whole-document edits. That text joins
 * lines with CR LF, and the count follows the format's own encoding and line break.
 */
#include "shell/bytecount.h"

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace korvel;
using Encoding = TextFormat::Encoding;
using LineEnd = TextFormat::LineEnd;
// Lets TextFormat be used as a QTest data column.
Q_DECLARE_METATYPE(TextFormat)

class TestByteCount : public QObject {
    Q_OBJECT
private slots:
    void wholeText_data();
    void wholeText();
    void inTheFilesEncoding_data();
    void inTheFilesEncoding();
    void panelText();
    void counterFollowsEdits_data();
    void counterFollowsEdits();
    void counterFollowsReplacedText();
};

// Without a format, spaces are trimmed from both ends before the text is cut at its first NUL;
// tabs, line breaks and no-break spaces are not trimmed, and a Hangul syllable counts two bytes,
// so "<p>가</p>" is 8 characters and 9 bytes.
void TestByteCount::wholeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("hangul paragraph inside spaces") << QStringLiteral("  <p>가</p>  ") << 9;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("only spaces") << QStringLiteral("     ") << 0;
    QTest::newRow("tabs and line breaks stay") << QStringLiteral("\t a\r\n ") << 5;
    QTest::newRow("line break stops the trim") << QStringLiteral("  \r\n  ") << 2;
    QTest::newRow("cut at the first NUL") << QStringLiteral(" ab") + QChar(0) + "cd " << 2;
    // Trimming comes before the cut: here the NUL ends the text, so no space trails to trim;
    // above, " ab" NUL "cd " trims to "ab" NUL "cd" and is cut to "ab".
    QTest::newRow("spaces before a NUL count") << QStringLiteral("a  ") + QChar(0) << 3;
    QTest::newRow("NUL first") << QString(QChar(0)) + "abc" << 0;
    QTest::newRow("no-break space is not trimmed") << QStringLiteral("\u00a0a") << 2;
}

void TestByteCount::wholeText() {
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(int(documentByteCount(text)), bytes);
}

// The count is of the bytes the page's own file takes: its encoding and its line break.
void TestByteCount::inTheFilesEncoding_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextFormat>("format");
    QTest::addColumn<int>("bytes");
    // Trimmed, the page is 21 UTF-16 units, 20 with a one-character line break; in UTF-8
    // "<p>한글</p>" takes 13 bytes, CR LF 2 and "<p>é😀</p>" 13, making 28, or 27 with LF.
    const QString page = QStringLiteral("  <p>한글</p>\r\n<p>é😀</p>  ");
    QTest::newRow("code page 949") << page << TextFormat{} << 22;
    QTest::newRow("UTF-8") << page << TextFormat{Encoding::Utf8, false, LineEnd::CrLf} << 28;
    QTest::newRow("UTF-8, LF") << page << TextFormat{Encoding::Utf8, true, LineEnd::Lf} << 27;
    QTest::newRow("UTF-16") << page << TextFormat{Encoding::Utf16LE, true, LineEnd::CrLf} << 42;
    QTest::newRow("UTF-16, CR") << page << TextFormat{Encoding::Utf16BE, true, LineEnd::Cr} << 40;
    // " a한" NUL "b " trims to "a한" NUL "b" and is cut to "a한", two units of two bytes each.
    QTest::newRow("UTF-16, NUL") << QStringLiteral(" a한") + QChar(0) + "b "
                                 << TextFormat{Encoding::Utf16LE, true, LineEnd::CrLf} << 4;
    QTest::newRow("UTF-8, bytes that were no text")
        << QString(QChar(0xDC80 + 0x7F)) + QChar(0xDC00)
        << TextFormat{Encoding::Utf8, false, LineEnd::CrLf} << 4;
}

void TestByteCount::inTheFilesEncoding() {
    QFETCH(QString, text);
    QFETCH(TextFormat, format);
    QFETCH(int, bytes);
    QCOMPARE(int(documentByteCount(text, format)), bytes);
    // The counter of a document holding the text agrees.
    QTextDocument doc;
    // QTextDocument keeps no line-break characters, so to match the CR LF text counted above the
    // counter has to add the format's line break between blocks itself.
    doc.setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ByteCounter counter;
    counter.attach(&doc);
    counter.setFormat(format);
    QCOMPARE(int(counter.count()), bytes);
}

void TestByteCount::panelText() {
    QCOMPARE(byteCountText(9), QStringLiteral("9 바이트"));
    QCOMPARE(byteCountText(0), QStringLiteral("0 바이트"));
}

// Rebuilds the document's text with CR LF between blocks, the form documentByteCount is given
// whatever the format's own line break is.
static QString crlfText(const QTextDocument& doc) {
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines.join(QStringLiteral("\r\n"));
}

void TestByteCount::counterFollowsEdits_data() {
    QTest::addColumn<TextFormat>("format");
    QTest::newRow("code page 949") << TextFormat{};
    QTest::newRow("UTF-8, LF") << TextFormat{Encoding::Utf8, false, LineEnd::Lf};
    QTest::newRow("UTF-16") << TextFormat{Encoding::Utf16LE, true, LineEnd::CrLf};
}

// Random edits of every kind (line breaks, spaces at the ends, NULs, Hangul, block joins) must
// leave the per-block count equal to counting the whole text again.
void TestByteCount::counterFollowsEdits() {
    QFETCH(TextFormat, format);
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("  <html>\n<body>한글 text</body>\n</html>  "));
    ByteCounter counter;
    counter.attach(&doc);
    counter.setFormat(format);
    QCOMPARE(counter.count(), documentByteCount(crlfText(doc), format));

    const QString pieces[] = {QStringLiteral("a"),       QStringLiteral(" "),
                              QStringLiteral("\n"),      QStringLiteral("가나"),
                              QString(QChar(0)),         QStringLiteral("  \n  "),
                              QStringLiteral("x\ny\nz"), QStringLiteral("€😀")};
    QRandomGenerator rng(1234);
    for (int step = 0; step < 600; ++step) {
        QTextCursor cursor(&doc);
        // characterCount includes the final paragraph separator, so length is the text length and
        // at ranges over every position, the end included.
        const int length = doc.characterCount() - 1;
        const int at = rng.bounded(length + 1);
        cursor.setPosition(at);
        // One step in three, when the text is not empty, selects up to 8 characters after at,
        // clipped to the end, and either deletes them or replaces them with a piece.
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
        QVERIFY2(counter.count() == documentByteCount(text, format),
                 qPrintable(QStringLiteral("step %1: %2 vs %3")
                                .arg(step)
                                .arg(counter.count())
                                .arg(documentByteCount(text, format))));
    }
}

void TestByteCount::counterFollowsReplacedText() {
    QTextDocument doc;
    ByteCounter counter;
    counter.attach(&doc);
    QCOMPARE(counter.count(), qsizetype(0));
    // Attached before any text; "한\n글" in the default format is 2 + 2 bytes plus a 2-byte CR LF, 6
    // in all.
    doc.setPlainText(QStringLiteral("한\n글"));
    QCOMPARE(counter.count(), qsizetype(6));
    doc.clear();
    QCOMPARE(counter.count(), qsizetype(0));
    QTextDocument other;
    other.setPlainText(QStringLiteral("abc"));
    // Attaching to another document leaves the first one, whose later edits no longer change the
    // count.
    counter.attach(&other);
    QCOMPARE(counter.count(), qsizetype(3));
    doc.setPlainText(QStringLiteral("ignored now"));
    QCOMPARE(counter.count(), qsizetype(3));
}

QTEST_MAIN(TestByteCount)
#include "tst_bytecount.moc"
