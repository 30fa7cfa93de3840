// Fuzzes the stroke font reader: both index layouts, glyph programs and label text from one input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plot/stroke_font.h"

namespace {

class NullSink : public vantorel::IStrokeSink {
public:
    void MoveDraw(bool, int32_t, int32_t) override {}
};

// Takes a part of the input prefixed by its 16-bit length (clipped to what is left).
std::string_view TakePart(std::string_view& in) {
    if (in.size() < 2) {
        in = {};
        return {};
    }
    const size_t n =
        std::min<size_t>(static_cast<uint8_t>(in[0]) | (static_cast<uint8_t>(in[1]) << 8), in.size() - 2);
    const std::string_view part = in.substr(2, n);
    in.remove_prefix(2 + n);
    return part;
}

}  // namespace

// Input: [len][english.fnt][len][hz.fnt][height byte][direction byte][label text].
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string_view english = TakePart(in);
    const std::string_view hz = TakePart(in);
    double height = 150;
    double direction = 0;
    if (in.size() >= 2) {
        height = static_cast<int8_t>(in[0]) * 10.0;
        direction = static_cast<uint8_t>(in[1]) * 3.0;
        in.remove_prefix(2);
    }
    const vantorel::CStrokeFont font = vantorel::CStrokeFont::FromData(std::string(english), std::string(hz));
    NullSink sink;
    font.DrawLabel(sink, {1000, -1000}, in, height, direction);
    // The same bytes as one glyph program.
    const vantorel::GlyphTransform t({0, 0}, 2100, 14.0, direction);
    vantorel::DrawGlyph(sink, t, std::span(reinterpret_cast<const uint8_t*>(in.data()), in.size()), 0, 0, 21);
    return 0;
}
