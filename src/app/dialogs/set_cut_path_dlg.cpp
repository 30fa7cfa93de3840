/*
 * Lets the user reorder and reverse the cutting lines of each sample in the current plot. The
 * CutOrder built from the plot holds the working state: the table mirrors its rows, the canvas
 * draws from it, and the buttons call into it and then refill the table, re-mark the row and
 * repaint. Marking a row in the table highlights it in the order through currentCellChanged. Only
 * accept writes the order back into the plot state, so Cancel discards every change.
 */
#include "dialogs/set_cut_path_dlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/cut_order_canvas.h"
#include "dialogs/dialog_parts.h"
#include "plot/plot_state.h"

namespace vantorel {

namespace {

constexpr int kTextMoveUp = 4077;
constexpr int kTextMoveDown = 4078;
constexpr int kTextReverse = 4118;  // "Change orientation"
constexpr int kTextCaption = 5201;  // "Cutting path setting"
// Item data roles that carry each row's sample and line numbers beside its text.
constexpr int kRoleSample = Qt::UserRole;
constexpr int kRoleLine = Qt::UserRole + 1;

QToolButton* MakeButton(QStyle::StandardPixmap icon, int tipId, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize({24, 24});
    button->setToolTip(uiText(tipId));
    // The buttons show only an icon, so the tooltip text is also given as the accessible name.
    button->setAccessibleName(uiText(tipId));
    return button;
}

}  // namespace

CSetCutPathDlg::CSetCutPathDlg(PlotState& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_order(CutOrder::BuildSamples(state.g_CurPlot)) {
    setWindowTitle(uiText(kTextCaption));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowState(windowState() | Qt::WindowMaximized);

    m_canvas = new CutOrderCanvas(m_order, CutOrderExtents(state.g_CurPlot), this);

    m_list = new QTableWidget(0, 1, this);
    m_list->setHorizontalHeaderLabels({uiText(kTextCuttingOrder)});
    m_list->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignCenter);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    // fillRows runs before the currentCellChanged connection below, so filling the table does not
    // highlight anything yet.
    fillRows();

    auto* group = new QGroupBox(this);
    m_up = MakeButton(QStyle::SP_ArrowUp, kTextMoveUp, group);
    m_down = MakeButton(QStyle::SP_ArrowDown, kTextMoveDown, group);
    m_reverse = MakeButton(QStyle::SP_BrowserReload, kTextReverse, group);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(m_up);
    groupLayout->addWidget(m_down);
    groupLayout->addWidget(m_reverse);
    connect(m_up, &QToolButton::clicked, this, &CSetCutPathDlg::moveUp);
    connect(m_down, &QToolButton::clicked, this, &CSetCutPathDlg::moveDown);
    connect(m_reverse, &QToolButton::clicked, this, &CSetCutPathDlg::reverseLine);

    auto* buttons = makeOkCancel(this, EnterKey::PressesOk);

    auto* side = new QVBoxLayout;
    side->addWidget(m_list, 1);
    side->addWidget(group);
    side->addWidget(buttons);
    auto* layout = new QHBoxLayout(this);
    // The drawing and the list share the width 3 : 1 at every size.
    layout->addWidget(m_canvas, 3);
    layout->addLayout(side, 1);

    connect(m_list, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { rowMarked(row); });
}

void CSetCutPathDlg::fillRows() {
    const std::vector<CutRow>& rows = m_order.rows();
    // setRowCount drops surplus rows and adds empty ones; missing items are created once and then
    // reused, so each refill only rewrites text and data.
    m_list->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto* item = m_list->item(static_cast<int>(r), 0);
        if (!item) {
            item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            m_list->setItem(static_cast<int>(r), 0, item);
        }
        item->setText(QString::fromStdString(m_order.rowText(static_cast<int>(r), InterfaceLanguage())));
        item->setData(kRoleSample, rows[r].sample);
        item->setData(kRoleLine, rows[r].line);
    }
}

void CSetCutPathDlg::markRow(int row) {
    // Returns quietly for an out-of-range row, such as -1 when nothing is marked.
    if (row < 0 || row >= m_list->rowCount()) {
        return;
    }
    // Setting the current cell emits currentCellChanged, which highlights the row in the order
    // through rowMarked.
    m_list->setCurrentCell(row, 0);
    m_list->scrollToItem(m_list->item(row, 0));
    m_list->setFocus();
}

void CSetCutPathDlg::rowMarked(int row) {
    m_order.highlight(row);
    m_canvas->update();
}

void CSetCutPathDlg::moveUp() {
    const int row = m_list->currentRow();
    const int marked = m_order.moveUp(row);
    // The table is refilled before marking so the row at the new index already shows the moved
    // line.
    fillRows();
    markRow(marked);
    m_canvas->update();
}

void CSetCutPathDlg::moveDown() {
    const int row = m_list->currentRow();
    const int marked = m_order.moveDown(row);
    fillRows();
    markRow(marked);
    m_canvas->update();
}

void CSetCutPathDlg::reverseLine() {
    // The row texts are not refilled here; only the canvas is redrawn.
    m_order.reverseHighlighted();
    m_canvas->update();
}

void CSetCutPathDlg::accept() {
    m_order.apply(m_state);
    QDialog::accept();
}

}  // namespace vantorel
