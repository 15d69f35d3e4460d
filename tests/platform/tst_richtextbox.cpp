// The rich-text box: CR LF offsets, selection, RTF, search, lines, files and events.
#include "richtextbox.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;

namespace {
// Full path of a file in the platform fixtures folder.
QString fixture(const char* name) {
    return QStringLiteral(KORVEL_FIXTURES "/platform/") + QLatin1StringView(name);
}

// Text of the box from the offset, as Text() counts it.
QString sliceAt(RichTextBox& box, int offset, int length) {
    // The start is set first, because SetSelStart leaves the selection empty. The length is then
    // applied from that start.
    box.SetSelStart(offset);
    box.SetSelLength(length);
    return box.SelText();
}
} // namespace

class TestRichTextBox : public QObject {
    Q_OBJECT
private slots:
    // Offsets count every CR LF as two, the same way Text() does, across the mixes of lines in the
    // rows.
    void offsetsMatchText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("mixed") << u"<html>\r\n\r\n한글 줄\r\nx\r\n"_qs;
        QTest::newRow("leading breaks") << u"\r\n\r\nab"_qs;
        QTest::newRow("only breaks") << u"\r\n\r\n\r\n"_qs;
        QTest::newRow("long and short lines")
            << (QString(300, u'a') + u"\r\nb\r\n\r\n"_qs + QString(77, u'c') + u"\r\nd"_qs);
        QTest::newRow("single line") << u"no breaks at all"_qs;
    }
    void offsetsMatchText() {
        QFETCH(QString, text);
        RichTextBox box;
        box.SetText(text);
        QCOMPARE(box.Text(), text);
        QCOMPARE(box.textLength(), text.size());
        // Between CR and LF there is no caret position.
        auto midBreak = [&](int o) {
            return o > 0 && o < text.size() && text[o - 1] == u'\r' && text[o] == u'\n';
        };
        for (int o = 0; o <= text.size(); ++o) {
            if (midBreak(o)) continue;
            // Every offset a caret can take must survive the round trip through a document
            // position.
            QCOMPARE(box.offsetFromPosition(box.positionFromOffset(o)), o);
            for (int len : {0, 1, 2, 3, 7}) {
                // The length is cut to what is left of the text, so at the last offset only 0 is
                // tried.
                const int l = std::min<int>(len, text.size() - o);
                // Selections that would end between CR and LF are skipped as well.
                if (midBreak(o + l)) continue;
                QCOMPARE(sliceAt(box, o, l), text.mid(o, l));
                QCOMPARE(box.SelStart(), o);
                QCOMPARE(box.SelLength(), l);
            }
        }
    }

    // SetText and SetSelText both turn LF and lone CR into CR LF. "\n-\r" inserted at 1 becomes
    // "\r\n-\r\n".
    void lineEndsBecomeCrLf() {
        RichTextBox box;
        box.SetText(u"a\nb\rc\r\nd"_qs);
        QCOMPARE(box.Text(), u"a\r\nb\r\nc\r\nd"_qs);
        box.SetSelStart(1);
        box.SetSelText(u"\n-\r"_qs);
        QCOMPARE(box.Text(), u"a\r\n-\r\n\r\nb\r\nc\r\nd"_qs);
        // Shift+Enter breaks the line like Enter, not with a separator inside the line.
        box.show();
        box.setFocus();
        box.SetSelStart(0);
        QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(box.Text().startsWith(u"\r\na\r\n"_qs));
    }

    // SetSelStart refuses negative starts and clamps large ones to the text length, 6 here.
    // Lengths are clamped to what follows the start.
    void selStartClampsAndRefuses() {
        RichTextBox box;
        box.SetText(u"ab\r\ncd"_qs);
        QVERIFY(box.SetSelStart(3));
        QVERIFY(!box.SetSelStart(-1));
        // Offset 3 lies between CR and LF, so the earlier call landed on 2, and the refused -1
        // left it there.
        QCOMPARE(box.SelStart(), 2); // the middle of CR LF lands before the break
        QVERIFY(box.SetSelStart(1000));
        QCOMPARE(box.SelStart(), 6);
        QCOMPARE(box.SelLength(), 0);
        box.SetSelStart(5);
        box.SetSelLength(100);
        // From 5 only one character is left, so 100 becomes 1.
        QCOMPARE(box.SelLength(), 1);
        box.SetSelLength(-1); // refused: the selection stays
        QCOMPARE(box.SelLength(), 1);
    }

    void selTextReplacesAndMovesCaret() {
        RichTextBox box;
        box.SetText(u"one two three"_qs);
        box.SetSelStart(4);
        box.SetSelLength(3);
        QCOMPARE(box.SelText(), u"two"_qs);
        box.SetSelText(u"2\r\n2"_qs);
        QCOMPARE(box.Text(), u"one 2\r\n2 three"_qs);
        // The caret lands after the inserted text: 4 plus the 4 characters of "2\r\n2".
        QCOMPARE(box.SelStart(), 8);
        QCOMPARE(box.SelLength(), 0);
    }

    // Offsets 0 to 2 ("<b>") are made blue and bold. Offsets 3 and 4 (the Hangul) are made dark
    // red, italic, Courier and 15 points.
    void rtfRoundTripKeepsFormatting() {
        RichTextBox source;
        source.SetText(u"<b>한글</b> plain\r\nsecond"_qs);
        source.SetSelStart(0);
        source.SetSelLength(3);
        source.SetSelColor(rgbColor(0, 0, 255));
        source.SetSelBold(true);
        source.SetSelStart(3);
        source.SetSelLength(2);
        source.SetSelColor(rgbColor(128, 0, 0));
        source.SetSelItalic(true);
        source.SetSelFontName(u"Courier"_qs);
        source.SetSelFontSize(15);

        // Whole-text round trip.
        RichTextBox whole;
        whole.SetTextRTF(source.TextRTF());
        QCOMPARE(whole.Text(), source.Text());

        // Part of it pasted into the middle of another box.
        source.SetSelStart(0);
        source.SetSelLength(source.textLength());
        const QString rtf = source.SelRTF();
        QVERIFY(rtf.startsWith(u"{\\rtf"_qs));
        // Non-ASCII text must be written as RTF escapes, so every character is below 0x80.
        for (const QChar c : rtf)
            QVERIFY2(c.unicode() < 0x80, "RTF is plain ASCII");
        RichTextBox target;
        target.SetText(u"[]"_qs);
        target.SetSelStart(1);
        target.SetSelRTF(rtf);
        QCOMPARE(target.Text(), u"["_qs + source.Text() + u"]"_qs);
        // After the paste the caret sits at the end of the inserted text, before the ']'.
        QCOMPARE(target.SelStart(), 1 + source.textLength());

        for (RichTextBox* box : {&whole, &target}) {
            // In target every offset is shifted by one because of the leading '['.
            const int base = box == &target ? 1 : 0;
            box->SetSelStart(base + 1);
            box->SetSelLength(1);
            QCOMPARE(box->SelColor(), rgbColor(0, 0, 255));
            QVERIFY(box->SelBold());
            QVERIFY(!box->SelItalic());
            box->SetSelStart(base + 4);
            box->SetSelLength(1);
            QCOMPARE(box->SelText(), u"글"_qs);
            QCOMPARE(box->SelColor(), rgbColor(128, 0, 0));
            QVERIFY(box->SelItalic());
            QCOMPARE(box->SelFontName(), u"Courier"_qs);
            QCOMPARE(box->SelFontSize(), 15.0);
            // Offset 10 is the 'p' of " plain", which was never formatted.
            box->SetSelStart(base + 10);
            box->SetSelLength(1);
            QVERIFY(!box->SelBold());
            QVERIFY(!box->SelItalic());
        }
    }

    // A selection that ends just after a CR LF must carry that break in SelRTF. A line separator
    // character stays one character and does not turn into a break.
    void selRtfKeepsLineBreakAtSelectionEnd_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::newRow("ends after break") << u"<b>\r\nrest"_qs << 5;
        QTest::newRow("only a break") << u"\r\nrest"_qs << 2;
        QTest::newRow("two breaks") << u"a\r\n\r\nb"_qs << 5;
        QTest::newRow("whole text ending in break") << u"x\r\n"_qs << 3;
        QTest::newRow("line separator stays a character") << u"a\u2028b\r\nc"_qs << 3;
    }
    void selRtfKeepsLineBreakAtSelectionEnd() {
        QFETCH(QString, text);
        QFETCH(int, length);
        RichTextBox source;
        source.SetText(text);
        source.SetSelStart(0);
        source.SetSelLength(length);
        RichTextBox target;
        // target starts empty, so its text is exactly what the RTF holds.
        target.SetSelRTF(source.SelRTF());
        QCOMPARE(target.Text(), text.left(length));
    }

    // Text that does not start as RTF is inserted as plain text with its line break. The caret
    // moves to 1 + 4 = 5.
    void plainTextThroughSelRtf() {
        RichTextBox box;
        box.SetText(u"ab"_qs);
        box.SetSelStart(1);
        box.SetSelRTF(u"x\r\ny"_qs);
        QCOMPARE(box.Text(), u"ax\r\nyb"_qs);
        QCOMPARE(box.SelStart(), 5);
    }

    void readsWordProcessorRtf() {
        RichTextBox box;
        QVERIFY(box.LoadFile(fixture("wordprocessor.rtf")));
        QCOMPARE(box.Text(), u"한글 글자 plain\r\nItalic and 한글\ttabbed\r\nbroken\r\n"
                             u"green {braces}\\ back\r\nlink\r\n"_qs);
        QCOMPARE(box.FileName(), fixture("wordprocessor.rtf"));
        box.SetSelStart(0);
        QCOMPARE(sliceAt(box, 0, 1), u"한"_qs);
        QCOMPARE(box.SelFontName(), u"굴림"_qs);
        QCOMPARE(box.SelFontSize(), 10.0);
        // Offsets 3 and 4 are the second Hangul word, after the first word and a space.
        sliceAt(box, 3, 2);
        QCOMPARE(box.SelColor(), rgbColor(255, 0, 0));
        QVERIFY(box.SelBold());
        // Offset 13 comes after "한글 글자 plain" (0 to 10) and its CR LF (11 and 12).
        sliceAt(box, 13, 6);
        QCOMPARE(box.SelText(), u"Italic"_qs);
        QVERIFY(box.SelItalic());
        QCOMPARE(box.SelFontName(), u"Times New Roman"_qs);
        QCOMPARE(box.SelFontSize(), 12.0);
        sliceAt(box, 24, 2);
        QCOMPARE(box.SelText(), u"한글"_qs);
        QCOMPARE(box.SelColor(), rgbColor(0, 0, 255));
        QVERIFY(!box.SelItalic());
        const int green = box.Text().indexOf(u"green"_qs);
        sliceAt(box, green, 5);
        QCOMPARE(box.SelColor(), rgbColor(0, 128, 0));
        QCOMPARE(box.SelFontName(), u"Arial"_qs);
    }

    // Damaged or hostile RTF must load whatever text it can, without hanging or crashing.
    void garbageRtfLoadsWhatItCan_data() {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("unclosed groups") << u"{\\rtf1 {{{ abc"_qs << u" abc"_qs;
        // A \' escape with no valid hex digits is dropped, and the letters after it are kept as
        // text.
        QTest::newRow("bad hex and cut escape") << u"{\\rtf1 a\\'zzb\\"_qs << u"azzb"_qs;
        // Text after the outermost group has closed is not loaded.
        QTest::newRow("extra closing") << u"{\\rtf1 x}}}} tail"_qs << u"x"_qs;
        QTest::newRow("huge bin") << u"{\\rtf1 a\\bin999999999 bc}"_qs << u"a"_qs;
        QTest::newRow("huge numbers")
            << u"{\\rtf1\\fs99999999999\\cf-5\\uc99 \\u99999999999 z}"_qs << u"\ufffd"_qs;
        // An unpaired lead byte stays as 0xDC00 + byte, the same form the code page tests use.
        QTest::newRow("lone lead byte") << u"{\\rtf1 \\'b0}"_qs << QString(QChar(0xDCB0));
        QTest::newRow("raw byte in a western document")
            << u"{\\rtf1\\ansi\\ansicpg1252 caf\u00e9}"_qs << u"caf\u00e9"_qs;
        QTest::newRow("unicode out of range")
            << u"{\\rtf1 \\u-99999?b\\u70000?}"_qs << u"\ufffdb\ufffd"_qs;
        QTest::newRow("cut inside the font table")
            << u"{\\rtf1{\\fonttbl{\\f0\\fnil 굴"_qs << QString();
        QTest::newRow("cut inside a fallback") << u"{\\rtf1 a\\uc2\\u54620\\'c7"_qs << u"a한"_qs;
        QTest::newRow("deep nesting")
            << (u"{\\rtf1 "_qs + QString(100000, u'{') + u"q"_qs) << u"q"_qs;
    }
    void garbageRtfLoadsWhatItCan() {
        QFETCH(QString, rtf);
        QFETCH(QString, text);
        RichTextBox box;
        // The old text comes first, so the check proves that every load replaces it, even an empty
        // one.
        box.SetText(u"before"_qs);
        box.SetTextRTF(rtf);
        QCOMPARE(box.Text(), text);
    }

    // 3000 filler lines push the first match past offset 32767.
    void findBeyond32k() {
        RichTextBox box;
        QString text;
        for (int i = 0; i < 3000; ++i)
            text += u"line %1 of filler\r\n"_qs.arg(i);
        text += u"the Needle here\r\nneedle again"_qs;
        box.SetText(text);
        const int first = text.indexOf(u"Needle"_qs);
        QVERIFY(first > 32767);
        // By default Find ignores case, finds "Needle" and selects the match.
        QCOMPARE(box.Find(u"needle"_qs, 0), first);
        QCOMPARE(box.SelStart(), first);
        QCOMPARE(box.SelLength(), 6);
        QCOMPARE(box.Find(u"needle"_qs, 0, {}, RichTextBox::FindMatchCase),
                 text.lastIndexOf(u"needle"_qs));
        QCOMPARE(box.Find(u"needle"_qs, first + 1), text.lastIndexOf(u"needle"_qs));
        // The third argument is an end offset. The match at first needs first + 6, so first + 5
        // finds nothing.
        QCOMPARE(box.Find(u"needle"_qs, 0, first + 5), -1); // the match would end past the end
        // The needle may span a CR LF. "Needle " is 7 characters, so "here" starts at first + 7.
        QCOMPARE(box.Find(u"here\r\nneedle"_qs, 0), first + 7);
        // "Need" is only part of the word "Needle", so a whole-word search finds nothing.
        QCOMPARE(box.Find(u"Need"_qs, 0, {}, RichTextBox::FindWholeWord), -1);
        box.SetSelStart(0);
        // FindNoHighlight returns the offset but leaves the selection where it was.
        QCOMPARE(box.Find(u"filler"_qs, 100, {}, RichTextBox::FindNoHighlight),
                 text.indexOf(u"filler"_qs, 100));
        QCOMPARE(box.SelStart(), 0);
        QCOMPARE(box.Find(QString(), 0), -1);
    }

    void lineQueries() {
        RichTextBox box;
        const QString text = u"first\r\n\r\n한글 third\r\nlast"_qs;
        box.SetText(text);
        QCOMPARE(box.GetLineCount(), 4);
        // "first\r\n" is 7 characters and the empty line adds 2, so the lines start at 7 and 9.
        // "한글 third\r\n" adds 10, giving 19.
        const QList<int> starts{0, 7, 9, 19};
        for (int line = 0; line < starts.size(); ++line)
            QCOMPARE(box.GetLineFirstCharIndex(line), starts[line]);
        // A line index past the last line gives -1.
        QCOMPARE(box.GetLineFirstCharIndex(4), -1);
        for (int o = 0; o <= text.size(); ++o) {
            // The line of an offset is the last start not after it, so offsets on CR or LF belong
            // to the line they end.
            const int expected =
                int(std::upper_bound(starts.begin(), starts.end(), o) - starts.begin()) - 1;
            QCOMPARE(box.GetLineFromChar(o), expected);
        }
        box.SetSelStart(10);
        // Line -1 means the line of the caret, here offset 10 on the third line.
        QCOMPARE(box.GetLineFirstCharIndex(-1), 9);
        QCOMPARE(box.GetLineSelected(), 2);
    }

    void spanAndUpTo() {
        RichTextBox box;
        box.SetText(u"<font color=red>text"_qs);
        box.SetSelStart(1);
        box.Span(u" >"_qs, true, true); // over characters that are not space or '>'
        QCOMPARE(box.SelText(), u"font"_qs);
        box.SetSelStart(1);
        box.UpTo(u">"_qs);
        // UpTo stops before the '>' at offset 15 and does not select it.
        QCOMPARE(box.SelStart(), 15);
        box.UpTo(u"<"_qs, false);
        // Searching back for '<' leaves the caret just after it, at 1.
        QCOMPARE(box.SelStart(), 1);
        box.SetSelStart(10);
        box.Span(u"abcdefghijklmnopqrstuvwxyz"_qs, false);
        // A backward Span from 10 selects the letters before the caret back to the space, offsets
        // 6 to 9.
        QCOMPARE(box.SelText(), u"colo"_qs);
    }

    void loadSaveFiles() {
        QTemporaryDir dir;
        RichTextBox box;
        for (const char* name : {"utf8_lf.txt", "cp949_crlf.txt", "invalid_bytes.txt"}) {
            // A FileText load keeps the encoding and line ends, so SaveFile without a format
            // writes back identical bytes.
            QVERIFY(box.LoadFile(fixture(name), RichTextBox::FileText));
            const QString out = dir.filePath(QLatin1StringView(name));
            QVERIFY(box.SaveFile(out));
            QFile a(fixture(name)), b(out);
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QCOMPARE(b.readAll(), a.readAll());
        }
        // A failed load leaves the box as it was.
        box.SetText(u"kept"_qs);
        QString reason;
        QVERIFY(!box.LoadFile(dir.path(), RichTextBox::FileRtf, &reason));
        QVERIFY(!reason.isEmpty());
        // SetFileName loads the file it is given and returns false when that fails.
        QVERIFY(!box.SetFileName(dir.filePath(u"missing.htm"_qs)));
        QCOMPARE(box.Text(), u"kept"_qs);
        // Format FileText never reads RTF; the RTF save reads back the same text.
        QVERIFY(box.LoadFile(fixture("wordprocessor.rtf"), RichTextBox::FileText));
        // With FileText the RTF source is shown as it is, starting with its header.
        QVERIFY(box.Text().startsWith(u"{\\rtf1"_qs));
        box.SetText(u"서식 있는\r\ntext"_qs);
        QVERIFY(box.SaveFile(dir.filePath(u"x.rtf"_qs), RichTextBox::FileRtf));
        RichTextBox back;
        QVERIFY(back.LoadFile(fixture("utf8_lf.txt"), RichTextBox::FileText));
        // Naming the RTF file loads it into back, which must replace what the earlier load brought
        // in.
        QVERIFY(back.SetFileName(dir.filePath(u"x.rtf"_qs)));
        QCOMPARE(back.Text(), box.Text());
        // The format goes back to the default TextFormat, not the UTF-8 of utf8_lf.txt.
        QVERIFY(back.LoadedFormat() == TextFormat{}); // not the UTF-8 of the file before
    }

    // Every line break comes back in the form it was read; new ones take the file's most common
    // form; characters the document would take for structure stay characters.
    void lineBreaksKeepTheirForm_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("afterEnter"); // Enter at the end of the first line
        QTest::newRow("mixed") << QByteArray("a\r\nb\nc\r\n") << QByteArray("a\r\n\r\nb\nc\r\n");
        // Two LF against one CR LF, so the new break is an LF.
        QTest::newRow("mostly LF") << QByteArray("a\r\nb\nc\n") << QByteArray("a\n\r\nb\nc\n");
        // "\r\r\n" is a lone CR followed by a CR LF, two breaks in all. The tie between the two
        // forms gives a CR LF.
        QTest::newRow("CR then CR LF")
            << QByteArray("<p>\r\r\n</p>\r\n") << QByteArray("<p>\r\n\r\r\n</p>\r\n");
        QTest::newRow("separators")
            << QByteArray("a\xe2\x80\xa8b\xe2\x80\xa9c\xef\xb7\x90\xef\xb7\x91\r\n\xed\x95\x9c")
            << QByteArray(
                   "a\xe2\x80\xa8b\xe2\x80\xa9c\xef\xb7\x90\xef\xb7\x91\r\n\r\n\xed\x95\x9c");
    }
    void lineBreaksKeepTheirForm() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, afterEnter);
        QTemporaryDir dir;
        const QString in = dir.filePath(u"in.htm"_qs);
        const QString out = dir.filePath(u"out.htm"_qs);
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        RichTextBox box;
        QVERIFY(box.LoadDocument(in));
        // Each break, whatever its form in the file, is one CR LF in Text() and one line in
        // GetLineCount.
        QCOMPARE(box.GetLineCount(), box.Text().count(u"\r\n"_qs) + 1);
        QCOMPARE(box.Text().count(u'\r'), box.Text().count(u"\r\n"_qs));
        QVERIFY(box.SaveFile(out));
        QFile saved(out);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), bytes);
        saved.close();
        // Enter at the end of the first line; then Backspace and undo it all back.
        box.show();
        box.setFocus();
        // Two before the start of the second line is the end of the first line, just before its
        // break.
        box.SetSelStart(box.GetLineFirstCharIndex(1) - 2);
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.EncodeText(box.LoadedFormat()), afterEnter);
        QTest::keyClick(&box, Qt::Key_Backspace);
        // Backspace takes out exactly the break Enter inserted, and every other break keeps its
        // form.
        QCOMPARE(box.EncodeText(box.LoadedFormat()), bytes);
        // Deleting a line break and taking the deletion back restores its form.
        box.SetSelStart(box.GetLineFirstCharIndex(1) - 2);
        box.SetSelLength(2);
        // Deleting the first line's break changes the bytes. The undo must bring back its original
        // form, not the common one.
        box.SetSelText(QString());
        QVERIFY(box.EncodeText(box.LoadedFormat()) != bytes);
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box.EncodeText(box.LoadedFormat()), bytes);
    }

    // Program data is code page 949 even where the bytes are valid UTF-8; documents are detected.
    void dataAndDocuments() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"x.aaa"_qs);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<td>\xc7\xa5</td>");
        f.close();
        RichTextBox box;
        QVERIFY(box.LoadFile(path));
        QCOMPARE(box.Text(), u"<td>표</td>"_qs);
        QVERIFY(box.LoadDocument(path));
        QCOMPARE(box.Text(), u"<td>표</td>"_qs);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(u"<p>한글</p>"_qs.toUtf8());
        f.close();
        QVERIFY(box.LoadDocument(path));
        QCOMPARE(box.Text(), u"<p>한글</p>"_qs);
        QCOMPARE(box.LoadedFormat().encoding, TextFormat::Encoding::Utf8);
        // The same UTF-8 bytes loaded through LoadFile are taken as code page 949 again.
        QVERIFY(box.LoadFile(path));
        QCOMPARE(box.LoadedFormat().encoding, TextFormat::Encoding::Cp949);
    }

    void selChangeAndChangeEvents() {
        RichTextBox box;
        QSignalSpy sel(&box, &RichTextBox::SelChange);
        QSignalSpy change(&box, &RichTextBox::Change);
        box.SetText(u"abc"_qs);
        // SetText raises exactly one SelChange and one Change.
        QCOMPARE(sel.count(), 1); // a load raises it even though the caret stays at 0
        QCOMPARE(change.count(), 1);
        box.show();
        box.setFocus();
        sel.clear();
        change.clear();
        QTest::keyClicks(&box, u"xy"_qs);
        QCOMPARE(sel.count(), 2);
        QCOMPARE(change.count(), 2);
        QTest::keyClick(&box, Qt::Key_Left);
        QCOMPARE(sel.count(), 3);
        // Delete removes the 'y' after the caret. The caret does not move, yet SelChange is still
        // raised once.
        QTest::keyClick(&box, Qt::Key_Delete); // the caret stays, the text changes
        QCOMPARE(sel.count(), 4);
        QCOMPARE(box.Text(), u"xabc"_qs);
        // Formatting is not an edit.
        change.clear();
        sel.clear();
        box.SetSelStart(0);
        box.SetSelLength(2);
        // Cleared again after moving the selection, so that only the formatting calls are counted.
        sel.clear();
        box.SetSelColor(rgbColor(1, 2, 3));
        box.SetSelBold(true);
        QCOMPARE(change.count(), 0);
        QCOMPARE(sel.count(), 0);
        // Formatting through a cursor on the document itself must not count as an edit either.
        QTextCursor direct(box.document()); // as a colouring pass does it
        direct.setPosition(1);
        direct.setPosition(3, QTextCursor::KeepAnchor);
        QTextCharFormat italic;
        italic.setFontItalic(true);
        direct.mergeCharFormat(italic);
        QTest::keyClick(&box, Qt::Key_Home);
        QCOMPARE(change.count(), 0);
        // Typing over a selection with text as long is an edit, and so is its undo.
        QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClicks(&box, u"q"_qs);
        QCOMPARE(box.Text(), u"qabc"_qs);
        QCOMPARE(change.count(), 1);
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box.Text(), u"xabc"_qs);
        QCOMPARE(change.count(), 2);
        // Undo through the keyboard.
        QTest::keyClick(&box, Qt::Key_End);
        QTest::keyClicks(&box, u"z"_qs);
        QCOMPARE(box.Text(), u"xabcz"_qs);
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box.Text(), u"xabc"_qs);
        // A paste is one edit with one selection change.
        QGuiApplication::clipboard()->setText(u"p\nq"_qs);
        change.clear();
        sel.clear();
        // The pasted LF is turned into CR LF, and the whole paste raises one Change and one
        // SelChange.
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box.Text(), u"xabcp\r\nq"_qs);
        QCOMPARE(change.count(), 1);
        QCOMPARE(sel.count(), 1);
    }

    void keyHandlersReplaceOrSwallow() {
        RichTextBox box;
        box.show();
        box.setFocus();
        QList<std::pair<int, int>> downs;
        // KeyDown gets key codes, with letters reported as their capital code, so 'a' arrives as
        // 65. Setting the key to 0 swallows it, and changing it changes what KeyPress sees.
        connect(&box, &RichTextBox::KeyDown, &box, [&](int& key, int shift) {
            downs.append({key, shift});
            if (key == 13) key = 0;    // no line breaks
            if (key == 'D') key = 'E'; // typed as E, which KeyPress then sees
        });
        connect(&box, &RichTextBox::KeyPress, &box, [](int& ch) {
            if (ch == 'a')
                ch = 'b';
            else if (ch == 'c')
                ch = 0;
            else if (ch == 'e')
                ch = 'f';
        });
        int lastUp = -1;
        connect(&box, &RichTextBox::KeyUp, &box, [&](int& key, int) { lastUp = key; });
        // a becomes b, and c is swallowed. D is replaced by E in KeyDown, so KeyPress sees 'e' and
        // turns it into f. Return is swallowed, and Shift+A types A, which gives "bfA".
        QTest::keyClicks(&box, u"acd"_qs);
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClick(&box, 'A', Qt::ShiftModifier);
        QTest::keyClick(&box, Qt::Key_Left);
        QCOMPARE(box.Text(), u"bfA"_qs);
        QCOMPARE(downs.value(0), std::make_pair(65, 0));
        // Index 3 is Return, after the keys for a, c and d.
        QCOMPARE(downs.value(3), std::make_pair(13, 0));
        QVERIFY(downs.contains(std::make_pair(16, 1))); // the Shift key itself
        QVERIFY(downs.contains(std::make_pair(65, 1)));
        QCOMPARE(downs.last(), std::make_pair(37, 0));
        QCOMPARE(lastUp, 37);

        // Composed Hangul reaches KeyPress by its UTF-16 code and can be replaced there too.
        QList<int> composed;
        // The first KeyPress handler passes these two syllables through unchanged. This one
        // records each committed character and replaces the second.
        connect(&box, &RichTextBox::KeyPress, &box, [&](int& ch) {
            composed.append(ch);
            if (ch == u'글') ch = u'문';
        });
        box.SetText(QString());
        QInputMethodEvent commit;
        commit.setCommitString(u"한글"_qs);
        QCoreApplication::sendEvent(&box, &commit);
        QCOMPARE(composed, (QList<int>{0xD55C, 0xAE00}));
        QCOMPARE(box.Text(), u"한문"_qs);

        // A handler that types something else in place of a character keeps the order.
        connect(&box, &RichTextBox::KeyPress, &box, [&](int& ch) {
            if (ch != u'&') return;
            ch = 0;
            box.SetSelText(u"&amp;"_qs);
        });
        box.SetText(u"[]"_qs);
        box.SetSelStart(1);
        QInputMethodEvent several;
        several.setCommitString(u"가&나"_qs);
        QCoreApplication::sendEvent(&box, &several);
        QCOMPARE(box.Text(), u"[가&amp;나]"_qs);
        // The caret is after '[', 가, "&amp;" and 나: 1 + 1 + 5 + 1 = 8.
        QCOMPARE(box.SelStart(), 8);
    }

    void maxLengthAndLocked() {
        RichTextBox box;
        box.show();
        box.setFocus();
        box.SetMaxLength(3);
        QTest::keyClicks(&box, u"ab"_qs);
        // A line break counts as two characters, so after "ab" it would exceed 3 and is refused.
        // Of "cdef" only c fits.
        QTest::keyClick(&box, Qt::Key_Return); // a line break would make four
        QTest::keyClicks(&box, u"cdef"_qs);
        QCOMPARE(box.Text(), u"abc"_qs);
        // A paste is cut to what fits; its line breaks count two.
        box.SetText(u"a"_qs);
        box.SetSelStart(1);
        box.SetMaxLength(4);
        QGuiApplication::clipboard()->setText(u"b\nc"_qs);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        // "a" plus "b\r\nc" would be 5, so the paste is cut to "b\r\n" to reach exactly 4.
        QCOMPARE(box.Text(), u"ab\r\n"_qs);
        box.SetText(u"abc"_qs);
        box.SetMaxLength(0);
        box.SetLocked(true);
        QTest::keyClicks(&box, u"x"_qs);
        QTest::keyClick(&box, Qt::Key_Backspace);
        // While locked, neither typing nor Backspace changes the text.
        QCOMPARE(box.Text(), u"abc"_qs);
        box.SetSelStart(1);
        QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(box.SelText(), u"b"_qs); // still selectable
    }

    void selPrintWritesSelectionOrAll() {
        QTemporaryDir dir;
        RichTextBox box;
        box.SetText(QString(u"printed line\r\n"_qs).repeated(200));
        // Prints to a PDF and returns its size, which stands in for how much was printed.
        auto print = [&](const QString& name) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(name));
            box.SelPrint(&printer);
            return QFileInfo(dir.filePath(name)).size();
        };
        // With no selection, SelPrint prints the whole text.
        const qint64 all = print(u"all.pdf"_qs);
        box.SetSelStart(0);
        box.SetSelLength(5);
        const qint64 part = print(u"part.pdf"_qs);
        QVERIFY(part > 0);
        QVERIFY(all > part); // several pages against a few letters
        // The only requirement is that a call with no printer returns.
        box.SelPrint(nullptr);
    }

    void appearance() {
        RichTextBox box;
        // Colours with the high bit set are kept as given, not turned into RGB, as the values read
        // back show.
        box.SetBackColor(0x80000005);
        QCOMPARE(box.BackColor(), 0x80000005u);
        box.SetText(u"ab"_qs);
        box.SetSelLength(1);
        QCOMPARE(box.SelColor(), 0x80000008u); // no colour of its own: window text
        box.SetSelColor(0x8000000F);
        QCOMPARE(box.SelColor(), 0x8000000Fu);
        box.SetSelColor(rgbColor(1, 2, 3));
        QCOMPARE(box.SelColor(), rgbColor(1, 2, 3));
        box.SetBackColor(rgbColor(10, 20, 30));
        QCOMPARE(box.palette().color(QPalette::Base), QColor(10, 20, 30));
        // A huge right margin turns wrapping off, and 0 wraps at the widget width.
        box.SetRightMargin(99999);
        QCOMPARE(box.lineWrapMode(), QPlainTextEdit::NoWrap);
        box.SetRightMargin(0);
        QCOMPARE(box.lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QFont f(u"Monospace"_qs, 11);
        f.setBold(true);
        box.SetFont(f);
        QCOMPARE(box.Font().pointSize(), 11);
        QVERIFY(box.Font().bold());
        // The handle is the box's for all its life, whatever happens to its window.
        const quintptr handle = box.hWnd();
        QVERIFY(handle != 0);
        box.show();
        QWidget other;
        // Reparenting, editing and hiding must not change the handle. Each box has its own handle.
        box.setParent(&other);
        box.SetText(u"new text"_qs);
        box.hide();
        QCOMPARE(box.hWnd(), handle);
        box.setParent(nullptr);
        RichTextBox second;
        QVERIFY(second.hWnd() != 0);
        QVERIFY(second.hWnd() != handle);
    }
};

// A full GUI application is needed, because the tests show widgets and send key events.
QTEST_MAIN(TestRichTextBox)
#include "tst_richtextbox.moc"
