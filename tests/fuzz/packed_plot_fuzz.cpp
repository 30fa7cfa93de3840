// Fuzzes the packed plot file path: header check, unscrambling, the record stream with its pictures.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plot/hpgl_reader.h"
#include "plot/packed_plot.h"
#include "util/user_prompt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    vantorel::SilentPrompt prompt;
    vantorel::CImportHPGL reader;
    vantorel::CPlotData plot;
    if (vantorel::IsPackedPlotData(input)) {
        std::string plain;
        vantorel::UnpackPlotData(input, plain);
        vantorel::ReadPackedPlotData(reader, plain, plot, prompt);
    } else {
        // Most inputs are taken as the unpacked record stream itself.
        vantorel::ReadPackedPlotData(reader, input, plot, prompt);
    }
    return 0;
}
