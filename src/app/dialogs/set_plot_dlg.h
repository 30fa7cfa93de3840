#pragma once
// The inkjet plotter's device parameter dialog (machine type 0) on a copy of its
// parameter block: heads, print mode, the errors between heads and directions, the
// measured 1 m lengths, the paper-feed error, the ink boxes and the four test prints.

#include <QDialog>
#include <array>

#include "dialogs/dialog_parts.h"
#include "link/para_block.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vantorel {

/// OK checks every field, sets g_dGraphWidth, takes the errors, lengths, print mode
/// and heads into the block copy (`block()`) and saves the parameter file; the
/// caller writes the block to the machine and takes `autoWork()`. Replace sets an
/// ink box to full at once (saved with the next `SaveInkBoxes`). A test print button
/// checks the fields and sends with their values, disabled until the print is done.
/// GUI thread.
class CSetPlotDlg final : public QDialog {
    Q_OBJECT

public:
    CSetPlotDlg(const InkjetParaBlock& block, DeviceDialogContext context, QWidget* parent = nullptr);

    const InkjetParaBlock& block() const { return m_block; }
    bool autoWork() const;

    QCheckBox* autoWorkCheck() const { return m_autoWork; }
    QCheckBox* headCheck(int head) const { return m_heads[static_cast<std::size_t>(head)]; }
    InkBoxes& inkBoxes() const { return *m_ink; }
    QRadioButton* monoDirButton() const { return m_monoDir; }
    QRadioButton* biDirButton() const { return m_biDir; }
    QLineEdit* bidirField() const { return m_bidir; }
    QLineEdit* printWidthField() const { return m_printWidth; }
    QLineEdit* shiftField(int i) const { return m_shift[static_cast<std::size_t>(i)]; }
    QLineEdit* overlapField(int i) const { return m_overlap[static_cast<std::size_t>(i)]; }
    QLineEdit* lengthXField() const { return m_lengthX; }
    QLineEdit* lengthYField() const { return m_lengthY; }
    QLineEdit* feedField() const { return m_feed; }
    QPushButton* bidirTestButton() const { return m_bidirTest; }
    QPushButton* headTestButton() const { return m_headTest; }
    QPushButton* squareTestButton() const { return m_squareTest; }
    QPushButton* feedTestButton() const { return m_feedTest; }

public slots:
    void accept() override;

private:
    QWidget* buildLeftColumn();
    QWidget* buildRightColumn();
    void load();
    void bindFields();
    void sendTestPrint(TestPrintRequest::Kind kind, QPushButton* button);

    InkjetParaBlock m_block;
    DeviceDialogContext m_context;
    FieldValidator m_fields;
    QCheckBox* m_autoWork = nullptr;
    std::array<QCheckBox*, 4> m_heads{};
    InkBoxes* m_ink = nullptr;
    QRadioButton* m_monoDir = nullptr;
    QRadioButton* m_biDir = nullptr;
    QLineEdit* m_bidir = nullptr;
    QLineEdit* m_printWidth = nullptr;
    std::array<QLineEdit*, 3> m_shift{};
    std::array<QLineEdit*, 3> m_overlap{};
    QLineEdit* m_lengthX = nullptr;
    QLineEdit* m_lengthY = nullptr;
    QLineEdit* m_feed = nullptr;
    QPushButton* m_bidirTest = nullptr;
    QPushButton* m_headTest = nullptr;
    QPushButton* m_squareTest = nullptr;
    QPushButton* m_feedTest = nullptr;
};

}  // namespace vantorel
