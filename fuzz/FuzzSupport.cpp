/*
 * Prepares the process for the fuzz targets and gives them file helpers that work in one scratch
 * folder. LLVMFuzzerInitialize runs once, before the first input, and sets the environment, data
 * root, application object and silent UI in that order. The folder outlives each input, so a
 * target using a fixed name overwrites its previous file.
 */
#include "fuzz/FuzzSupport.h"

#include "platform/base/DataRoot.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <zip.h>

namespace bffuzz {

namespace {

QTemporaryDir* scratchDir()
{
    // Left to the process's end on purpose: libFuzzer leaves through exit().
    static QTemporaryDir* dir = new QTemporaryDir(QDir::tempPath() + "/breakfill-fuzz-XXXXXX");
    return dir;
}

} // namespace

// Only joins the name to the folder; nothing is created.
QString Scratch(const QString& name)
{
    return scratchDir()->filePath(name);
}

// A short write counts as a failure too, since the target would then parse something other than
// its input.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& entries)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const auto& [name, bytes] : entries) {
        // libzip reads the bytes when the archive is closed: they stay in the caller's vector.
        zip_source_t* s = zip_source_buffer(z, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        // The archive owns the source once it is added, so it is freed here only when adding
        // failed. A repeated name replaces the earlier entry.
        if (!s || zip_file_add(z, name, s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
    }
    // The archive is written out only at this point, so a failure to write shows up here.
    return zip_close(z) == 0;
}

void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "fuzz: check failed at %s:%d: %s\n", file, line, what);
    std::abort();
}

} // namespace bffuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Both variables are set before the application object is made, because Qt takes up the locale
    // as it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    if (!bffuzz::scratchDir()->isValid()) {
        std::fprintf(stderr, "fuzz: no scratch folder\n");
        std::abort();
    }
    QDir().mkpath(bffuzz::Scratch("root"));
    qputenv(platform::DataRoot::EnvironmentVariable, bffuzz::Scratch("root").toUtf8());
    platform::DataRoot::Reset();
    static QCoreApplication* app = new QCoreApplication(*argc, *argv);
    (void)app;
    // Messages a parser gives about bad input are answered at once, never shown.
    platform::InstallUi(std::make_shared<platform::SilentUiService>());
    return 0;
}
