#pragma once
// The milling (template cutting) dialog, machine types 2 and 5: drawing and cutting,
// automatic start, corner compensation.

#include <QDialog>

#include "dialogs/dialog_parts.h"

class QCheckBox;

namespace vantorel {

/// OK checks the compensation fields, stores g_bPen, g_bCut, the compensation and
/// saves; the caller takes `autoWork()`. Machine type 2 hides Draw and Cut. GUI
/// thread.
class CSetMillingDlg final : public QDialog {
    Q_OBJECT

public:
    explicit CSetMillingDlg(DeviceDialogContext context, QWidget* parent = nullptr);

    bool autoWork() const;
    QCheckBox* drawCheck() const { return m_workMode->draw(); }
    QCheckBox* cutCheck() const { return m_workMode->cut(); }
    QCheckBox* autoWorkCheck() const { return m_autoWork; }
    CompensationGroup* compensation() const { return m_compensation; }

public slots:
    void accept() override;

private:
    DeviceDialogContext m_context;
    FieldValidator m_validator;
    DrawCutGroup* m_workMode;
    QCheckBox* m_autoWork;
    CompensationGroup* m_compensation;
};

}  // namespace vantorel
