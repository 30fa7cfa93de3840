// vantorel-fontgen: builds the stroke fonts english.fnt and hz.fnt.
//
//   vantorel-fontgen [--hershey FILE.jhf] [--cjk FONT.ttc] [--family NAME]
//                    [--grid N] [--tolerance T] --out DIR
//
// english.fnt holds ASCII 32..126 from a Hershey font (single strokes, default
// futural.jhf); hz.fnt holds every GB2312 character (symbols and hanzi) that the
// CJK font has, its outlines flattened into closed strokes on a grid of N units per
// hanzi height (default 100, tolerance 0.5 units).
//
// Units: English glyphs use Hershey units (cap height 21, base line at 0); Chinese
// glyphs use grid units, N from the bottom to the top of a typical hanzi (the median
// bottom and top of the ink of GB2312 rows 16-87). E0 = 21 and E1 = 0 make the cell
// height E0 + E1 = 21 English units; H1 = N makes the same cell N Chinese units. So a
// label's character height is the height of the Latin capitals and of the hanzi,
// and both stand on the base line. H0, the Chinese advance, is the outline font's em
// at that scale (about 1.2 N): the font's own spacing between hanzi.

#include <iconv.h>

#include <algorithm>
#include <cmath>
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

struct Gb2312Char {
    uint16_t code;  ///< first byte × 256 + second byte
    char32_t codePoint;
};

/// Every assigned GB2312 code (rows 1-87) with its Unicode code point.
std::vector<Gb2312Char> Gb2312Chars(iconv_t cd) {
    std::vector<Gb2312Char> chars;
    for (int hi = 0xA1; hi <= 0xF7; ++hi) {
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
            const char32_t cp = Gb2312ToUnicode(cd, static_cast<uint8_t>(hi), static_cast<uint8_t>(lo));
            if (cp != 0) {
                chars.push_back({static_cast<uint16_t>(hi * 256 + lo), cp});
            }
        }
    }
    return chars;
}

double Median(std::vector<double> v) {
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

/// Maps the hanzi so that a typical one fills the cell: the median bottom of their
/// ink becomes glyph y = 0 and the median top y = `grid`. The em box of an outline
/// font keeps a margin around its ideographs (about 8 % on each side in AR PL UKai);
/// without this a hanzi would stand lower than the Latin capitals of the same label.
/// The advance is the em at that scale. False when the font has no hanzi.
bool MapHanziToCell(OutlineFont& font, const std::vector<Gb2312Char>& chars, int grid, int& advance) {
    std::vector<double> bottoms;
    std::vector<double> tops;
    for (const Gb2312Char& c : chars) {
        if (c.code < 0xB0A1) {
            continue;  // rows 1-9: symbols, full-width Latin, kana …
        }
        if (const std::optional<InkBox> ink = font.Ink(c.codePoint); ink && ink->top > ink->bottom) {
            bottoms.push_back(ink->bottom);
            tops.push_back(ink->top);
        }
    }
    if (bottoms.empty()) {
        return false;
    }
    const double bottom = Median(bottoms);
    const double top = Median(tops);
    if (!(top > bottom)) {
        return false;
    }
    const double scale = grid / (top - bottom);
    font.SetMapping(scale, bottom);
    advance = static_cast<int>(std::lround(font.unitsPerEm() * scale));
    return true;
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
    const std::vector<Gb2312Char> chars = Gb2312Chars(cd);
    iconv_close(cd);
    int advance = opt.grid;
    if (!MapHanziToCell(*cjk, chars, opt.grid, advance)) {
        std::fprintf(stderr, "%s has no hanzi of GB2312\n", opt.cjk.c_str());
        return 1;
    }
    std::map<uint16_t, std::vector<uint8_t>> chinese;
    for (const Gb2312Char& c : chars) {
        std::optional<StrokeGlyph> glyph = cjk->Glyph(c.codePoint);
        if (!glyph) {
            continue;
        }
        glyph->advance = advance;  // every GB2312 character is one em wide
        std::optional<std::vector<uint8_t>> program = EncodeGlyph(*glyph);
        if (program) {
            chinese[c.code] = std::move(*program);
        }
    }
    const std::vector<uint8_t> hzFile =
        BuildChineseFont(static_cast<uint16_t>(advance), static_cast<uint16_t>(opt.grid), chinese);
    if (!WriteFile(std::filesystem::path(opt.out) / "hz.fnt", hzFile, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf(
        "english.fnt: %zu glyphs, %zu bytes\nhz.fnt: %zu of %zu GB2312 characters from %s, H0 %d, H1 %d, "
        "%zu bytes\n",
        english.size(), englishFile.size(), chinese.size(), chars.size(), cjk->familyName().c_str(), advance,
        opt.grid, hzFile.size());
    return 0;
}
