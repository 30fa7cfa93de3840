#pragma once
// The knife radius compensation dialog: radius, side and the automatic choice.

#include <QDialog>
#include <filesystem>

#include "dialogs/field_validator.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace vantorel {

class IUserPrompt;
struct ParameterSet;

/// `CSetCompensateParaDlg`: the radius (0 to 3.0 mm, stored truncated to whole
/// millimetres in m_dRadius), the side radios (m_bClockWise) and the automatic box
/// (m_bAutoCom). OK checks the radius (a bad one keeps the dialog open with the range
/// message), takes the three values and writes the parameter file. Cancel changes
/// nothing. GUI thread.
class CSetCompensateParaDlg final : public QDialog {
    Q_OBJECT

public:
    CSetCompensateParaDlg(ParameterSet& params, std::filesystem::path paraFile, IUserPrompt& prompt,
                          QWidget* parent = nullptr);

    QLineEdit* radiusField() const { return m_radius; }
    QRadioButton* clockwiseRadio() const { return m_clockwise; }
    QRadioButton* anticlockwiseRadio() const { return m_anticlockwise; }
    QCheckBox* autoBox() const { return m_auto; }

public slots:
    void accept() override;

private:
    ParameterSet& m_params;
    std::filesystem::path m_paraFile;
    IUserPrompt& m_prompt;
    FieldValidator m_validator;
    QLineEdit* m_radius = nullptr;
    QRadioButton* m_clockwise = nullptr;
    QRadioButton* m_anticlockwise = nullptr;
    QCheckBox* m_auto = nullptr;
};

}  // namespace vantorel
