// Insertion routing: wraps and prefixes with their caret rules, one-edit undo, the designer
// branch, colours, escaping, the address-box repairs and the dialog conventions.
#include "insertion/dialogkit.h"
#include "insertion/formatcommands.h"
#include "insertion/markup.h"
#include "insertion/routing.h"
#include "platform/commandmap.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace korvel;

// The box is created once for the whole run and registered as the insertion target's source. The
// format commands are also bound once, and each slot calls prepare to reset text and selection.
class TestRouting : public QObject {
    Q_OBJECT
    RichTextBox* box = nullptr;
    CommandMap commands;

    // Puts text into the box and selects [start, start+length) (offsets count CR LF as two).
    void prepare(const QString& text, int start, int length) {
        box->SetText(text);
        box->SetSelStart(start);
        box->SetSelLength(length);
    }

private slots:
    void initTestCase() {
        box = new RichTextBox;
        box->resize(400, 300);
        InsertionTarget::instance().source = box;
        bindFormatCommands(commands);
    }
    void cleanupTestCase() {
        // The singleton's source is cleared before the box is deleted, so it never points at a
        // destroyed box.
        InsertionTarget::instance().source = nullptr;
        delete box;
    }

    // Every item is crossed with every selection: 29 items by 5 selections give 145 rows, named
    // like "O1 plain".
    void menuItems_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close"); // empty: a prefix
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        struct Item {
            const char* name;
            const char* open;
            const char* close;
        };
        // An empty close string marks a prefix. The open text goes in front of the former
        // selection and nothing goes after it.
        const Item items[] = {
            {"O1", "<p>", "</p>"},
            {"O2", "<br>", ""},
            {"O3", "&nbsp;", ""},
            {"OO2", "<font size=\"\">", "</font>"},
            {"OO3", "<font color=\"\">", "</font>"},
            {"OO4", "<font face=\"\">", "</font>"},
            {"OO5", "<font size=\"\" color=\"\" face=\"\">", "</font>"},
            {"OO6", "<font size=\"\" face=\"\">", "</font>"},
            {"OO7", "<font size=\"\" color=\"\">", "</font>"},
            {"OO8", "<font color=\"\" face=\"\">", "</font>"},
            {"OO9", "<big>", "</big>"},
            {"OO10", "<small>", "</small>"},
            {"O5", "<b>", "</b>"},
            {"O6", "<i>", "</i>"},
            {"O7", "<u>", "</u>"},
            {"O8", "<s>", "</s>"},
            {"O9", "<div align=\"left\">", "</div>"},
            {"O10", "<center>", "</center>"},
            {"O11", "<div align=\"right\">", "</div>"},
            {"O12", "<sub>", "</sub>"},
            {"O13", "<sup>", "</sup>"},
            {"I2", "<li>", "</li>"},
            {"I3", "<dir>", "</dir>"},
            {"I10I1", "<h1>", "</h1>"},
            {"I10I6", "<h6>", "</h6>"},
            {"I11", "<head>", "</head>"},
            {"I12", "<title>", "</title>"},
            {"I13", "<meta name=\"description\" content=\"\">", ""},
            {"I14", "<meta name=\"keywords\" content=\"\">", ""},
        };
        // "before\r\n" is eight UTF-16 units, so offset 8 starts "ab". "ab " adds three more, so
        // offset 11 starts "한글", where each Hangul syllable is one unit.
        const QString doc = QStringLiteral("before\r\nab 한글\r\ncd\r\nafter");
        struct Selection {
            const char* label;
            int start, length;
        } selections[] = {
            {"empty", 8, 0},         // caret at the start of the second line
            {"plain", 8, 2},         // "ab"
            {"hangul", 11, 2},       // "한글"
            {"across CR LF", 11, 6}, // "한글\r\ncd"
            {"whole", 0, int(doc.size())},
        };
        for (const Item& item : items)
            for (const Selection& sel : selections)
                QTest::addRow("%s %s", item.name, sel.label)
                    << item.name << QString::fromUtf8(item.open) << QString::fromUtf8(item.close)
                    << doc << sel.start << sel.length;
    }
    void menuItems() {
        QFETCH(QString, item);
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        prepare(text, start, length);
        // The expected selection is cut from the QString with the same offsets. This works because
        // the box also counts CR LF as two.
        const QString selected = text.mid(start, length);
        // Every item must be enabled, including with an empty selection.
        QVERIFY(commands.isEnabled(item));
        QVERIFY(commands.run(item));
        // Worked example for O1 on "plain": inserted is "<p>ab</p>", so the caret lands at 8 + 9 -
        // 4 = 13, right before "</p>". For the prefix O2 it is 8 + 6 - 0 = 14, just after "ab".
        const QString inserted = open + selected + close;
        QCOMPARE(box->Text(), text.left(start) + inserted + text.mid(start + length));
        // Wraps leave the caret before the closing tag, prefixes after the former selection.
        QCOMPARE(box->SelStart(), start + int(inserted.size() - close.size()));
        QCOMPARE(box->SelLength(), 0);
        // One edit: one undo gives the text and the selection back.
        box->undo();
        QCOMPARE(box->Text(), text);
    }

    // While the designer is active, InsertMarkup passes the markup to pasteIntoDesigner, calls
    // focusDesigner and accepts the dialog. The source is left untouched.
    void markupGoesToTheDesignerWhileItIsActive() {
        InsertionTarget& target = InsertionTarget::instance();
        prepare(QStringLiteral("abc"), 1, 1);
        QStringList pasted;
        bool focused = false;
        target.pasteIntoDesigner = [&](const QString& m) { pasted << m; };
        target.focusDesigner = [&] { focused = true; };
        QDialog dialog;
        target.setDesignerActive(true);
        InsertMarkup(&dialog, QStringLiteral("<hr>"));
        target.setDesignerActive(false);
        QCOMPARE(pasted, QStringList{QStringLiteral("<hr>")});
        QVERIFY(focused);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(box->Text(), QStringLiteral("abc"));

        // With the designer closed the same markup replaces the source selection.
        InsertMarkup(&dialog, QStringLiteral("<hr>"));
        QCOMPARE(box->Text(), QStringLiteral("a<hr>c"));
        // The caret follows the insert: 1 + len("<hr>") = 5.
        QCOMPARE(box->SelStart(), 5);
        // pasted still holding only one entry shows that the second call did not reach the
        // designer.
        QCOMPARE(pasted.size(), 1);
        // Both callbacks capture locals by reference, so they are cleared before the slot returns.
        target.pasteIntoDesigner = nullptr;
        target.focusDesigner = nullptr;
    }

    // Values are read as 0xBBGGRR and written as #RRGGBB. For example, 0x123456 gives R 0x56, G
    // 0x34, B 0x12, so "#563412", and "small" shows the zero padding. Only 0 to 0xFFFFFF is
    // expected to convert; a set high bit, -1 and 0x1000000 are refused.
    void colourToHtml_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("html"); // empty: refused
        QTest::newRow("red") << qint64(0x0000FF) << "#FF0000";
        QTest::newRow("green") << qint64(0x00FF00) << "#00FF00";
        QTest::newRow("blue") << qint64(0xFF0000) << "#0000FF";
        QTest::newRow("mixed") << qint64(0x123456) << "#563412";
        QTest::newRow("black") << qint64(0) << "#000000";
        QTest::newRow("white") << qint64(0xFFFFFF) << "#FFFFFF";
        QTest::newRow("small") << qint64(0xA) << "#0A0000";
        QTest::newRow("system colour") << qint64(0x80000005) << "";
        QTest::newRow("negative") << qint64(-1) << "";
        QTest::newRow("just above") << qint64(0x1000000) << "";
    }
    void colourToHtml() {
        QFETCH(qint64, value);
        QFETCH(QString, html);
        const auto result = ColorToHtml(value);
        // value_or turns a refusal into an empty string, which matches the empty html column.
        QCOMPARE(result.value_or(QString()), html);
    }

    // Attribute values change only '"' (to &quot;) among these rows. Element text escapes '&' and
    // '<', keeps complete named, decimal and hex references, and leaves '>' alone. Script strings
    // turn '"' into &quot; and put a backslash before apostrophes and backslashes.
    void escaping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("script");
        QTest::newRow("plain") << "abc"
                               << "abc"
                               << "abc"
                               << "abc";
        QTest::newRow("hangul") << "한글 값"
                                << "한글 값"
                                << "한글 값"
                                << "한글 값";
        QTest::newRow("quote") << "a\"b"
                               << "a&quot;b"
                               << "a\"b"
                               << "a&quot;b";
        QTest::newRow("ampersand") << "x&y"
                                   << "x&y"
                                   << "x&amp;y"
                                   << "x&y";
        QTest::newRow("named reference") << "&amp;"
                                         << "&amp;"
                                         << "&amp;"
                                         << "&amp;";
        QTest::newRow("numeric references") << "&#65;&#x41;"
                                            << "&#65;&#x41;"
                                            << "&#65;&#x41;"
                                            << "&#65;&#x41;";
        // Without its closing ';' the reference is not complete, so element text escapes its
        // ampersand to "&amp;amp".
        QTest::newRow("unfinished reference") << "&amp"
                                              << "&amp"
                                              << "&amp;amp"
                                              << "&amp";
        QTest::newRow("lone hash") << "&#;"
                                   << "&#;"
                                   << "&amp;#;"
                                   << "&#;";
        // Characters past one byte after "&#x" are not digits (and never reach isxdigit).
        QTest::newRow("hex then hangul") << "&#x가;"
                                         << "&#x가;"
                                         << "&amp;#x가;"
                                         << "&#x가;";
        QTest::newRow("tag") << "<b>"
                             << "<b>"
                             << "&lt;b>"
                             << "<b>";
        QTest::newRow("apostrophe") << "it's"
                                    << "it's"
                                    << "it's"
                                    << "it\\'s";
        QTest::newRow("backslash") << "a\\b"
                                   << "a\\b"
                                   << "a\\b"
                                   << "a\\\\b";
    }
    void escaping() {
        QFETCH(QString, typed);
        QFETCH(QString, attribute);
        QFETCH(QString, content);
        QFETCH(QString, script);
        QCOMPARE(attributeValue(typed), attribute);
        QCOMPARE(elementText(typed), content);
        QCOMPARE(scriptString(typed), script);
        // attribute() appends the escaped value in double quotes to the prefix: " value=" with a"b
        // gives  value="a&quot;b".
        QCOMPARE(korvel::attribute(QStringLiteral(" value="), typed),
                 QStringLiteral(" value=\"") + attribute + QLatin1Char('"'));
    }

    void imeSlips_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("mailto");
        QTest::addColumn<QString>("result");
        QTest::newRow("www") << "www" << false << "http://www";
        QTest::newRow("jjj") << "ㅈㅈㅈ" << false << "http://www";
        QTest::newRow("http") << "ㅗㅅ세" << false << "http";
        QTest::newRow("ftp") << "ㄹ세" << false << "ftp";
        QTest::newRow("mailto on") << "ㅡ먀ㅣ새" << true << "mailto";
        QTest::newRow("mailto off") << "ㅡ먀ㅣ새" << false << "ㅡ먀ㅣ새";
        QTest::newRow("part of a text") << "ㄹ세a" << false << "ㄹ세a";
        QTest::newRow("case matters") << "WWW" << false << "WWW";
        QTest::newRow("already fixed") << "http://www" << true << "http://www";
    }
    void imeSlips() {
        QFETCH(QString, typed);
        QFETCH(bool, mailto);
        QFETCH(QString, result);
        QCOMPARE(correctedImeSlip(typed, mailto), result);
        // The same mapping is checked through the line-edit hook, which must also put the cursor
        // at the end whenever it changed the text.
        QLineEdit edit;
        CorrectImeSlip(&edit, mailto);
        edit.setText(typed);
        QCOMPARE(edit.text(), result);
        if (result != typed) QCOMPARE(edit.cursorPosition(), int(result.size()));
    }
    // Correction reacts to each text change. "ㄹ세x" does not match as a whole and stays, but
    // deleting back to "ㄹ세" matches again and becomes "ftp".
    void imeSlipTriggersAgainAfterTypingAndDeleting() {
        QLineEdit edit;
        CorrectImeSlip(&edit, false);
        edit.setText(QStringLiteral("ㄹ"));
        edit.setText(QStringLiteral("ㄹ세x"));
        QCOMPARE(edit.text(), QStringLiteral("ㄹ세x"));
        edit.setText(QStringLiteral("ㄹ세"));
        QCOMPARE(edit.text(), QStringLiteral("ftp"));
    }

    void browseForFile() {
        // With no name queued, the first browse is cancelled: it returns false and leaves the
        // field alone. The queued name is then written in. Both requests are recorded, hence the
        // count of two.
        Dialogs::ScriptedBackend dialogs;
        QLineEdit edit(QStringLiteral("old"));
        QVERIFY(!BrowseForFile(&edit, kPictureFilter)); // cancelled
        QCOMPARE(edit.text(), QStringLiteral("old"));
        dialogs.fileNames.push_back(QStringLiteral("/home/사용자/그림 1.GIF"));
        QVERIFY(BrowseForFile(&edit, kPictureFilter));
        QCOMPARE(edit.text(), QStringLiteral("/home/사용자/그림 1.GIF"));
        QCOMPARE(dialogs.fileRequests.size(), 2);
        QCOMPARE(dialogs.fileRequests[1].title, QStringLiteral("찾아보기"));
        QCOMPARE(dialogs.fileRequests[1].filter, kPictureFilter);
        // Pattern matching is expected to ignore case and to try each semicolon-separated pattern.
        QVERIFY(Dialogs::matchesPattern(QStringLiteral("A.JPEG"), QStringLiteral("*.jpeg;*.jpg")));
    }

    void fontListInsertsOnlyAChoice() {
        QComboBox combo;
        combo.setEditable(true);
        combo.addItems({QStringLiteral("굴림체"), QStringLiteral("Serif")});
        // Text typed into the edit and confirmed with Return must not reach the source box.
        connectFontList(&combo);
        prepare(QStringLiteral("xabx"), 1, 2);
        combo.show();
        combo.lineEdit()->setText(QStringLiteral("Serif"));
        QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
        QCOMPARE(box->Text(), QStringLiteral("xabx"));
        // A choice made in the drop-down inserts.
        combo.showPopup();
        QTRY_VERIFY(combo.view()->isVisible());
        combo.view()->setCurrentIndex(combo.model()->index(1, 0));
        QTest::keyClick(combo.view(), Qt::Key_Return);
        // Choosing row 1 from the drop-down replaces "ab" (offsets 1 to 3) with "Serif". The caret
        // follows it at 1 + 5 = 6.
        QCOMPARE(box->Text(), QStringLiteral("xSerifx"));
        QCOMPARE(box->SelStart(), 6);
    }

    void elementDialogConventions() {
        // OK is the default button, while the extra and cancel buttons are not auto-default, so
        // Return in a field reaches OK. Escape must not close the dialog.
        ElementDialog dialog;
        auto* extra = new QPushButton(QStringLiteral("찾아보기"), &dialog);
        auto* field = new QLineEdit(&dialog);
        QSignalSpy ok(&dialog, &ElementDialog::okClicked);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.okButton()->text(), QStringLiteral("완성(&O)"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("취소(&C)"));
        QVERIFY(dialog.okButton()->isDefault());
        QVERIFY(!extra->autoDefault());
        QVERIFY(!dialog.cancelButton()->autoDefault());
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(ok.count(), 1);
        // With OK no longer the default, Return in the field emits nothing more, so the count
        // stays at one.
        dialog.setOkIsDefault(false);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(ok.count(), 1);
        dialog.cancelButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestRouting)
#include "tst_routing.moc"
