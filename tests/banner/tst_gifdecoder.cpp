// GIF decoding, composition, timing and rendering.
#include "gifdecoder.h"
#include "gifwriter.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#ifdef BANNER_HAVE_GIFLIB
#include <gif_lib.h>
#endif

using namespace billbrd;
using testgif::Bytes;
using testgif::Writer;

namespace {

std::unique_ptr<GifImage> decode(const Bytes& b) {
    return gifDecode(b.data(), b.size());
}

Bytes readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray a = f.readAll();
    return Bytes(a.begin(), a.end());
}

Bytes pattern(int w, int h, int seed, int colours) {
    Bytes px(size_t(w) * h);
    uint32_t s = uint32_t(seed) * 2654435761u + 1;
    for (size_t i = 0; i < px.size(); ++i) {
        // Runs of repeated values so the LZW table fills with long strings as well as short.
        if (i % 7 == 0) s = s * 1664525u + 1013904223u;
        px[i] = uint8_t((s >> 24) % colours);
    }
    return px;
}

#ifdef BANNER_HAVE_GIFLIB
// giflib's frames composed the way the banner does it: each frame over the previous one, the
// transparent index in force (not on the first frame) keeping what was there, no disposal.
std::vector<Bytes> giflibFrames(const Bytes& file, int* width, int* height) {
    struct Src {
        const Bytes* b;
        size_t pos;
    } src{&file, 0};
    auto reader = [](GifFileType* g, GifByteType* out, int n) -> int {
        auto* s = static_cast<Src*>(g->UserData);
        int k = int(std::min<size_t>(size_t(n), s->b->size() - s->pos));
        memcpy(out, s->b->data() + s->pos, size_t(k));
        s->pos += size_t(k);
        return k;
    };
    int err = 0;
    GifFileType* g = DGifOpen(&src, reader, &err);
    std::vector<Bytes> frames;
    if (!g) return frames;
    if (DGifSlurp(g) == GIF_OK) {
        const int W = g->SWidth, H = g->SHeight;
        *width = W;
        *height = H;
        Bytes canvas(size_t(W) * H, 0);
        int tr = -1; // an extension without a transparent colour keeps the earlier one
        for (int i = 0; i < g->ImageCount && i < 256; ++i) {
            const SavedImage& si = g->SavedImages[i];
            GraphicsControlBlock gcb;
            if (DGifSavedExtensionToGCB(g, i, &gcb) == GIF_OK &&
                gcb.TransparentColor != NO_TRANSPARENT_COLOR)
                tr = gcb.TransparentColor;
            const GifImageDesc& d = si.ImageDesc;
            for (int y = 0; y < d.Height && d.Top + y < H; ++y)
                for (int x = 0; x < d.Width && d.Left + x < W; ++x) {
                    uint8_t v = si.RasterBits[size_t(y) * d.Width + x];
                    if (i > 0 && tr >= 0 && v == tr) continue;
                    canvas[size_t(d.Top + y) * W + d.Left + x] = v;
                }
            frames.push_back(canvas);
        }
    }
    DGifCloseFile(g, &err);
    return frames;
}

#endif

} // namespace

class GifDecoderTest : public QObject {
    Q_OBJECT
private slots:
    void signatureAndTruncation_data();
    void signatureAndTruncation();
    void transparentPatchShowsPreviousFrame();
    void controlValuesStayInForce();
    void keepsAtMost256Frames();
    void delaysAndRemainingTime();
    void renderBufferLayout();
    void missingColourTablesDrawBlack();
    void interlacedMatchesProgressive();
    void subImagesAreClippedToTheCanvas();
    void corruptDataGivesPartialFrame();
    void lzwRoundTrip_data();
    void lzwRoundTrip();
    void framesMatchGiflib_data();
    void framesMatchGiflib();
};

void GifDecoderTest::signatureAndTruncation_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("accepted");
    auto q = [](const Bytes& b) {
        return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    };
    Writer w87(4, 4, {0xFF0000, 0x0000FF}, "87a");
    w87.image(0, 0, 4, 4, testgif::solid(4, 4, 1));
    QTest::newRow("87a") << q(w87.finish()) << true;
    QTest::newRow("89a") << q(testgif::simpleGif(4, 4)) << true;
    Writer w88(4, 4, {0xFF0000, 0x0000FF}, "88a");
    w88.image(0, 0, 4, 4, testgif::solid(4, 4, 1));
    QTest::newRow("88a") << q(w88.finish()) << false;
    QTest::newRow("not a gif") << QByteArray("PNG not really a gif at all") << false;
    QTest::newRow("empty") << QByteArray() << false;
    Writer two(4, 4, {0xFF0000, 0x0000FF});
    two.image(0, 0, 4, 4, testgif::solid(4, 4, 1));
    two.image(0, 0, 4, 4, testgif::solid(4, 4, 0));
    QTest::newRow("complete frames, no trailer") << q(two.finish(false)) << false;
    Bytes full = testgif::simpleGif(4, 4);
    QTest::newRow("cut inside colour table") << q(Bytes(full.begin(), full.begin() + 15)) << false;
    QTest::newRow("cut inside descriptor") << q(Bytes(full.begin(), full.begin() + 22)) << false;
    QTest::newRow("cut before code size") << q(Bytes(full.begin(), full.begin() + 29)) << false;
    QTest::newRow("trailer, no frames") << q(Writer(2, 2, {}).finish()) << true;
}

void GifDecoderTest::signatureAndTruncation() {
    QFETCH(QByteArray, data);
    QFETCH(bool, accepted);
    auto img = gifDecode(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
    QCOMPARE(img != nullptr, accepted);
}

void GifDecoderTest::transparentPatchShowsPreviousFrame() {
    // Frame 1: 20x20 of index 1. Frame 2: a 10x10 patch at (5,5) of index 2 whose checkerboard
    // cells use transparent index 3.
    Writer g(20, 20, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF});
    g.image(0, 0, 20, 20, testgif::solid(20, 20, 1));
    g.control(10, 3);
    Bytes patch(100);
    for (int i = 0; i < 100; ++i)
        patch[size_t(i)] = ((i / 10 + i % 10) % 2) ? 3 : 2;
    g.image(5, 5, 10, 10, patch);
    auto img = decode(g.finish());
    QVERIFY(img);
    QCOMPARE(img->frameCount(), 2);
    const uint8_t* f = img->frames[1].pixels.get();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inPatch = x >= 5 && x < 15 && y >= 5 && y < 15;
            const int expected = inPatch && patch[size_t((y - 5) * 10 + x - 5)] == 2 ? 2 : 1;
            QCOMPARE(int(f[y * 20 + x]), expected);
        }
}

void GifDecoderTest::controlValuesStayInForce() {
    Writer g(4, 1, {0, 0xFFFFFF, 0xFF, 0xFF00});
    g.image(0, 0, 4, 1, {1, 1, 1, 1});
    g.control(7, 2);
    g.comment("between");
    g.image(0, 0, 4, 1, {2, 3, 2, 3}); // transparent 2
    g.control(9, -1);                  // no transparency bit: index 2 stays transparent
    g.image(0, 0, 4, 1, {3, 2, 0, 2});
    auto img = decode(g.finish());
    QVERIFY(img);
    QCOMPARE(img->frameCount(), 3);
    QCOMPARE(img->frames[0].delay, -10);
    QCOMPARE(img->frames[1].delay, 70);
    QCOMPARE(img->frames[2].delay, 90);
    QCOMPARE(img->frames[2].transparentIndex, 2);
    const uint8_t* f = img->frames[2].pixels.get();
    QCOMPARE(Bytes(f, f + 4), Bytes({3, 3, 0, 3}));
}

void GifDecoderTest::keepsAtMost256Frames() {
    Writer g(3, 2, {0, 0xFFFFFF});
    for (int i = 0; i < 300; ++i) {
        g.control(1, -1);
        g.image(0, 0, 3, 2, testgif::solid(3, 2, uint8_t(i & 1)));
    }
    Bytes b = g.finish(false); // no trailer needed once 256 frames are read
    auto img = decode(b);
    QVERIFY(img);
    QCOMPARE(img->frameCount(), 256);
    int64_t now = 1000;
    gifAdvance(*img, now); // renders frame 0 and moves to frame 1
    for (int i = 0; i < 255; ++i)
        gifAdvance(*img, ++now);
    QCOMPARE(img->currentFrame, 0);
}

void GifDecoderTest::delaysAndRemainingTime() {
    Writer g(2, 2, {0, 0xFFFFFF});
    g.image(0, 0, 2, 2, testgif::solid(2, 2, 0)); // no extension: always due
    g.control(50, -1);
    g.image(0, 0, 2, 2, testgif::solid(2, 2, 1));
    auto img = decode(g.finish());
    QVERIFY(img);
    QCOMPARE(img->frames[1].delay, 500);
    QCOMPARE(gifRemaining(*img, 1000), 0); // frame 0, no delay
    gifAdvance(*img, 2000);                // now frame 1 since 2000
    QCOMPARE(img->currentFrame, 1);
    QCOMPARE(gifRemaining(*img, 2000), 500);
    QCOMPARE(gifRemaining(*img, 2300), 200);
    QCOMPARE(gifRemaining(*img, 2600), 0);
    gifAdvance(*img, 2600);
    QCOMPARE(img->currentFrame, 0);

    auto single = decode(testgif::simpleGif(2, 2, 10));
    gifAdvance(*single, 5000);
    const int64_t start = single->frameStart;
    gifAdvance(*single, 6000); // a single frame never re-renders
    QCOMPARE(single->frameStart, start);
}

void GifDecoderTest::renderBufferLayout() {
    Writer g(5, 2, {0x102030, 0x405060});
    g.image(0, 0, 5, 2, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0});
    auto img = decode(g.finish());
    const uint8_t* buf = gifAdvance(*img, 1);
    QCOMPARE(img->renderSize, 8 * 2 + 768);
    QCOMPARE(img->rowWidth, 5);
    QCOMPARE(Bytes(buf, buf + 16), Bytes({1, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}));
    QCOMPARE(Bytes(buf + 16, buf + 22), Bytes({0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));

    // A local table wins over the global one for its frame.
    Writer l(4, 1, {0x111111, 0x222222});
    l.image(0, 0, 4, 1, {1, 1, 1, 1}, false, {0xAABBCC, 0xDDEEFF});
    auto local = decode(l.finish());
    const uint8_t* lb = gifAdvance(*local, 1);
    QCOMPARE(Bytes(lb + 4, lb + 10), Bytes({0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
}

void GifDecoderTest::missingColourTablesDrawBlack() {
    Writer g(4, 4, {});
    g.image(0, 0, 4, 4, testgif::solid(4, 4, 3));
    auto img = decode(g.finish());
    QVERIFY(img);
    QCOMPARE(img->globalPaletteSize, 0);
    const uint8_t* buf = gifAdvance(*img, 1);
    const Bytes palette(buf + 16, buf + 16 + 768);
    QCOMPARE(palette, Bytes(768, 0));
}

void GifDecoderTest::interlacedMatchesProgressive() {
    const Bytes px = pattern(37, 29, 5, 16);
    std::vector<uint32_t> pal(16);
    Writer a(37, 29, pal), b(37, 29, pal);
    a.image(0, 0, 37, 29, px, false);
    b.image(0, 0, 37, 29, px, true);
    auto ia = decode(a.finish()), ib = decode(b.finish());
    QVERIFY(ia && ib);
    QCOMPARE(Bytes(ib->frames[0].pixels.get(), ib->frames[0].pixels.get() + px.size()), px);
    QCOMPARE(Bytes(ia->frames[0].pixels.get(), ia->frames[0].pixels.get() + px.size()), px);
}

void GifDecoderTest::subImagesAreClippedToTheCanvas() {
    Writer g(8, 8, {0, 0xFFFFFF, 0xFF});
    g.image(0, 0, 8, 8, testgif::solid(8, 8, 1));
    g.image(6, 5, 50, 40, testgif::solid(50, 40, 2));       // runs off two edges
    g.image(300, 300, 4, 4, testgif::solid(4, 4, 0));       // wholly outside
    g.image(0, 7, 20, 30, testgif::solid(20, 30, 0), true); // interlaced, off the bottom
    auto img = decode(g.finish());
    QVERIFY(img);
    QCOMPARE(img->frameCount(), 4);
    const uint8_t* f1 = img->frames[1].pixels.get();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            QCOMPARE(int(f1[y * 8 + x]), x >= 6 && y >= 5 ? 2 : 1);
    QCOMPARE(Bytes(img->frames[2].pixels.get(), img->frames[2].pixels.get() + 64),
             Bytes(f1, f1 + 64));
    const uint8_t* f3 = img->frames[3].pixels.get();
    QCOMPARE(Bytes(f3 + 56, f3 + 64), Bytes(8, 0));
    QCOMPARE(Bytes(f3, f3 + 56), Bytes(f1, f1 + 56));
}

void GifDecoderTest::corruptDataGivesPartialFrame() {
    // Codes that stop halfway: the covered pixels are decoded, the rest stay 0.
    Writer h(16, 16, {0, 0xFFFFFF});
    Bytes head = h.finish(false);
    head.insert(head.end(), {0x2C, 0, 0, 0, 0, 16, 0, 16, 0, 0, 2});
    // Code size 3: clear, three literal 1s (the table reaches 8 entries, codes grow to 4 bits),
    // then 15, far beyond the table.
    uint32_t bits = 4 | (1 << 3) | (1 << 6) | (1 << 9) | (15u << 12);
    head.insert(head.end(), {2, uint8_t(bits), uint8_t(bits >> 8), 0, 0x3B});
    auto img = decode(head);
    QVERIFY(img);
    const uint8_t* f = img->frames[0].pixels.get();
    QCOMPARE(Bytes(f, f + 4), Bytes({1, 1, 1, 0}));
    QCOMPARE(Bytes(f + 3, f + 256), Bytes(253, 0));
}

void GifDecoderTest::lzwRoundTrip_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("colours");
    QTest::newRow("two colours") << 64 << 64 << 2;
    QTest::newRow("sixteen colours, table resets") << 300 << 200 << 16;
    QTest::newRow("256 colours") << 512 << 300 << 256;
    QTest::newRow("one pixel") << 1 << 1 << 2;
}

void GifDecoderTest::lzwRoundTrip() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, colours);
    const Bytes px = pattern(w, h, w + h, colours);
    std::vector<uint32_t> pal(size_t(colours), 0x808080);
    Writer g(w, h, pal);
    g.image(0, 0, w, h, px);
    auto img = decode(g.finish());
    QVERIFY(img);
    QVERIFY(Bytes(img->frames[0].pixels.get(), img->frames[0].pixels.get() + px.size()) == px);
}

void GifDecoderTest::framesMatchGiflib_data() {
    QTest::addColumn<QString>("path");
    // The shared benchmark pictures sit beside the repository when they are there at all.
    const QString shared = QStringLiteral(KORVEL_FIXTURES "/../../../shared/bench-data");
    for (const QString& name : QDir(shared).entryList({"*.gif"}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << shared + "/" + name;
    const QString fixtures = QStringLiteral(KORVEL_FIXTURES "/banner");
    for (const QString& name : QDir(fixtures).entryList({"*.gif"}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << fixtures + "/" + name;
}

void GifDecoderTest::framesMatchGiflib() {
#ifndef BANNER_HAVE_GIFLIB
    QSKIP("giflib is not installed");
#else
    QFETCH(QString, path);
    const Bytes file = readFile(path);
    QVERIFY(!file.empty());
    int w = 0, h = 0;
    const std::vector<Bytes> expected = giflibFrames(file, &w, &h);
    QVERIFY(!expected.empty());
    auto img = decode(file);
    QVERIFY(img);
    QCOMPARE(img->width, w);
    QCOMPARE(img->height, h);
    QCOMPARE(size_t(img->frameCount()), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const uint8_t* f = img->frames[i].pixels.get();
        if (Bytes(f, f + expected[i].size()) != expected[i])
            QFAIL(qPrintable(QStringLiteral("frame %1 differs").arg(i)));
    }
#endif
}

QTEST_APPLESS_MAIN(GifDecoderTest)
#include "tst_gifdecoder.moc"
