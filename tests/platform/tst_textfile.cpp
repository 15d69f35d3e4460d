// Text files: which encoding a document is read in, line breaks kept one by one, and saves that
// either happen whole or leave the old file as it was (a full disk, a folder that takes no new
// file, hard links, symbolic links, another user's file).
#include "codepage.h"
#include "textfile.h"
#include "textfile_testing.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

using namespace korvel;
using Encoding = TextFormat::Encoding;
Q_DECLARE_METATYPE(TextFile::Testing::Step)

namespace {

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// One extended attribute's value; "<none>" when the file has none of that name.
QByteArray attribute(const QString& path, const char* name) {
    char value[1024];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return n < 0 ? QByteArray("<none>") : QByteArray(value, n);
}

// Sets the file's times (the link's own, for a link) that many seconds into the past.
void age(const QString& path, int seconds) {
    const timespec past{::time(nullptr) - seconds, 0};
    const timespec times[2] = {past, past};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW),
             0);
}

ino_t inode(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

// Every file in the folder: a failed save leaves no temporary file behind.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The 2,350 Hangul syllables of KS X 1001, in code page 949.
QList<QByteArray> ksX1001Syllables() {
    QList<QByteArray> all;
    for (int lead = 0xB0; lead <= 0xC8; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail)
            all.append(QByteArray(1, char(lead)) + char(trail));
    return all;
}

// Round trip of a document's bytes through the layout a text document keeps.
QByteArray reencode(const LaidOutText& laid) {
    TextFile::Encoder encoder(laid.format);
    size_t next = 0;
    encoder.appendText(laid.text, [&](int number) {
        if (next < laid.otherBreaks.size() && laid.otherBreaks[next].first == number)
            return laid.otherBreaks[next++].second;
        return laid.format.lineEnd;
    });
    return encoder.take();
}

} // namespace

class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { TextFile::Testing::reset(); }

    void everyKsX1001SyllableIsCodePage949();
    void detection_data();
    void detection();
    void dataIsNeverGuessed();
    void lineBreaksAsRead_data();
    void lineBreaksAsRead();
    void charactersBeyondTheFirstPlane_data();
    void charactersBeyondTheFirstPlane();
    void malformedUtf16IsRefused_data();
    void malformedUtf16IsRefused();

    void failedStepLeavesOldFile_data();
    void failedStepLeavesOldFile();
    void folderThatTakesNoFileIsWrittenInPlace();
    void hardLinksSymbolicLinksAndPermissionsStay();
    void accessListsAndAttributesStay_data();
    void accessListsAndAttributesStay();
    void staleTemporaryFilesGo();
    void ownerIsKept();
    void fullDisk();
    void anotherUsersFileInAFolderTheyCannotWrite();
    void namedPipeIsRefusedAtOnce();
    void reasons_data();
    void reasons();
};

void TestTextFile::everyKsX1001SyllableIsCodePage949() {
    const QList<QByteArray> syllables = ksX1001Syllables();
    QCOMPARE(syllables.size(), 2350);
    int asUtf8 = 0; // syllables whose bytes are also valid UTF-8
    for (qsizetype i = 0; i < syllables.size(); ++i) {
        const QByteArray& one = syllables[i];
        const QByteArray& two = syllables[(i * 7 + 3) % syllables.size()];
        const auto lead = static_cast<unsigned char>(one[0]);
        const auto trail = static_cast<unsigned char>(one[1]);
        if (lead >= 0xC2 && lead <= 0xDF && trail <= 0xBF) ++asUtf8; // valid UTF-8 as well
        for (const QByteArray& page :
             {"<title>" + one + "</title>", "<td>" + one + two + "</td>\r\n",
              "<p>" + one + "</p><b>" + two + one + "</b>"}) {
            const auto laid = TextFile::layOut(page, TextKind::Document);
            QVERIFY(laid);
            if (laid->format.encoding != Encoding::Cp949)
                QFAIL(qPrintable(
                    QStringLiteral("read as %1: %2")
                        .arg(encodingName(laid->format.encoding), CodePage::decode949(page))));
            QCOMPARE(laid->text, CodePage::decode949(page).replace(u"\r\n"_qs, u"\u2029"_qs));
            QCOMPARE(reencode(*laid), page);
        }
    }
    QVERIFY(asUtf8 >= 200); // the case that matters is not rare
}

void TestTextFile::detection_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QString>("text");
    const int cp949 = int(Encoding::Cp949), utf8 = int(Encoding::Utf8);
    // Code page 949 pages whose bytes are valid UTF-8 too.
    QTest::newRow("책 in a title")
        << QByteArray("<title>\xc3\xa5</title>") << cp949 << false << u"<title>책</title>"_qs;
    QTest::newRow("체크 and 치킨")
        << QByteArray("\xc3\xbc\xc5\xa9 \xc4\xa1\xc5\xb2") << cp949 << false << u"체크 치킨"_qs;
    QTest::newRow("표 in a cell") << QByteArray("<td>\xc7\xa5</td>") << cp949 << false
                                  << u"<td>표</td>"_qs;
    // Both readings possible: the system code page wins.
    QTest::newRow("ambiguous café") << QByteArray("caf\xc3\xa9") << cp949 << false << u"caf챕"_qs;
    // Real UTF-8 without mark or declaration.
    QTest::newRow("Korean UTF-8") << u"<p>한글 문서</p>"_qs.toUtf8() << utf8 << false
                                  << u"<p>한글 문서</p>"_qs;
    QTest::newRow("Latin UTF-8") << u"Ærø, À bientôt, Größe"_qs.toUtf8() << utf8 << false
                                 << u"Ærø, À bientôt, Größe"_qs;
    QTest::newRow("Latin UTF-8 with punctuation")
        << u"“café” — naïve"_qs.toUtf8() << utf8 << false << u"“café” — naïve"_qs;
    QTest::newRow("Cyrillic UTF-8") << u"Привет"_qs.toUtf8() << utf8 << false << u"Привет"_qs;
    QTest::newRow("emoji UTF-8") << u"<p>😀</p>"_qs.toUtf8() << utf8 << false << u"<p>😀</p>"_qs;
    QTest::newRow("ASCII") << QByteArray("<p>plain</p>") << cp949 << false << u"<p>plain</p>"_qs;
    // A byte-order mark decides.
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF<p>\xc3\xa5</p>") << utf8 << true
                                << u"<p>å</p>"_qs;
    QTest::newRow("UTF-16LE mark")
        << QByteArray("\xFF\xFE<\0\x5c\xd5", 6) << int(Encoding::Utf16LE) << true << u"<한"_qs;
    QTest::newRow("UTF-16BE mark")
        << QByteArray("\xFE\xFF\0<\xd5\x5c", 6) << int(Encoding::Utf16BE) << true << u"<한"_qs;
    // A declared charset in the first 1024 bytes comes next.
    QTest::newRow("meta charset UTF-8")
        << QByteArray("<meta charset=\"UTF-8\"><title>\xc3\xa5</title>") << utf8 << false
        << u"<meta charset=\"UTF-8\"><title>å</title>"_qs;
    QTest::newRow("http-equiv EUC-KR")
        << (u"<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=euc-kr'>"_qs.toUtf8() +
            "\xed\x95\x9c")
        << cp949 << false
        << u"<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=euc-kr'>"_qs +
               CodePage::decode949("\xed\x95\x9c");
    QTest::newRow("ks_c_5601-1987")
        << QByteArray("<meta content=\"text/html; charset=ks_c_5601-1987\">\xc7\xd1") << cp949
        << false << u"<meta content=\"text/html; charset=ks_c_5601-1987\">한"_qs;
    QTest::newRow("other charsets do not count")
        << QByteArray("<meta charset=iso-8859-1>\xc3\xa5") << cp949 << false
        << u"<meta charset=iso-8859-1>책"_qs;
    QTest::newRow("declared past 1024 bytes")
        << (QByteArray(1100, ' ') + "<meta charset=utf-8>\xc3\xa5") << cp949 << false
        << (QString(1100, u' ') + u"<meta charset=utf-8>책"_qs);
}

void TestTextFile::detection() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(bool, bom);
    QFETCH(QString, text);
    const auto laid = TextFile::layOut(bytes, TextKind::Document);
    QVERIFY(laid);
    QCOMPARE(encodingName(laid->format.encoding), encodingName(Encoding(encoding)));
    QCOMPARE(laid->format.bom, bom);
    QCOMPARE(laid->text, text);
    QCOMPARE(reencode(*laid), bytes);
    QCOMPARE(TextFile::decode(bytes).text, text);
}

void TestTextFile::dataIsNeverGuessed() {
    // A settings value that reads as valid UTF-8 is still code page 949, and so is one that
    // declares another charset.
    for (const QByteArray& bytes :
         {QByteArray("<td>\xc7\xa5</td>"), u"<p>한글</p>"_qs.toUtf8(),
          QByteArray("\xe8\xe8\xa2\xe8\xa3\xbd"), // a code that shares its character
          QByteArray("\xEF\xBB\xBF\xc7\xd1"), QByteArray("<meta charset=utf-8>\xc3\xa5")}) {
        const auto laid = TextFile::layOut(bytes, TextKind::Data);
        QVERIFY(laid);
        QCOMPARE(laid->format.encoding, Encoding::Cp949);
        QCOMPARE(laid->text, CodePage::decode949(bytes));
        QCOMPARE(TextFile::decodeData(bytes).text, CodePage::decode949(bytes));
        QCOMPARE(reencode(*laid), bytes);
    }
}

void TestTextFile::lineBreaksAsRead_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("typed"); // the form new breaks take: the most common one
    QTest::addColumn<int>("breaks");
    using L = TextFormat::LineEnd;
    QTest::newRow("mixed CR LF and LF") << QByteArray("a\r\nb\nc\r\n") << int(L::CrLf) << 3;
    QTest::newRow("CR before CR LF") << QByteArray("<p>\r\r\n</p>\r\n") << int(L::CrLf) << 3;
    QTest::newRow("mostly LF") << QByteArray("a\nb\nc\r\nd\re\n") << int(L::Lf) << 5;
    QTest::newRow("CR only") << QByteArray("a\rb\r") << int(L::Cr) << 2;
    QTest::newRow("no break") << QByteArray("one line") << int(L::CrLf) << 0;
    QTest::newRow("separators are characters")
        << u"a\u2028b\u2029c\ufdd0d\ufdd1e\r\n"_qs.toUtf8() << int(L::CrLf) << 1;
    QTest::newRow("UTF-16LE, mixed breaks") << QByteArray("\xFF\xFE"
                                                          "a\0\r\0\n\0b\0\n\0\x5c\xd5\r\0",
                                                          16)
                                            << int(L::CrLf) << 3;
}

void TestTextFile::lineBreaksAsRead() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, typed);
    QFETCH(int, breaks);
    const auto laid = TextFile::layOut(bytes, TextKind::Document);
    QVERIFY(laid);
    QCOMPARE(int(laid->format.lineEnd), typed);
    QCOMPARE(laid->text.count(QChar(DocumentText::kBreak)), breaks);
    QCOMPARE(reencode(*laid), bytes);
    // In plain form every break is CR LF, and no character became one.
    const QString plain = DocumentText::toCrLf(laid->text);
    QCOMPARE(plain.count(u"\r\n"_qs), breaks);
    QCOMPARE(plain.count(u'\r'), breaks);
    QCOMPARE(DocumentText::fromPlain(plain), laid->text);
}

// The second halves of these characters' surrogate pairs (DC00, DC80, DCA9) are also the values
// the document uses for stand-ins and for bytes that were not text.
void TestTextFile::charactersBeyondTheFirstPlane_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QString text = u"a\U0001F400b\U0001F480\U0001F4A9\U00010000\r\n"_qs;
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (QChar c : text) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    QTest::newRow("UTF-16LE") << le;
    QTest::newRow("UTF-16BE") << be;
    QTest::newRow("UTF-8") << text.toUtf8();
}

void TestTextFile::charactersBeyondTheFirstPlane() {
    QFETCH(QByteArray, bytes);
    const auto laid = TextFile::layOut(bytes, TextKind::Document);
    QVERIFY(laid);
    QCOMPARE(reencode(*laid), bytes);
    QCOMPARE(DocumentText::toCrLf(laid->text),
             u"a\U0001F400b\U0001F480\U0001F4A9\U00010000\r\n"_qs);
    QCOMPARE(TextFile::encode(DocumentText::toCrLf(laid->text), laid->format), bytes);
}

void TestTextFile::malformedUtf16IsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("odd length") << QByteArray("\xFF\xFE"
                                              "a\0b",
                                              5);
    QTest::newRow("lone high surrogate") << QByteArray("\xFF\xFE"
                                                       "a\0\x3d\xd8",
                                                       6);
    QTest::newRow("lone low surrogate") << QByteArray("\xFE\xFF\xdc\x80\0a", 6);
}

void TestTextFile::malformedUtf16IsRefused() {
    QFETCH(QByteArray, bytes);
    QString reason;
    QVERIFY(!TextFile::layOut(bytes, TextKind::Document, &reason));
    QVERIFY(reason.contains(u"UTF-16"_qs));
}

void TestTextFile::failedStepLeavesOldFile_data() {
    using S = TextFile::Testing::Step;
    QTest::addColumn<S>("step");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::newRow("write, no space") << S::Write << ENOSPC << u"디스크에 남은 공간이 없습니다."_qs;
    QTest::newRow("write, too large") << S::Write << EFBIG << u"파일이 너무 큽니다."_qs;
    QTest::newRow("sync") << S::Sync << EIO << QString::fromLocal8Bit(strerror(EIO));
    QTest::newRow("close, quota") << S::Close << EDQUOT << u"디스크에 남은 공간이 없습니다."_qs;
    QTest::newRow("rename") << S::Rename << EROFS << u"읽기 전용 파일 시스템입니다."_qs;
    QTest::newRow("temporary file, no space")
        << S::CreateTemporary << ENOSPC << u"디스크에 남은 공간이 없습니다."_qs;
}

void TestTextFile::failedStepLeavesOldFile() {
    QFETCH(TextFile::Testing::Step, step);
    QFETCH(int, error);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.htm"_qs);
    writeBytes(path, "<p>old</p>");
    const QStringList before = filesIn(dir.path());
    TextFile::Testing::failAt(step, error);
    QString why;
    QVERIFY(!TextFile::write(path, "<p>new and longer</p>", &why));
    QCOMPARE(why, reason);
    QCOMPARE(readBytes(path), QByteArray("<p>old</p>"));
    QCOMPARE(filesIn(dir.path()), before);
    TextFile::Testing::reset();
    QVERIFY(TextFile::write(path, "<p>new</p>", &why));
    QCOMPARE(readBytes(path), QByteArray("<p>new</p>"));
    QCOMPARE(filesIn(dir.path()), before);
}

void TestTextFile::folderThatTakesNoFileIsWrittenInPlace() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.htm"_qs);
    writeBytes(path, "<p>a long old text</p>");
    const ino_t before = inode(path);
    // The folder refuses the temporary file, as a folder the user may not write to does.
    TextFile::Testing::failAt(TextFile::Testing::Step::CreateTemporary, EACCES);
    QString why;
    QVERIFY2(TextFile::write(path, "<p>short</p>", &why), qPrintable(why));
    QCOMPARE(readBytes(path), QByteArray("<p>short</p>"));
    QCOMPARE(inode(path), before);
    // Growing in place reserves the room first: with none left, nothing is overwritten.
    TextFile::Testing::failAt(TextFile::Testing::Step::Reserve, ENOSPC);
    QVERIFY(!TextFile::write(path, "<p>much longer than before</p>", &why));
    QCOMPARE(why, u"디스크에 남은 공간이 없습니다."_qs);
    QCOMPARE(readBytes(path), QByteArray("<p>short</p>"));
    // A new file cannot be written where no file can be made.
    QVERIFY(!TextFile::write(dir.filePath(u"new.htm"_qs), "x", &why));
    QCOMPARE(why, u"이곳에 쓸 권한이 없습니다."_qs);
    QVERIFY(!QFile::exists(dir.filePath(u"new.htm"_qs)));
}

void TestTextFile::hardLinksSymbolicLinksAndPermissionsStay() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.htm"_qs);
    const QString other = dir.filePath(u"other-name.htm"_qs);
    writeBytes(path, "one");
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    QVERIFY(TextFile::write(path, "two"));
    QCOMPARE(readBytes(other), QByteArray("two")); // still one file under two names
    QCOMPARE(inode(path), inode(other));

    const QString real = dir.filePath(u"real.htm"_qs);
    const QString link = dir.filePath(u"link.htm"_qs);
    writeBytes(real, "first");
    QVERIFY(QFile::link(real, link));
    QVERIFY(TextFile::write(link, "second"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(real), QByteArray("second"));

    QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::ExeOther));
    const ino_t before = inode(real);
    QVERIFY(TextFile::write(real, "third"));
    QVERIFY(inode(real) != before); // replaced whole, not written over
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(real).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0641));
}

// An access control list (whose mask is the mode's group bits) and the user's own extended
// attributes, on a real file system: a save keeps them, on the new file or by writing in place
// where they could not be copied.
void TestTextFile::accessListsAndAttributesStay_data() {
    QTest::addColumn<bool>("copyFails");
    QTest::newRow("copied onto the new file") << false;
    QTest::newRow("cannot be copied: written in place") << true;
}

void TestTextFile::accessListsAndAttributesStay() {
    QFETCH(bool, copyFails);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/acl-XXXXXX"));
    const QString path = dir.filePath(u"f.htm"_qs);
    writeBytes(path, "<p>old</p>");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    if (QProcess::execute(u"setfacl"_qs, {u"-m"_qs, u"u:nobody:rw"_qs, path}) != 0)
        QSKIP("no access control lists here (setfacl missing or unsupported)");
    const QByteArray path8 = QFile::encodeName(path);
    if (::setxattr(path8.constData(), "user.note", "kept", 4, 0) != 0)
        QSKIP("no user attributes on this file system");
    const QByteArray acl = attribute(path, "system.posix_acl_access");
    QVERIFY(acl != "<none>");
    struct stat before {};
    QCOMPARE(::stat(path8.constData(), &before), 0);

    if (copyFails) TextFile::Testing::failAt(TextFile::Testing::Step::KeepAttributes, ENOTSUP);
    QString why;
    QVERIFY2(TextFile::write(path, "<p>new</p>", &why), qPrintable(why));
    QCOMPARE(readBytes(path), QByteArray("<p>new</p>"));
    QCOMPARE(attribute(path, "system.posix_acl_access"), acl);
    QCOMPARE(attribute(path, "user.note"), QByteArray("kept"));
    struct stat after {};
    QCOMPARE(::stat(path8.constData(), &after), 0);
    QCOMPARE(after.st_mode & 07777, before.st_mode & 07777); // the mask: rw- for the group
    QCOMPARE(after.st_ino == before.st_ino, copyFails);
    QCOMPARE(filesIn(dir.path()), QStringList{u"f.htm"_qs});
}

// A kill during a save leaves the hidden temporary file; the next save removes what is ours by
// name, owner and age, and nothing else.
void TestTextFile::staleTemporaryFilesGo() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"big.htm"_qs);
    writeBytes(path, "<p>old</p>");
    const QStringList stale = {u".big.htm.a1B2c3"_qs, u".big.htm.ZZZZZZ"_qs};
    const QStringList kept = {
        u".big.htm.recent"_qs, // a save under way
        u".big.htm.ab"_qs,     // not our pattern
        u".big.htm.ab-def"_qs,
        u".bigger.htm.a1B2c3"_qs, // another document's
        u"big.htm.a1B2c3"_qs,     // not hidden
        u".big.htm.linked"_qs,    // another name of a file the user keeps
        u"keep.htm"_qs,
    };
    for (const QString& name : stale + kept)
        writeBytes(dir.filePath(name), "partial");
    for (const QString& name : stale + kept)
        if (name != u".big.htm.recent"_qs) age(dir.filePath(name), 2 * 60 * 60);
    QVERIFY(QFile::link(dir.filePath(u"keep.htm"_qs), dir.filePath(u".big.htm.Sym123"_qs)));
    age(dir.filePath(u".big.htm.Sym123"_qs), 2 * 60 * 60);
    QCOMPARE(::link(QFile::encodeName(dir.filePath(u".big.htm.linked"_qs)).constData(),
                    QFile::encodeName(dir.filePath(u".big.htm.Lnk456"_qs)).constData()),
             0);
    const QStringList keptToo = {u".big.htm.Sym123"_qs, u".big.htm.Lnk456"_qs};

    QVERIFY(TextFile::write(path, "<p>new</p>"));
    QStringList expected = kept + keptToo + QStringList{u"big.htm"_qs};
    expected.sort();
    QCOMPARE(filesIn(dir.path()), expected);

    // Opening is the other moment: the same removal, for the file a path names.
    writeBytes(dir.filePath(stale[0]), "partial");
    age(dir.filePath(stale[0]), 2 * 60 * 60);
    TextFile::removeStaleTemporaries(path);
    QCOMPARE(filesIn(dir.path()), expected);

    // Another user's file of that name is theirs.
    if (::geteuid() == 0) {
        writeBytes(dir.filePath(stale[1]), "theirs");
        QCOMPARE(::chown(QFile::encodeName(dir.filePath(stale[1])).constData(), 65534, 65534), 0);
        age(dir.filePath(stale[1]), 2 * 60 * 60);
        QVERIFY(TextFile::write(path, "<p>again</p>"));
        QVERIFY(QFile::exists(dir.filePath(stale[1])));
    }
}

void TestTextFile::ownerIsKept() {
    if (::geteuid() != 0) QSKIP("only root can give a file to another user");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"theirs.htm"_qs);
    writeBytes(path, "theirs");
    const QByteArray native = QFile::encodeName(path);
    QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
    QVERIFY(TextFile::write(path, "edited by root"));
    struct stat st {};
    QCOMPARE(::stat(native.constData(), &st), 0);
    QCOMPARE(st.st_uid, uid_t(65534));
    QCOMPARE(st.st_gid, gid_t(65534));
    QCOMPARE(readBytes(path), QByteArray("edited by root"));
    // Where the owner cannot be given back, the file is written where it is instead.
    TextFile::Testing::failAt(TextFile::Testing::Step::KeepOwner, EPERM);
    const ino_t before = inode(path);
    QVERIFY(TextFile::write(path, "again"));
    QCOMPARE(inode(path), before);
    QCOMPARE(readBytes(path), QByteArray("again"));
}

void TestTextFile::fullDisk() {
    // A real small disk: a 64 KB memory file system of this process's own.
    QTemporaryDir dir;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
        QSKIP("no mount namespace for this user");
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    if (::mount("korvel-test", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("cannot mount a small file system here");
    // A small page, and a disk with no room left: the new text fits in a write buffer, so the
    // failure shows only when it is flushed, after the last write call.
    const QString path = dir.filePath(u"page.htm"_qs);
    writeBytes(path, QByteArray(3000, 'o'));
    const QString fillerPath = dir.filePath(u"filler"_qs);
    {
        QFile filler(fillerPath);
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    const QStringList before = filesIn(dir.path());
    QString why;
    QVERIFY(!TextFile::write(path, QByteArray(3000, 'n'), &why));
    QCOMPARE(why, u"디스크에 남은 공간이 없습니다."_qs);
    QCOMPARE(readBytes(path), QByteArray(3000, 'o'));
    QCOMPARE(filesIn(dir.path()), before);
    // Once there is room, it is written.
    QFile::resize(fillerPath, QFileInfo(fillerPath).size() - 8192);
    QVERIFY2(TextFile::write(path, QByteArray(3000, 'n'), &why), qPrintable(why));
    QCOMPARE(readBytes(path), QByteArray(3000, 'n'));
    ::umount2(mountPoint.constData(), MNT_DETACH);
}

void TestTextFile::anotherUsersFileInAFolderTheyCannotWrite() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"shared"_qs);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/page.htm"_qs;
    writeBytes(path, "<p>their old text</p>");
    const ino_t before = inode(path);
    const QByteArray nativeFolder = QFile::encodeName(folder);
    const QByteArray nativePath = QFile::encodeName(path);
    if (::geteuid() == 0) {
        // The folder is root's and closed to others; the file belongs to the user who saves.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(nativeFolder.constData(), 0755), 0);
        QCOMPARE(::chown(nativePath.constData(), 65534, 65534), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
            ::_exit(TextFile::write(path, "<p>saved</p>") ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    } else {
        QCOMPARE(::chmod(nativeFolder.constData(), 0555), 0);
        const bool saved = TextFile::write(path, "<p>saved</p>");
        ::chmod(nativeFolder.constData(), 0755);
        QVERIFY(saved);
    }
    QCOMPARE(readBytes(path), QByteArray("<p>saved</p>"));
    QCOMPARE(inode(path), before);
    QCOMPARE(filesIn(folder), QStringList{u"page.htm"_qs});
}

// A named pipe is no document: reading it must neither wait for a writer nor take what one
// sends, and saving onto it must not wait for a reader.
void TestTextFile::namedPipeIsRefusedAtOnce() {
    QTemporaryDir dir;
    const QByteArray pipe = QFile::encodeName(dir.filePath("p.htm"));
    QCOMPARE(::mkfifo(pipe.constData(), 0644), 0);
    const QString notAFile =
        QStringLiteral("일반 파일이 아닙니다(파이프나 장치 같은 특수 파일입니다).");
    // A writer, so that a reader that waited would be given text (and not hang the test).
    std::thread writer([&pipe] {
        const int fd = ::open(pipe.constData(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, "<p>pipe</p>", 11);
            ::close(fd);
        }
    });
    QString reason;
    const auto bytes = TextFile::read(QFile::decodeName(pipe), &reason);
    // A reader of our own releases the writer.
    const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    QVERIFY(!bytes);
    QCOMPARE(reason, notAFile);
    char drained[64];
    while (::read(reader, drained, sizeof drained) > 0) {
    }
    // With a reader there, a save would find the pipe open: nothing may be sent into it.
    QVERIFY(!TextFile::write(QFile::decodeName(pipe), "<p>saved</p>", &reason));
    QCOMPARE(reason, notAFile);
    QVERIFY(::read(reader, drained, sizeof drained) <= 0); // nothing sent
    ::close(reader);
    QVERIFY(filesIn(dir.path()) == QStringList{"p.htm"});
}

void TestTextFile::reasons_data() {
    QTest::addColumn<QString>("target"); // inside the temporary folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such folder") << u"no/such/folder/x.htm"_qs << u"폴더가 없습니다."_qs;
    QTest::newRow("a folder") << u"folder"_qs << u"파일이 아니라 폴더입니다."_qs;
    QTest::newRow("a file in the path")
        << u"plain.txt/x.htm"_qs << u"경로 가운데 폴더가 아닌 것이 있습니다."_qs;
    QTest::newRow("name too long") << QString(300, u'n') << u"파일 이름이 너무 깁니다."_qs;
}

void TestTextFile::reasons() {
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"folder"_qs));
    writeBytes(dir.filePath(u"plain.txt"_qs), "x");
    QString why;
    QVERIFY(!TextFile::write(dir.filePath(target), "text", &why));
    QCOMPARE(why, reason);
    QVERIFY(!TextFile::read(dir.filePath(target), &why));
    QVERIFY(!why.isEmpty());
    // Reading a folder and a missing file say so in Korean.
    TextFile::read(dir.filePath(u"folder"_qs), &why);
    QCOMPARE(why, u"파일이 아니라 폴더입니다."_qs);
    TextFile::read(dir.filePath(u"missing.htm"_qs), &why);
    QCOMPARE(why, u"파일이 없습니다."_qs);
    // A read-only file is not replaced behind the user's back.
    if (::geteuid() != 0) {
        const QString locked = dir.filePath(u"locked.htm"_qs);
        writeBytes(locked, "keep");
        QFile::setPermissions(locked, QFile::ReadOwner);
        QVERIFY(!TextFile::write(locked, "lost", &why));
        QCOMPARE(why, u"읽기 전용 파일입니다."_qs);
        QCOMPARE(readBytes(locked), QByteArray("keep"));
    }
}

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
