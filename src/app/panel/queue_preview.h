#pragma once
// The file panel's small preview of the selected queue entry.

#include <QWidget>
#include <optional>

#include "plot/plot_data.h"

namespace vantorel {

/// Draws `m_plotWork`, the selected entry's plot, scaled to fit with a 10 mm margin
/// in the panel's pens; white when no entry is selected.
class QueuePreviewArea final : public QWidget {
    Q_OBJECT

public:
    explicit QueuePreviewArea(QWidget* parent = nullptr);

    /// The entry's plot (a copy), or nothing to clear the area.
    void setPlot(std::optional<CPlotData> plot);
    const std::optional<CPlotData>& plot() const { return m_plotWork; }
    void setLineType(int lineType) { m_lineType = lineType; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<CPlotData> m_plotWork;
    int m_lineType = 0;
};

}  // namespace vantorel
