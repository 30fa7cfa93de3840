#pragma once
// Binds a dialog's numeric fields to their ranges and checks them at OK, as every
// dialog of the program does: the first bad field gets the focus and the message.

#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "edit/field_check.h"

class QWidget;
class QLineEdit;
class QAbstractSpinBox;

namespace vantorel {

class IUserPrompt;

/// The numeric fields of one dialog in the order they are checked. `validate()` runs
/// the check of the bound fields that the dialog shows (a field hidden for this
/// machine type is skipped and keeps what it held); the first field that fails is
/// focused with its text selected and its message shown through the prompt, with
/// the bounds filled in. The dialog takes nothing when `validate()` is false.
/// GUI thread.
class FieldValidator {
public:
    explicit FieldValidator(IUserPrompt& prompt) : m_prompt(prompt) {}

    /// Adds a line edit or a spin box (its text without prefix and suffix) to the
    /// fields, after those bound before. `range` must outlive the validator (the
    /// dialogs bind rows of their static tables).
    void bind(QLineEdit* edit, const FieldRange& range);
    void bind(QAbstractSpinBox* spin, const FieldRange& range);

    /// Checks the shown fields in order; true when all pass. On failure only the
    /// first bad field is reported and no value is kept from this run.
    bool validate();

    /// A field's number from the last successful `validate()`: nothing for a field
    /// that was hidden then, or before any successful run.
    std::optional<double> value(const QWidget* field) const;
    /// The same rounded to int (integer fields hold whole numbers already).
    std::optional<int> intValue(const QWidget* field) const;

    /// Where the messages go (the dialog's other messages go there too).
    IUserPrompt& prompt() const { return m_prompt; }

    /// The field the last failed run reported (null after a successful one).
    QWidget* failedField() const { return m_failed; }
    /// The message id of the last failure (0 after a successful run).
    int failedMessageId() const { return m_failedMessageId; }

    /// Writes a number into a field as the user would type it ("1600", "-2.5").
    static void setNumber(QLineEdit* edit, double value);

    /// The text a bound field holds for the check.
    static QString fieldText(const QWidget* field);

private:
    struct Bound {
        QPointer<QWidget> field;
        const FieldRange* range;
        std::optional<double> value;
    };

    IUserPrompt& m_prompt;
    std::vector<Bound> m_fields;
    QPointer<QWidget> m_failed;
    int m_failedMessageId = 0;
};

}  // namespace vantorel
