// vantorel-fontgen: builds the stroke fonts english.fnt and hz.fnt.
//
//   vantorel-fontgen [--hershey FILE.jhf] [--cjk FONT.ttc] [--family NAME]
//                    [--grid N] [--tolerance T] --out DIR
//
// english.fnt holds ASCII 32..126 from a Hershey font (single strokes, default
// futural.jhf); hz.fnt holds every GB2312 character (symbols and hanzi) that the
// CJK font has, its outlines flattened into closed strokes on a grid of N units per
// em (default 100, tolerance 0.5 units).
//
// Units: English glyphs use Hershey units (cap height 21, base line at 0); Chinese
// glyphs use grid units (em box 0..N). E0 = 21 and E1 = 0 make the cell height
// E0 + E1 = 21 English units; H1 = N makes the same cell N Chinese units; H0 = N is
// the Chinese advance. So a label's character height is the Latin cap height and
// the full em of a Chinese character.

#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "fnt_writer.h"
#include "glyph_encoder.h"
#include "hershey.h"
#include "outline_font.h"

using namespace vantorel::fontgen;

namespace {

struct Options {
    std::string hershey = "/usr/share/hershey-fonts/futural.jhf";
    std::string cjk = "/usr/share/fonts/truetype/arphic/ukai.ttc";
    std::string family = "CN";
    int grid = 100;
    double tolerance = 0.5;
    std::string out;
};

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const std::string v = argv[++i];
        if (a == "--hershey") {
            o.hershey = v;
        } else if (a == "--cjk") {
            o.cjk = v;
        } else if (a == "--family") {
            o.family = v;
        } else if (a == "--grid") {
            o.grid = std::stoi(v);
        } else if (a == "--tolerance") {
            o.tolerance = std::stod(v);
        } else if (a == "--out") {
            o.out = v;
        } else {
            return false;
        }
    }
    return !o.out.empty() && o.grid >= 16 && o.grid <= 1000 && o.tolerance > 0.0;
}

// The Unicode code point of a GB2312 double-byte code, or 0 when it is unassigned.
char32_t Gb2312ToUnicode(iconv_t cd, uint8_t hi, uint8_t lo) {
    char in[2] = {static_cast<char>(hi), static_cast<char>(lo)};
    unsigned char out[8] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    size_t inLeft = 2;
    size_t outLeft = sizeof(out);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || sizeof(out) - outLeft != 4) {
        return 0;
    }
    return static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!ParseArgs(argc, argv, opt)) {
        std::fprintf(stderr,
                     "usage: vantorel-fontgen [--hershey FILE.jhf] [--cjk FONT] [--family NAME] [--grid N] "
                     "[--tolerance T] --out DIR\n");
        return 2;
    }
    std::string error;

    // english.fnt
    const std::vector<StrokeGlyph> hershey = ReadHersheyFont(opt.hershey, error);
    if (hershey.size() < 95) {
        std::fprintf(stderr, "%s\n",
                     error.empty() ? "the Hershey font has fewer than 95 glyphs" : error.c_str());
        return 1;
    }
    std::map<uint16_t, EnglishGlyph> english;
    for (int i = 0; i < 95; ++i) {
        std::optional<std::vector<uint8_t>> program = EncodeGlyph(hershey[i]);
        if (!program) {
            std::fprintf(stderr, "glyph %d too long\n", 32 + i);
            return 1;
        }
        english[static_cast<uint16_t>(32 + i)] = {std::move(*program),
                                                  static_cast<uint16_t>(hershey[i].advance)};
    }
    const std::vector<uint8_t> englishFile = BuildEnglishFont(kHersheyCapHeight, 0, 0, english);
    if (!WriteFile(std::filesystem::path(opt.out) / "english.fnt", englishFile, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    // hz.fnt
    std::unique_ptr<OutlineFont> cjk = OutlineFont::Open(opt.cjk, opt.family, opt.grid, opt.tolerance, error);
    if (!cjk) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    iconv_t cd = iconv_open("UTF-32LE", "GB2312");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "no GB2312 converter\n");
        return 1;
    }
    std::map<uint16_t, std::vector<uint8_t>> chinese;
    int assigned = 0;
    for (int hi = 0xA1; hi <= 0xF7; ++hi) {
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
            const char32_t cp = Gb2312ToUnicode(cd, static_cast<uint8_t>(hi), static_cast<uint8_t>(lo));
            if (cp == 0) {
                continue;
            }
            ++assigned;
            std::optional<StrokeGlyph> glyph = cjk->Glyph(cp);
            if (!glyph) {
                continue;
            }
            glyph->advance = opt.grid;  // every GB2312 cell is one em wide
            std::optional<std::vector<uint8_t>> program = EncodeGlyph(*glyph);
            if (program) {
                chinese[static_cast<uint16_t>(hi * 256 + lo)] = std::move(*program);
            }
        }
    }
    iconv_close(cd);
    const std::vector<uint8_t> hzFile =
        BuildChineseFont(static_cast<uint16_t>(opt.grid), static_cast<uint16_t>(opt.grid), chinese);
    if (!WriteFile(std::filesystem::path(opt.out) / "hz.fnt", hzFile, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf(
        "english.fnt: %zu glyphs, %zu bytes\nhz.fnt: %zu of %d GB2312 characters from %s, %zu bytes\n",
        english.size(), englishFile.size(), chinese.size(), assigned, cjk->familyName().c_str(),
        hzFile.size());
    return 0;
}
