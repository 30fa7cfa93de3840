// Fuzzes ImportBitmapBytes: any bytes give one image element and no crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "plot/bitmap_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantorel::CPlotData plot;
    vantorel::ImportBitmapBytes(std::span(data, size), plot, 1600, 1000);
    if (plot.m_List.size() != 1) {
        std::abort();
    }
    return 0;
}
