/*
 * Edits a cutter's parameter block together with the parameter set: work mode radios, the knife
 * lift angle and the shared cutter fields. The shared parts come from CutterBlockFields, which
 * lays out the extra groups, binds its error and compensation fields to the same validator as the
 * lift angle, and loads and takes the block and set. accept validates all bound fields, stores the
 * lift angle and lets the shared parts write back. It then applies the checked work mode and the
 * settings derived from it, and saves the file.
 */
#include "dialogs/set_multi_cut_para_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "edit/settings_fields.h"

namespace vantorel {
namespace {

constexpr int kTextTitle = 4112;
constexpr int kTextWorkModeGroup = 4021;
constexpr int kTextLiftGroup = 4162;
constexpr int kTextLiftAngle = 4163;
constexpr int kTextDegree = 4164;
// Work modes 0..5 in the order of the work mode byte.
constexpr std::array<int, 6> kModeTexts{4027, 4028, 4030, 4031, 4026, 4029};

}  // namespace

CSetMultiCutParaDlg::CSetMultiCutParaDlg(const CutterParaBlock& block, DeviceDialogContext context,
                                         QWidget* parent)
    : QDialog(parent), m_block(block), m_context(std::move(context)), m_validator(m_context.prompt) {
    setWindowTitle(uiText(kTextTitle));
    m_parts = new CutterBlockFields(m_context, this);

    auto* workMode = new QGroupBox(uiText(kTextWorkModeGroup), this);
    auto* workGrid = new QGridLayout(workMode);
    auto* modeButtons = new QButtonGroup(workMode);
    for (std::size_t i = 0; i < m_modes.size(); ++i) {
        m_modes[i] = new QRadioButton(uiText(kModeTexts[i]), workMode);
        modeButtons->addButton(m_modes[i], static_cast<int>(i));
        // Two radios per row: index 3 lands in row 1, column 1.
        workGrid->addWidget(m_modes[i], static_cast<int>(i / 2), static_cast<int>(i % 2));
    }

    auto* lift = new QGroupBox(uiText(kTextLiftGroup), this);
    auto* liftLayout = new QHBoxLayout(lift);
    m_liftAngle = makeNumberField(lift);
    liftLayout->addWidget(new QLabel(uiText(kTextLiftAngle), lift));
    liftLayout->addWidget(m_liftAngle);
    liftLayout->addWidget(new QLabel(uiText(kTextDegree), lift));

    m_parts->layOut(this, {workMode}, {}, {lift});

    const auto table = MultiCutDeviceFieldRanges();
    m_parts->bindErrors(m_validator, table);
    // The lift angle is checked against the knife angle row of the same range table.
    m_validator.bind(m_liftAngle, FieldRow(table, field::kKnifeAngle));
    m_parts->compensation()->bind(m_validator, table);
    m_parts->connectTestPrints(m_validator, m_block.headCount(),
                               {m_block.shiftError(1), m_block.shiftError(2)});

    m_parts->load(m_block, m_context.params);
    if (m_block.workMode() < m_modes.size()) {
        m_modes[m_block.workMode()]->setChecked(true);
    }
    FieldValidator::setNumber(m_liftAngle, m_context.params.g_nKnifeAngle);
}

bool CSetMultiCutParaDlg::autoWork() const {
    return m_parts->autoWorkCheck()->isChecked();
}

void CSetMultiCutParaDlg::accept() {
    if (!m_validator.validate()) {
        return;
    }
    ParameterSet& params = m_context.params;
    // The validator's number is rounded to int before it is stored.
    params.g_nKnifeAngle = *m_validator.intValue(m_liftAngle);
    m_parts->take(m_validator, m_block, params);
    for (std::size_t mode = 0; mode < m_modes.size(); ++mode) {
        if (!m_modes[mode]->isChecked()) {
            continue;
        }
        // A byte the machine sent outside 0..5 checks no radio and is kept as it is.
        m_block.setWorkMode(static_cast<std::uint8_t>(mode));
        // Modes without settings change only the block's work mode byte; for the others pen, cut
        // and print type follow the mode, and the knife kind changes only when the context carries
        // a target.
        if (const auto settings = WorkModeSettingsFor(static_cast<std::uint8_t>(mode))) {
            params.g_bPen = settings->pen;
            params.g_bCut = settings->cut;
            params.g_nPrintType = settings->printType;
            if (m_context.knifeKind != nullptr) {
                *m_context.knifeKind = settings->knife;
            }
        }
    }
    reportIfNotSaved(SavePara(m_context.paraFile, params), m_context.paraFile, m_context.prompt);
    QDialog::accept();
}

}  // namespace vantorel
