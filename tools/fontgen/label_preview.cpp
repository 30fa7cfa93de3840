// vantorel-label-preview: opens a plot file as the program does, with labels drawn
// as strokes, and paints its paths and pictures into a PNG (y up, like the paper).
//
//   vantorel-label-preview IN OUT.png [--scale PIXELS_PER_MM]
//
// A visual check of the stroke fonts and of packed files with pictures.

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <string>

#include "plot/hpgl_reader.h"
#include "plot/plot_loader.h"
#include "plot/plot_state.h"
#include "plot/stroke_font.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "util/user_prompt.h"

using namespace vantorel;

namespace {

// Sends loader messages to stderr and answers every question with false, so the tool runs without
// a user.
class PrintPrompt final : public IUserPrompt {
public:
    void Message(int id, std::string_view) override { std::fprintf(stderr, "message %d\n", id); }
    void MessageText(std::string_view text) override {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
    bool AskOkCancel(int, int) override { return false; }
    bool AskYesNo(int, int) override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    // Accepts exactly IN OUT, or IN OUT --scale VALUE.
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--scale")) {
        std::fprintf(stderr, "usage: vantorel-label-preview IN OUT.png [--scale PIXELS_PER_MM]\n");
        return 2;
    }
    // Defaults to 8 pixels per millimetre.
    const double pxPerMM = argc == 5 ? std::stod(argv[4]) : 8.0;
    ParameterSet params;
    params.g_bPen = true;
    params.g_nMachineType = 0;  // no paper frame
    params.g_nPaperOffsetX = 0;
    params.g_nPaperOffsetY = 0;
    const ProgramPaths paths = ProgramPaths::For(GetExeDir());
    const CStrokeFont font;
    CImportHPGL reader;
    // The reader draws label text with the stroke font; font lives in main, so it outlasts the
    // reader's use.
    reader.setLabelRenderer(&font);
    PlotState state;
    PrintPrompt prompt;
    if (LoadPlotFile(argv[1], state, params, paths, prompt, reader) != PlotLoadStatus::Loaded) {
        return 1;
    }
    const CPlotData& plot = state.g_CurPlot;
    const CRect r = GetPlotRect(plot);
    // Converts plot units to pixels.
    const double s = pxPerMM / kUnitsPerMM;
    const int margin = 20;
    const int w = static_cast<int>(r.width() * s) + 2 * margin;
    const int h = static_cast<int>(r.height() * s) + 2 * margin;
    // The product is taken in 64 bits so the pixel cap check cannot overflow int.
    if (w <= 0 || h <= 0 || int64_t{w} * h > 100'000'000) {
        std::fprintf(stderr, "nothing to draw or too large\n");
        return 1;
    }
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Flips y: a point at r.top lands on the bottom margin, and larger y moves up the image.
    auto map = [&](CPoint pt) {
        return QPointF(margin + (pt.x - r.left) * s, h - margin - (pt.y - r.top) * s);
    };
    const QColor penColours[] = {Qt::gray, Qt::black, Qt::blue, Qt::darkRed, Qt::darkGreen, Qt::magenta};
    for (const CMNPolyline& e : plot.m_List) {
        if (e.m_nType == kElementImage && e.m_Image.m_pPicture) {
            const CRect pr = e.m_Image.placementRect();
            // Passes (left, bottom) and (right, top) because map flips y, so the picture is drawn
            // upright.
            p.drawImage(QRectF(map({pr.left, pr.bottom}), map({pr.right, pr.top})), *e.m_Image.m_pPicture);
            continue;
        }
        if (e.m_ptList.size() < 2) {
            continue;
        }
        // The unsigned cast keeps the index within 0..5 for any pen number, including negative
        // ones.
        p.setPen(QPen(penColours[static_cast<unsigned>(e.m_nPenNo) % 6], 1.2));
        QPolygonF line;
        for (const CPoint& pt : e.m_ptList) {
            line << map(pt);
        }
        p.drawPolyline(line);
    }
    // Painting must end before the image is saved.
    p.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
