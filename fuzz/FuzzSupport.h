#pragma once

// Shared set-up of the fuzz targets, made once before the first input (FuzzSupport.cpp holds
// LLVMFuzzerInitialize): an application object for the Qt parts that want one, a private
// data root, a silent UI, and a scratch folder for parsers that read files; and a check that
// stops the run (so libFuzzer keeps the input) when a promised property does not hold.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace bffuzz {

// A path in this process's scratch folder.
QString Scratch(const QString& name);

// Writes the bytes to the path, replacing it; aborts when that fails (the run is useless).
void WriteFile(const QString& path, const QByteArray& bytes);

// The file's bytes; empty when it cannot be read.
QByteArray ReadFile(const QString& path);

// A ZIP archive at the path holding the entries (name, bytes) in order, replacing any file
// there; false when libzip would not make it.
bool WriteZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& entries);

inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

[[noreturn]] void Fail(const char* what, const char* file, int line);

} // namespace bffuzz

#define BF_FUZZ_CHECK(cond)                                                                        \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::bffuzz::Fail(#cond, __FILE__, __LINE__);                                             \
    } while (0)
