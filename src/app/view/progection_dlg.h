#pragma once
// The projection window: the plot at true scale on the cutting table, for a projector
// above the table while the operator lays out material.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

namespace vantorel {

class CPlotData;

/// `CProgectionDlg`: a frameless window over the second of exactly two monitors, else
/// over the primary one, showing the 2766 × 2080 mm table with the plot's origin at its
/// bottom-left corner: selected elements red, pen 1 black, pen 3 blue, the others green.
/// It shows the plot itself (not a copy), so the owner calls `update()` after every
/// change. Dragging with the left button moves it; Esc closes it; it deletes itself
/// when closed and says so with `closed()`. GUI thread.
class CProgectionDlg final : public QWidget {
    Q_OBJECT

public:
    /// `monitors`: the monitors' rectangles, the primary first (`platformMonitors()`).
    CProgectionDlg(const CPlotData& plot, const std::vector<QRect>& monitors, QWidget* parent = nullptr);
    ~CProgectionDlg() override;

    /// The monitors of this desktop, the primary first, then the others in Qt's order.
    static std::vector<QRect> platformMonitors();

    /// The table's drawing area in the window (the table's proportions, centred).
    QRect drawingArea() const;

signals:
    /// The window is going away (Esc or closed): the arrangement is over.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    /// Pictures whose white shows through (first colour word not 0), made once per picture.
    using TransparentPictures = std::map<const QImage*, std::pair<std::weak_ptr<const QImage>, QImage>>;

    const CPlotData& m_plot;
    TransparentPictures m_transparent;
    bool m_dragging = false;
    QPoint m_lastGlobal;
};

}  // namespace vantorel
