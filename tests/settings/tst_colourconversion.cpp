/*
 * Tests the RealColor colour conversion form against a RichTextBox. Each case fills a box with
 * markup and often paints it all one colour first. It then runs the form modally through a
 * scripted dialog backend that waits for the form's timer to report the work done, and reads
 * colours, fonts and the selection back one character at a time. The colour limit reaches the form
 * as text inside ColourConversionSettings. The cases cover limits inside, above and outside the
 * usable range, a tag cut by the limit, line breaks at the end, the form's own texts, and a form
 * closed before it does any work.
 */
#include "colortag.h"
#include "realcolor.h"
#include "richtextbox.h"
#include "scripteddialogs.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace korvel;

namespace {

// The colours the form is expected to give tags, attribute names, attribute values and comments;
// formTexts reads the same values back from the form's TTT.
constexpr OleColor kTag = 0x400000, kName = 0x800080, kValue = 0x004000, kComment = 0x0000FF;
constexpr OleColor kBefore = 0x123456; // the format the document had before the conversion

// Builds the settings handed to the form; only the limit varies between cases. The last two
// strings come back in beginningOfLongDocument as non-bold, italic text at size 12.
ColourConversionSettings settingsWith(const QString& limit) {
    return {limit, QStringLiteral("NanumGothicCoding"), QStringLiteral("12"),
            QStringLiteral("False"), QStringLiteral("True")};
}

// Selects exactly one character to read its colour, so it moves the box's selection; tests check
// SelStart and SelLength before calling it.
OleColor colourAt(RichTextBox& box, int offset) {
    box.SetSelStart(offset);
    box.SetSelLength(1);
    return box.SelColor();
}

// Gives every character one colour so any character the form leaves alone is recognisable
// afterwards.
void paint(RichTextBox& box, OleColor colour) {
    box.SetSelStart(0);
    box.SetSelLength(box.textLength());
    box.SetSelColor(colour);
    box.SetSelStart(0);
}

// Runs the whole step as the editor does: modally, with the form's own timer doing the work.
int convert(RichTextBox& box, const QString& limit) {
    // While this backend exists, the modal step of RealColor::show goes to onModal, which acts in
    // place of the user.
    Dialogs::ScriptedBackend backend;
    bool converted = false;
    backend.onModal = [&](QDialog* d) {
        auto* form = qobject_cast<RealColor*>(d);
        if (!form) return int(QDialog::Rejected);
        // qWaitFor keeps processing events, so the form's 10 ms timer can fire and convert; after
        // 5000 ms without converted() the wait gives up and convert returns -1.
        converted = QTest::qWaitFor([form] { return form->converted(); }, 5000);
        return d->result();
    };
    const int result = RealColor::show(box, settingsWith(limit));
    // A modal dialog that is not a RealColor also ends here with -1, because converted stays
    // false.
    return converted ? result : -1;
}

// Repeats a 42-character line holding a tag, an attribute name and value, an entity and a comment,
// then cuts to exactly length characters; page(10000) is 238 whole lines (9996 characters) plus
// the first 4 of the next.
QString page(int length) {
    const QString line = QStringLiteral("<p class=\"c\">abc &amp; def<!-- n --></p>\r\n");
    QString text;
    while (text.size() < length)
        text += line;
    text.truncate(length);
    return text;
}

} // namespace

class TestColourConversion : public QObject {
    Q_OBJECT
private slots:
    void beginningOfLongDocument_data() {
        QTest::addColumn<QString>("limit");
        QTest::newRow("limit 7000") << "7000";
        QTest::newRow("hand-edited limit above 7000") << "9000";
    }
    // The "9000" row shows that the form caps the count at 7000 whatever the settings say.
    void beginningOfLongDocument() {
        QFETCH(QString, limit);
        RichTextBox box;
        const QString text = page(10000);
        box.SetText(text);
        paint(box, kBefore);
        // The caret sits past the limit so the test can see it restored after conversion.
        box.SetSelStart(8123);
        QCOMPARE(convert(box, limit), int(QDialog::Accepted));

        // Conversion only recolours: text, caret, zero selection length and visible selection all
        // come back as they were.
        QCOMPARE(box.Text(), text);
        QCOMPARE(box.SelStart(), 8123);
        QCOMPARE(box.SelLength(), 0);
        QVERIFY(!box.HideSelection());
        // Runs inside the limit take the form's colours.
        const int firstTag = text.indexOf(u'p');
        QCOMPARE(colourAt(box, firstTag), kTag);
        QCOMPARE(colourAt(box, text.indexOf(QLatin1String("class"))), kName);
        // The first '"' is at index 9, so this finds the 'c' at 10 inside the quoted attribute
        // value.
        QCOMPARE(colourAt(box, text.indexOf(u'c', text.indexOf(u'"'))), kValue);
        QCOMPARE(colourAt(box, text.indexOf(QLatin1String(" n ")) + 1), kComment);
        // Lines start every 42 characters, so the last "<p" at or before 6900 starts at 6888, and
        // its 'p' at 6889 is still inside the limit.
        const int lateTag = text.lastIndexOf(QLatin1String("<p"), 6900) + 1;
        QCOMPARE(colourAt(box, lateTag), kTag);
        // From character 7001 on, everything keeps its previous format.
        for (int at = 7000; at < text.size(); at += 97)
            QCOMPARE(colourAt(box, at), kBefore);
        // The first "<p" from 7000 on starts at 7014; its 'p' at 7015 lies past the limit and
        // keeps kBefore although it belongs to a tag.
        const int beyond = text.indexOf(QLatin1String("<p"), 7000) + 1;
        QCOMPARE(colourAt(box, beyond), kBefore);
        // The font of the settings comes with the coloured text only; plain text keeps the
        // font's own style, which runs replace.
        box.SetSelStart(text.indexOf(QLatin1String("abc")));
        box.SetSelLength(1);
        QCOMPARE(box.SelFontName(), QStringLiteral("NanumGothicCoding"));
        QCOMPARE(box.SelFontSize(), 12.0);
        QVERIFY(box.SelItalic());
        QVERIFY(!box.SelBold());
        // The tag's character carries the settings' font name too, not only the plain text.
        box.SetSelStart(firstTag);
        box.SetSelLength(1);
        QCOMPARE(box.SelFontName(), QStringLiteral("NanumGothicCoding"));
    }

    void shortDocumentColouredWhole() {
        RichTextBox box;
        // The text is far shorter than the limit, so the whole document is in the copy and
        // converted.
        const QString text = QStringLiteral("<b>x</b>\r\n<i>y &lt; z</i>");
        box.SetText(text);
        box.SetSelStart(4);
        QCOMPARE(convert(box, QStringLiteral("7000")), int(QDialog::Accepted));
        QCOMPARE(box.Text(), text); // no line break added at the end
        QCOMPARE(box.SelStart(), 4);
        // The last 'i' belongs to the closing "</i>".
        QCOMPARE(colourAt(box, text.lastIndexOf(u'i')), kTag);
        // 0x404040 is the entity colour that formTexts reads from the form's TTT.
        QCOMPARE(colourAt(box, text.indexOf(u'&')), OleColor(0x404040));
    }

    void lineBreaksAtTheEnd_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("limit");
        // In "<b>\r\ncd", a limit of 5 ends right after the CRLF at indices 3 and 4.
        QTest::newRow("limit just after a break") << "<b>\r\ncd"
                                                  << "5";
        QTest::newRow("document ends with a break") << "<b>x</b>\r\n"
                                                    << "7000";
        QTest::newRow("empty lines") << "<b>\r\n\r\n\r\n<i>"
                                     << "7000";
    }
    void lineBreaksAtTheEnd() {
        QFETCH(QString, text);
        QFETCH(QString, limit);
        RichTextBox box;
        box.SetText(text);
        QCOMPARE(convert(box, limit), int(QDialog::Accepted));
        // No line break may be added or lost at the end of the copy.
        QCOMPARE(box.Text(), text);
        QCOMPARE(colourAt(box, 1), kTag);
    }

    void tagStraddlingTheLimit() {
        RichTextBox box;
        const QString text = QStringLiteral("<b>x</b> <font size=3>y</font>");
        box.SetText(text);
        paint(box, kBefore);
        // "<b>x</b> " is 9 characters, so "font" starts at 10 and the limit is 12: the copy is
        // "<b>x</b> <fo", ending inside the tag name.
        const int limit = text.indexOf(QLatin1String("font")) + 2; // inside the tag name
        QCOMPARE(convert(box, QString::number(limit)), int(QDialog::Accepted));
        QCOMPARE(box.Text(), text);
        QCOMPARE(colourAt(box, 1), kTag);
        // The scan never reaches its ">" within the copy, so the tag stays uncoloured.
        const OleColor font = colourAt(box, text.indexOf(QLatin1String("font")));
        QVERIFY(font != kTag);
        QVERIFY(font != kBefore); // but it was part of the copy
        // Index 12 is the first character outside the copy, so it keeps the painted colour.
        QCOMPARE(colourAt(box, limit), kBefore);
    }

    // No row yields a positive count; the form still ends with Accepted and gives the box back
    // untouched.
    void nothingConverted_data() {
        QTest::addColumn<QString>("limit");
        QTest::newRow("zero") << "0";
        QTest::newRow("not a number") << "a lot";
        QTest::newRow("empty") << "";
        QTest::newRow("negative") << "-5";
    }
    void nothingConverted() {
        QFETCH(QString, limit);
        RichTextBox box;
        const QString text = page(300);
        box.SetText(text);
        paint(box, kBefore);
        box.SetSelStart(17);
        QCOMPARE(convert(box, limit), int(QDialog::Accepted));
        QCOMPARE(box.Text(), text);
        QCOMPARE(box.SelStart(), 17);
        QCOMPARE(box.SelLength(), 0);
        QVERIFY(!box.HideSelection());
        // Samples every 7th character; none may have lost kBefore.
        for (int at = 0; at < text.size(); at += 7)
            QCOMPARE(colourAt(box, at), kBefore);
    }

    void formTexts() {
        RichTextBox box;
        box.SetText(QStringLiteral("<p>"));
        // Built directly rather than through show, so its state can be read right after
        // construction.
        RealColor form(box, settingsWith(QStringLiteral(" 0800")));
        QCOMPARE(form.windowTitle(), QStringLiteral(" 칼라 태그 적용"));
        QCOMPARE(form.Label1->text(), QStringLiteral("칼라 태그로 변환하는 중입니다."));
        QCOMPARE(form.Label2->text(),
                 QStringLiteral("파일 크기에 따라 시간이 오래 걸릴수도 있으니 기다려 주세요."));
        QCOMPARE(form.Label3[0]->text(), QStringLiteral("시스템에 따라 속도의 차이가 있습니다."));
        // The limit text is quoted as given, leading space and zero included.
        QCOMPARE(
            form.Label3[1]->text(),
            QStringLiteral("칼라로 변환될 크기는  0800 입니다. 환경 설정에서 설정할수 있습니다."));
        // The constructor already starts the 10 ms timer that convert waits on.
        QCOMPARE(form.Timer1->interval(), 10);
        QVERIFY(form.Timer1->isActive());
        QVERIFY(box.HideSelection()); // the selection being converted stays invisible
        // TTT holds a copy of the source text and carries the colours and options checked below.
        QCOMPARE(form.TTT->Text(), QStringLiteral("<p>"));
        QCOMPARE(form.TTT->TagColor(), kTag);
        QVERIFY(!form.TTT->TagBold());
        QCOMPARE(form.TTT->PropNameColor(), kName);
        QCOMPARE(form.TTT->PropValColor(), kValue);
        QCOMPARE(form.TTT->CommentColor(), kComment);
        QVERIFY(!form.TTT->CommentItalic());
        QCOMPARE(form.TTT->EntityColor(), OleColor(0x404040));
        QVERIFY(form.TTT->Silent());
        QCOMPARE(form.TTT->Font().family(), QStringLiteral("NanumGothicCoding"));
    }

    // Closed before the timer's first tick, the form must still give the source box back its
    // caret, zero selection length and visible selection.
    void closedBeforeItsTickLeavesTheSourceUsable() {
        RichTextBox box;
        box.SetText(page(100));
        box.SetSelStart(42);
        {
            Dialogs::ScriptedBackend backend; // closes the form at once
            // The braces end the backend's life before the box is checked.
            RealColor::show(box, settingsWith(QStringLiteral("50")));
        }
        QCOMPARE(box.SelStart(), 42);
        QCOMPARE(box.SelLength(), 0);
        QVERIFY(!box.HideSelection());
    }
};

QTEST_MAIN(TestColourConversion)
#include "tst_colourconversion.moc"
