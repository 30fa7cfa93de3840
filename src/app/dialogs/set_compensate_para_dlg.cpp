/*
 * Edits the radius, the cutting side and the automatic compensation flag of a parameter set,
 * loading them from the set on construction. accept runs the field validator on the radius,
 * converts the accepted number through RadiusFromField, writes all three values back into the set
 * and saves the parameter file, reporting a failed save through the prompt. The dialog closes even
 * when saving fails. Cancel leaves the set untouched because nothing is written before accept.
 */
#include "dialogs/set_compensate_para_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/dialog_parts.h"
#include "edit/radius_offset.h"
#include "settings/parameter_set.h"
#include "util/user_prompt.h"

namespace vantorel {

namespace {

constexpr int kTextTitle = 4117;          // "Radius compensation setting"
constexpr int kTextRadius = 4001;         // "Radius:"
constexpr int kTextGroup = 4002;          // "Options of radius compensation type"
constexpr int kTextClockwise = 4003;      // "Clockwise (left side of the screen)"
constexpr int kTextAnticlockwise = 4004;  // "Anitclockwise (right side of the screen)"
constexpr int kTextAuto = 4159;           // "Auto Compensation"
constexpr int kTextUnit = 5200;           // "mm/inch"
constexpr int kMsgFileFailed = 4090;

const FieldRange kRadiusRange{"m_dRadius", FieldKind::Decimal, kRadiusFieldMin, kRadiusFieldMax};

}  // namespace

CSetCompensateParaDlg::CSetCompensateParaDlg(ParameterSet& params, std::filesystem::path paraFile,
                                             IUserPrompt& prompt, QWidget* parent)
    : QDialog(parent),
      m_params(params),
      m_paraFile(std::move(paraFile)),
      m_prompt(prompt),
      m_validator(prompt) {
    setWindowTitle(uiText(kTextTitle));

    m_radius = new QLineEdit(this);
    FieldValidator::setNumber(m_radius, m_params.m_dRadius);
    m_validator.bind(m_radius, kRadiusRange);
    auto* radiusRow = new QHBoxLayout;
    radiusRow->addWidget(new QLabel(uiText(kTextRadius), this));
    radiusRow->addWidget(m_radius, 1);
    radiusRow->addWidget(new QLabel(uiText(kTextUnit), this));

    auto* group = new QGroupBox(uiText(kTextGroup), this);
    m_clockwise = new QRadioButton(uiText(kTextClockwise), group);
    m_anticlockwise = new QRadioButton(uiText(kTextAnticlockwise), group);
    (m_params.m_bClockWise ? m_clockwise : m_anticlockwise)->setChecked(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_clockwise);
    groupLayout->addWidget(m_anticlockwise);

    m_auto = new QCheckBox(uiText(kTextAuto), this);
    m_auto->setChecked(m_params.m_bAutoCom);

    auto* buttons = makeOkCancel(this, EnterKey::PressesOk);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(radiusRow);
    layout->addWidget(group);
    layout->addWidget(m_auto);
    layout->addWidget(buttons);
}

void CSetCompensateParaDlg::accept() {
    if (!m_validator.validate()) {
        return;
    }
    // value_or(0.0) covers a field that held no value after the run.
    const std::optional<int> radius = RadiusFromField(m_validator.value(m_radius).value_or(0.0));
    if (!radius) {
        return;  // the validator refused it already; kept for a range that ever differs
    }
    m_params.m_dRadius = *radius;
    m_params.m_bAutoCom = m_auto->isChecked();
    m_params.m_bClockWise = m_clockwise->isChecked();
    if (!SavePara(m_paraFile, m_params)) {
        // The dialog still closes after this message, and the new values stay in the set in
        // memory.
        m_prompt.Message(kMsgFileFailed, m_paraFile.string());
    }
    QDialog::accept();
}

}  // namespace vantorel
