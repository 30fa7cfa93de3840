#pragma once
// The copies dialog of the file panel: how many copies of the selected entry to run.

#include <QDialog>

#include "dialogs/field_validator.h"

class QLineEdit;

namespace vantorel {

class IUserPrompt;

/// The copies field: whole numbers 1 to 100.
extern const FieldRange kCopiesField;

/// `CSetTimeDlg`: caption and label 4076 "Number of settings", one number field,
/// OK 4005 and Cancel 4006. OK takes the number only when it is 1..100; otherwise the
/// field's message is shown and the dialog stays open.
class CSetTimeDlg final : public QDialog {
    Q_OBJECT

public:
    CSetTimeDlg(int copies, IUserPrompt& prompt, QWidget* parent = nullptr);

    /// The number taken at OK (the preset until then).
    int copies() const { return m_copies; }
    QLineEdit* field() const { return m_edit; }

    void accept() override;

private:
    FieldValidator m_validator;
    QLineEdit* m_edit = nullptr;
    int m_copies = 1;
};

}  // namespace vantorel
