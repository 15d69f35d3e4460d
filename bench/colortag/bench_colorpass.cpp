// Throughput of the colouring pass beside KSyntaxHighlighting's HTML definition computing its
// format runs over the same text. Prints MB/s of the UTF-8 input (medians) and the ratio.
#include "colorpass.h"

#include <KSyntaxHighlighting/AbstractHighlighter>
#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Format>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/State>
#include <KSyntaxHighlighting/Theme>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Drives KSyntaxHighlighting over a whole text one line at a time and records each format run with
// its offset in the whole text, not in the line.
class RunCollector : public KSyntaxHighlighting::AbstractHighlighter {
public:
    struct Run {
        int offset;
        int length;
        quint16 format;
    };
    std::vector<Run> runs;

    // The loop condition lineStart <= n also handles the last line, including an empty one after a
    // final newline. A CR before LF is dropped, and the state carries from line to line. For
    // "a\r\nb" the lines are "a" (end 2, length 2 − 1 = 1) and then "b" (start 3, end 4); the loop
    // stops at start 5.
    void highlightAll(const QString& text) {
        runs.clear();
        KSyntaxHighlighting::State state;
        int lineStart = 0;
        const int n = text.size();
        while (lineStart <= n) {
            int lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
            if (lineEnd < 0) lineEnd = n;
            int len = lineEnd - lineStart;
            if (len > 0 && text.at(lineEnd - 1) == QLatin1Char('\r')) --len;
            // Must be set before highlightLine, because applyFormat is called from inside it with
            // offsets relative to the line.
            base_ = lineStart;
            state = highlightLine(QStringView(text).mid(lineStart, len), state);
            lineStart = lineEnd + 1;
        }
    }

protected:
    void applyFormat(int offset, int length, const KSyntaxHighlighting::Format& format) override {
        runs.push_back(Run{base_ + offset, length, format.id()});
    }

private:
    int base_ = 0;
};

// Times each call on steady_clock and returns the middle of the sorted times. With one repeat,
// that single time is returned.
double medianSeconds(int repeats, const std::function<void()>& work) {
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    KSyntaxHighlighting::Repository repository;
    RunCollector reference;
    const KSyntaxHighlighting::Definition html =
        repository.definitionForName(QStringLiteral("HTML"));
    if (!html.isValid()) {
        std::fprintf(stderr, "KSyntaxHighlighting has no HTML definition\n");
        return 1;
    }
    reference.setDefinition(html);
    reference.setTheme(repository.defaultTheme());

    const char* files[] = {"html_1MB.html", "html_10MB.html"};
    for (const char* name : files) {
        QFile file(QStringLiteral(KORVEL_BENCH_DATA "/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        const QString text = QString::fromUtf8(bytes);
        // A view over the QString's own UTF-16 data, valid only while text lives, so the passes
        // see exactly what the reference highlighter sees.
        const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()),
                                       std::size_t(text.size()));
        // Decimal megabytes of the UTF-8 file, so every MB/s row, KSyntaxHighlighting's included,
        // is measured against the same input size.
        const double mb = double(bytes.size()) / 1e6;
        const korvel::ColorScheme scheme;

        std::size_t passRuns = 0, flatRuns = 0;
        std::vector<korvel::ColorRun> buffer;
        // Three variants are timed: filling a buffer reused across calls, building a new vector on
        // each call, and a new vector plus flattenRuns.
        const double passTime = medianSeconds(15, [&] {
            korvel::colorRuns(view, 0, 0, scheme, buffer);
            passRuns = buffer.size();
        });
        const double freshTime =
            medianSeconds(15, [&] { passRuns = korvel::colorRuns(view, 0, 0, scheme).size(); });
        const double flatTime = medianSeconds(7, [&] {
            flatRuns = korvel::flattenRuns(korvel::colorRuns(view, 0, 0, scheme)).size();
        });
        // The 10 MB file gets a single reference run, and files up to 2,000,000 bytes get three.
        const int refRepeats = bytes.size() > 2000000 ? 1 : 3;
        const double refTime = medianSeconds(refRepeats, [&] { reference.highlightAll(text); });

        std::printf("%s (%.2f MB UTF-8, %lld UTF-16 units)\n", name, mb, (long long)text.size());
        std::printf("  colouring pass          %8.2f ms  %8.1f MB/s  %zu runs\n", passTime * 1e3,
                    mb / passTime, passRuns);
        std::printf("  pass, new run buffer    %8.2f ms  %8.1f MB/s\n", freshTime * 1e3,
                    mb / freshTime);
        std::printf("  pass + flatten          %8.2f ms  %8.1f MB/s  %zu runs\n", flatTime * 1e3,
                    mb / flatTime, flatRuns);
        std::printf("  KSyntaxHighlighting     %8.2f ms  %8.1f MB/s  %zu runs\n", refTime * 1e3,
                    mb / refTime, reference.runs.size());
        // The reference time over the pass time, so a value above 1 means the colouring pass was
        // faster.
        std::printf("  ratio (pass / KSH)      %8.1fx\n", refTime / passTime);
    }
    (void)argc;
    (void)argv;
    return 0;
}
