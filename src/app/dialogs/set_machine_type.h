#pragma once
// The machine type dialog: nine radios, the checked one becomes g_nMachineType.

#include <QDialog>
#include <array>
#include <filesystem>

#include "settings/parameter_set.h"

class QRadioButton;

namespace vantorel {

class IUserPrompt;

/// Opens with the button of g_nMachineType checked; OK stores the index of the
/// checked button and saves the parameter file. Nothing else changes with it (the
/// machine's parameters are read again at the next connect). GUI thread.
class CSetMachineType final : public QDialog {
    Q_OBJECT

public:
    /// `prompt` reports a parameter file that cannot be written.
    CSetMachineType(ParameterSet& params, std::filesystem::path paraFile, IUserPrompt& prompt,
                    QWidget* parent = nullptr);

    QRadioButton* typeButton(int machineType) const {
        return m_buttons[static_cast<std::size_t>(machineType)];
    }

public slots:
    void accept() override;

private:
    ParameterSet& m_params;
    std::filesystem::path m_paraFile;
    IUserPrompt& m_prompt;
    std::array<QRadioButton*, 9> m_buttons{};
};

}  // namespace vantorel
