// The colouring pass: what each construct of HTML source is coloured as, the order in which runs
// overwrite each other, ranges, and the progress percentage.
#include "colorpass.h"

#include <QTest>

using namespace korvel;

namespace {

// Each style gets its own colour so that a run's style can be told by its colour alone.
ColorScheme letterScheme() {
    // Besides the letter colours, only the tag style is bold and only the comment style is italic.
    ColorScheme s;
    s.tag = {'T', true, false};
    s.propName = {'N', false, false};
    s.propValue = {'V', false, false};
    s.comment = {'C', false, true};
    s.entity = {'E', false, false};
    return s;
}

std::u16string u16(const QString& s) {
    return s.toStdU16String();
}

// One letter per character of the text after applying all runs; '.' keeps the base format.
QString mask(const QString& text, int start, int end) {
    // Runs are painted in the order colorRuns returns them, so a later run overwrites an earlier
    // one where they overlap. Run starts are 0-based indices into the text.
    const std::u16string t = u16(text);
    QString out(text.size(), u'.');
    for (const ColorRun& r : colorRuns(t, start, end, letterScheme()))
        for (int p = r.start; p < r.start + r.length; ++p)
            out[p] = QChar(char16_t(r.style.color));
    return out;
}

// Writes each run as its letter, then its start, '+' and its length. For example, "E2+3" is an
// entity run of three characters starting at index 2. The output keeps the order of the runs.
QString listed(const std::vector<ColorRun>& runs) {
    QStringList parts;
    for (const ColorRun& r : runs)
        parts << QStringLiteral("%1%2+%3")
                     .arg(QChar(char16_t(r.style.color)))
                     .arg(r.start)
                     .arg(r.length);
    return parts.join(u' ');
}

} // namespace

class TestColorPass : public QObject {
    Q_OBJECT
private slots:
    void coloursConstructs_data();
    void coloursConstructs();
    void runsComeInScanOrder();
    void flattenEqualsPaintingInOrder();
    void progressPercentage_data();
    void progressPercentage();
};

void TestColorPass::coloursConstructs_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("expected");

    // start and end are 1-based positions, with 0 meaning the default: the whole text for both, as
    // the "end past text" and "negative start" rows confirm.
    auto row = [](const char* name, const QString& text, const QString& expected, int start = 0,
                  int end = 0) { QTest::newRow(name) << text << start << end << expected; };
    // clang-format off
    row("link",              R"(<a href="x.htm">link</a>)",  ".T.NNNN..VVVVV.......TT.");
    row("unquoted values",   "<font size=3 color=red>",      ".TTTT.NNNN.V.NNNNN.VVV.");
    // An attribute with no '=' is coloured as a value, not as a name.
    row("bare attribute",    "<td nowrap>",                  ".TT.VVVVVV.");
    row("bare then value",   R"(<input checked value="1">)", ".TTTTT.VVVVVVV.NNNNN..V..");
    row("empty value",       "<a b= c>",                     ".T.N..V.");
    row("doctype",           "<!DOCTYPE html public>",       ".TTTTTTTTTTTTTTTTTTTT.");
    row("comment",           "<!-- note -->",                "....CCCCCC...");
    row("empty comment",     "<!-->x",                       "......");
    row("quoted space",      R"(<p title="a b">)",           ".T.NNNNN..VVV..");
    // Single quotes do not group a value: the value is split at the space, and the quote
    // characters are coloured with it.
    row("single quotes",     "<p title='a b'>",              ".T.NNNNN.VV.VV.");
    // A '>' inside double quotes still ends the tag, so only "x" is coloured and the rest is left
    // in the base format.
    row("> in quoted value", R"(<a title="x > y">z)",        ".T.NNNNN..V.......");
    row("entity",            "Tom &amp; Jerry",              "....EEEEE......");
    row("entity unchecked",  "a & b; c",                     "..EEEE..");
    // The ';' must come within eight characters after the '&'. Here it is eight after and is
    // coloured; in the next row it is nine after and nothing is.
    row("entity at 8",       "x&1234567;",                   ".EEEEEEEEE");
    row("entity at 9",       "x&12345678;",                  "...........");
    row("entity in tag",     "<a&b;>",                       ".TTTT.");
    row("entity in comment", "<!--&amp;-->",                 "....CCCCC...");
    row("entity in value",   "<a b=x& c;>",                  ".T.N.VEEVV.");
    // Inside a script block nothing is coloured until the closing tag, not even a "</p>" inside a
    // string.
    row("script",            R"(<script>if (a<b) s="</p>";</script>)",
                             ".TTTTTT....................TTTTTTT.");
    // A closing script tag inside a string still ends the block, because quotes are not followed
    // in script text.
    row("script in string",  R"(<script>s="</script>";x)",   ".TTTTTT.....TTTTTTT....");
    row("style keeps entity","<STYLE>&lt;<b></Style>",       ".TTTTT.EEEE....TTTTTT.");
    // "styles" starts with the keyword, so it is treated as a style block and the later <b> is
    // left uncoloured.
    row("keyword prefix",    "<styles>a<b>",                 ".TTTTTT.....");
    row("unclosed tag",      "a < b",                        ".....");
    // Without a closing '>' the name is still coloured but the value is not.
    row("unclosed attrs",    "<b class=y",                   ".T.NNNNN..");
    row("unclosed comment",  "<!-- abc <b>",                 "............");
    row("bang tag",          "<!x y=z>",                     ".TTTTTT.");
    row("empty text",        "",                             "");
    // Start 4 is the 'x', so scanning begins after the opening tag and only the closing tag is
    // coloured.
    row("range starts late", "<b>x</b>",                     ".....TT.", 4);
    // A range that starts inside a tag colours nothing in it.
    row("range in a tag",    "<a href=x>",                   "..........", 5);
    row("range ends early",  "<b>",                          "...", 1, 2);
    // An entity that starts inside the range is coloured in full even though it ends past the
    // range.
    row("entity past end",   "&amp;xyz",                     "EEEEE...", 1, 1);
    row("end past text",     "<b>",                          ".T.", 1, 50);
    row("negative start",    "<b>",                          ".T.", -4, 0);
    row("reversed range",    "<b>",                          "...", 3, 1);
    // clang-format on
}

void TestColorPass::coloursConstructs() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, expected);
    QCOMPARE(mask(text, start, end), expected);
}

// The order of runs matters because each run is painted over the earlier ones.
void TestColorPass::runsComeInScanOrder() {
    const ColorScheme s = letterScheme();
    // The entity is found before the tag closes, so the tag run comes later and wins.
    QCOMPARE(listed(colorRuns(u"<a&b;>", 0, 0, s)), QStringLiteral("E2+3 T1+4"));
    // The space after a bare value is looked at twice, so the entity before it comes twice.
    QCOMPARE(listed(colorRuns(u"<a b=x& c;>", 0, 0, s)),
             QStringLiteral("T1+1 N3+1 E6+4 V5+2 E6+4 V8+2"));
}

// Paints the runs in order, then checks that flattenRuns gives non-empty, non-overlapping runs in
// rising order that paint the same result on the sample page.
void TestColorPass::flattenEqualsPaintingInOrder() {
    const ColorScheme s = letterScheme();
    QFile file(QStringLiteral(KORVEL_FIXTURES "/colortag/sample.html"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::u16string text = u16(QString::fromUtf8(file.readAll()));
    const std::vector<ColorRun> runs = colorRuns(text, 0, 0, s);
    QVERIFY(runs.size() > 20);

    std::u16string painted(text.size(), u'.');
    for (const ColorRun& r : runs)
        std::fill_n(painted.begin() + r.start, r.length, char16_t(r.style.color));
    std::u16string flat(text.size(), u'.');
    int previousEnd = 0;
    for (const ColorRun& r : flattenRuns(runs)) {
        QVERIFY(r.start >= previousEnd && r.length > 0);
        previousEnd = r.start + r.length;
        std::fill_n(flat.begin() + r.start, r.length, char16_t(r.style.color));
    }
    QCOMPARE(QString::fromStdU16String(flat), QString::fromStdU16String(painted));

    // Scanning in slices, as Colorize does between progress updates, gives the same runs.
    ColorScanner sliced(text, 0, 0, s);
    std::vector<ColorRun> slicedRuns;
    // The limit grows by 7 from 1, so slices end at many different points; scanTo appends to
    // slicedRuns until done() reports the end of the range.
    for (int limit = 1; !sliced.done(); limit += 7)
        sliced.scanTo(limit, slicedRuns);
    QVERIFY(slicedRuns == runs);
}

// The rows show rounding half to even, from a percentage computed as 100 / (end / pos). That is
// why 35 of 1000 gives 3.4999… and rounds to 3, not 4. A position of 0 gives −1.
void TestColorPass::progressPercentage_data() {
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("percent");
    QTest::newRow("start") << 1 << 1000 << 0;
    QTest::newRow("half to zero") << 5 << 1000 << 0;             // 0.5
    QTest::newRow("half stays even") << 25 << 1000 << 2;         // 2.5
    QTest::newRow("half down to even") << 5 << 8 << 62;          // 62.5
    QTest::newRow("half up to even") << 3 << 8 << 38;            // 37.5
    QTest::newRow("computed as 1/(end/pos)") << 35 << 1000 << 3; // 3.4999...
    QTest::newRow("late start") << 900 << 1000 << 90;
    QTest::newRow("end") << 1000 << 1000 << 100;
    QTest::newRow("no position") << 0 << 1000 << -1;
}

void TestColorPass::progressPercentage() {
    QFETCH(int, pos);
    QFETCH(int, end);
    QFETCH(int, percent);
    QCOMPARE(progressPercent(pos, end), percent);
}

QTEST_APPLESS_MAIN(TestColorPass)
#include "tst_colorpass.moc"
