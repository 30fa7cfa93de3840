#include "dialogs/set_milling_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "edit/settings_fields.h"

namespace vantorel {
namespace {

constexpr int kTextTitle = 4112;
constexpr int kTextWorkModeGroup = 4021;
constexpr int kTextDraw = 4022;
constexpr int kTextCut = 4023;
constexpr int kTextStartupGroup = 4024;
constexpr int kTextAutoStart = 4025;
constexpr int kPenCuttingPlotter = 2;

}  // namespace

CSetMillingDlg::CSetMillingDlg(DeviceDialogContext context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)), m_validator(m_context.prompt) {
    setWindowTitle(uiText(kTextTitle));
    auto* workMode = new QGroupBox(uiText(kTextWorkModeGroup), this);
    auto* workLayout = new QHBoxLayout(workMode);
    m_draw = new QCheckBox(uiText(kTextDraw), workMode);
    m_cut = new QCheckBox(uiText(kTextCut), workMode);
    workLayout->addWidget(m_draw);
    workLayout->addWidget(m_cut);

    auto* startup = new QGroupBox(uiText(kTextStartupGroup), this);
    auto* startupLayout = new QVBoxLayout(startup);
    m_autoWork = new QCheckBox(uiText(kTextAutoStart), startup);
    startupLayout->addWidget(m_autoWork);

    m_compensation = new CompensationGroup(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(workMode);
    layout->addWidget(startup);
    layout->addWidget(m_compensation);
    layout->addWidget(makeOkCancel(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_compensation->bind(m_validator, MillingFieldRanges());

    const ParameterSet& params = m_context.params;
    m_draw->setChecked(params.g_bPen);
    m_cut->setChecked(params.g_bCut);
    m_autoWork->setChecked(params.g_bAutoWork);
    m_compensation->load(params);
    if (params.g_nMachineType == kPenCuttingPlotter) {
        m_draw->hide();
        m_cut->hide();
        workMode->hide();
    }
}

bool CSetMillingDlg::autoWork() const {
    return m_autoWork->isChecked();
}

void CSetMillingDlg::accept() {
    if (!m_validator.validate()) {
        return;
    }
    ParameterSet& params = m_context.params;
    params.g_bPen = m_draw->isChecked();
    params.g_bCut = m_cut->isChecked();
    m_compensation->take(m_validator, params);
    reportIfNotSaved(SavePara(m_context.paraFile, params), m_context.paraFile, m_context.prompt);
    QDialog::accept();
}

}  // namespace vantorel
