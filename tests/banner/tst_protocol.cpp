// Reply parsing, addresses and the online rule.
#include "protocol.h"

#include <QtTest>

using namespace billbrd;

class ProtocolTest : public QObject {
    Q_OBJECT
private slots:
    void parseReply_data();
    void parseReply();
    void parserStaysInsideItsInput();
    void offlineAddresses_data();
    void offlineAddresses();
    void addresses();
};

// Each row gives a page as received, followed by the number, image address and link address
// expected from it. The rows show several things: the number is the run of digits just before the
// marker, the marker matches in any case, and an absent marker or absent digits give 0.
void ProtocolTest::parseReply_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<uint>("number");
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QByteArray>("link");
    // Every page ends with a byte that the parser drops.
    QTest::newRow("description") << QByteArray(
                                        "<HTML><TITLE>15PLEXO</TITLE><A HREF=\"link-address\">"
                                        "<IMG SRC=\"image-address\"></A></HTML>\n")
                                 << 15u << QByteArray("image-address")
                                 << QByteArray("link-address");
    QTest::newRow("list") << QByteArray("<TITLE>3PLEXO</TITLE>\n") << 3u << QByteArray()
                          << QByteArray();
    QTest::newRow("no marker") << QByteArray("<TITLE>3</TITLE>\n") << 0u << QByteArray()
                               << QByteArray();
    QTest::newRow("marker in any case")
        << QByteArray("<title>7pLeXo</title>\n") << 7u << QByteArray() << QByteArray();
    // With both spellings of the title tag present, the result is 2, the number from the
    // upper-case tag.
    QTest::newRow("upper case title wins")
        << QByteArray("<title>1PLEXO</title><TITLE>2PLEXO\n") << 2u << QByteArray() << QByteArray();
    QTest::newRow("no digits") << QByteArray("<TITLE>PLEXO</TITLE>\n") << 0u << QByteArray()
                               << QByteArray();
    // The last byte, 'O', is the dropped one, so the parser sees only "PLEX" and finds no marker;
    // the number stays 0.
    QTest::newRow("marker cut by the dropped byte")
        << QByteArray("<TITLE>4PLEXO") << 0u << QByteArray() << QByteArray();
    // Fourteen digits exceed a 32-bit unsigned value, so the number is clamped to the largest one
    // instead of wrapping.
    QTest::newRow("huge number saturates") << QByteArray("<TITLE>99999999999999PLEXO\n")
                                           << 0xFFFFFFFFu << QByteArray() << QByteArray();
    // When both spellings of the image tag are present, the lower-case one gives the image
    // address, even though it comes second.
    QTest::newRow("lower case img preferred")
        << QByteArray("<IMG SRC=\"b\"><img src=\"a\">\n") << 0u << QByteArray("a") << QByteArray();
    // A quoted value with no closing quote gives an empty address rather than running on to the
    // end of the page.
    QTest::newRow("unclosed quote")
        << QByteArray("<img src=\"never closed>\n") << 0u << QByteArray() << QByteArray();
    QTest::newRow("line feeds and zero bytes become spaces")
        << QByteArray("<TITLE>\n5PLEXO<a href=\"x\ny\">\n") << 0u << QByteArray()
        << QByteArray("x y");
    // The explicit length of 15 keeps the embedded zero byte, which a C string would end at; the
    // trailing '.' is the dropped byte.
    QTest::newRow("zero byte inside a link")
        << QByteArray("<a href=\"a\0b\">.", 15) << 0u << QByteArray() << QByteArray("a b");
    QByteArray longLink = "<a href=\"" + QByteArray(600, 'x') + "\">\n";
    // A 600-character link comes back as its first 255 characters.
    QTest::newRow("link cut to 255") << longLink << 0u << QByteArray() << QByteArray(255, 'x');
    // Empty input gives a zero number and empty addresses without reading anything.
    QTest::newRow("empty") << QByteArray() << 0u << QByteArray() << QByteArray();
}

void ProtocolTest::parseReply() {
    QFETCH(QByteArray, page);
    QFETCH(uint, number);
    QFETCH(QByteArray, image);
    QFETCH(QByteArray, link);
    ParsedReply r = billbrd::parseReply(reinterpret_cast<const uint8_t*>(page.constData()),
                                        size_t(page.size()));
    QCOMPARE(r.number, number);
    QCOMPARE(QByteArray::fromStdString(r.image), image);
    QCOMPARE(QByteArray::fromStdString(r.link), link);
}

void ProtocolTest::parserStaysInsideItsInput() {
    // The byte after the received data is a quote and a marker; neither may be seen.
    const char buf[] = "<TITLE>9PLE XO\"img\"";
    // A length of 12 ends the data at "<TITLE>9PLE ", so the marker and the quoted value exist
    // only in bytes past the length. A zero number and an empty image therefore show that nothing
    // beyond the given size was read.
    ParsedReply r = billbrd::parseReply(reinterpret_cast<const uint8_t*>(buf), 12);
    QCOMPARE(r.number, 0u);
    QVERIFY(r.image.empty());
}

void ProtocolTest::offlineAddresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("offline");
    QTest::newRow("loopback") << "127.0.0.1" << true;
    QTest::newRow("loopback prefix") << "127.0.0.12" << true;
    QTest::newRow("other loopback") << "127.0.1.1" << false;
    QTest::newRow("any") << "0.0.0.0" << true;
    QTest::newRow("link local 80") << "169.254.80.12" << true;
    QTest::newRow("link local other") << "169.254.81.1" << false;
    QTest::newRow("lan") << "192.168.0.5" << false;
}

void ProtocolTest::offlineAddresses() {
    QFETCH(QString, address);
    QFETCH(bool, offline);
    QCOMPARE(isOfflineAddress(address.toStdString()), offline);
}

void ProtocolTest::addresses() {
    // The path is the fixed request prefix followed by the three fields joined with '+'. The last
    // field is not the raw argument passed in.
    QCOMPARE(listRequestPath("korvel.html_wns.v1_0.int", 1042, 123456),
             std::string("/cgi-bin/conreq?korvel.html_wns.v1_0.int+1042+20000457"));
    // 4000000000 is printed as a signed 32-bit value: 4000000000 − 4294967296 = −294967296.
    QCOMPARE(descriptionRequestPath("id", 1033, 3, 4000000000u),
             std::string("/cgi-bin/adreq?id+1033+3+-294967296"));
    QCOMPARE(requestAddress("127.0.0.1:8080", "/a"), std::string("http://127.0.0.1:8080/a"));
    // An address that would be too long comes back empty instead of cut short.
    QVERIFY(requestAddress("h", "/" + std::string(300, 'x')).empty());

    // Anything that ends in "exe", in any case, counts as an update offer, even with no dot or
    // path before it.
    QVERIFY(isUpdateOffer("http://x/setup.EXE"));
    QVERIFY(isUpdateOffer("exe"));
    QVERIFY(!isUpdateOffer("http://x/banner.gif"));

    // Only http and https addresses, in either case, are accepted; other schemes, plain paths,
    // empty strings and null are refused.
    QVERIFY(isWebAddress("HTTPS://example.invalid/"));
    QVERIFY(isWebAddress("http://a"));
    QVERIFY(!isWebAddress("file:///etc/passwd"));
    QVERIFY(!isWebAddress("/usr/bin/xterm"));
    QVERIFY(!isWebAddress("javascript:alert(1)"));
    QVERIFY(!isWebAddress(""));
    QVERIFY(!isWebAddress(nullptr));

    // A path starting with a single '/' is joined to the server as an http address, and an
    // absolute http or https address is kept as it is. Any other scheme, and a protocol-relative
    // "//" address, gives an empty result.
    QCOMPARE(resolveImageAddress("s:1", "/img/a.gif"), std::string("http://s:1/img/a.gif"));
    QCOMPARE(resolveImageAddress("s:1", "https://h/a.gif"), std::string("https://h/a.gif"));
    QVERIFY(resolveImageAddress("s:1", "file:///etc/passwd").empty());
    QVERIFY(resolveImageAddress("s:1", "//elsewhere/a.gif").empty());
    QVERIFY(resolveImageAddress("s:1", "ftp://h/a.gif").empty());

    char field[8];
    // Ten source bytes into an eight-byte field keep seven characters, with the last byte left for
    // the terminating zero.
    copyField(field, sizeof field, "0123456789", 10);
    QCOMPARE(QByteArray(field), QByteArray("0123456"));
}

// The tests create no widgets, so no application object is constructed.
QTEST_APPLESS_MAIN(ProtocolTest)
#include "tst_protocol.moc"
