#pragma once

// Shared set-up of the fuzz targets. Each target defines
// LLVMFuzzerTestOneInput; with libFuzzer the engine calls it, otherwise
// standalone.cpp feeds it every seed file once.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace FuzzSupport {

// Starts the application object (offscreen, messages silenced unless
// FUZZ_VERBOSE is set), a test edition with small zip limits and the
// scratch folder. Safe to call on every input; the work is done once.
void start();

// A folder of this process that the targets may fill and empty.
QString scratchFolder();

// The input as bytes (a deep copy).
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

// Writes the input to a file below the scratch folder; returns its path.
QString writeInput(const QString &name, const uint8_t *data, size_t size);

// Reports a broken property of the code under test and aborts, so that the
// fuzzing engine records the input as a finding.
[[noreturn]] void fail(const char *target, const QString &what);

} // namespace FuzzSupport

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
