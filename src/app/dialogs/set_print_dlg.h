#pragma once
// The print dialog: line width and line type of inkjet drawing lines, and the three
// stored spaces (hidden on the shoe cutter).

#include <QDialog>
#include <filesystem>
#include <functional>

#include "dialogs/field_validator.h"
#include "settings/parameter_set.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace vantorel {

class IUserPrompt;

/// OK checks the fields, takes line width, line type and the three spaces, saves and
/// repaints the plot view through `repaint`. For machine type 8 the "Border and
/// Space" group is hidden (and its fields neither checked nor taken). GUI thread.
class CSetPrintDlg final : public QDialog {
    Q_OBJECT

public:
    CSetPrintDlg(ParameterSet& params, std::filesystem::path paraFile, IUserPrompt& prompt,
                 std::function<void()> repaint, QWidget* parent = nullptr);

    QLineEdit* lineWidthField() const { return m_lineWidth; }
    QComboBox* lineTypeList() const { return m_lineType; }
    QGroupBox* spaceGroup() const { return m_spaceGroup; }
    QLineEdit* rightSpaceField() const { return m_gapRight; }
    QLineEdit* markSpaceField() const { return m_gapDown; }
    QLineEdit* plotSpaceField() const { return m_mark; }

public slots:
    void accept() override;

private:
    ParameterSet& m_params;
    std::filesystem::path m_paraFile;
    std::function<void()> m_repaint;
    FieldValidator m_fields;
    QLineEdit* m_lineWidth;
    QComboBox* m_lineType;
    QGroupBox* m_spaceGroup;
    QLineEdit* m_gapRight;
    QLineEdit* m_gapDown;
    QLineEdit* m_mark;
};

}  // namespace vantorel
