/*
 * Holds a list of bound fields with their ranges and turns their texts into numbers at OK. bind
 * appends in checking order; validate reads each shown field's text through fieldText, checks it
 * against its range, and on the first failure focuses that field, clears every stored value and
 * reports the range message through the prompt. Values reach the Bound entries only after every
 * shown field passes, so value and intValue answer from the last fully successful run.
 */
#include "dialogs/field_validator.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <cmath>
#include <string>

#include "util/user_prompt.h"

namespace vantorel {

void FieldValidator::bind(QLineEdit* edit, const FieldRange& range) {
    m_fields.push_back(Bound{edit, &range, std::nullopt});
}

void FieldValidator::bind(QAbstractSpinBox* spin, const FieldRange& range) {
    m_fields.push_back(Bound{spin, &range, std::nullopt});
}

// QSpinBox and QDoubleSpinBox are tried before the QAbstractSpinBox fallback so that their
// cleanText, without prefix and suffix, is what gets checked; other spin boxes give their whole
// text, and any other widget gives an empty string.
QString FieldValidator::fieldText(const QWidget* field) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(field)) {
        return edit->text();
    }
    if (const auto* spin = qobject_cast<const QSpinBox*>(field)) {
        return spin->cleanText();
    }
    if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(field)) {
        return spin->cleanText();
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(field)) {
        return spin->text();
    }
    return {};
}

bool FieldValidator::validate() {
    m_failed = nullptr;
    m_failedMessageId = 0;
    // Results go into this scratch vector first and are copied into the entries only after the
    // loop, so a failure halfway leaves no mix of new and old values.
    std::vector<std::optional<double>> values(m_fields.size());
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        QWidget* field = m_fields[i].field;
        // isVisibleTo the window counts a field inside a hidden group as not shown, even before
        // the window itself appears; a destroyed widget reads as null through QPointer.
        if (field == nullptr || !field->isVisibleTo(field->window())) {
            continue;  // not shown for this machine: keeps what it holds
        }
        const FieldRange& range = *m_fields[i].range;
        const FieldCheck check = CheckField(range, fieldText(field).toStdString());
        if (!check.ok()) {
            m_failed = field;
            m_failedMessageId = check.messageId;
            field->setFocus(Qt::OtherFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(field)) {
                edit->selectAll();
            } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
                spin->selectAll();
            }
            for (Bound& bound : m_fields) {
                bound.value.reset();
            }
            m_prompt.MessageText(FieldMessageText(range, check.messageId));
            return false;
        }
        values[i] = check.value;
    }
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i].value = values[i];
    }
    return true;
}

std::optional<double> FieldValidator::value(const QWidget* field) const {
    for (const Bound& bound : m_fields) {
        if (bound.field == field) {
            return bound.value;
        }
    }
    return std::nullopt;
}

std::optional<int> FieldValidator::intValue(const QWidget* field) const {
    const std::optional<double> v = value(field);
    if (!v) {
        return std::nullopt;
    }
    // lround rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
    return static_cast<int>(std::lround(*v));
}

void FieldValidator::setNumber(QLineEdit* edit, double value) {
    edit->setText(QString::fromStdString(FormatFieldNumber(value)));
}

}  // namespace vantorel
