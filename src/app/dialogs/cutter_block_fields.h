#pragma once
// The controls the cutter dialog and the 3-in-1 dialog share on a cutter parameter
// block: automatic start, two heads with their ink boxes, print mode, the
// bidirectional and inter-head errors with their test prints, the measured 1 m
// lengths and the corner compensation. GUI thread.

#include <QObject>
#include <array>
#include <initializer_list>
#include <span>

#include "dialogs/dialog_parts.h"
#include "link/para_block.h"

class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vantorel {

class CutterBlockFields : public QObject {
    Q_OBJECT

public:
    /// Builds the groups as children of `parent`; `layOut` places them with the
    /// dialog's own.
    CutterBlockFields(DeviceDialogContext& context, QWidget* parent);

    CompensationGroup* compensation() const { return m_compensation; }

    /// Lays `dialog` out in three columns with OK and Cancel below: `leftTop` above
    /// start-up, ink and print mode; bidirectional, sprays and plotter above
    /// `middleBottom`; `rightTop` above the compensation. The dialog is fixed to its size.
    void layOut(QDialog* dialog, std::initializer_list<QWidget*> leftTop,
                std::initializer_list<QWidget*> middleBottom, std::initializer_list<QWidget*> rightTop);

    /// Shows the block's and the settings' values; heads as the block says (F = 0:
    /// heads 1..N of the two).
    void load(const CutterParaBlock& block, const ParameterSet& params);
    /// Binds bidirectional error, print width, shift and overlap 1/2, lengths X and Y
    /// (the compensation fields are bound by the dialog, after its own).
    void bindErrors(FieldValidator& validator, std::span<const FieldRange> table);
    /// After a passed check: the block takes overlap, shift 1/2, bidirectional error,
    /// lengths, print mode and heads; the settings take automatic start, print width,
    /// PlotterXError/PlotterYError and the compensation.
    void take(const FieldValidator& validator, CutterParaBlock& block, ParameterSet& params) const;
    /// The shoe cutter works with one head: head 2, the shift error with its labels
    /// and ink box 2 are hidden.
    void hideSecondHead();
    /// The test prints send the checked fields' values; `headCount` is N of the
    /// dialog's block.
    void connectTestPrints(FieldValidator& validator, int headCount, std::array<int, 2> otherShifts);

    QCheckBox* autoWorkCheck() const { return m_autoWork; }
    QCheckBox* headCheck(int head) const { return m_heads[static_cast<std::size_t>(head)]; }
    InkBoxes& inkBoxes() const { return *m_ink; }
    QRadioButton* monoDirButton() const { return m_monoDir; }
    QRadioButton* biDirButton() const { return m_biDir; }
    QLineEdit* bidirField() const { return m_bidir; }
    QLineEdit* printWidthField() const { return m_printWidth; }
    QLineEdit* shiftField() const { return m_shift; }
    QLineEdit* overlapField() const { return m_overlap; }
    QLineEdit* lengthXField() const { return m_lengthX; }
    QLineEdit* lengthYField() const { return m_lengthY; }
    QPushButton* bidirTestButton() const { return m_bidirTest; }
    QPushButton* headTestButton() const { return m_headTest; }

private:
    DeviceDialogContext& m_context;
    QGroupBox* m_startupGroup;
    QGroupBox* m_inkGroup;
    QGroupBox* m_printModeGroup;
    QGroupBox* m_bidirGroup;
    QGroupBox* m_spraysGroup;
    QGroupBox* m_plotterGroup;
    CompensationGroup* m_compensation;
    QCheckBox* m_autoWork;
    std::array<QCheckBox*, 2> m_heads{};
    InkBoxes* m_ink;
    QRadioButton* m_monoDir;
    QRadioButton* m_biDir;
    QLineEdit* m_bidir;
    QLineEdit* m_printWidth;
    QLineEdit* m_shift;
    QLabel* m_shiftLabel;
    QLabel* m_shiftUnit;
    QLineEdit* m_overlap;
    QLineEdit* m_lengthX;
    QLineEdit* m_lengthY;
    QPushButton* m_bidirTest;
    QPushButton* m_headTest;
};

}  // namespace vantorel
