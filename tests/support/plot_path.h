#pragma once
// A plot element for the editor and window tests: one pen's polyline through the given
// points.

#include <utility>

#include "plot/plot_data.h"

namespace vantorel::test {

inline CMNPolyline PathOf(int pen, PointList points) {
    CMNPolyline e;
    e.m_nPenNo = pen;
    e.m_ptList = std::move(points);
    return e;
}

}  // namespace vantorel::test
