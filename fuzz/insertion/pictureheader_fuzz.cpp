// A picture file with any bytes in it, as the picture dialog reads its size for the width and
// height it writes. Never a crash; a size is given only for a picture that can be shown, and it
// is the size a browser shows it at (turned as the picture says it is to be viewed).
#include "picturedialog.h"
#include "widgetfixture.h"

#include <QImageReader>
#include <cstdint>
#include <cstdlib>

using namespace korvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const WidgetFixture fixture("fuzz_pictureheader");
    const QString path =
        fixture.write(QStringLiteral("picture"),
                      QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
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
