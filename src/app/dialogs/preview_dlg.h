#pragma once
// The preview dialog of a queued file: the plot, and the start position along its
// length, in millimetres, that the job is to begin at.

#include <QDialog>

#include "dialogs/field_validator.h"
#include "plot/plot_data.h"

class QLineEdit;
class QSlider;

namespace vantorel {

class IUserPrompt;

/// The start position field: whole millimetres 0 to 50000.
extern const FieldRange kStartPointField;

/// `CPreViewDlg`: caption 4111 "Preview", opened maximized. The drawing shows the
/// plot scaled to fit with a 10 mm margin and a red vertical line at the start
/// position; the slider runs from 0 to the plot's length in millimetres (right / 40,
/// rounded) and the field takes 0..50000 (a longer start than the plot simply
/// leaves nothing to do). Apply checks the field and ends the dialog with OK.
class CPreViewDlg final : public QDialog {
    Q_OBJECT

public:
    CPreViewDlg(CPlotData plot, int lineType, IUserPrompt& prompt, QWidget* parent = nullptr);

    /// `m_nStartPoint`, millimetres from the plot's x = 0.
    int startPoint() const { return m_nStartPoint; }
    void setStartPoint(int mm);
    QSlider* slider() const { return m_slider; }
    QLineEdit* field() const { return m_edit; }
    QWidget* canvas() const { return m_canvas; }
    const CPlotData& plot() const { return m_plot; }
    int lineType() const { return m_lineType; }

    void accept() override;

private:
    void onFieldEdited();

    CPlotData m_plot;
    int m_lineType = 0;
    FieldValidator m_validator;
    int m_nStartPoint = 0;
    QWidget* m_canvas = nullptr;
    QSlider* m_slider = nullptr;
    QLineEdit* m_edit = nullptr;
};

}  // namespace vantorel
