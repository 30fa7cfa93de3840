#pragma once
// The pen number dialog: the pen for the selected segments and the "send by pen number"
// setting.

#include <QDialog>
#include <filesystem>

class QCheckBox;
class QComboBox;

namespace vantorel {

class IUserPrompt;
struct ParameterSet;

/// `CSetPenDlg`: a list of pens 1..9 opened at the caller's pen, and the check box of
/// g_bSendByPenNo. At OK the setting takes the box and the parameter file is written,
/// but only when the box changed. The chosen pen is handed back by `pen()`; the caller
/// applies it. GUI thread.
class CSetPenDlg final : public QDialog {
    Q_OBJECT

public:
    /// `currentPen` outside 1..9 opens at the nearest pen (1 or 9). `prompt` reports a
    /// parameter file that cannot be written.
    CSetPenDlg(int currentPen, ParameterSet& params, std::filesystem::path paraFile, IUserPrompt& prompt,
               QWidget* parent = nullptr);

    /// The pen chosen, 1..9.
    int pen() const;

    QComboBox* penList() const { return m_pens; }
    QCheckBox* sendByPenBox() const { return m_sendByPen; }

public slots:
    void accept() override;

private:
    ParameterSet& m_params;
    std::filesystem::path m_paraFile;
    IUserPrompt& m_prompt;
    QComboBox* m_pens = nullptr;
    QCheckBox* m_sendByPen = nullptr;
};

}  // namespace vantorel
