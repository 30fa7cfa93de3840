/*
 * Reads an HPGL file into plot elements. ReadHPGL loads the whole regular file. ReadHPGLData
 * resets the reader, parses one instruction at a time through Dispatch, finishes the open path and
 * then joins, cleans and shifts the plot. Pen-down points collect in m_ptPath and become one path
 * element when FinishPath is called by a pen-up, pen change, line type, label or the end of the
 * data; circles are appended at once. A PG page adds the right edge of everything read so far to
 * later x values.
 */
#include "plot/hpgl_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <memory>
#include <new>

#include "geometry/point_helpers.h"
#include "plot/hpgl_label.h"
#include "plot/hpgl_postprocess.h"
#include "plot/stroke_font.h"
#include "util/user_prompt.h"

namespace vantorel {

namespace {

constexpr int kMsgFileOpeningFailed = 4090;
constexpr double kDefaultCharHeight = 150.0;  // 3.75 mm
constexpr double kDefaultCharWidth = 114.0;   // 2.85 mm
// One centimetre in plot units, the unit of SI sizes.
constexpr double kCentimetres = 10.0 * kUnitsPerMM;

char ToUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

/// The whole of a regular file. Anything else (a folder, a pipe, a device) counts as
/// a file that cannot be opened: reading it could block or never end.
bool ReadRegularFile(const std::filesystem::path& path, std::unique_ptr<char[]>& bytes, std::size_t& size) {
    // O_NONBLOCK keeps open from waiting on a FIFO without a writer; the file's type is only
    // checked after opening.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        // A snapshot of the size at opening: a file that keeps growing cannot hold
        // the reader forever.
        size = static_cast<std::size_t>(st.st_size);
        // At least one byte is allocated, so an empty file still has a buffer. The bytes are left
        // uninitialised, since read overwrites them.
        bytes = std::make_unique_for_overwrite<char[]>(size == 0 ? 1 : size);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(fd, bytes.get() + done, size - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) {
                size = done;  // truncated meanwhile
                break;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

CRect ElementRect(const CMNPolyline& e) {
    return e.m_nType == kElementImage ? e.m_Image.placementRect() : PolylineBoundingRect(e.m_ptList);
}

}  // namespace

bool CImportHPGL::ReadHPGL(const std::filesystem::path& path, CPlotData& plot, IUserPrompt& prompt) {
    ResetReader();
    try {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        if (!ReadRegularFile(path, bytes, size)) {
            prompt.Message(kMsgFileOpeningFailed);
            return false;
        }
        // Only the bytes actually read are passed, so a file that shrank while being read simply
        // ends early.
        ReadHPGLData(std::string_view(bytes.get(), size), plot);
        return true;
    } catch (const std::bad_alloc&) {
        // Too large for this machine: nothing half-read is left behind.
        m_scan = HpglScanner();
        m_ptPath = PointList();
        plot.m_List.clear();
        prompt.Message(kMsgFileOpeningFailed);
        return false;
    }
}

void CImportHPGL::ReadHPGLData(std::string_view data, CPlotData& plot) {
    // Every file starts from default pen, line, label and scaling state. The separator, P1 and P2,
    // the line pattern fields and the SC percentages are not reset, so they carry over to the next
    // file.
    ResetReader();
    BeginPlot(plot);
    m_scan = HpglScanner(data);
    ParseAll();
    // Points still pending at the end of the data become a last path.
    FinishPath();
    m_scan = HpglScanner();
    // Swapping with an empty list gives back its capacity, which clear would keep.
    PointList().swap(m_ptPath);
    JoinTouchingPaths(plot);
    CleanPaths(plot);
    ShiftIntoPositive(plot);
}

void CImportHPGL::ResetReader() {
    m_nPen = 1;
    m_ptCur = {};
    m_bSolidLine = 1;
    m_bPenUp = 1;
    m_dRatio = 1.0;
    m_ptPath.clear();
    m_cLabelTerm = 3;
    m_nLabelMode = 1;
    m_dCharHeight = kDefaultCharHeight;
    m_dCharWidth = kDefaultCharWidth;
    m_nLabelOrigin = 1;
    m_dLabelAngle = 0.0;
    m_dScaleX = 1.0;
    m_dScaleY = 1.0;
    m_ptScaleOrigin = {};
    m_nPageOffsetX = 0;
}

void CImportHPGL::BeginPlot(CPlotData& plot) {
    m_pPlot = &plot;
    // Every read coordinate is multiplied by this ratio to reach the plot's own units per
    // millimetre.
    m_dRatio = plot.m_dUnitsPerMM / kUnitsPerMM;
    m_ptPath.clear();
    // The page rectangle starts empty, and NewPage grows it from the elements it has not yet seen.
    m_rcRead = {};
    m_nRectCount = 0;
}

void CImportHPGL::ParseAll() {
    char c;
    bool more = m_scan.GetNonNewlineChar(c);
    // A byte that is the last of the file starts nothing: every instruction needs at
    // least one more byte.
    while (more && !m_scan.atEnd()) {
        // False comes only from an instruction that ran out of data; the elements built so far are
        // kept.
        if (!Dispatch(c)) {
            break;  // what was read so far stays
        }
        more = m_scan.GetNonNewlineChar(c);
    }
}

bool CImportHPGL::Dispatch(char first) {
    // Spaces and semicolons between instructions are passed over one byte at a time.
    if (first == ' ' || first == ';') {
        return true;
    }
    const char op = ToUpper(first);
    if (op != 'C' && op != 'D' && op != 'I' && op != 'L' && op != 'P' && op != 'S') {
        // Unsupported: skipped up to the next letter, which may be the second letter
        // of the same mnemonic and is then read as an instruction of its own.
        m_scan.SkipInstruction();
        return true;
    }
    char second;
    if (!m_scan.GetNonNewlineChar(second)) {
        return false;
    }
    switch (op) {
        case 'C':
            if (ToUpper(second) == 'I') {
                return DoCircle();
            }
            break;
        case 'D':
            switch (ToUpper(second)) {
                case 'F':
                    return true;
                case 'I':
                    return DoDirection();
                case 'T':
                    return DoDefineTerminator();
                default:
                    break;
            }
            break;
        case 'I':
            switch (ToUpper(second)) {
                case 'N':
                    return true;
                case 'P':
                    return DoInputP1P2();
                default:
                    break;
            }
            break;
        case 'L':
            switch (ToUpper(second)) {
                case 'B':
                    return DoLabel();
                case 'O':
                    return DoLabelOrigin();
                case 'T':
                    return DoLineType();
                default:
                    break;
            }
            break;
        case 'P':
            switch (ToUpper(second)) {
                case 'U':
                    return DoPenUp();
                case 'D':
                    return DoPenDown();
                case 'A':
                    // PA treats its points as moves or draws according to the current pen state.
                    return m_bPenUp ? DoPenUp() : DoPenDown();
                case 'G':
                    NewPage();
                    return true;
                default:
                    break;  // PR (relative moves) and the rest are not read
            }
            break;
        case 'S':
            switch (ToUpper(second)) {
                case 'P':
                    return DoSelectPen();
                case 'I':
                    return DoCharSize();
                case 'C':
                    return DoScale();
                default:
                    break;
            }
            break;
        default:
            break;
    }
    // A known first letter with an unknown second letter ends here and is skipped like an
    // unsupported instruction.
    m_scan.SkipInstruction();
    return true;
}

bool CImportHPGL::ReadPoint(CPoint& pt) {
    pt = m_ptCur;
    double x;
    if (!m_scan.ReadDouble(x)) {
        // Nothing after a failed read is consumed: "PU;" leaves the next instruction
        // alone and does not go looking for a separator.
        return false;
    }
    // The page offset is added in file units, before the ratio and the SC factor, and only to x.
    // Example: offset 0, x 400, ratio 1 and scale 2 give 800.
    pt.x = RoundToInt((m_nPageOffsetX + x) * m_dRatio * m_dScaleX);
    // Kept so that a failed separator search can retry from just after x.
    const std::size_t afterX = m_scan.pos();
    if (!m_scan.ReadUntil(m_cSeparator)) {
        // No such separator in the rest of the file: it is written in the other
        // dialect ("," or " "), which then stays in force, also for later files.
        m_scan.setPos(afterX);
        m_cSeparator = m_cSeparator == ',' ? ' ' : ',';
        if (!m_scan.ReadUntil(m_cSeparator)) {
            return false;
        }
    }
    double y;
    if (!m_scan.ReadDouble(y)) {
        return false;
    }
    pt.y = RoundToInt(y * m_dRatio * m_dScaleY);
    return true;
}

bool CImportHPGL::DoPenUp() {
    CPoint p;
    const bool got = ReadPoint(p);
    // The path ends even without a point, so a bare PU lifts the pen where it stands.
    FinishPath();
    if (got) {
        m_ptCur = p;
    }
    m_bPenUp = 1;
    return true;
}

bool CImportHPGL::DoPenDown() {
    CPoint p;
    // Points are read as long as each is followed by a comma. A PD without points only puts the
    // pen down.
    while (ReadPoint(p)) {
        AddVertex(p);
        m_ptCur = p;
        if (!m_scan.SkipComma()) {
            break;
        }
    }
    m_bPenUp = 0;
    return true;
}

bool CImportHPGL::DoSelectPen() {
    int pen = 0;
    const bool got = m_scan.ReadInt(pen);
    // A pen change ends the current path, so its points keep the old pen. SP without a number
    // keeps the pen.
    FinishPath();
    if (got) {
        m_nPen = pen;
    }
    return true;
}

bool CImportHPGL::DoCharSize() {
    double width = 0.0;
    double height = 0.0;
    if (!m_scan.ReadDouble(width)) {
        // SI without parameters: the default size.
        m_dCharWidth = kDefaultCharWidth;
        m_dCharHeight = kDefaultCharHeight;
        m_scan.SkipInstruction();
        return true;
    }
    if (!m_scan.SkipToParameterComma() || !m_scan.ReadDouble(height)) {
        m_scan.SkipInstruction();  // incomplete: the size stays
        return true;
    }
    // Width comes first, then height, both in centimetres.
    m_dCharWidth = width * kCentimetres;
    m_dCharHeight = height * kCentimetres;
    return true;
}

bool CImportHPGL::DoScale() {
    double range[4] = {};
    if (!m_scan.ReadDouble(range[0])) {
        // SC without parameters: scaling off.
        m_dScaleX = 1.0;
        m_dScaleY = 1.0;
        m_ptScaleOrigin = {};
        m_scan.SkipInstruction();
        return true;
    }
    for (int i = 1; i < 4; ++i) {
        if (!m_scan.SkipToParameterComma() || !m_scan.ReadDouble(range[i])) {
            m_scan.SkipInstruction();  // incomplete: the scaling stays
            return true;
        }
    }
    int type = 0;
    // When the left and bottom percentages are not given, the last ones used are kept.
    double left = m_dScaleLeft;
    double bottom = m_dScaleBottom;
    bool ok = true;
    // Optional parts follow: the type, then the left and bottom percentages. If one of them is
    // started but cannot be read, the whole SC is dropped and the scaling stays.
    if (m_scan.SkipComma()) {
        ok = m_scan.ReadInt(type);
        if (ok && m_scan.SkipComma()) {
            ok = m_scan.ReadDouble(left) && m_scan.SkipToParameterComma() && m_scan.ReadDouble(bottom);
        }
    }
    if (ok) {
        ApplyScaling(type, range[0], range[1], range[2], range[3], left, bottom);
    }
    m_scan.SkipInstruction();
    return true;
}

void CImportHPGL::ApplyScaling(int type, double xmin, double xmax, double ymin, double ymax, double left,
                               double bottom) {
    const double p1x = m_ptP1.x, p1y = m_ptP1.y, p2x = m_ptP2.x, p2y = m_ptP2.y;
    double sx = 1.0, sy = 1.0, ox = 0.0, oy = 0.0;
    switch (type) {
        // Type 0 maps the user range onto P1–P2 in each axis separately. Example: P1 (0, 0), P2
        // (1000, 1000) and x range 0..100 give sx = 10 and ox = 0.
        case 0:
            sx = (p2x - p1x) / (xmax - xmin);
            sy = (p2y - p1y) / (ymax - ymin);
            ox = p1x - xmin * sx;
            oy = p1y - ymin * sy;
            break;
        case 1: {
            const double a = (p2y - p1y) / (ymax - ymin);
            const double b = (p2x - p1x) / (xmax - xmin);
            // Type 1 uses the smaller factor for both axes and spreads the spare room on the other
            // axis by the left or bottom percentage. Example: P1 (0, 0), P2 (2000, 1000) and both
            // ranges 0..100 give a = 10 and b = 20, so sx = sy = 10. The spare x room is 2000 −
            // 1000 = 1000, and left 50 gives ox = 500.
            if (a < b) {
                sx = sy = a;
                oy = p1y;
                ox = (p2x - p1x - a * (xmax - xmin)) * left / 100.0;
            } else {
                sx = sy = b;
                ox = p1x;
                oy = (p2y - p1y - b * (ymax - ymin)) * bottom / 100.0;
            }
            break;
        }
        case 2:
            // Type 2 takes xmax and ymax as the factors themselves, with the user point (xmin,
            // ymin) placed at P1.
            sx = xmax;
            sy = ymax;
            ox = p1x - sx * xmin;
            oy = p1y - sy * ymin;
            break;
        default:
            return;  // no such scaling type: ignored
    }
    if (!std::isfinite(sx) || !std::isfinite(sy)) {
        return;  // an empty user range (xmin = xmax or ymin = ymax) defines no scaling
    }
    m_dScaleXMin = xmin;
    m_dScaleXMax = xmax;
    m_dScaleYMin = ymin;
    m_dScaleYMax = ymax;
    m_nScaleType = type;
    m_dScaleLeft = left;
    m_dScaleBottom = bottom;
    m_dScaleX = sx;
    m_dScaleY = sy;
    m_ptScaleOrigin = {TruncToInt(ox), TruncToInt(oy)};
}

bool CImportHPGL::DoInputP1P2() {
    int v[4] = {};
    // P1 and P2 change only when all four numbers are read; otherwise both stay.
    if (m_scan.ReadInt(v[0])) {
        bool ok = true;
        for (int i = 1; i < 4 && ok; ++i) {
            ok = m_scan.SkipToParameterComma() && m_scan.ReadInt(v[i]);
        }
        if (ok) {
            m_ptP1 = {v[0], v[1]};
            m_ptP2 = {v[2], v[3]};
        }
    }
    m_scan.SkipInstruction();
    return true;
}

bool CImportHPGL::DoDirection() {
    double run = 1.0;
    double rise = 0.0;
    // A run without a rise leaves the direction as it was. So does run = rise = 0, which gives no
    // direction.
    if (m_scan.ReadDouble(run) && (!m_scan.SkipToParameterComma() || !m_scan.ReadDouble(rise))) {
        m_scan.SkipInstruction();  // a run without its rise: the direction stays
        return true;
    }
    if (const auto angle = LabelDirectionDegrees(run, rise)) {
        m_dLabelAngle = *angle;
    }
    m_scan.SkipInstruction();
    return true;
}

bool CImportHPGL::DoDefineTerminator() {
    char term;
    if (!m_scan.GetNonNewlineChar(term)) {
        return false;
    }
    // Any byte read becomes the terminator; ResetReader's default is 3.
    m_cLabelTerm = term;
    m_scan.SkipComma();
    int mode = 0;
    if (m_scan.ReadInt(mode)) {
        m_nLabelMode = mode;
    }
    m_scan.SkipInstruction();
    return true;
}

bool CImportHPGL::DoLabel() {
    FinishPath();
    std::string_view text;
    if (!m_scan.ReadUntil(m_cLabelTerm, &text)) {
        return false;  // no terminator: the rest of the file was label text
    }
    if (m_bDrawLabels) {
        DrawLabelText(text);
    }
    return true;
}

bool CImportHPGL::DoLabelOrigin() {
    int origin = 1;  // "LO;" is the default origin; the rest of the file is still read
    m_scan.ReadInt(origin);
    m_nLabelOrigin = origin;
    return true;
}

bool CImportHPGL::DoLineType() {
    FinishPath();
    int pattern = 0;
    if (m_scan.ReadInt(pattern)) {
        // A pattern number turns dashing on. LT alone goes back to solid and keeps the last
        // pattern fields.
        m_bSolidLine = 0;
        m_nLineType = pattern;
        if (m_scan.SkipComma()) {
            int length = 0;
            if (m_scan.ReadInt(length)) {
                m_nPatternLength = length;
                if (m_scan.SkipComma()) {
                    int mode = 0;
                    if (m_scan.ReadInt(mode)) {
                        m_nLineMode = mode;
                    }
                } else {
                    // A pattern and length without a mode reset the mode to 0. A pattern alone
                    // sets length 4 and keeps the mode.
                    m_nLineMode = 0;
                }
            }
        } else {
            m_nPatternLength = 4;
        }
    } else {
        m_bSolidLine = 1;
    }
    m_scan.SkipInstruction();
    return true;
}

bool CImportHPGL::DoCircle() {
    double radius = 0.0;
    if (m_scan.ReadDouble(radius) && m_pPlot != nullptr) {
        // The path being built is not finished, so the circle comes before it.
        CMNPolyline circle;
        circle.m_nType = kElementCircle;
        circle.m_nPenNo = m_nPen;
        circle.m_bSolidLine = m_bSolidLine;
        circle.m_nLineType = m_nLineType;
        circle.m_nPatternLength = m_nPatternLength;
        circle.m_nLineMode = m_nLineMode;
        circle.m_Arc.m_ptCenter = m_ptCur;
        circle.m_Arc.m_nRadius = TruncToInt(radius);  // no scaling of any kind
        circle.m_Arc.m_bWhole = 1;
        m_pPlot->m_List.push_back(std::move(circle));
    }
    m_scan.SkipInstruction();  // CI without a radius draws nothing
    return true;
}

// Takes plot units directly: no ratio, scaling or page offset is applied, unlike ReadPoint.
void CImportHPGL::MoveDraw(bool penUp, int32_t x, int32_t y) {
    if (penUp) {
        FinishPath();
        m_bPenUp = 1;
    } else {
        AddVertex({x, y});
        m_bPenUp = 0;
    }
    m_ptCur = {x, y};
}

void CImportHPGL::AddVertex(CPoint p) {
    // A path's first vertex is preceded by the current point, so a draw starts where the pen
    // stands. A first vertex equal to that point is not doubled. Example: pen at (0, 0) and PD
    // 10,0 give [(0, 0), (10, 0)].
    if (m_ptPath.empty() && p != m_ptCur) {
        m_ptPath.push_back(m_ptCur);
    }
    m_ptPath.push_back(p);
}

void CImportHPGL::FinishPath() {
    // Fewer than two points make no element; a lone point is dropped.
    if (m_ptPath.size() >= 2 && m_pPlot != nullptr) {
        CMNPolyline path;
        path.m_nType = kElementPath;
        path.m_nPenNo = m_nPen;
        path.m_bSolidLine = m_bSolidLine;
        path.m_nLineType = m_nLineType;
        path.m_nPatternLength = m_nPatternLength;
        path.m_nLineMode = m_nLineMode;
        path.m_ptList.assign(m_ptPath.begin(), m_ptPath.end());
        m_pPlot->m_List.push_back(std::move(path));
    }
    m_ptPath.clear();
}

CPoint CImportHPGL::LabelReferencePoint(std::size_t byteCount) const {
    const LabelLayout layout{m_nLabelOrigin, m_dCharHeight, m_dCharWidth, m_dLabelAngle};
    return vantorel::LabelReferencePoint(m_ptCur, layout, byteCount);
}

CImportHPGL::CImportHPGL() = default;

CImportHPGL::CImportHPGL(NoLabelFonts) : m_bOwnFonts(false) {}

CImportHPGL::~CImportHPGL() = default;

const ILabelRenderer* CImportHPGL::labelRenderer() {
    if (m_pLabelRenderer != nullptr) {
        return m_pLabelRenderer;
    }
    if (m_bOwnFonts && !m_pOwnFonts) {
        // The stroke font is built on first use, and never when the reader was made with
        // NoLabelFonts. Labels are then positioned but not stroked.
        m_pOwnFonts = std::make_unique<const CStrokeFont>();
    }
    return m_pOwnFonts.get();
}

void CImportHPGL::DrawLabelText(std::string_view text) {
    // The current point moves to the reference point even for an empty label.
    m_ptCur = LabelReferencePoint(text.size());
    if (text.empty()) {
        return;  // nothing to stroke (packed label records carry no text)
    }
    if (const ILabelRenderer* renderer = labelRenderer()) {
        renderer->DrawLabel(*this, m_ptCur, text, m_dCharHeight, m_dLabelAngle);
    }
}

void CImportHPGL::NewPage() {
    if (m_pPlot == nullptr) {
        return;
    }
    const std::vector<CMNPolyline>& list = m_pPlot->m_List;
    // A list shorter than the count already seen means elements were removed, so the rectangle is
    // rebuilt from the start.
    if (list.size() < m_nRectCount) {
        m_rcRead = {};
        m_nRectCount = 0;
    }
    // Only the elements added since the last PG are folded in, so repeated PGs cost time in
    // proportion to the new elements.
    for (; m_nRectCount < list.size(); ++m_nRectCount) {
        m_rcRead = unionRect(m_rcRead, ElementRect(list[m_nRectCount]));
    }
    // Example: if elements reach x = 5000, a later x of 0 reads as (5000 + 0) × ratio × scale.
    m_nPageOffsetX = m_rcRead.right;
}

}  // namespace vantorel
