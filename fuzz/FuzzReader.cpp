// One libFuzzer target per report reader; FUZZ_ENTRY names the entry point (see CMakeLists.txt).
#include "ReaderFuzzEntries.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ_ENTRY(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
