/*
 * Builds the groups a cutter parameter block's dialog shares and moves values between them, the
 * block and the settings. The constructor creates all the widgets under `parent`, and
 * hideSecondHead may then hide head 2's controls. layOut arranges the groups with the dialog's own
 * widgets, load fills the fields, bindErrors attaches the validator's ranges and connectTestPrints
 * wires the chart buttons. take dereferences the validator's values, so it belongs after a passed
 * check. The validator is held by reference in the button handlers, so it must stay alive as long
 * as those buttons can be clicked.
 */
#include "dialogs/cutter_block_fields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "edit/settings_fields.h"
#include "edit/settings_rules.h"

namespace vantorel {
namespace {

constexpr int kTextStartupGroup = 4024;
constexpr int kTextAutoStart = 4025;
constexpr int kTextInkGroup = 4034;
constexpr int kTextFirstHead = 4035;
constexpr int kTextPrintModeGroup = 4039;
constexpr int kTextMonoDir = 4040;
constexpr int kTextBiDir = 4041;
constexpr int kTextBidirGroup = 4042;
constexpr int kTextBidirError = 4043;
constexpr int kTextPrintWidth = 4044;
constexpr int kTextChart = 4045;
constexpr int kTextSpraysGroup = 4046;
constexpr int kTextShift = 4047;
constexpr int kTextOverlap = 4048;
constexpr int kTextPixel = 4049;
constexpr int kTextPlotterGroup = 4050;
constexpr int kTextLengthX = 4113;
constexpr int kTextLengthY = 4114;
constexpr int kTextMillimetre = 5603;

}  // namespace

// The group boxes are made in the initializer list because the controls built in the body are
// their children; m_compensation is a group of its own, parented to `parent`.
CutterBlockFields::CutterBlockFields(DeviceDialogContext& context, QWidget* parent)
    : QObject(parent),
      m_context(context),
      m_startupGroup(new QGroupBox(uiText(kTextStartupGroup), parent)),
      m_inkGroup(new QGroupBox(uiText(kTextInkGroup), parent)),
      m_printModeGroup(new QGroupBox(uiText(kTextPrintModeGroup), parent)),
      m_bidirGroup(new QGroupBox(uiText(kTextBidirGroup), parent)),
      m_spraysGroup(new QGroupBox(uiText(kTextSpraysGroup), parent)),
      m_plotterGroup(new QGroupBox(uiText(kTextPlotterGroup), parent)),
      m_compensation(new CompensationGroup(parent)) {
    m_autoWork = new QCheckBox(uiText(kTextAutoStart), m_startupGroup);
    (new QVBoxLayout(m_startupGroup))->addWidget(m_autoWork);

    auto* inkGrid = new QGridLayout(m_inkGroup);
    // Two boxes with saveAtOnce set: a Replace click writes the parameter file immediately, not on
    // OK.
    m_ink = new InkBoxes(2, m_context.params, m_context.ink, m_context.paraFile, m_context.prompt, true,
                         m_inkGroup);
    for (int head = 0; head < 2; ++head) {
        // The heads' texts use consecutive ids: kTextFirstHead for head 1 and the next id for head
        // 2.
        m_heads[static_cast<std::size_t>(head)] =
            new QCheckBox(uiText(kTextFirstHead + head).trimmed(), m_inkGroup);
        inkGrid->addWidget(m_heads[static_cast<std::size_t>(head)], head, 0);
    }
    // Rows 0 and 1 of columns 1..3 hold the ink boxes, so each box sits beside its head's check in
    // column 0.
    m_ink->addTo(inkGrid, 0);

    auto* modeLayout = new QHBoxLayout(m_printModeGroup);
    m_monoDir = new QRadioButton(uiText(kTextMonoDir), m_printModeGroup);
    m_biDir = new QRadioButton(uiText(kTextBiDir), m_printModeGroup);
    // The button group makes the two radio buttons exclusive; ids 0 and 1 match the block's print
    // mode values.
    auto* modeButtons = new QButtonGroup(m_printModeGroup);
    modeButtons->addButton(m_monoDir, 0);
    modeButtons->addButton(m_biDir, 1);
    modeLayout->addWidget(m_monoDir);
    modeLayout->addWidget(m_biDir);

    auto* bidirGrid = new QGridLayout(m_bidirGroup);
    m_bidir = makeNumberField(m_bidirGroup);
    m_printWidth = makeNumberField(m_bidirGroup);
    addFieldRow(bidirGrid, 0, uiText(kTextBidirError), m_bidir, kTextMillimetre);
    addFieldRow(bidirGrid, 1, uiText(kTextPrintWidth), m_printWidth, kTextMillimetre);
    m_bidirTest = makeButton(kTextChart, m_bidirGroup);
    bidirGrid->addWidget(m_bidirTest, 2, 0, 1, 3);

    auto* spraysGrid = new QGridLayout(m_spraysGroup);
    m_shift = makeNumberField(m_spraysGroup);
    m_overlap = makeNumberField(m_spraysGroup);
    // The shift row is built by hand rather than by addFieldRow so that its label and unit are
    // kept as members for hideSecondHead.
    m_shiftLabel = new QLabel(uiText(kTextShift), m_spraysGroup);
    m_shiftUnit = new QLabel(uiText(kTextPixel), m_spraysGroup);
    spraysGrid->addWidget(m_shiftLabel, 0, 0);
    spraysGrid->addWidget(m_shift, 0, 1);
    spraysGrid->addWidget(m_shiftUnit, 0, 2);
    addFieldRow(spraysGrid, 1, uiText(kTextOverlap), m_overlap, kTextPixel);
    m_headTest = makeButton(kTextChart, m_spraysGroup);
    spraysGrid->addWidget(m_headTest, 2, 0, 1, 3);

    auto* plotterGrid = new QGridLayout(m_plotterGroup);
    m_lengthX = makeNumberField(m_plotterGroup);
    m_lengthY = makeNumberField(m_plotterGroup);
    // axisLabel appends the axis letter only when the text lacks it.
    addFieldRow(plotterGrid, 0, axisLabel(kTextLengthX, QLatin1Char('X')), m_lengthX, kTextMillimetre);
    addFieldRow(plotterGrid, 1, axisLabel(kTextLengthY, QLatin1Char('Y')), m_lengthY, kTextMillimetre);
}

void CutterBlockFields::layOut(QDialog* dialog, std::initializer_list<QWidget*> leftTop,
                               std::initializer_list<QWidget*> middleBottom,
                               std::initializer_list<QWidget*> rightTop) {
    // leftTop goes above the shared groups, middleBottom below them and rightTop above the
    // compensation; each column ends in a stretch so its groups stay at the top.
    auto* left = new QVBoxLayout;
    for (QWidget* widget : leftTop) {
        left->addWidget(widget);
    }
    left->addWidget(m_startupGroup);
    left->addWidget(m_inkGroup);
    left->addWidget(m_printModeGroup);
    left->addStretch(1);
    auto* middle = new QVBoxLayout;
    middle->addWidget(m_bidirGroup);
    middle->addWidget(m_spraysGroup);
    middle->addWidget(m_plotterGroup);
    for (QWidget* widget : middleBottom) {
        middle->addWidget(widget);
    }
    middle->addStretch(1);
    auto* right = new QVBoxLayout;
    for (QWidget* widget : rightTop) {
        right->addWidget(widget);
    }
    right->addWidget(m_compensation);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(columns);
    layout->addWidget(makeOkCancel(dialog));
    // The fixed size constraint sizes the dialog to its layout and keeps it from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CutterBlockFields::load(const CutterParaBlock& block, const ParameterSet& params) {
    m_autoWork->setChecked(params.g_bAutoWork);
    // HeadChecksFor turns the block's (first head, head count) pair into the two check states.
    const auto checks = HeadChecksFor({block.firstHead(), block.headCount()}, 2);
    m_heads[0]->setChecked(checks[0]);
    m_heads[1]->setChecked(checks[1]);
    m_monoDir->setChecked(block.printMode() == 0);
    m_biDir->setChecked(block.printMode() == 1);
    FieldValidator::setNumber(m_bidir, block.bidirError());
    FieldValidator::setNumber(m_printWidth, params.g_dGraphWidth);
    // Only the first pair's shift (index 0) is shown here; the block's other shifts are not
    // touched.
    FieldValidator::setNumber(m_shift, block.shiftError(0));
    FieldValidator::setNumber(m_overlap, block.overlapError());
    FieldValidator::setNumber(m_lengthX, block.lengthX());
    FieldValidator::setNumber(m_lengthY, block.lengthY());
    m_compensation->load(params);
}

void CutterBlockFields::bindErrors(FieldValidator& validator, std::span<const FieldRange> table) {
    // FieldRow picks each field's range row from `table` by field id.
    validator.bind(m_bidir, FieldRow(table, field::kBidirError));
    validator.bind(m_printWidth, FieldRow(table, field::kGraphWidth));
    validator.bind(m_shift, FieldRow(table, field::kShift12));
    validator.bind(m_overlap, FieldRow(table, field::kOverlap12));
    validator.bind(m_lengthX, FieldRow(table, field::kLengthX));
    validator.bind(m_lengthY, FieldRow(table, field::kLengthY));
}

void CutterBlockFields::take(const FieldValidator& validator, CutterParaBlock& block,
                             ParameterSet& params) const {
    params.g_bAutoWork = m_autoWork->isChecked();
    // These dereferences assume that the validator holds a value for each of these fields, which
    // is why take follows a passed check.
    params.g_dGraphWidth = *validator.value(m_printWidth);
    block.setOverlapError(*validator.intValue(m_overlap));
    if (const auto shift = validator.intValue(m_shift)) {  // hidden on the shoe cutter
        block.setShiftError(0, *shift);
    }
    block.setBidirError(*validator.value(m_bidir));
    // The measured lengths go both to the block and to the settings' plotter errors, so the two
    // copies agree.
    const double x = *validator.value(m_lengthX);
    const double y = *validator.value(m_lengthY);
    block.setLengthX(x);
    block.setLengthY(y);
    params.PlotterXError = x;
    params.PlotterYError = y;
    // When load met a mode other than 0 or 1, neither button is checked and the block keeps its
    // mode.
    if (m_monoDir->isChecked() || m_biDir->isChecked()) {
        block.setPrintMode(m_biDir->isChecked() ? 1 : 0);
    }
    m_compensation->take(validator, params);
    // Head 2 counts even where it is hidden (shoe cutter): a block of two heads stays so.
    const HeadSelection heads = CutterHeadsFromChecks(m_heads[0]->isChecked(), m_heads[1]->isChecked(),
                                                      {block.firstHead(), block.headCount()});
    // Heads are set last. CutterHeadsFromChecks receives the block's current first head and count
    // along with both checks; setHeads takes the count before the first head.
    block.setHeads(heads.count, heads.first);
}

void CutterBlockFields::hideSecondHead() {
    // The widgets are only hidden, so load, take and the accessors still work on them.
    m_heads[1]->hide();
    m_shift->hide();
    m_shiftLabel->hide();
    m_shiftUnit->hide();
    m_ink->hideBox(1);
}

void CutterBlockFields::connectTestPrints(FieldValidator& validator, int headCount,
                                          std::array<int, 2> otherShifts) {
    // The values of the fields after their check; the pairs 2/3 and 3/4 that this
    // dialog does not show go as the block holds them.
    auto request = [this, &validator, headCount, otherShifts](TestPrintRequest::Kind kind) {
        // Runs at click time: the fields are read then, through the validator held by reference,
        // while headCount and otherShifts were copied when connectTestPrints ran.
        TestPrintRequest r;
        r.kind = kind;
        r.printWidth = *validator.value(m_printWidth);
        r.bidirError = *validator.value(m_bidir);
        r.heads.headCount = headCount;
        // Only the first pair's overlap comes from the dialog; the other two go as 0.
        r.heads.overlap = {*validator.intValue(m_overlap), 0, 0};
        // An empty shift value goes as 0.
        r.heads.shift = {validator.intValue(m_shift).value_or(0), otherShifts[0], otherShifts[1]};
        return r;
    };
    connect(m_bidirTest, &QPushButton::clicked, this, [this, &validator, request] {
        // A click first checks the bound fields; a failed check sends nothing.
        if (validator.validate()) {
            runTestPrint(m_bidirTest, m_context.sendTestPrint, request(TestPrintRequest::Kind::Bidir));
        }
    });
    connect(m_headTest, &QPushButton::clicked, this, [this, &validator, request] {
        if (validator.validate()) {
            runTestPrint(m_headTest, m_context.sendTestPrint, request(TestPrintRequest::Kind::Heads));
        }
    });
}

}  // namespace vantorel
