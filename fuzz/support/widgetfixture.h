#pragma once
// What the fuzz targets that read files through the editor's widgets share: one application for
// the process, and a folder in memory for the input file (saves sync to the disk; in memory that
// costs nothing, so the fuzzer looks further).
#include <QApplication>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

// The font database keeps what fontconfig hands it for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

class WidgetFixture {
public:
    explicit WidgetFixture(const char* name)
        : m_folder(QDir(QDir("/dev/shm").exists() ? "/dev/shm" : QDir::tempPath())
                       .filePath(QLatin1String(name) + QLatin1String("-XXXXXX"))) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(name), nullptr};
        new QApplication(argc, argv);
        if (!m_folder.isValid()) std::abort();
    }
    QString folder() const { return m_folder.path(); }
    // The input as a file of that name in the folder; its path.
    QString write(const QString& name, QByteArrayView bytes) const {
        const QString path = QDir(m_folder.path()).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes.data(), bytes.size()) != bytes.size())
            std::abort();
        return path;
    }

private:
    QTemporaryDir m_folder;
};
