// A picture file with any bytes in it, as the picture dialog reads its size for the width and
// height it writes. Never a crash; a size is given only for a picture that can be shown, and it
// is the size a browser shows it at (turned as the picture says it is to be viewed).
#include "picturedialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using namespace korvel;

namespace {

struct Fixture {
    Fixture() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "fuzz_pictureheader";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        if (!folder.isValid()) std::abort();
    }
    QApplication* app = nullptr;
    QTemporaryDir folder{QDir(QDir("/dev/shm").exists() ? "/dev/shm" : QDir::tempPath())
                             .filePath(QStringLiteral("fuzz_pictureheader-XXXXXX"))};
};

} // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    const QString path = QDir(fixture.folder.path()).filePath(QStringLiteral("picture"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    const std::optional<QSize> told = pictureFileSize(path);
    if (!told) return 0;
    if (told->isEmpty()) std::abort();
    // Small enough to decode whole here: the picture as shown has exactly that size.
    if (qint64(told->width()) * told->height() <= 1024 * 1024) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage shown = reader.read();
        if (shown.isNull() || shown.size() != *told) std::abort();
    }
    return 0;
}
