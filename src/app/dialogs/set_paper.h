#pragma once
// The paper dialog: paper size, the offsets of the drawing on the paper (applied to
// the plot in the view), page segmentation and automatic paper feed.

#include <QDialog>
#include <filesystem>
#include <functional>

#include "dialogs/field_validator.h"
#include "plot/plot_data.h"
#include "settings/parameter_set.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vantorel {

class IUserPrompt;

/// OK checks the fields, moves `plot` back by the old offsets (when not both 0),
/// takes every field, saves, and moves `plot` on by the new offsets; pen 0 stays.
/// Enter in an offset field does the same for the two offsets alone without
/// closing, and repaints through `repaint`; Enter elsewhere and Escape do nothing.
/// GUI thread.
class CSetPaper final : public QDialog {
    Q_OBJECT

public:
    CSetPaper(ParameterSet& params, std::filesystem::path paraFile, CPlotData& plot, IUserPrompt& prompt,
              std::function<void()> repaint, QWidget* parent = nullptr);

    QLineEdit* widthField() const { return m_width; }
    QLineEdit* lengthField() const { return m_length; }
    QLineEdit* offsetXField() const { return m_offsetX; }
    QLineEdit* offsetYField() const { return m_offsetY; }
    QLineEdit* pageLengthField() const { return m_pageLength; }
    QCheckBox* segmentCheck() const { return m_segment; }
    QComboBox* segmentTypeList() const { return m_segmentType; }
    QCheckBox* autoSendPaperCheck() const { return m_autoSendPaper; }

public slots:
    void accept() override;
    /// Enter in an offset field: check, apply and save the two offsets.
    void applyOffsets();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moveToOffsets(int newX, int newY);

    ParameterSet& m_params;
    std::filesystem::path m_paraFile;
    CPlotData& m_plot;
    std::function<void()> m_repaint;
    FieldValidator m_fields;
    QLineEdit* m_width;
    QLineEdit* m_length;
    QLineEdit* m_offsetX;
    QLineEdit* m_offsetY;
    QLineEdit* m_pageLength;
    QCheckBox* m_segment;
    QComboBox* m_segmentType;
    QCheckBox* m_autoSendPaper;
};

}  // namespace vantorel
