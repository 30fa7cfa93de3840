#pragma once
// The cutting order editor: the order and direction of each sample's cutting lines.

#include <QDialog>

#include "edit/cut_order.h"

class QTableWidget;
class QToolButton;

namespace vantorel {

class CutOrderCanvas;
struct PlotState;

/// `CSetCutPathDlg`, opened maximized on the plot in the editor: the samples drawn
/// with their cutting directions, one list row per cutting line ("Cutting Line2-3"),
/// buttons to move the marked row up or down within its sample and to reverse its
/// line. Opening numbers the plot's elements (`BuildSamples`); OK takes one undo
/// snapshot and writes each sample's lines back in the rows' order. Each row carries
/// its sample and line as item data, so the result never depends on the row texts.
/// GUI thread.
class CSetCutPathDlg final : public QDialog {
    Q_OBJECT

public:
    explicit CSetCutPathDlg(PlotState& state, QWidget* parent = nullptr);

    const CutOrder& order() const { return m_order; }
    QTableWidget* list() const { return m_list; }
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }
    QToolButton* reverseButton() const { return m_reverse; }
    CutOrderCanvas* canvas() const { return m_canvas; }

public slots:
    void moveUp();
    void moveDown();
    void reverseLine();
    void accept() override;

private:
    void fillRows();
    void markRow(int row);
    void rowMarked(int row);

    PlotState& m_state;
    CutOrder m_order;
    QTableWidget* m_list = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QToolButton* m_reverse = nullptr;
    CutOrderCanvas* m_canvas = nullptr;
};

}  // namespace vantorel
