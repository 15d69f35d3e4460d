// The markup of every element dialog as a pure function of its fields: field settings in,
// exact text out (CR LF included), with the escaping of typed values.
#include "insertion/buttondialog.h"
#include "insertion/choicedialogs.h"
#include "insertion/fontdialog.h"
#include "insertion/imageinputdialog.h"
#include "insertion/linkdialog.h"
#include "insertion/marqueedialog.h"
#include "insertion/picturedialog.h"
#include "insertion/ruledialog.h"
#include "insertion/selectdialog.h"
#include "insertion/sounddialog.h"
#include "insertion/tabledialog.h"
#include "insertion/textareadialog.h"
#include "insertion/textboxdialog.h"

#include <QTest>
#include <functional>

using namespace korvel;

namespace {
// Lines joined with CR LF after each.
QString lines(std::initializer_list<const char*> list) {
    // Each line, the last one included, gets its own CR LF, so lines({"</table>"}) is
    // "</table>\r\n" and two results can be joined with + without adding a separator.
    QString out;
    for (const char* line : list)
        out += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return out;
}

// Rows are numbered from 1 in their comment. These constants give the expected lines for a two-row
// table; the row-count case builds higher numbers itself.
const char* const kRow1 = " <tr><!-- 가로 1 -->";
const char* const kRow2 = " <tr><!-- 가로 2 -->";
// The four-space indent and the trailing space after </td> are part of the expected text, because
// QCOMPARE on QString checks every character.
const char* const kCell = "    <td>&nbsp;</td> ";
const char* const kRowEnd = " </tr>";
} // namespace

// Each *_data slot declares columns and adds named rows. QtTest then runs the slot of the same
// name without _data once per row, which fetches the columns with QFETCH and compares the
// generator's output with the expected string.
class TestElementMarkup : public QObject {
    Q_OBJECT

private slots:
    void table_data() {
        QTest::addColumn<TableFields>("fields");
        QTest::addColumn<QString>("markup");
        // Default TableFields give a bordered table, 100% wide, with two rows of two cells.
        // body2x2 is therefore the expected body for every case that leaves rows and columns
        // alone.
        const TableFields defaults;
        const QString body2x2 =
            lines({kRow1, kCell, kCell, kRowEnd, kRow2, kCell, kCell, kRowEnd, "</table>"});
        QTest::newRow("defaults") << defaults << lines({"<table border width=\"100%\">"}) + body2x2;
        // Copies the defaults and applies one change, so each row states only how it differs. It
        // captures defaults by reference, which is fine because the lambda is only called inside
        // table_data.
        auto with = [&](std::function<void(TableFields&)> change) {
            TableFields f = defaults;
            change(f);
            return f;
        };
        const QString end = lines({"</table>"});
        // Setting rows to "0" leaves just the opening tag and "</table>", so the cases below that
        // test attributes use it to keep their expected text short.
        const TableFields noRows = with([](TableFields& f) { f.rows = "0"; });
        // With border set to "3" the border attribute carries a value; the default case shows the
        // bare word border.
        QTest::newRow("border 3") << with([](TableFields& f) { f.border = "3"; })
                                  << lines({"<table border=\"3\" width=\"100%\">"}) + body2x2;
        // With width off and height on, the expected tag has two spaces before height. "every
        // attribute" also has two spaces before height, so that spacing is fixed whether or not
        // width is present.
        QTest::newRow("height, two spaces") << with([](TableFields& f) {
            f.widthOn = false;
            f.heightOn = true;
            f.height = "200";
            f.rows = "0";
        }) << lines({"<table border  height=\"200\">"}) + end;
        // With widthInPercent false the % suffix is dropped: width "300" comes out as width="300",
        // not "300%".
        QTest::newRow("width in pixels") << with([](TableFields& f) {
            f.widthInPercent = false;
            f.width = "300";
            f.rows = "0";
        }) << lines({"<table border width=\"300\">"}) + end;
        QTest::newRow("no rows") << noRows << lines({"<table border width=\"100%\">"}) + end;
        // Zero columns with two rows still writes each row's numbered opening line and its closing
        // tag, just with no td lines between them.
        QTest::newRow("rows without cells") << with([](TableFields& f) {
            f.columns = "0";
            f.rows = "2";
        }) << lines({"<table border width=\"100%\">", kRow1, kRowEnd, kRow2, kRowEnd, "</table>"});
        // A value of "0" is still written for padding and spacing, so zero is not treated as
        // absent; cellpadding comes before cellspacing.
        QTest::newRow("padding and spacing 0") << with([](TableFields& f) {
            f.padding = "0";
            f.spacing = "0";
            f.rows = "0";
        }) << lines({"<table border width=\"100%\" cellpadding=\"0\" cellspacing=\"0\">"}) + end;
        // Fixes the full attribute order: border, width, height, cellpadding, cellspacing,
        // bordercolor, bordercolorlight, bordercolordark, bgcolor, background. The Hangul path
        // passes through unchanged, with no percent-encoding.
        QTest::newRow("every attribute")
            << with([](TableFields& f) {
                   f.border = "0";
                   f.width = "640";
                   f.widthInPercent = false;
                   f.heightOn = true;
                   f.height = "480";
                   f.padding = "4";
                   f.spacing = "5";
                   f.borderColour = "#FF0000";
                   f.lightColour = "#E0E0E0";
                   f.darkColour = "#808080";
                   f.background = "#00FF00";
                   f.picture = "/home/사용자/배경.gif";
                   f.rows = "1";
                   f.columns = "1";
               })
            << lines({"<table border=\"0\" width=\"640\"  height=\"480\" cellpadding=\"4\" "
                      "cellspacing=\"5\" bordercolor=\"#FF0000\" bordercolorlight=\"#E0E0E0\" "
                      "bordercolordark=\"#808080\" bgcolor=\"#00FF00\" "
                      "background=\"/home/사용자/배경.gif\">",
                      kRow1, kCell, kRowEnd, "</table>"});
        // In attribute values only the double quote becomes &quot;. The & is left alone, even when
        // it already starts an entity such as &amp;, and the apostrophe stays because values are
        // double-quoted. The % is appended after escaping: "x&y" gives x&y%.
        QTest::newRow("escaping") << with([](TableFields& f) {
            f.border = "a\"b";
            f.width = "x&y";
            f.picture = "it's &amp;\".gif";
            f.rows = "0";
        })
                                  << lines({"<table border=\"a&quot;b\" width=\"x&y%\" "
                                            "background=\"it's &amp;&quot;.gif\">"}) +
                                         end;
        // The 11-row expectation is built in a loop so the row comments run from 1 to 11,
        // two-digit numbers included. With width off and the default border, the opening tag is
        // just "<table border>".
        QString counted = QStringLiteral("<table border>\r\n");
        for (int r = 1; r <= 11; ++r)
            counted += QStringLiteral(" <tr><!-- 가로 %1 -->\r\n </tr>\r\n").arg(r);
        QTest::newRow("row numbers count on") << with([](TableFields& f) {
            f.rows = "11";
            f.columns = "0";
            f.widthOn = false;
        }) << counted + end;
        // A row count that does not parse gives no rows at all instead of falling back to a
        // default; the default columns add nothing because there is no row to hold them.
        QTest::newRow("invalid counts make no rows")
            << with([](TableFields& f) { f.rows = "x"; })
            << lines({"<table border width=\"100%\">"}) + end;
    }
    void table() {
        QFETCH(TableFields, fields);
        QFETCH(QString, markup);
        QCOMPARE(tableMarkup(fields), markup);
    }

    // tableCount returns an optional. The test turns an empty optional into -1 with value_or, so
    // -1 means refused and can never be a real count.
    void tableCounts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count"); // -1: refused
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("two") << "2" << 2;
        // 32767 is accepted and 32768 is refused, so the upper bound is inclusive at 32767.
        QTest::newRow("largest") << "32767" << 32767;
        // Leading zeros and surrounding spaces are accepted: "000000012" gives 12 and " 3 " gives
        // 3. Spaces alone count as empty and are refused.
        QTest::newRow("leading zeros") << "000000012" << 12;
        QTest::newRow("spaces around") << " 3 " << 3;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("blank") << "   " << -1;
        QTest::newRow("too large") << "32768" << -1;
        QTest::newRow("far too large") << "99999999999999999999" << -1;
        // Any sign is refused, "+1" included. So are fractions, letters and the full-width digit,
        // so only plain ASCII digits are read as a count.
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("plus sign") << "+1" << -1;
        QTest::newRow("fraction") << "2.5" << -1;
        QTest::newRow("letters") << "abc" << -1;
        QTest::newRow("full-width digits") << "３" << -1;
    }
    void tableCounts() {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(tableCount(text).value_or(-1), count);
    }

    void picture_data() {
        QTest::addColumn<PictureFields>("fields");
        QTest::addColumn<QString>("markup");
        // With only the file set, the output is a bare img with src; the backslashes of the
        // Windows path are not touched.
        PictureFields only;
        only.file = "C:\\pics\\a.gif";
        QTest::newRow("picture only") << only << "<img src=\"C:\\pics\\a.gif\">";
        PictureFields linked;
        linked.file = "a.gif";
        // Turning link on wraps the img in an anchor to address. Inside the img the attributes
        // come in the order src, lowsrc, alt.
        linked.link = true;
        linked.address = "b.htm";
        linked.lowFile = "a_low.gif";
        linked.tooltip = "Logo";
        QTest::newRow("link, low resolution, tooltip")
            << linked
            << "<a href=\"b.htm\"><img src=\"a.gif\" lowsrc=\"a_low.gif\" alt=\"Logo\"></a>";
        PictureFields sized = only;
        // Setting a size adds width and height from the QSize, followed by border="0"; the unsized
        // case has no border attribute.
        sized.size = QSize(120, 60);
        QTest::newRow("size")
            << sized << "<img src=\"C:\\pics\\a.gif\" width=\"120\" height=\"60\" border=\"0\">";
        // href, src and alt follow the same rule as the table: only " becomes &quot;, and & or an
        // existing &amp; stays as typed.
        PictureFields escaped;
        escaped.file = "x&y.gif";
        escaped.tooltip = "it's \"big\" &amp; red";
        escaped.link = true;
        escaped.address = "a.htm?x=1&y=\"2\"";
        QTest::newRow("escaping")
            << escaped
            << "<a href=\"a.htm?x=1&y=&quot;2&quot;\"><img src=\"x&y.gif\" alt=\"it's "
               "&quot;big&quot; &amp; red\"></a>";
    }
    void picture() {
        QFETCH(PictureFields, fields);
        QFETCH(QString, markup);
        QCOMPARE(pictureMarkup(fields), markup);
    }

    void link_data() {
        QTest::addColumn<LinkFields>("fields");
        QTest::addColumn<QString>("markup");
        // The fields are given in the order link text, address, target, status text. The "기본값"
        // target adds no target attribute, and an empty status adds no handlers.
        LinkFields home{"Home", "index.htm", "기본값", ""};
        QTest::newRow("plain") << home << "<a href=\"index.htm\">Home</a>";
        // A non-empty status text adds onMouseOver and onMouseOut handlers before the target. The
        // target field is copied in as raw attribute text.
        LinkFields described{"Home", "index.htm", "target=\"_blank\"", "Go"};
        QTest::newRow("status and target")
            << described
            << "<a href=\"index.htm\" onMouseOver=\"window.status='Go'; return true\" "
               "onMouseOut=\"window.status=' '\" target=\"_blank\">Home</a>";
        QTest::newRow("empty link text")
            << LinkFields{"", "index.htm", "기본값", ""} << "<a href=\"index.htm\"></a>";
        // An empty target="" is still copied in verbatim, unlike the "기본값" choice, which adds
        // nothing.
        QTest::newRow("empty target attribute")
            << LinkFields{"x", "a.htm", "target=\"\"", ""} << "<a href=\"a.htm\" target=\"\">x</a>";
        // The link text is source markup around which the link goes: it stays as it is.
        QTest::newRow("markup in the link text")
            << LinkFields{"<b>x&y</b>\r\n&amp;", "a.htm", "기본값", ""}
            << "<a href=\"a.htm\"><b>x&y</b>\r\n&amp;</a>";
        QTest::newRow("escaping")
            << LinkFields{"t", "a\"b&amp;x&y", "기본값", "it's \"a\"\\b"}
            << "<a href=\"a&quot;b&amp;x&y\" onMouseOver=\"window.status='it\\'s "
               "&quot;a&quot;\\\\b'; return true\" onMouseOut=\"window.status=' '\">t</a>";
    }
    void link() {
        QFETCH(LinkFields, fields);
        QFETCH(QString, markup);
        QCOMPARE(linkMarkup(fields), markup);
    }

    void rule_data() {
        QTest::addColumn<RuleFields>("fields");
        QTest::addColumn<QString>("markup");
        QTest::newRow("defaults") << RuleFields{} << "<hr>";
        // The attribute order is align, width, size, color, and a false last field adds a bare
        // noshade at the end.
        QTest::newRow("everything")
            << RuleFields{"center", "50%", "3", "#FF0000", false}
            << "<hr align=\"center\" width=\"50%\" size=\"3\" color=\"#FF0000\" noshade>";
        // "[기본값]" leaves its attribute out. A lowercase "white" colour is also left out, but
        // "White" is written, so that match is case-sensitive.
        QTest::newRow("typed white")
            << RuleFields{"[기본값]", "[기본값]", "[기본값]", "white", true} << "<hr>";
        QTest::newRow("White is a colour")
            << RuleFields{"[기본값]", "[기본값]", "[기본값]", "White", true}
            << "<hr color=\"White\">";
        // An empty colour is not treated as the default: it still writes color="".
        QTest::newRow("empty colour")
            << RuleFields{"[기본값]", "[기본값]", "[기본값]", "", true} << "<hr color=\"\">";
        QTest::newRow("escaping") << RuleFields{"[기본값]", "[기본값]", "[기본값]",
                                                "a\"b x&y &amp; it's", true}
                                  << "<hr color=\"a&quot;b x&y &amp; it's\">";
    }
    void rule() {
        QFETCH(RuleFields, fields);
        QFETCH(QString, markup);
        QCOMPARE(ruleMarkup(fields), markup);
    }

    void marquee_data() {
        QTest::addColumn<MarqueeFields>("fields");
        QTest::addColumn<QString>("markup");
        // Given only the text, the defaults are direction Left, loop Infinite and scrollamount 5,
        // with no bgcolor while the colour is empty.
        QTest::newRow("defaults")
            << MarqueeFields{"Hello"}
            << "<marquee direction=\"Left\" loop=\"Infinite\" scrollamount=\"5\">Hello</marquee>";
        // A speed of 0 still writes scrollamount="0"; the empty text gives an empty element.
        QTest::newRow("slider at the left")
            << MarqueeFields{"", "Right", "3", "", 0}
            << "<marquee direction=\"Right\" loop=\"3\" scrollamount=\"0\"></marquee>";
        // bgcolor sits between loop and scrollamount, and the CR LF inside the text is kept as
        // typed.
        QTest::newRow("background") << MarqueeFields{"a\r\nb", "Left", "1", "#0000FF", 10}
                                    << "<marquee direction=\"Left\" loop=\"1\" bgcolor=\"#0000FF\" "
                                       "scrollamount=\"10\">a\r\nb</marquee>";
        // Like link text, marquee text is inserted with no escaping at all: tags, quotes,
        // apostrophes and ampersands stay as typed.
        QTest::newRow("text is source markup")
            << MarqueeFields{"<b>it's</b> x&y \"q\""}
            << "<marquee direction=\"Left\" loop=\"Infinite\" scrollamount=\"5\"><b>it's</b> "
               "x&y \"q\"</marquee>";
    }
    void marquee() {
        QFETCH(MarqueeFields, fields);
        QFETCH(QString, markup);
        QCOMPARE(marqueeMarkup(fields), markup);
    }

    void sound_data() {
        QTest::addColumn<SoundFields>("fields");
        QTest::addColumn<QString>("markup");
        // Unlike the other generators tested here, soundMarkup ends its tag with CR LF.
        QTest::newRow("defaults") << SoundFields{"a.mid"}
                                  << "<bgsound src=\"a.mid\" loop=\"Infinite\">\r\n";
        QTest::newRow("once") << SoundFields{"", "1"} << "<bgsound src=\"\" loop=\"1\">\r\n";
        QTest::newRow("escaping") << SoundFields{"it's a\"b&amp;x&y.wav"}
                                  << "<bgsound src=\"it's a&quot;b&amp;x&y.wav\" "
                                     "loop=\"Infinite\">\r\n";
    }
    void sound() {
        QFETCH(SoundFields, fields);
        QFETCH(QString, markup);
        QCOMPARE(soundMarkup(fields), markup);
    }

    // The rows call the generators while the data is being built and store the resulting strings,
    // so formElements itself only compares two strings.
    void formElements_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("expected");
        // Empty braces give the defaults: name TextBox, empty value, maxlength 100, size 20.
        QTest::newRow("text box defaults")
            << textBoxMarkup({})
            << "<input type=\"text\" name=\"TextBox\" value=\"\" maxlength=\"100\" size=\"20\">";
        QTest::newRow("password")
            << textBoxMarkup({TextBoxFields::Password, "pw"})
            << "<input type=\"password\" name=\"pw\" value=\"\" maxlength=\"100\" size=\"20\">";
        // The fields are given as type, name, value, size, maxlength, so "7" becomes size and "8"
        // becomes maxlength, even though maxlength comes first in the output.
        QTest::newRow("file box")
            << textBoxMarkup({TextBoxFields::File, "f", "v", "7", "8"})
            << "<input type=\"file\" name=\"f\" value=\"v\" maxlength=\"8\" size=\"7\">";
        QTest::newRow("text box escaping")
            << textBoxMarkup({TextBoxFields::Text, "a\"b", "x&y &amp; it's"})
            << "<input type=\"text\" name=\"a&quot;b\" value=\"x&y &amp; it's\" "
               "maxlength=\"100\" size=\"20\">";
        QTest::newRow("text area defaults")
            << textAreaMarkup({})
            << "<textarea name=\"TextArea\" cols=\"22\" rows=\"3\"></textarea>";
        // Every line break in the content, whether LF, CR LF or a lone CR, becomes CR LF.
        QTest::newRow("text area lines")
            << textAreaMarkup({"t", "one\ntwo\r\nthree\rfour"})
            << "<textarea name=\"t\" cols=\"22\" rows=\"3\">one\r\ntwo\r\nthree\r\nfour</textarea>";
        // Content is escaped differently from attributes: < becomes &lt; and a bare & becomes
        // &amp;, while an existing &amp;, >, quotes and apostrophes stay as they are. The name
        // still gets quote-only escaping.
        QTest::newRow("text area escaping")
            << textAreaMarkup({"a\"b", "</textarea> x&y &amp; it's \"q\""})
            << "<textarea name=\"a&quot;b\" cols=\"22\" rows=\"3\">&lt;/textarea> x&amp;y "
               "&amp; it's \"q\"</textarea>";
        // The first argument is the input type. The fields are name, value and checked; checked
        // adds a bare checked at the end, and an empty value is still written.
        QTest::newRow("check box")
            << choiceMarkup("checkbox", {"CheckBox", "", true})
            << "<input type=\"checkbox\" name=\"CheckBox\" value=\"\" checked>";
        QTest::newRow("check box unchecked") << choiceMarkup("checkbox", {"c", "v", false})
                                             << "<input type=\"checkbox\" name=\"c\" value=\"v\">";
        QTest::newRow("radio") << choiceMarkup("radio", {"RadioButton", "", true})
                               << "<input type=\"radio\" name=\"RadioButton\" value=\"\" checked>";
        QTest::newRow("choice escaping")
            << choiceMarkup("radio", {"it's", "a\"b x&y", false})
            << "<input type=\"radio\" name=\"it's\" value=\"a&quot;b x&y\">";
        // Default ButtonFields give type button, name Button and an empty value. Submit and Reset
        // change only the type, and the Hangul value passes through unchanged.
        QTest::newRow("button") << buttonMarkup({})
                                << "<input type=\"button\" name=\"Button\" value=\"\">";
        QTest::newRow("submit") << buttonMarkup({ButtonFields::Submit, "s", "보내기"})
                                << "<input type=\"submit\" name=\"s\" value=\"보내기\">";
        QTest::newRow("reset") << buttonMarkup({ButtonFields::Reset, "r", "a\"b"})
                               << "<input type=\"reset\" name=\"r\" value=\"a&quot;b\">";
        // The fields are given as picture then name, yet name is written before src, and an empty
        // name is still written.
        QTest::newRow("image, name before src")
            << imageInputMarkup({"C:\\b.gif", ""})
            << "<input type=\"image\" name=\"\" src=\"C:\\b.gif\">";
        QTest::newRow("image escaping") << imageInputMarkup({"x&y\".gif", "it's"})
                                        << "<input type=\"image\" name=\"it's\" "
                                           "src=\"x&y&quot;.gif\">";
    }
    void formElements() {
        QFETCH(QString, markup);
        QFETCH(QString, expected);
        QCOMPARE(markup, expected);
    }

    void select_data() {
        QTest::addColumn<SelectFields>("fields");
        QTest::addColumn<QString>("markup");
        // CR LF follows the opening tag and each option, but not </select>. The default name is
        // ComboBox.
        QTest::newRow("no options") << SelectFields{} << "<select name=\"ComboBox\">\r\n</select>";
        // The second field true makes a list box, which adds size="5".
        QTest::newRow("list box")
            << SelectFields{"fruit", true, {{"Apple", "a"}, {"Pear", "p"}}}
            << "<select name=\"fruit\" size=\"5\">\r\n<option value=\"a\">Apple</option>\r\n"
               "<option value=\"p\">Pear</option>\r\n</select>";
        QTest::newRow("empty option") << SelectFields{"s", false, {{"", ""}}}
                                      << "<select name=\"s\">\r\n<option value=\"\"></option>\r\n"
                                         "</select>";
        // The option value gets quote-only attribute escaping. The visible option text gets the
        // text-area content escaping: x&y becomes x&amp;y and <b> becomes &lt;b>, while the
        // existing &amp; stays.
        QTest::newRow("escaping")
            << SelectFields{"a\"b", false, {{"x&y <b> &amp; it's", "it's \"1\" &amp; x&y"}}}
            << "<select name=\"a&quot;b\">\r\n<option value=\"it's &quot;1&quot; &amp; "
               "x&y\">x&amp;y &lt;b> &amp; it's</option>\r\n</select>";
    }
    void select() {
        QFETCH(SelectFields, fields);
        QFETCH(QString, markup);
        QCOMPARE(selectMarkup(fields), markup);
    }

    // There are two expected columns because fontMarkup returns an opening and a closing string
    // that go around the text.
    void font_data() {
        QTest::addColumn<FontFields>("fields");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        // Even with nothing chosen, a bare font pair is still written.
        QTest::newRow("nothing chosen") << FontFields{} << "<font>"
                                        << "</font>";
        FontFields full;
        full.face = "Batang";
        full.size = 3;
        full.colour = "#0000FF";
        // Inside the font tag the effects open in the order b, s, i, u, then sup or sub, and close
        // in exactly the reverse order so the tags nest.
        full.bold = full.italic = true;
        full.position = FontFields::Superscript;
        QTest::newRow("face, size, colour, bold, italic, superscript")
            << full << "<font face=\"Batang\" size=\"3\" color=\"#0000FF\"><b><i><sup>"
            << "</sup></i></b></font>";
        FontFields all;
        all.size = 7;
        all.bold = all.strike = all.italic = all.underline = true;
        all.position = FontFields::Subscript;
        QTest::newRow("every effect closes in reverse")
            << all << "<font size=\"7\"><b><s><i><u><sub>"
            << "</sub></u></i></s></b></font>";
        FontFields escaped;
        escaped.face = "it's \"x&y\" &amp;";
        QTest::newRow("escaping") << escaped << "<font face=\"it's &quot;x&y&quot; &amp;\">"
                                  << "</font>";
    }
    void font() {
        QFETCH(FontFields, fields);
        QFETCH(QString, open);
        QFETCH(QString, close);
        // The open and close halves are compared separately, so a failure shows which half
        // differs.
        const FontMarkup m = fontMarkup(fields);
        QCOMPARE(m.open, open);
        QCOMPARE(m.close, close);
    }
};

// QTEST_MAIN supplies main() and runs every private slot. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestElementMarkup)
#include "tst_elementmarkup.moc"
