#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace fuzz_support {

// Settings from built-in defaults only: nothing on the machine changes what a harness does.
inline void initialize() {
    setenv("PELMORA_CONFIG", "/nonexistent/pelmora-fuzz-settings.ini", 1);
}

// The input as bytes Qt owns (libFuzzer's buffer is only valid during the call).
inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace fuzz_support
