#pragma once
// The plot model: elements (paths, placed pictures, circles) in plot units.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/point.h"

class QImage;

namespace vantorel {

/// Plot units per millimetre; never changes.
inline constexpr int kUnitsPerMM = 40;

/// Element kinds of `CMNPolyline::m_nType`.
inline constexpr int kElementPath = 0;
inline constexpr int kElementImage = 1;
inline constexpr int kElementCircle = 2;

/// The picture of an image element. Shared by every copy of the element; released
/// with the last copy.
using PicturePtr = std::shared_ptr<const QImage>;

/// Placement of a picture. Corners 0-3 are the source rectangle, 4-7 the placement,
/// each in the order (left, bottom), (left, top), (right, bottom), (right, top),
/// "bottom" being the larger y. Corners 5 and 6 span the placement rectangle.
struct PlotImageInfo {
    std::array<CPoint, 8> m_pt{};
    uint32_t m_crColor1 = 0;  ///< foreground colour word (0x00BBGGRR)
    uint32_t m_crColor2 = 0;  ///< background colour word
    int32_t m_nWidth = 0;     ///< pixels
    int32_t m_nHeight = 0;    ///< pixels
    int32_t m_nStride = 0;    ///< bytes per pixel row
    int32_t m_nFormat = 1;    ///< 196865 = one bit per pixel, palette-indexed
    int32_t m_nReserved = 0;  ///< archive length for pictures of packed plot files
    PicturePtr m_pPicture;    ///< shared picture, may be null

    /// Placement rectangle (point 5 x, point 5 y, point 6 x, point 6 y).
    CRect placementRect() const { return {m_pt[5].x, m_pt[5].y, m_pt[6].x, m_pt[6].y}; }
};

/// One-bit indexed pixel format code of imported and decoded pictures.
inline constexpr int32_t kFormatOneBitIndexed = 196865;

/// Geometry of a circle or an arc (arcs only come from segmentation).
struct PlotArcInfo {
    CPoint m_ptCenter{};
    int32_t m_nRadius = 0;
    uint8_t m_bWhole = 1;  ///< 1 = full circle, 0 = arc from m_ptStart to m_ptEnd
    CPoint m_ptStart{};
    CPoint m_ptEnd{};
};

/// One plot element, copied by value everywhere.
struct CMNPolyline {
    int m_nType = kElementPath;
    int m_nPenNo = 0;            ///< 0 frame/inert, 1 drawing line, other = cutting line
    uint8_t m_bSolidLine = 1;    ///< 1 solid, 0 patterned (LT)
    int m_nLineType = 0;         ///< LT pattern number
    int m_nPatternLength = 0;    ///< LT pattern length
    int m_nLineMode = 0;         ///< LT mode
    PointList m_ptList;          ///< vertices in drawing order; empty for images and circles
    uint8_t m_bSelected = 0;     ///< selected in the view
    int m_nSerialNo = 0;         ///< running number within its class (pen 1 / others)
    int m_nCompSide = 0;         ///< knife radius offset side: 0 none, 1 clockwise, 2 anticlockwise
    PlotImageInfo m_Image;       ///< kind 1 only
    PlotArcInfo m_Arc;           ///< kind 2 only
};

/// A plot: its scale and its elements in drawing and cutting order.
class CPlotData {
public:
    CPlotData() = default;

    /// Back to 40 units per millimetre and no elements.
    void Reset();

    double m_dUnitsPerMM = 40.0;
    std::vector<CMNPolyline> m_List;
};

/// Bounding rectangle of all elements by the union rule: images contribute their
/// placement rectangle, everything else `PolylineBoundingRect` of its points (so
/// circles contribute nothing). Right and bottom are exclusive.
CRect GetPlotRect(const CPlotData& plot);

/// Adds (dx, dy) to every vertex of every element whose pen is not 0.
/// Circle centres and image corners stay where they are.
void MovePlot(CPlotData& plot, int32_t dx, int32_t dy);

/// Adds (dx, dy) to every vertex of the listed elements, whatever their pen.
void MoveSelected(CPlotData& plot, const std::vector<int>& selection, int selCount, int32_t dx, int32_t dy);

/// Moves the plot so that the left and top of `GetPlotRect` are not negative.
void ShiftIntoPositive(CPlotData& plot);

/// The paper frame: pen 0, (0,0) (L,0) (L,W) (0,W) (0,0) with L and W from millimetres.
CMNPolyline MakePaperFrame(int paperLengthMM, int paperWidthMM);

}  // namespace vantorel
