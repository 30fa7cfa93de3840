/*
 * Shows the history file as a read-only four-column table and acts on it. loadHistory reads the
 * file into m_rows and rebuilds the table from it, so table row r always matches m_rows[r].
 * drawAgain passes the selected row indices, together with m_rows, to OnDrawAgain and the work
 * queue. clearHistory asks first, then clears the file and reloads the table. An event filter on
 * the table's viewport refits the column widths on each resize.
 */
#include "dialogs/view_history.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "jobs/work_queue.h"
#include "ui_text.h"
#include "util/string_table.h"
#include "util/user_prompt.h"

namespace vantorel {
namespace {

constexpr int kTextCaption = 4144;
constexpr int kTextColumns[4] = {4079, 4145, 4146, 4147};
// Each column's share of the viewport width in percent; the shares add up to 100, so the columns
// fill the width without a horizontal scroll bar.
constexpr int kColumnPercent[4] = {45, 30, 15, 10};
constexpr int kTextDrawAgain = 5401;
constexpr int kTextClear = 4148;
constexpr int kTextClose = 4006;
constexpr int kAskClear = 5402;
constexpr int kCaptionTips = 4161;

}  // namespace

CViewHistory::CViewHistory(std::filesystem::path historyFile, WorkQueue& queue, IUserPrompt& prompt,
                           QWidget* parent)
    : QDialog(parent), m_historyFile(std::move(historyFile)), m_queue(queue), m_prompt(prompt) {
    setWindowTitle(uiText(kTextCaption));
    setSizeGripEnabled(true);
    m_list = new QTableWidget(0, 4, this);
    m_list->setObjectName(QStringLiteral("historyList"));
    QStringList headers;
    for (int id : kTextColumns) {
        headers << uiText(id);
    }
    m_list->setHorizontalHeaderLabels(headers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport, not the table, is watched, because the viewport's width is what the columns
    // divide.
    m_list->viewport()->installEventFilter(this);

    m_drawAgain = new QPushButton(uiText(kTextDrawAgain), this);
    m_clear = new QPushButton(uiText(kTextClear), this);
    auto* close = new QPushButton(uiText(kTextClose), this);
    connect(m_drawAgain, &QPushButton::clicked, this, &CViewHistory::drawAgain);
    connect(m_clear, &QPushButton::clicked, this, &CViewHistory::clearHistory);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_drawAgain);
    buttons->addWidget(m_clear);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(640, 400);
    loadHistory();
}

void CViewHistory::loadHistory() {
    m_rows = LoadHistory(m_historyFile);
    // Emptying the table first removes every old item before the new row count is set.
    m_list->setRowCount(0);
    m_list->setRowCount(static_cast<int>(m_rows.size()));
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const HistoryRow& row = m_rows[static_cast<std::size_t>(r)];
        // Cell order follows the header order: path, start, end, percent.
        const std::string* cells[4] = {&row.path, &row.start, &row.end, &row.percent};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(*cells[c]));
            item->setTextAlignment(Qt::AlignCenter);
            m_list->setItem(r, c, item);
        }
    }
}

int CViewHistory::drawAgain() {
    std::vector<int> selected;
    // Rows are selected whole, so each selected row yields one index; with nothing selected,
    // OnDrawAgain receives an empty list.
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows()) {
        selected.push_back(index.row());
    }
    return OnDrawAgain(m_rows, std::move(selected), m_queue);
}

bool CViewHistory::clearHistory() {
    // Clearing cannot be undone: the record of every job goes.
    if (!m_prompt.AskOkCancel(kAskClear, kCaptionTips)) {
        return false;
    }
    // The table is rebuilt from the file afterwards, so it shows whatever OnClearHistory left
    // behind.
    OnClearHistory(m_historyFile);
    loadHistory();
    return true;
}

bool CViewHistory::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) {
        fitColumns();
    }
    // The event is never consumed, so the viewport still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void CViewHistory::fitColumns() {
    const int w = m_list->viewport()->width();
    for (int c = 0; c < 4; ++c) {
        // Integer share with a floor of 1: a 600 px viewport gives 270, 180, 90 and 60; in a 1 px
        // viewport, 45*1/100 = 0 becomes 1.
        m_list->setColumnWidth(c, std::max(1, w * kColumnPercent[c] / 100));
    }
}

}  // namespace vantorel
