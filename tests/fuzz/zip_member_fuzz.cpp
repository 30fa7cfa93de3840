// Fuzzes UnzipFirstMember on archives held in memory.
#include <cstddef>
#include <cstdint>
#include <span>

#include "plot/zip_member.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A small limit keeps lying directory sizes from allocating much.
    vantorel::UnzipFirstMember(std::span(data, size), nullptr, size_t{1} << 24);
    return 0;
}
