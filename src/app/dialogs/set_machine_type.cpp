/*
 * Offers one radio per machine type, numbered by its position, and checks the one matching
 * g_nMachineType in the parameter set. On OK the index of the checked radio becomes the new
 * machine type and the parameter file is saved, with a failed save reported through the prompt.
 */
#include "dialogs/set_machine_type.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/dialog_parts.h"

namespace vantorel {
namespace {

constexpr int kTextTitle = 4115;
constexpr int kTextGroup = 4012;
// Machine types 0..8 in the order of the radios.
constexpr std::array<int, 9> kTypeTexts{4013, 4014, 4015, 4016, 4017, 4018, 4019, 4020, 4156};

}  // namespace

CSetMachineType::CSetMachineType(ParameterSet& params, std::filesystem::path paraFile, IUserPrompt& prompt,
                                 QWidget* parent)
    : QDialog(parent), m_params(params), m_paraFile(std::move(paraFile)), m_prompt(prompt) {
    setWindowTitle(uiText(kTextTitle));
    auto* group = new QGroupBox(uiText(kTextGroup), this);
    auto* groupLayout = new QVBoxLayout(group);
    auto* buttons = new QButtonGroup(this);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i] = new QRadioButton(uiText(kTypeTexts[i]), group);
        buttons->addButton(m_buttons[i], static_cast<int>(i));
        groupLayout->addWidget(m_buttons[i]);
    }
    // A stored type outside 0..8 checks no radio.
    if (m_params.g_nMachineType >= 0 && m_params.g_nMachineType < static_cast<int>(m_buttons.size())) {
        m_buttons[static_cast<std::size_t>(m_params.g_nMachineType)]->setChecked(true);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(makeOkCancel(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CSetMachineType::accept() {
    // With no radio checked the loop finds nothing, so OK closes without changing the type or
    // saving.
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->isChecked()) {
            m_params.g_nMachineType = static_cast<int>(i);
            reportIfNotSaved(SavePara(m_paraFile, m_params), m_paraFile, m_prompt);
            break;
        }
    }
    QDialog::accept();
}

}  // namespace vantorel
