/*
 * Turns the outlines of a FreeType font into closed integer polylines. Glyph loads a glyph
 * unscaled and unhinted and decomposes its outline through four callbacks into a Flattener. The
 * Flattener maps points with the current scale and base line and splits curves into enough chords
 * to stay within tolerance. Each contour is then closed, simplified by Douglas-Peucker, rounded
 * and freed of repeated points. Open sets a default mapping from the em box; SetMapping replaces
 * it for later Glyph calls, while Ink reports raw font units whatever the mapping.
 */
#include "outline_font.h"

#include <ft2build.h>
#include FT_BBOX_H
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantorel::fontgen {
namespace {

struct FPoint {
    double x;
    double y;
};

// Projects p onto the segment and clamps t to [0, 1], so points past an end measure to that
// endpoint; a zero-length segment measures to a.
double DistanceToSegment(FPoint p, FPoint a, FPoint b) {
    const double vx = b.x - a.x;
    const double vy = b.y - a.y;
    const double len2 = vx * vx + vy * vy;
    double t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

// Douglas-Peucker: keeps the vertices needed to stay within `tol` of the polyline.
void Simplify(const std::vector<FPoint>& pts, size_t first, size_t last, double tol,
              std::vector<bool>& keep) {
    // With no interior point there is nothing to decide.
    if (last <= first + 1) {
        return;
    }
    double worst = -1.0;
    size_t at = first;
    for (size_t i = first + 1; i < last; ++i) {
        const double d = DistanceToSegment(pts[i], pts[first], pts[last]);
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    // When the farthest point is within tol, all interior points are dropped; otherwise it is kept
    // and both halves are refined. For example, (0,0), (5,1), (10,0) with tol 0.5 keeps (5,1) at
    // distance 1.
    if (worst > tol) {
        keep[at] = true;
        Simplify(pts, first, at, tol, keep);
        Simplify(pts, at, last, tol, keep);
    }
}

struct Flattener {
    double scale = 1.0;    // glyph units per font unit
    double yOffset = 0.0;  // font units added to y before scaling
    double tolerance = 0.5;
    std::vector<std::vector<FPoint>> contours;
    FPoint cur{0, 0};

    // Computes (y + yOffset) × scale. Glyph sets yOffset to -baseY, giving (y − baseY) × scale.
    FPoint Map(const FT_Vector* v) const {
        return {static_cast<double>(v->x) * scale, (static_cast<double>(v->y) + yOffset) * scale};
    }
    // Needs a current contour; MoveToCb opens one before any line or curve reaches here.
    void LineTo(FPoint p) {
        contours.back().push_back(p);
        cur = p;
    }
    void Curve(FPoint c1, FPoint c2, FPoint end, bool cubic) {
        // The chord of a piece of a polynomial curve deviates from it by at most the
        // second difference of the control polygon over 8 (quadratic) or 3/4 of it
        // (cubic), divided by the square of the number of pieces.
        const FPoint p0 = cur;
        double dev;
        if (cubic) {
            const double d1 = std::hypot(p0.x - 2 * c1.x + c2.x, p0.y - 2 * c1.y + c2.y);
            const double d2 = std::hypot(c1.x - 2 * c2.x + end.x, c1.y - 2 * c2.y + end.y);
            dev = 0.75 * std::max(d1, d2);
        } else {
            dev = std::hypot(p0.x - 2 * c1.x + end.x, p0.y - 2 * c1.y + end.y) / 4.0;
        }
        // The deviation shrinks with the square of the piece count, hence the square root. For
        // example, dev 8 with tolerance 0.5 gives 4 pieces; the count is clamped to 1..64.
        const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(dev / tolerance))), 1, 64);
        // Starts at t = 1/n because the start point is already in the contour.
        for (int i = 1; i <= n; ++i) {
            const double t = static_cast<double>(i) / n;
            const double u = 1.0 - t;
            FPoint p;
            if (cubic) {
                p = {u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * end.x,
                     u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * end.y};
            } else {
                p = {u * u * p0.x + 2 * u * t * c1.x + t * t * end.x,
                     u * u * p0.y + 2 * u * t * c1.y + t * t * end.y};
            }
            contours.back().push_back(p);
        }
        // Sets cur to the exact end point rather than the last computed one.
        cur = end;
    }
};

int MoveToCb(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->contours.emplace_back();
    f->LineTo(f->Map(to));
    return 0;
}
int LineToCb(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->LineTo(f->Map(to));
    return 0;
}
// A quadratic needs one control point; Curve reads only c1 when cubic is false.
int ConicToCb(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    const FPoint c = f->Map(control);
    f->Curve(c, c, f->Map(to), false);
    return 0;
}
int CubicToCb(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->Curve(f->Map(c1), f->Map(c2), f->Map(to), true);
    return 0;
}

}  // namespace

struct OutlineFont::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    double scale = 1.0;  // glyph units per font unit
    double baseY = 0.0;  // font y of glyph y = 0
    double tolerance = 0.5;

    // Index 0 means the font lacks the character. NO_SCALE keeps coordinates in font units so that
    // Flattener's scale alone maps them. Only outline glyphs are accepted.
    bool Load(char32_t codePoint) const {
        const FT_UInt index = FT_Get_Char_Index(face, codePoint);
        return index != 0 && FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
               face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
    }
};

// Releases the face before the library that owns it.
OutlineFont::~OutlineFont() {
    if (m_impl) {
        if (m_impl->face != nullptr) {
            FT_Done_Face(m_impl->face);
        }
        if (m_impl->library != nullptr) {
            FT_Done_FreeType(m_impl->library);
        }
    }
}

std::unique_ptr<OutlineFont> OutlineFont::Open(const std::filesystem::path& path,
                                               const std::string& familyHint, int grid, double tolerance,
                                               std::string& error) {
    std::unique_ptr<OutlineFont> font(new OutlineFont());
    font->m_impl = std::make_unique<Impl>();
    Impl& impl = *font->m_impl;
    impl.tolerance = tolerance;
    if (FT_Init_FreeType(&impl.library) != 0) {
        error = "FreeType cannot start";
        return nullptr;
    }
    FT_Face probe = nullptr;
    // Face index -1 makes FreeType report only the number of faces in the file.
    if (FT_New_Face(impl.library, path.c_str(), -1, &probe) != 0) {
        error = "cannot open " + path.string();
        return nullptr;
    }
    const FT_Long faces = probe->num_faces;
    FT_Done_Face(probe);
    FT_Long chosen = 0;
    // Takes the first face whose family name contains the hint; chosen stays 0 when none does.
    for (FT_Long i = 0; i < faces; ++i) {
        FT_Face f = nullptr;
        if (FT_New_Face(impl.library, path.c_str(), i, &f) != 0) {
            continue;
        }
        const bool match =
            f->family_name != nullptr && std::string(f->family_name).find(familyHint) != std::string::npos;
        FT_Done_Face(f);
        if (match) {
            chosen = i;
            break;
        }
    }
    if (FT_New_Face(impl.library, path.c_str(), chosen, &impl.face) != 0 || FT_IS_SCALABLE(impl.face) == 0) {
        error = "cannot open an outline face in " + path.string();
        return nullptr;
    }
    // Selects the Unicode charmap so Load can look up code points.
    FT_Select_Charmap(impl.face, FT_ENCODING_UNICODE);
    // The em box stands on the descender line; fonts whose metrics do not add up to
    // the em get the usual 12 % below the base line.
    const double em = impl.face->units_per_EM;
    // For example, em 1000, ascender 880 and descender -120 add up to the em, so descent is 120.
    // baseY -120 then puts the descender line at y = 0, and scale = grid/em makes the em grid
    // units high.
    const double descent = impl.face->ascender - impl.face->descender == impl.face->units_per_EM
                               ? -impl.face->descender
                               : 0.12 * em;
    impl.scale = grid / em;
    impl.baseY = -descent;
    return font;
}

void OutlineFont::SetMapping(double scale, double baseY) {
    m_impl->scale = scale;
    m_impl->baseY = baseY;
}

double OutlineFont::unitsPerEm() const {
    return m_impl->face->units_per_EM;
}

std::optional<InkBox> OutlineFont::Ink(char32_t codePoint) const {
    // A glyph with no outline points, such as a space, has no ink.
    if (!m_impl->Load(codePoint) || m_impl->face->glyph->outline.n_points == 0) {
        return std::nullopt;
    }
    FT_BBox box{};
    if (FT_Outline_Get_BBox(&m_impl->face->glyph->outline, &box) != 0) {
        return std::nullopt;
    }
    return InkBox{static_cast<double>(box.xMin), static_cast<double>(box.yMin), static_cast<double>(box.xMax),
                  static_cast<double>(box.yMax)};
}

std::string OutlineFont::familyName() const {
    return m_impl->face->family_name != nullptr ? m_impl->face->family_name : "";
}

std::optional<StrokeGlyph> OutlineFont::Glyph(char32_t codePoint) const {
    FT_Face face = m_impl->face;
    if (!m_impl->Load(codePoint)) {
        return std::nullopt;
    }
    Flattener flat;
    flat.scale = m_impl->scale;
    flat.yOffset = -m_impl->baseY;
    flat.tolerance = m_impl->tolerance;
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveToCb;
    funcs.line_to = LineToCb;
    funcs.conic_to = ConicToCb;
    funcs.cubic_to = CubicToCb;
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &flat) != 0) {
        return std::nullopt;
    }
    StrokeGlyph glyph;
    // horiAdvance is in font units because of NO_SCALE, so the mapping scale applies directly.
    glyph.advance = static_cast<int>(std::lround(face->glyph->metrics.horiAdvance * flat.scale));
    for (std::vector<FPoint>& contour : flat.contours) {
        // Fewer than three points cannot enclose an area.
        if (contour.size() < 3) {
            continue;
        }
        // Close the contour, simplify it, snap it to the grid.
        if (contour.front().x != contour.back().x || contour.front().y != contour.back().y) {
            contour.push_back(contour.front());
        }
        std::vector<bool> keep(contour.size(), false);
        // The endpoints are always kept; Simplify decides the points between them.
        keep.front() = keep.back() = true;
        Simplify(contour, 0, contour.size() - 1, m_impl->tolerance, keep);
        std::vector<GlyphPoint> stroke;
        for (size_t i = 0; i < contour.size(); ++i) {
            if (!keep[i]) {
                continue;
            }
            const GlyphPoint p{static_cast<int>(std::lround(contour[i].x)),
                               static_cast<int>(std::lround(contour[i].y))};
            // Rounding can make neighbours equal, so repeats are dropped.
            if (stroke.empty() || !(stroke.back() == p)) {
                stroke.push_back(p);
            }
        }
        // Drops contours that collapse below three distinct points after snapping.
        if (stroke.size() >= 3) {
            glyph.strokes.push_back(std::move(stroke));
        }
    }
    return glyph;
}

}  // namespace vantorel::fontgen
