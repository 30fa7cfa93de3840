// Feeds arbitrary bytes to the HPGL reader: it must never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plot/hpgl_reader.h"
#include "plot/stroke_font.h"

namespace {

const vantorel::CStrokeFont& Font() {
    static const vantorel::CStrokeFont font;  // from beside the binary; empty when missing
    return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte chooses what a real program could have set before this file:
    // labels drawn or not, and the separator the previous file left behind.
    const uint8_t options = size > 0 ? data[0] : 0;
    vantorel::CImportHPGL reader;
    reader.setDrawLabels((options & 1) != 0);
    reader.setLabelRenderer(&Font());
    reader.m_cSeparator = (options & 2) != 0 ? ' ' : ',';
    vantorel::CPlotData plot;
    reader.ReadHPGLData(std::string_view(reinterpret_cast<const char*>(data), size), plot);
    // The reader is used again for the next file: its surviving state must stay usable.
    vantorel::CPlotData again;
    reader.ReadHPGLData("PU0,0;PD10,10;", again);
    return 0;
}
