#pragma once
// The HPGL reader: a small, line-break tolerant HPGL subset into the plot model.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "plot/hpgl_scanner.h"
#include "plot/label_renderer.h"
#include "plot/plot_data.h"

namespace vantorel {

class IUserPrompt;

/// Reads plot files into a `CPlotData`. The program keeps one reader for its whole
/// life: the scaling points and ranges, the non-solid line type values and the
/// coordinate separator survive from one file to the next (files of the comma-free
/// dialect come in runs). Not thread-safe; one load at a time, on whatever thread
/// the caller chooses.
///
/// The state is public because the packed-file reader and the stroke fonts are
/// second front ends of the same reader and share it: they call `ResetReader`,
/// `BeginPlot`, then `AddVertex`/`FinishPath`/`MoveDraw`/`DrawLabelText`/`NewPage`.
class CImportHPGL : public IStrokeSink {
public:
    /// Asks for a reader whose drawn labels produce no strokes (see `WithoutLabelFonts`).
    struct NoLabelFonts {};

    /// A reader that draws labels with the stroke fonts english.fnt and hz.fnt
    /// (`CStrokeFont`, found through `StrokeFontFolders()`). The fonts are read the
    /// first time a label is drawn, so files without labels cost nothing extra.
    CImportHPGL();
    /// A reader whose drawn labels only move the pen to their reference point. Only
    /// for tests that look at label placement or post-processing without strokes.
    explicit CImportHPGL(NoLabelFonts);
    static CImportHPGL WithoutLabelFonts() { return CImportHPGL(NoLabelFonts{}); }
    ~CImportHPGL() override;
    CImportHPGL(const CImportHPGL&) = delete;
    CImportHPGL& operator=(const CImportHPGL&) = delete;

    /// Reads one plain HPGL file into `plot` (emptied by the caller). When the file
    /// cannot be opened or is not a regular file, reports 4090 "File opening failed!",
    /// leaves the plot as it was and returns false.
    bool ReadHPGL(const std::filesystem::path& path, CPlotData& plot, IUserPrompt& prompt);
    /// The same on bytes already in memory, from `ResetReader` to the clean-up
    /// (joining, repeated points, shift into positive coordinates).
    void ReadHPGLData(std::string_view data, CPlotData& plot);

    /// Back to the reset values (start of every file).
    void ResetReader();
    /// Starts filling `plot`: the plot pointer, the ratio, an empty path.
    void BeginPlot(CPlotData& plot);

    /// Stroke entry: pen up finishes the path; pen down adds a vertex. Either way the
    /// current position becomes (x, y).
    void MoveDraw(bool penUp, int32_t x, int32_t y) override;
    /// Adds a vertex, starting the path at the current position when it differs.
    void AddVertex(CPoint p);
    /// Appends the path being built as an element when it has two points or more.
    void FinishPath();
    /// The label reference point for the current position, label origin, size and
    /// direction, for a text of `byteCount` bytes.
    CPoint LabelReferencePoint(std::size_t byteCount) const;
    /// Moves the pen to the reference point of `text` and strokes the text when a
    /// renderer is set. The LB instruction calls it only when labels are drawn.
    void DrawLabelText(std::string_view text);
    /// Places later pages to the right of everything read so far (PG): the right edge
    /// of the plot's rectangle becomes the x offset. Elements already in the plot
    /// must not change while it is being filled (the rectangle is kept up to date).
    void NewPage();

    /// Whether LB text is drawn (the g_bPen setting). Off: labels are read and dropped.
    void setDrawLabels(bool on) { m_bDrawLabels = on; }
    bool drawLabels() const { return m_bDrawLabels; }
    /// Draws labels with `renderer` instead (tests and tools with fonts of their own;
    /// not owned, must outlive the reader's use). Null goes back to the reader's own
    /// fonts: the stroke fonts, or none for a reader made `WithoutLabelFonts`.
    void setLabelRenderer(const ILabelRenderer* renderer) { m_pLabelRenderer = renderer; }
    /// The renderer a drawn label uses now: the one set, else the reader's own stroke
    /// fonts (read on first use), else null for a reader made `WithoutLabelFonts`.
    const ILabelRenderer* labelRenderer();

    // Reader state (reset values in brackets).
    int m_nPen = 1;                ///< current pen [1]
    CPoint m_ptCur{};              ///< current position, plot units [(0,0)]
    uint8_t m_bSolidLine = 1;      ///< [1]
    int m_nLineType = 0;           ///< not reset
    int m_nPatternLength = 0;      ///< not reset
    int m_nLineMode = 0;           ///< not reset
    uint8_t m_bPenUp = 1;          ///< [1]
    CPlotData* m_pPlot = nullptr;  ///< the plot being filled
    double m_dRatio = 1.0;         ///< units per mm of the plot / 40 [1.0]
    PointList m_ptPath;            ///< the path being built [empty]
    char m_cLabelTerm = 3;         ///< label terminator (DT) [ETX]
    int m_nLabelMode = 1;          ///< [1]
    double m_dCharHeight = 150.0;  ///< plot units [150]
    double m_dCharWidth = 114.0;   ///< plot units [114]
    int m_nLabelOrigin = 1;        ///< LO [1]
    double m_dLabelAngle = 0.0;    ///< DI, whole degrees [0]
    CPoint m_ptP1{}, m_ptP2{};     ///< IP, not reset
    double m_dScaleXMin = 0.0, m_dScaleXMax = 0.0, m_dScaleYMin = 0.0, m_dScaleYMax = 0.0;  ///< SC, not reset
    int m_nScaleType = 0;                                                                   ///< not reset
    double m_dScaleLeft = 0.0, m_dScaleBottom = 0.0;                                        ///< not reset
    double m_dScaleX = 1.0, m_dScaleY = 1.0;                                                ///< [1.0]
    CPoint m_ptScaleOrigin{};                                                               ///< [(0,0)]
    int32_t m_nPageOffsetX = 0;  ///< PG offset, plot units [0]
    char m_cSeparator = ',';     ///< x/y separator; kept from file to file

private:
    bool ReadPoint(CPoint& pt);
    bool Dispatch(char first);
    bool DoPenUp();
    bool DoPenDown();
    bool DoSelectPen();
    bool DoCharSize();
    bool DoScale();
    bool DoInputP1P2();
    bool DoDirection();
    bool DoDefineTerminator();
    bool DoLabel();
    bool DoLabelOrigin();
    bool DoLineType();
    bool DoCircle();
    void ParseAll();
    void ApplyScaling(int type, double xmin, double xmax, double ymin, double ymax, double left,
                      double bottom);

    HpglScanner m_scan;  ///< the file being read (m_pData, m_nPos, m_nLength)
    bool m_bDrawLabels = false;
    const ILabelRenderer* m_pLabelRenderer = nullptr;
    bool m_bOwnFonts = true;                            ///< false only for `WithoutLabelFonts`
    std::unique_ptr<const ILabelRenderer> m_pOwnFonts;  ///< read on the first drawn label
    // Running rectangle of m_pPlot's first m_nRectCount elements, for PG.
    CRect m_rcRead{};
    std::size_t m_nRectCount = 0;
};

}  // namespace vantorel
