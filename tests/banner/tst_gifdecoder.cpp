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
struct Reference {
    int width = 0, height = 0;
    bool complete = false; // read to the trailer or to 256 frames
    std::vector<Bytes> frames;
};

// giflib's decoding with the banner's rules on top, as a reference: each frame drawn over the
// previous one, the transparent index in force (not on the first frame) keeping what was there,
// no disposal, and one sub-image buffer kept from image to image so that a sub-image whose data
// stops early leaves the rest of the buffer as the earlier ones did.
Reference giflibFrames(const Bytes& file) {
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
    Reference ref;
    int err = 0;
    GifFileType* g = DGifOpen(&src, reader, &err);
    if (!g) return ref;
    const int W = g->SWidth, H = g->SHeight;
    ref.width = W;
    ref.height = H;
    Bytes canvas(size_t(W) * size_t(H), 0), sub;
    int tr = -1; // an extension without a transparent colour keeps the earlier one
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(g, &type) == GIF_ERROR) break;
        if (type == TERMINATE_RECORD_TYPE) {
            ref.complete = true;
            break;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(g, &code, &ext) == GIF_ERROR) break;
            GraphicsControlBlock gcb;
            if (code == GRAPHICS_EXT_FUNC_CODE && ext &&
                DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK &&
                gcb.TransparentColor != NO_TRANSPARENT_COLOR)
                tr = gcb.TransparentColor;
            bool failed = false;
            while (ext && !failed)
                failed = DGifGetExtensionNext(g, &ext) == GIF_ERROR;
            if (failed) break;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(g) == GIF_ERROR) break;
        const GifImageDesc d = g->Image;
        const size_t need = size_t(d.Width) * size_t(d.Height);
        if (sub.size() < need) sub.resize(need, 0);
        for (int row = 0; row < d.Height; ++row) {
            if (DGifGetLine(g, sub.data() + size_t(row) * size_t(d.Width), d.Width) == GIF_ERROR) {
                // Data stopped early: giflib has read the sub-block holding the end code;
                // step over the rest of the image's sub-blocks.
                while (src.pos < file.size()) {
                    const size_t n = file[src.pos++];
                    if (n == 0) break;
                    src.pos += n;
                }
                break;
            }
        }
        std::vector<int> rows;
        for (int y = 0; y < d.Height; ++y)
            rows.push_back(y);
        if (d.Interlace) {
            rows.clear();
            for (int pass = 0; pass < 4; ++pass)
                for (int y = (int[]){0, 4, 2, 1}[pass]; y < d.Height;
                     y += (int[]){8, 8, 4, 2}[pass])
                    rows.push_back(y);
        }
        const bool first = ref.frames.empty();
        for (int i = 0; i < d.Height; ++i) {
            const int y = d.Top + rows[size_t(i)];
            for (int x = 0; x < d.Width && y < H && d.Left + x < W; ++x) {
                const uint8_t v = sub[size_t(i) * size_t(d.Width) + size_t(x)];
                if (!first && tr >= 0 && v == tr) continue;
                canvas[size_t(y) * size_t(W) + size_t(d.Left + x)] = v;
            }
        }
        ref.frames.push_back(canvas);
        if (ref.frames.size() == 256) {
            ref.complete = true;
            break;
        }
    }
    DGifCloseFile(g, &err);
    return ref;
}
#endif

// The shared benchmark pictures live in a folder "shared/bench-data" beside the clone (or
// beside the folder holding it, as for a work tree); KORVEL_BENCH_DATA names another place.
QString sharedPictures(QStringList* searched) {
    if (const QByteArray env = qgetenv("KORVEL_BENCH_DATA"); !env.isEmpty()) {
        *searched << QFile::decodeName(env);
        return QDir(QFile::decodeName(env)).exists() ? QFile::decodeName(env) : QString();
    }
    QDir dir(QStringLiteral(KORVEL_SOURCE_DIR));
    for (int up = 0; up < 3 && dir.cdUp(); ++up) {
        const QString candidate = dir.filePath(QStringLiteral("shared/bench-data"));
        *searched << candidate;
        if (QDir(candidate).exists()) return candidate;
    }
    return {};
}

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
    void shortDataKeepsWhatEarlierSubImagesLeft_data();
    void shortDataKeepsWhatEarlierSubImagesLeft();
    void fullCodeTableWithoutClear();
    void sizeCeilings_data();
    void sizeCeilings();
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
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    auto img = gifDecode(bytes, size_t(data.size()));
    QCOMPARE(img != nullptr, accepted);
    // The check the library answers inserts with agrees, without decoding.
    QCOMPARE(gifCheck(bytes, size_t(data.size())), img ? img->frameBytes() : -1);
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
    const uint8_t* f = img->frames[1].pixels;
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
    const uint8_t* f = img->frames[2].pixels;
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
    QCOMPARE(Bytes(ib->frames[0].pixels, ib->frames[0].pixels + px.size()), px);
    QCOMPARE(Bytes(ia->frames[0].pixels, ia->frames[0].pixels + px.size()), px);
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
    const uint8_t* f1 = img->frames[1].pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            QCOMPARE(int(f1[y * 8 + x]), x >= 6 && y >= 5 ? 2 : 1);
    QCOMPARE(Bytes(img->frames[2].pixels, img->frames[2].pixels + 64), Bytes(f1, f1 + 64));
    const uint8_t* f3 = img->frames[3].pixels;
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
    const uint8_t* f = img->frames[0].pixels;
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
    QVERIFY(Bytes(img->frames[0].pixels, img->frames[0].pixels + px.size()) == px);
}

void GifDecoderTest::shortDataKeepsWhatEarlierSubImagesLeft_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QByteArray>("expected");
    auto q = [](const Bytes& b) {
        return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    };
    std::vector<uint32_t> pal(16, 0x808080);
    Bytes ramp(16);
    for (int i = 0; i < 16; ++i)
        ramp[size_t(i)] = uint8_t(i);

    // Four pixels of 1 (a literal, a run defined by its own code, a literal), then the end code.
    Writer whole(16, 1, pal);
    whole.image(0, 0, 16, 1, ramp);
    whole.image(0, 0, 16, 1, Bytes(16, 1), false, {}, {true, 4});
    QTest::newRow("whole canvas, stops after 4")
        << q(whole.finish()) << 1 << QByteArray("\1\1\1\1\4\5\6\7\10\11\12\13\14\15\16\17", 16);

    // The buffer is the previous sub-image's, row after row: a 4 x 2 patch at (2, 0) that stops
    // after 3 pixels takes bytes 3..7 of the 16-pixel ramp for the rest of its two rows.
    Writer patch(16, 2, pal);
    patch.image(0, 0, 16, 1, ramp);
    patch.image(2, 0, 4, 2, Bytes(8, 9), false, {}, {true, 3});
    QTest::newRow("patch, stops after 3")
        << q(patch.finish()) << 1
        << QByteArray("\0\1\11\11\11\3\6\7\10\11\12\13\14\15\16\17"
                      "\0\0\4\5\6\7\0\0\0\0\0\0\0\0\0\0",
                      32);

    // Nothing decoded at all on the first image: the buffer starts out as zeros.
    Writer empty(8, 1, pal);
    empty.image(0, 0, 8, 1, Bytes(8, 5), false, {}, {true, 0});
    QTest::newRow("first image, no pixels") << q(empty.finish()) << 0 << QByteArray(8, 0);
}

void GifDecoderTest::shortDataKeepsWhatEarlierSubImagesLeft() {
    QFETCH(QByteArray, file);
    QFETCH(int, frame);
    QFETCH(QByteArray, expected);
    auto img = gifDecode(reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size()));
    QVERIFY(img);
    QVERIFY(frame < img->frameCount());
    const uint8_t* f = img->frames[size_t(frame)].pixels;
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(f), expected.size()), expected);
}

void GifDecoderTest::fullCodeTableWithoutClear() {
    // Long enough that the table fills several times over; the encoder never clears it.
    for (bool interlace : {false, true}) {
        const Bytes px = pattern(300, 200, 9, 256);
        Writer g(300, 200, std::vector<uint32_t>(256, 0x101010));
        g.image(0, 0, 300, 200, px, interlace, {}, {false, -1});
        auto img = decode(g.finish());
        QVERIFY(img);
        QVERIFY(Bytes(img->frames[0].pixels, img->frames[0].pixels + px.size()) == px);
    }
}

void GifDecoderTest::sizeCeilings_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("frames");
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<bool>("accepted");
    const qint64 all = kMaxFrameBytes;
    QTest::newRow("2048 x 2048") << 2048 << 2048 << 1 << all << true;
    QTest::newRow("2049 wide") << 2049 << 1 << 1 << all << false;
    QTest::newRow("2049 high") << 1 << 2049 << 1 << all << false;
    QTest::newRow("4096 x 4096, 16 frames") << 4096 << 4096 << 16 << all << false;
    QTest::newRow("32 MB of frames") << 2048 << 2048 << 8 << all << true;
    QTest::newRow("one frame more") << 2048 << 2048 << 9 << all << false;
    QTest::newRow("within a smaller budget") << 100 << 100 << 3 << qint64(30000) << true;
    QTest::newRow("beyond a smaller budget") << 100 << 100 << 4 << qint64(30000) << false;
    QTest::newRow("no budget left, no frames") << 100 << 100 << 0 << qint64(0) << true;
}

void GifDecoderTest::sizeCeilings() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, frames);
    QFETCH(qint64, budget);
    QFETCH(bool, accepted);
    // Tiny sub-images: the file stays small whatever the canvas asks for.
    Writer g(width, height, {0, 0xFFFFFF});
    for (int i = 0; i < frames; ++i) {
        g.control(1, -1);
        g.image(0, 0, 1, 1, {uint8_t(i & 1)});
    }
    const Bytes file = g.finish();
    QVERIFY(file.size() < 2000);
    auto img = gifDecode(file.data(), file.size(), budget);
    QCOMPARE(img != nullptr, accepted);
    if (img) QCOMPARE(img->frameBytes(), qint64(width) * height * frames);
    QCOMPARE(gifCheck(file.data(), file.size(), budget), img ? img->frameBytes() : -1);

    // A sub-image larger than any canvas accepted is refused even on a small canvas.
    Writer big(16, 16, {0, 0xFFFFFF});
    big.image(0, 0, 4096, 1025, Bytes(4096 * 1025, 0));
    const Bytes bigFile = big.finish();
    QVERIFY(!gifDecode(bigFile.data(), bigFile.size()));
    QCOMPARE(gifCheck(bigFile.data(), bigFile.size()), -1);
}

void GifDecoderTest::framesMatchGiflib_data() {
    QTest::addColumn<QString>("path");
    // Committed fixtures: between them every path of the decoder (whole frames decoded in
    // place, interlaced in place, patches with and without transparency, clipping, local
    // tables, a full code table without clear, data that stops early).
    const QString fixtures = QStringLiteral(KORVEL_FIXTURES "/banner");
    for (const QString& name : QDir(fixtures).entryList({"*.gif"}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << fixtures + "/" + name;
    QStringList searched;
    const QString shared = sharedPictures(&searched);
    const QStringList pictures = shared.isEmpty()
                                     ? QStringList()
                                     : QDir(shared).entryList({"*.gif"}, QDir::Files, QDir::Name);
    for (const QString& name : pictures)
        QTest::newRow(qPrintable("shared: " + name)) << shared + "/" + name;
    if (pictures.isEmpty())
        QTest::newRow("shared pictures") << QStringLiteral("missing:") + searched.join(", ");
}

void GifDecoderTest::framesMatchGiflib() {
    QFETCH(QString, path);
    if (path.startsWith(QLatin1String("missing:")))
        QSKIP(qPrintable("shared benchmark pictures not compared: none found at " + path.mid(8)));
#ifndef BANNER_HAVE_GIFLIB
    QSKIP("giflib is not installed");
#else
    const Bytes file = readFile(path);
    QVERIFY(!file.empty());
    const Reference expected = giflibFrames(file);
    QVERIFY(expected.complete);
    QVERIFY(!expected.frames.empty());
    auto img = decode(file);
    QVERIFY(img);
    QCOMPARE(gifCheck(file.data(), file.size()), img->frameBytes());
    QCOMPARE(img->width, expected.width);
    QCOMPARE(img->height, expected.height);
    QCOMPARE(size_t(img->frameCount()), expected.frames.size());
    for (size_t i = 0; i < expected.frames.size(); ++i) {
        const uint8_t* f = img->frames[i].pixels;
        if (Bytes(f, f + expected.frames[i].size()) != expected.frames[i])
            QFAIL(qPrintable(QStringLiteral("frame %1 differs").arg(i)));
    }
#endif
}

QTEST_APPLESS_MAIN(GifDecoderTest)
#include "tst_gifdecoder.moc"
