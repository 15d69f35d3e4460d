// The dynamic exports of the two libraries the program ships, each against the list of what
// its public header declares. A change to a public header comes with a change to the list
// (tests/fixtures/colourpicker/exports/<library>.txt, one demangled name a line, as
// `nm -D --defined-only <library> | c++filt` names them).
#include <QFile>
#include <QTest>

#include "elfexports.h"

namespace {

QStringList expectedExports(const QString& library) {
    QFile file(QStringLiteral(KORVEL_FIXTURES "/colourpicker/exports/%1.txt").arg(library));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList out;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) out << QString::fromLatin1(line.trimmed());
    return out;
}

// The names in `a` that `b` lacks, counting repeats (two destructors demangle alike).
QStringList without(QStringList a, const QStringList& b) {
    for (const QString& name : b)
        a.removeOne(name);
    return a;
}

} // namespace

class ExportsTest : public QObject {
    Q_OBJECT
private slots:
    void onlyWhatTheHeaderDeclares_data() {
        QTest::addColumn<QString>("library");
        QTest::newRow("libtintbox5.so") << QStringLiteral("libtintbox5.so");
#ifdef KORVEL_WITH_BANNER
        QTest::newRow("libbillbrd32.so") << QStringLiteral("libbillbrd32.so");
#endif
    }

    void onlyWhatTheHeaderDeclares() {
        QFETCH(QString, library);
        const QStringList expected = expectedExports(library);
        QVERIFY2(!expected.isEmpty(), "no list of expected exports");
        const QStringList actual = exportedSymbols(QStringLiteral(KORVEL_BIN_DIR "/") + library);
        QVERIFY2(!actual.isEmpty(), "the library cannot be read");
        const QStringList extra = without(actual, expected);
        const QStringList missing = without(expected, actual);
        QVERIFY2(extra.isEmpty(), qPrintable("exported beyond the list:\n" + extra.join('\n')));
        QVERIFY2(missing.isEmpty(), qPrintable("not exported:\n" + missing.join('\n')));
    }
};

QTEST_MAIN(ExportsTest)
#include "tst_exports.moc"
