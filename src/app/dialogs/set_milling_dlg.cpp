/*
 * Sets drawing and cutting, automatic start and compensation for the milling machine types. The
 * constructor builds the groups, binds the compensation fields to the validator and loads all
 * three from the parameter set. accept validates, lets each group write its values back and saves
 * the file. The automatic start box is not written in accept; the caller reads it through
 * autoWork.
 */
#include "dialogs/set_milling_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "edit/settings_fields.h"

namespace vantorel {
namespace {

constexpr int kTextTitle = 4112;
constexpr int kTextStartupGroup = 4024;
constexpr int kTextAutoStart = 4025;
constexpr int kPenCuttingPlotter = 2;

}  // namespace

CSetMillingDlg::CSetMillingDlg(DeviceDialogContext context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)), m_validator(m_context.prompt) {
    setWindowTitle(uiText(kTextTitle));
    m_workMode = new DrawCutGroup(this);

    auto* startup = new QGroupBox(uiText(kTextStartupGroup), this);
    auto* startupLayout = new QVBoxLayout(startup);
    m_autoWork = new QCheckBox(uiText(kTextAutoStart), startup);
    startupLayout->addWidget(m_autoWork);

    m_compensation = new CompensationGroup(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_workMode);
    layout->addWidget(startup);
    layout->addWidget(m_compensation);
    layout->addWidget(makeOkCancel(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_compensation->bind(m_validator, MillingFieldRanges());

    const ParameterSet& params = m_context.params;
    m_workMode->load(params);
    m_autoWork->setChecked(params.g_bAutoWork);
    m_compensation->load(params);
    // The groups are hidden after loading, so their boxes still hold the loaded values.
    if (params.g_nMachineType == kPenCuttingPlotter) {
        m_workMode->draw()->hide();
        m_workMode->cut()->hide();
        m_workMode->hide();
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
    m_workMode->take(params);
    m_compensation->take(m_validator, params);
    reportIfNotSaved(SavePara(m_context.paraFile, params), m_context.paraFile, m_context.prompt);
    QDialog::accept();
}

}  // namespace vantorel
