/*
 * Implements the copies dialog: one line edit bound to kCopiesField, preset with the given count
 * and fully selected so that typing replaces it, with OK and Cancel wired to accept and reject.
 * accept runs the validator and stores the count only when the check passes.
 */
#include "dialogs/set_time_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui_text.h"
#include "util/string_table.h"

namespace vantorel {
namespace {

constexpr int kTextCopies = 4076;
constexpr int kTextOk = 4005;
constexpr int kTextCancel = 4006;

}  // namespace

// Defined outside the anonymous namespace because the header declares it extern; both ends, 1 and
// 100, are allowed.
const FieldRange kCopiesField{"m_nCopies", FieldKind::Integer, 1, 100};

CSetTimeDlg::CSetTimeDlg(int copies, IUserPrompt& prompt, QWidget* parent)
    : QDialog(parent), m_validator(prompt), m_copies(copies) {
    setWindowTitle(uiText(kTextCopies));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("copies"));
    FieldValidator::setNumber(m_edit, copies);
    m_validator.bind(m_edit, kCopiesField);

    auto* form = new QFormLayout;
    form->addRow(uiText(kTextCopies), m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(uiText(kTextOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(uiText(kTextCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_edit->selectAll();
}

void CSetTimeDlg::accept() {
    if (!m_validator.validate()) {
        return;
    }
    // Reached only after a passing check, so m_copies keeps the preset on Cancel or when the field
    // holds a value such as 0 or 101.
    m_copies = *m_validator.intValue(m_edit);
    QDialog::accept();
}

}  // namespace vantorel
