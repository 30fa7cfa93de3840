/*
 * Shows a plot in a maximized dialog with a slider and a number field that both set the start
 * position, drawn as a red line over the plot. The slider, the field's typing and the constructor
 * all go through setStartPoint, which stores the value, syncs the other control and repaints the
 * canvas. The canvas reads the plot, line type and start point back from the dialog on each paint.
 * Apply runs the field validator, and only a field that passes ends the dialog with that number.
 */
#include "dialogs/preview_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "panel/plot_sketch.h"
#include "ui_text.h"
#include "util/string_table.h"

namespace vantorel {
namespace {

constexpr int kTextCaption = 4111;
constexpr int kTextStartPoint = 5403;
constexpr int kTextApply = 5404;

/// The drawing area: white, the plot, the red start line.
class PreviewCanvas final : public QWidget {
public:
    explicit PreviewCanvas(const CPreViewDlg& dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog) {
        setObjectName(QStringLiteral("previewCanvas"));
        setMinimumSize(200, 120);
        // Opaque painting is allowed because paintEvent fills the whole rect white first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const CPlotData& plot = m_dialog.plot();
        // The mapping fits into one pixel less on each axis and the painter is shifted by one,
        // keeping a one-pixel edge around the plot; max(0, ...) keeps the size non-negative on a
        // tiny widget.
        const QSize area(std::max(0, width() - 1), std::max(0, height() - 1));
        const SketchMapping mapping = SketchMapping::Fit(GetPlotRect(plot), area, plot.m_dUnitsPerMM);
        painter.translate(1, 1);
        DrawPlotSketch(painter, plot, mapping, SketchPens::View(m_dialog.lineType()));
        QPen red(QColor(255, 0, 0));
        red.setWidth(1);
        painter.setPen(red);
        const double x = mapping.mapMM(m_dialog.startPoint());
        const double bottom = mapping.zoom * (mapping.rect.bottom + 2.0 * kSketchMargin) / 40.0;
        painter.drawLine(QPointF(x, 0), QPointF(x, bottom));
    }

private:
    const CPreViewDlg& m_dialog;
};

}  // namespace

const FieldRange kStartPointField{"m_nStartPoint", FieldKind::Integer, 0, 50000};

CPreViewDlg::CPreViewDlg(CPlotData plot, int lineType, IUserPrompt& prompt, QWidget* parent)
    : QDialog(parent), m_plot(std::move(plot)), m_lineType(lineType), m_validator(prompt) {
    setWindowTitle(uiText(kTextCaption));
    setSizeGripEnabled(true);
    m_canvas = new PreviewCanvas(*this, this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("startSlider"));
    const CRect r = GetPlotRect(m_plot);
    // Rounds right / 40 half up: a right of 8020 gives 200.5 + 0.5 = 201 as the slider's maximum,
    // and a negative right gives 0.
    m_slider->setRange(0, std::max(0, static_cast<int>(r.right / 40.0 + 0.5)));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("startPoint"));
    m_edit->setMaximumWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("0000000")) + 16);
    m_validator.bind(m_edit, kStartPointField);
    auto* apply = new QPushButton(uiText(kTextApply), this);
    apply->setDefault(true);

    connect(m_slider, &QSlider::valueChanged, this, &CPreViewDlg::setStartPoint);
    connect(m_edit, &QLineEdit::textEdited, this, [this] { onFieldEdited(); });
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(uiText(kTextStartPoint), this));
    controls->addWidget(m_slider, 1);
    controls->addWidget(m_edit);
    controls->addWidget(apply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_canvas, 1);
    layout->addLayout(controls);
    // Called last, since it touches the field, slider and canvas, which must exist by then.
    setStartPoint(0);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void CPreViewDlg::setStartPoint(int mm) {
    m_nStartPoint = mm;
    // Rewrites the field only when its text differs, so while the user types "120" the text and
    // cursor stay as they are; QLineEdit::setText does not emit textEdited, so no loop starts.
    if (m_edit->text() != QString::number(mm)) {
        FieldValidator::setNumber(m_edit, mm);
    }
    // Blocks the slider's valueChanged so the clamped value does not call back here: a field of
    // 5000 on a slider with maximum 201 moves the slider to 201 while the start point stays 5000.
    const QSignalBlocker block(m_slider);
    m_slider->setValue(std::clamp(mm, m_slider->minimum(), m_slider->maximum()));
    m_canvas->update();
}

void CPreViewDlg::onFieldEdited() {
    // While typing, a number in range moves the line at once; anything else waits
    // for Apply, where the field's message says what it takes.
    const FieldCheck check = CheckField(kStartPointField, m_edit->text().toStdString());
    if (check.ok()) {
        setStartPoint(static_cast<int>(check.value));
    }
}

void CPreViewDlg::accept() {
    if (!m_validator.validate()) {
        return;
    }
    // The number is taken again from the validator's run rather than from m_nStartPoint.
    m_nStartPoint = *m_validator.intValue(m_edit);
    QDialog::accept();
}

}  // namespace vantorel
