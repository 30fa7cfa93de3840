#pragma once
// The history dialog: the jobs started so far, queued again on request, or cleared.

#include <QDialog>
#include <filesystem>
#include <vector>

#include "jobs/history.h"

class QPushButton;
class QTableWidget;

namespace vantorel {

class IUserPrompt;
class WorkQueue;

/// `CViewHistory`: caption 4144 "History Record"; the list of the history file's
/// rows (file name, start time, end time, percent, at 45/30/15/10 % of the list's
/// width); "Draw again" queues the selected rows' files again through the queue's
/// add path and keeps the dialog open; "Clear" deletes the history file after a
/// confirmation. Interface thread.
class CViewHistory final : public QDialog {
    Q_OBJECT

public:
    CViewHistory(std::filesystem::path historyFile, WorkQueue& queue, IUserPrompt& prompt,
                 QWidget* parent = nullptr);

    QTableWidget* list() const { return m_list; }
    const std::vector<HistoryRow>& rows() const { return m_rows; }
    QPushButton* drawAgainButton() const { return m_drawAgain; }
    QPushButton* clearButton() const { return m_clear; }

public slots:
    /// `LoadHistory`: the rows of the file, anew.
    void loadHistory();
    /// `OnDrawAgain` on the selected rows; returns the entries queued.
    int drawAgain();
    /// `OnClearHistory` after the confirmation; false when the user said Cancel.
    bool clearHistory();

protected:
    /// The list's columns follow its width.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitColumns();

    const std::filesystem::path m_historyFile;
    WorkQueue& m_queue;
    IUserPrompt& m_prompt;
    std::vector<HistoryRow> m_rows;
    QTableWidget* m_list = nullptr;
    QPushButton* m_drawAgain = nullptr;
    QPushButton* m_clear = nullptr;
};

}  // namespace vantorel
