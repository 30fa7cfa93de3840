/*
 * Builds the pen number dialog: a check box for sending by pen number and a list of pens 1 to 9,
 * each item carrying its pen number as data. accept writes only the check box back to the
 * parameter set. It saves the file only when the box changed and reports a failed save through the
 * prompt. The chosen pen is read afterwards through pen().
 */
#include "dialogs/set_pen_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/dialog_parts.h"
#include "settings/parameter_set.h"
#include "util/user_prompt.h"

namespace vantorel {

namespace {

constexpr int kTextTitle = 4121;      // "Pen NO. setting"
constexpr int kTextSendByPen = 4172;  // "Send data by pen number"
constexpr int kTextModifyPen = 4061;  // "Modify the current pen number to"
constexpr int kMsgFileFailed = 4090;  // "File opening failed!"

}  // namespace

CSetPenDlg::CSetPenDlg(int currentPen, ParameterSet& params, std::filesystem::path paraFile,
                       IUserPrompt& prompt, QWidget* parent)
    : QDialog(parent), m_params(params), m_paraFile(std::move(paraFile)), m_prompt(prompt) {
    setWindowTitle(uiText(kTextTitle));
    m_sendByPen = new QCheckBox(uiText(kTextSendByPen), this);
    m_sendByPen->setChecked(m_params.g_bSendByPenNo);
    m_pens = new QComboBox(this);
    for (int pen = 1; pen <= 9; ++pen) {
        m_pens->addItem(QString::number(pen), pen);
    }
    // Clamping keeps the index in 0..8: a currentPen of 0 opens at item 0 (pen 1), and 12 opens at
    // item 8 (pen 9).
    m_pens->setCurrentIndex(std::clamp(currentPen, 1, 9) - 1);

    auto* form = new QFormLayout;
    form->addRow(new QLabel(uiText(kTextModifyPen), this), m_pens);
    auto* buttons = makeOkCancel(this, EnterKey::PressesOk);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_sendByPen);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

int CSetPenDlg::pen() const {
    // Reads the item's data, not its index, so the result is the pen number itself.
    return m_pens->currentData().toInt();
}

void CSetPenDlg::accept() {
    const bool sendByPen = m_sendByPen->isChecked();
    if (sendByPen != m_params.g_bSendByPenNo) {
        m_params.g_bSendByPenNo = sendByPen;
        // When the box is unchanged, the file is not written at all.
        if (!SavePara(m_paraFile, m_params)) {
            m_prompt.Message(kMsgFileFailed, m_paraFile.string());
        }
    }
    QDialog::accept();
}

}  // namespace vantorel
