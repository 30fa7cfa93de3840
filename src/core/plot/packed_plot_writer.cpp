/*
 * Serialises plot elements into the record stream that the packed reader parses: a type byte for
 * each record, followed by big-endian integers or doubles. `Path` and `Paths` build move, draw and
 * end sequences. They emit a pen record only when the pen differs from the last one written.
 */
#include "plot/packed_plot.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "plot/arc_polyline.h"

namespace vantorel {

void PackedRecordWriter::Int(int32_t v) {
    // Writes two's complement through uint32_t: -1 becomes FF FF FF FF and 300 becomes 00 00 01
    // 2C.
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) {
        m_data.push_back(static_cast<char>((u >> shift) & 0xFF));
    }
}

void PackedRecordWriter::Real(double v) {
    const auto u = std::bit_cast<uint64_t>(v);
    for (int shift = 56; shift >= 0; shift -= 8) {
        m_data.push_back(static_cast<char>((u >> shift) & 0xFF));
    }
}

void PackedRecordWriter::Point(CPoint p) {
    Int(p.x);
    Int(p.y);
}

void PackedRecordWriter::Move(CPoint p) {
    Raw(kRecMove);
    Point(p);
}

void PackedRecordWriter::Draw(CPoint p) {
    Raw(kRecDraw);
    Point(p);
}

void PackedRecordWriter::EndPath() {
    Raw(kRecEndPath);
}

void PackedRecordWriter::Pen(uint8_t pen) {
    Raw(kRecPen);
    Raw(pen);
    // Remembered so `Path` can skip a repeated pen. It starts at -1, which no clamped pen equals,
    // so the first path always writes a pen record.
    m_nLastPen = pen;
}

void PackedRecordWriter::CharSize(double widthCm, double heightCm) {
    Raw(kRecCharSize);
    Real(widthCm);
    Real(heightCm);
}

void PackedRecordWriter::LabelPosition(CPoint p) {
    Raw(kRecLabel);
    // Writes a placeholder for the integer the reader reads and ignores.
    Int(0);
    Point(p);
}

void PackedRecordWriter::NewPage() {
    Raw(kRecNewPage);
}

void PackedRecordWriter::Picture(const PackedPicture& picture, std::span<const uint8_t> archive) {
    Raw(kRecPicture);
    for (const CPoint& p : picture.corners) {
        Point(p);
    }
    Int(static_cast<int32_t>(picture.color1));
    Int(static_cast<int32_t>(picture.color2));
    Int(picture.width);
    Int(picture.height);
    Int(picture.stride);
    Int(picture.format);
    // The length is written as a 32-bit signed integer ahead of the archive bytes.
    Int(static_cast<int32_t>(archive.size()));
    m_data.append(reinterpret_cast<const char*>(archive.data()), archive.size());
}

void PackedRecordWriter::Paths(const CPlotData& plot) {
    for (const CMNPolyline& e : plot.m_List) {
        // Image elements and any other kinds write nothing.
        if (e.m_nType == kElementPath) {
            Path(e.m_nPenNo, e.m_ptList);
        } else if (e.m_nType == kElementCircle) {
            // The record stream has no circle: within half a unit as strokes, so
            // nothing of the drawing is lost.
            Path(e.m_nPenNo, ArcToPolyline(e.m_Arc, kArcTolerance));
        }
    }
}

void PackedRecordWriter::Path(int penNo, const PointList& points) {
    if (points.size() < 2) {
        return;
    }
    // Pens outside a byte are clamped: 300 becomes 255 and -3 becomes 0.
    const int pen = std::clamp(penNo, 0, 255);
    if (pen != m_nLastPen) {
        Pen(static_cast<uint8_t>(pen));
    }
    Move(points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        Draw(points[i]);
    }
    EndPath();
}

}  // namespace vantorel
