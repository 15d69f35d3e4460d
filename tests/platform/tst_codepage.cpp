// Code page 949, UTF-8 with kept invalid bytes, and whole-file load/save round trips.
#include "codepage.h"
#include "textfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;

class TestCodePage : public QObject {
    Q_OBJECT
private slots:
    void cp949RoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << u"<p>abc</p>"_qs << QByteArray("<p>abc</p>");
        QTest::newRow("hangul") << u"한글"_qs << QByteArray("\xc7\xd1\xb1\xdb");
        // UHC extension: a syllable outside EUC-KR with an ASCII trail byte.
        QTest::newRow("uhc") << u"갂"_qs << QByteArray("\x81\x41");
        QTest::newRow("hanja and symbol") << u"漢※"_qs << QByteArray("\xf9\xd3\xa1\xd8");
    }
    // Each row checks both directions, the lossless flag, and that byteCount949 equals the length
    // of the encoded bytes.
    void cp949RoundTrip() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        bool lossless = false;
        QCOMPARE(CodePage::encode949(text, &lossless), bytes);
        QVERIFY(lossless);
        QCOMPARE(CodePage::decode949(bytes), text);
        QCOMPARE(CodePage::byteCount949(text), bytes.size());
    }

    // Byte sequences that are not valid code page 949, each of which must come back unchanged
    // after decoding.
    void invalidBytesSurvive_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("lone lead at end") << QByteArray("ab\xb0");
        QTest::newRow("lead before space") << QByteArray("\xb0 x");
        QTest::newRow("0x80 and 0xff") << QByteArray("\x80\xff\xc7\xd1");
        QTest::newRow("pair then junk") << QByteArray("\xc7\xd1\xc9\x0d\x0a");
    }
    void invalidBytesSurvive() {
        QFETCH(QByteArray, bytes);
        const QString text = CodePage::decode949(bytes);
        QCOMPARE(CodePage::encode949(text), bytes);
        // The same bytes through the UTF-8 path are kept too.
        QCOMPARE(CodePage::encodeUtf8(CodePage::decodeUtf8(bytes)), bytes);
    }

    void unrepresentableCharacters() {
        bool lossless = true;
        // The emoji cannot be written in code page 949, so it becomes one '?' and lossless is
        // cleared.
        QCOMPARE(CodePage::encode949(u"a😀b"_qs, &lossless), QByteArray("a?b"));
        QVERIFY(!lossless);
        // Counted as a 1, the emoji '?' 1, b 1 and the Hangul syllable 2, which gives 5.
        QCOMPARE(CodePage::byteCount949(u"a😀b한"_qs), 5);
        QCOMPARE(CodePage::bytes949(u'가'), 2);
        QCOMPARE(CodePage::bytes949(u'A'), 1);
    }

    void utf8Decoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("multi-byte") << QByteArray("\xed\x95\x9c \xf0\x9f\x98\x80") << u"한 😀"_qs;
        // An overlong sequence is rejected byte by byte, and each byte is kept as 0xDC00 + byte.
        QTest::newRow("overlong") << QByteArray("\xc0\xaf")
                                  << QString(QChar(0xDCC0)) + QChar(0xDCAF);
        QTest::newRow("encoded surrogate")
            << QByteArray("\xed\xa0\x80") << QString(QChar(0xDCED)) + QChar(0xDCA0) + QChar(0xDC80);
        // A sequence cut short at the end keeps each of its bytes separately, after the valid 'a'.
        QTest::newRow("truncated")
            << QByteArray("a\xe2\x82") << u"a"_qs + QChar(0xDCE2) + QChar(0xDC82);
    }
    void utf8Decoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(CodePage::decodeUtf8(bytes), text);
        QCOMPARE(CodePage::encodeUtf8(text), bytes);
    }

    // Each fixture file must be detected with the expected encoding, BOM and line end. It must
    // also decode so that firstLine is the text before the first CR LF.
    void fileRoundTrip_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<int>("lineEnd");
        QTest::addColumn<QString>("firstLine");
        using E = TextFormat::Encoding;
        using L = TextFormat::LineEnd;
        QTest::newRow("cp949 crlf") << "cp949_crlf.txt" << int(E::Cp949) << false << int(L::CrLf)
                                    << u"안녕하세요, 세계!"_qs;
        QTest::newRow("cp949 cr") << "cp949_cr.txt" << int(E::Cp949) << false << int(L::Cr)
                                  << u"첫째"_qs;
        QTest::newRow("utf8 bom") << "utf8_bom.txt" << int(E::Utf8) << true << int(L::CrLf)
                                  << u"BOM 있는 UTF-8"_qs;
        QTest::newRow("utf8 lf") << "utf8_lf.txt" << int(E::Utf8) << false << int(L::Lf)
                                 << u"<p>UTF-8 없는 BOM</p>"_qs;
        // Pure ASCII is reported as code page 949, not UTF-8.
        QTest::newRow("ascii lf") << "ascii_lf.txt" << int(E::Cp949) << false << int(L::Lf)
                                  << u"<html>"_qs;
        QTest::newRow("invalid bytes")
            << "invalid_bytes.txt" << int(E::Cp949) << false << int(L::CrLf)
            << u"한글"_qs + QChar(0xDC80) + u" "_qs + QChar(0xDCFF);
    }
    void fileRoundTrip() {
        QFETCH(QString, file);
        QFETCH(int, encoding);
        QFETCH(bool, bom);
        QFETCH(int, lineEnd);
        QFETCH(QString, firstLine);
        // read() returns an empty optional on failure, so the QVERIFY below stops the row before
        // the value is used.
        const auto bytes = TextFile::read(QStringLiteral(KORVEL_FIXTURES "/platform/") + file);
        QVERIFY(bytes);
        const DecodedText decoded = TextFile::decode(*bytes);
        QCOMPARE(int(decoded.format.encoding), encoding);
        QCOMPARE(decoded.format.bom, bom);
        QCOMPARE(int(decoded.format.lineEnd), lineEnd);
        QCOMPARE(decoded.text.section(u"\r\n"_qs, 0, 0), firstLine);
        // Inside, every line end is CR LF and nothing else.
        QCOMPARE(decoded.text.count(u'\r'), decoded.text.count(u"\r\n"_qs));
        QCOMPARE(decoded.text.count(u'\n'), decoded.text.count(u"\r\n"_qs));
        // Encoding with the detected format must reproduce the file exactly, BOM and line ends
        // included.
        QCOMPARE(TextFile::encode(decoded.text, decoded.format), *bytes);
    }

    // readDataLines breaks at CR LF, at a lone CR and at a lone LF. A final break adds no empty
    // last line, so "a\r\nb\r\n" gives two lines.
    void dataFileLines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("lone CR and LF") << QByteArray("a\rb\nc") << QStringList{"a", "b", "c"};
        // LF followed by CR is not one pair, so it gives two breaks with an empty line between
        // them.
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("empty lines kept")
            << QByteArray("\r\n\r\nx\r\n\r\n") << QStringList{"", "", "x", ""};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // Code page 949 always, even where the bytes would also be valid UTF-8.
        QTest::newRow("hangul") << QByteArray("\xb0\xa1\r\n\xc7\xd1") << QStringList{"가", "한"};
        QTest::newRow("utf-8 look-alike") << QByteArray("\xc3\xa1") << QStringList{"찼"};
    }
    void dataFileLines() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"list.aaa"_qs);
        QVERIFY(TextFile::writeAtomic(path, bytes));
        // value_or tells a read failure apart from an empty list, which the "empty file" row
        // expects.
        QCOMPARE(TextFile::readDataLines(path).value_or(QStringList{u"unreadable"_qs}), lines);
        QVERIFY(!TextFile::readDataLines(dir.filePath(u"missing.aaa"_qs)));
    }

    void readAndWriteFailures() {
        QTemporaryDir dir;
        QString reason;
        // Reading a directory fails and fills in a reason.
        QVERIFY(!TextFile::read(dir.path(), &reason));
        QVERIFY(!reason.isEmpty());
        QVERIFY(!TextFile::read(dir.filePath(u"missing"_qs)));
        // Writing fails when the path is a directory or its folders do not exist.
        QVERIFY(!TextFile::writeAtomic(dir.path(), "x", &reason));
        QVERIFY(!TextFile::writeAtomic(dir.filePath(u"no/such/folder/file"_qs), "x"));

        const QString path = dir.filePath(u"kept.txt"_qs);
        QVERIFY(TextFile::writeAtomic(path, "first"));
        // Replacing an existing file through writeAtomic must keep its permission bits, checked
        // here with the owner execute bit.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(TextFile::writeAtomic(path, "second"));
        QCOMPARE(*TextFile::read(path), QByteArray("second"));
        QVERIFY(QFile::permissions(path) & QFile::ExeOwner);
    }
};

// No GUI is needed, because only text and files are exercised.
QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
