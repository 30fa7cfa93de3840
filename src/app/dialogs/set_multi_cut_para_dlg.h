#pragma once
// The 3-in-1 cutting machine's device parameter dialog (machine type 6) on a copy of
// the shared cutter block: work mode, heads and ink, errors, measured lengths, the
// knife lift angle and corner compensation.

#include <QDialog>
#include <array>

#include "dialogs/cutter_block_fields.h"

class QLineEdit;
class QRadioButton;

namespace vantorel {

/// OK checks every field, takes automatic start, print width and lift angle, the
/// block's errors, lengths, print mode, heads and work mode byte; the work mode sets
/// g_bPen, g_bCut, g_nPrintType and the knife kind; PlotterXError/PlotterYError take
/// the lengths; then the compensation, and saves. GUI thread.
class CSetMultiCutParaDlg final : public QDialog {
    Q_OBJECT

public:
    CSetMultiCutParaDlg(const CutterParaBlock& block, DeviceDialogContext context, QWidget* parent = nullptr);

    const CutterParaBlock& block() const { return m_block; }
    bool autoWork() const;

    CutterBlockFields& fields() const { return *m_parts; }
    /// The radio of work mode `mode` (0..5: pen+vib, inkjet+vib, pen+round,
    /// inkjet+round, vib cut, round cut).
    QRadioButton* workModeButton(int mode) const { return m_modes[static_cast<std::size_t>(mode)]; }
    QLineEdit* liftAngleField() const { return m_liftAngle; }

public slots:
    void accept() override;

private:
    CutterParaBlock m_block;
    DeviceDialogContext m_context;
    FieldValidator m_validator;
    CutterBlockFields* m_parts;
    std::array<QRadioButton*, 6> m_modes{};
    QLineEdit* m_liftAngle = nullptr;
};

}  // namespace vantorel
