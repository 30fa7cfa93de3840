#pragma once
// The cutter's device parameter dialog (machine types 1, 3, 8) on a copy of the
// shared cutter block: work mode, drawing type, heads and ink, errors, measured
// lengths and paper types, corner compensation.

#include <QDialog>

#include "dialogs/cutter_block_fields.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vantorel {

/// OK checks every field; when the drawing type changed it shows 4158 and goes on;
/// then it takes the work mode, drawing type, automatic start, print width, the
/// block's errors, lengths (also PlotterXError/PlotterYError), print mode and heads,
/// and the compensation, and saves. Machine type 1 hides the paper types; type 8
/// also head 2, the shift error and ink box 2; type 3 selects the stored paper type.
/// Replace refills an ink box and saves the counters at once. GUI thread.
class CSetPlotCutDlg final : public QDialog {
    Q_OBJECT

public:
    CSetPlotCutDlg(const CutterParaBlock& block, DeviceDialogContext context, QWidget* parent = nullptr);

    const CutterParaBlock& block() const { return m_block; }
    bool autoWork() const;

    CutterBlockFields& fields() const { return *m_parts; }
    QCheckBox* drawCheck() const { return m_workMode->draw(); }
    QCheckBox* cutCheck() const { return m_workMode->cut(); }
    QRadioButton* inkjetButton() const { return m_inkjet; }
    QRadioButton* penButton() const { return m_pen; }
    QComboBox* paperTypeList() const { return m_paperType; }
    QPushButton* storePaperTypeButton() const { return m_storePaperType; }
    QPushButton* usePaperTypeButton() const { return m_usePaperType; }

public slots:
    void accept() override;
    /// "Store paper type": the selected index with the current plotter errors.
    void storePaperType();
    /// "Use paperType": loads the stored type, selects it and shows its errors.
    void usePaperType();

private:
    QWidget* buildPaperType();

    CutterParaBlock m_block;
    DeviceDialogContext m_context;
    FieldValidator m_validator;
    CutterBlockFields* m_parts;
    DrawCutGroup* m_workMode = nullptr;
    QRadioButton* m_inkjet = nullptr;
    QRadioButton* m_pen = nullptr;
    QWidget* m_paperTypeRow = nullptr;
    QComboBox* m_paperType = nullptr;
    QPushButton* m_storePaperType = nullptr;
    QPushButton* m_usePaperType = nullptr;
};

}  // namespace vantorel
