/*
 * Builds the inkjet plotter device dialog on a copy of InkjetParaBlock. The left column holds
 * automatic start, four head checks with ink boxes, the print direction and the feed error. The
 * right column holds the bidirectional error and print width, three shift and three overlap errors
 * between adjacent heads, and the measured X and Y lengths. Fields are created by the two build
 * methods, bound to InkjetDeviceFieldRanges and then loaded, in that order. accept writes the
 * print width to the parameter set and every other value to the block copy. The four test buttons
 * send a request built from the current field values without storing them.
 */
#include "dialogs/set_plot_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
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

constexpr int kTextTitle = 4112;
constexpr int kTextStartupGroup = 4024;
constexpr int kTextAutoStart = 4025;
constexpr int kTextInkGroup = 4034;
constexpr int kTextFirstHead = 4035;  // "No.1 " .. "No.4 " are 4035..4038
constexpr int kTextPrintModeGroup = 4039;
constexpr int kTextMonoDir = 4040;
constexpr int kTextBiDir = 4041;
constexpr int kTextBidirGroup = 4042;
constexpr int kTextShiftError = 4043;
constexpr int kTextPrintWidth = 4044;
constexpr int kTextBidirTest = 4045;
constexpr int kTextSpraysGroup = 4046;
constexpr int kTextPixel = 4049;
constexpr int kTextPlotterGroup = 4050;
constexpr int kTextOneMetre = 4051;
constexpr int kTextSquareTest = 4066;
constexpr int kTextFeedGroup = 4067;
constexpr int kTextFeedError = 4068;
constexpr int kTextFeedTest = 4069;
constexpr int kTextFirstShift = 4122;    // "Shift Error 1/2:" .. 4124
constexpr int kTextFirstOverlap = 4125;  // "Overlap Error 1/2:" .. 4127
constexpr int kTextHeadTest = 4128;
constexpr int kTextMillimetre = 5603;

}  // namespace

CSetPlotDlg::CSetPlotDlg(const InkjetParaBlock& block, DeviceDialogContext context, QWidget* parent)
    : QDialog(parent), m_block(block), m_context(std::move(context)), m_fields(m_context.prompt) {
    setWindowTitle(uiText(kTextTitle));
    auto* columns = new QHBoxLayout;
    columns->addWidget(buildLeftColumn());
    columns->addWidget(buildRightColumn());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(makeOkCancel(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // bindFields needs the widgets that the two build methods create, so it must run after them.
    bindFields();
    load();

    using Kind = TestPrintRequest::Kind;
    // Each button passes itself along with its kind, so runTestPrint knows which button started
    // the print.
    connect(m_bidirTest, &QPushButton::clicked, this, [this] { sendTestPrint(Kind::Bidir, m_bidirTest); });
    connect(m_headTest, &QPushButton::clicked, this, [this] { sendTestPrint(Kind::Heads, m_headTest); });
    connect(m_squareTest, &QPushButton::clicked, this, [this] { sendTestPrint(Kind::Square, m_squareTest); });
    connect(m_feedTest, &QPushButton::clicked, this, [this] { sendTestPrint(Kind::Feed, m_feedTest); });
}

QWidget* CSetPlotDlg::buildLeftColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* startup = new QGroupBox(uiText(kTextStartupGroup), column);
    auto* startupLayout = new QVBoxLayout(startup);
    m_autoWork = new QCheckBox(uiText(kTextAutoStart), startup);
    startupLayout->addWidget(m_autoWork);
    layout->addWidget(startup);

    auto* inkGroup = new QGroupBox(uiText(kTextInkGroup), column);
    auto* inkGrid = new QGridLayout(inkGroup);
    // Four ink boxes, one per head, sharing the context's parameter set, ink, parameter file and
    // prompt.
    m_ink = new InkBoxes(4, m_context.params, m_context.ink, m_context.paraFile, m_context.prompt, false,
                         inkGroup);
    for (int head = 0; head < 4; ++head) {
        m_heads[static_cast<std::size_t>(head)] =
            new QCheckBox(uiText(kTextFirstHead + head).trimmed(), inkGroup);
        inkGrid->addWidget(m_heads[static_cast<std::size_t>(head)], head, 0);
    }
    m_ink->addTo(inkGrid, 0);
    layout->addWidget(inkGroup);

    auto* mode = new QGroupBox(uiText(kTextPrintModeGroup), column);
    auto* modeLayout = new QHBoxLayout(mode);
    m_monoDir = new QRadioButton(uiText(kTextMonoDir), mode);
    m_biDir = new QRadioButton(uiText(kTextBiDir), mode);
    // The button group keeps the two direction radios exclusive; ids 0 and 1 match the block's
    // print mode values.
    auto* modeButtons = new QButtonGroup(mode);
    modeButtons->addButton(m_monoDir, 0);
    modeButtons->addButton(m_biDir, 1);
    modeLayout->addWidget(m_monoDir);
    modeLayout->addWidget(m_biDir);
    layout->addWidget(mode);

    auto* feed = new QGroupBox(uiText(kTextFeedGroup), column);
    auto* feedGrid = new QGridLayout(feed);
    m_feed = makeNumberField(feed);
    addFieldRow(feedGrid, 0, uiText(kTextFeedError), m_feed, kTextMillimetre);
    m_feedTest = makeButton(kTextFeedTest, feed);
    feedGrid->addWidget(m_feedTest, 1, 0, 1, 3);
    layout->addWidget(feed);
    layout->addStretch(1);
    return column;
}

QWidget* CSetPlotDlg::buildRightColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* bidir = new QGroupBox(uiText(kTextBidirGroup), column);
    auto* bidirGrid = new QGridLayout(bidir);
    m_bidir = makeNumberField(bidir);
    m_printWidth = makeNumberField(bidir);
    addFieldRow(bidirGrid, 0, uiText(kTextShiftError), m_bidir, kTextMillimetre);
    addFieldRow(bidirGrid, 1, uiText(kTextPrintWidth), m_printWidth, kTextMillimetre);
    m_bidirTest = makeButton(kTextBidirTest, bidir);
    bidirGrid->addWidget(m_bidirTest, 2, 0, 1, 3);
    layout->addWidget(bidir);

    auto* sprays = new QGroupBox(uiText(kTextSpraysGroup), column);
    auto* spraysGrid = new QGridLayout(sprays);
    for (int i = 0; i < 3; ++i) {
        m_shift[static_cast<std::size_t>(i)] = makeNumberField(sprays);
        // Shift rows take grid rows 0..2 and their labels use consecutive text ids from
        // kTextFirstShift.
        addFieldRow(spraysGrid, i, uiText(kTextFirstShift + i), m_shift[static_cast<std::size_t>(i)],
                    kTextPixel);
    }
    for (int i = 0; i < 3; ++i) {
        m_overlap[static_cast<std::size_t>(i)] = makeNumberField(sprays);
        // Overlap rows follow in grid rows 3..5, which leaves row 6 for the head test button.
        addFieldRow(spraysGrid, 3 + i, uiText(kTextFirstOverlap + i), m_overlap[static_cast<std::size_t>(i)],
                    kTextPixel);
    }
    m_headTest = makeButton(kTextHeadTest, sprays);
    spraysGrid->addWidget(m_headTest, 6, 0, 1, 3);
    layout->addWidget(sprays);

    auto* plotter = new QGroupBox(uiText(kTextPlotterGroup), column);
    auto* plotterGrid = new QGridLayout(plotter);
    m_lengthX = makeNumberField(plotter);
    m_lengthY = makeNumberField(plotter);
    addFieldRow(plotterGrid, 0, axisLabel(kTextOneMetre, QLatin1Char('X')), m_lengthX, kTextMillimetre);
    addFieldRow(plotterGrid, 1, axisLabel(kTextOneMetre, QLatin1Char('Y')), m_lengthY, kTextMillimetre);
    m_squareTest = makeButton(kTextSquareTest, plotter);
    plotterGrid->addWidget(m_squareTest, 2, 0, 1, 3);
    layout->addWidget(plotter);
    layout->addStretch(1);
    return column;
}

void CSetPlotDlg::bindFields() {
    const auto table = InkjetDeviceFieldRanges();
    m_fields.bind(m_bidir, FieldRow(table, field::kBidirError));
    m_fields.bind(m_printWidth, FieldRow(table, field::kGraphWidth));
    // The order of these names maps the i-th shift and overlap fields to the head pairs 1-2, 2-3
    // and 3-4.
    const std::array<std::string_view, 3> shifts{field::kShift12, field::kShift23, field::kShift34};
    const std::array<std::string_view, 3> overlaps{field::kOverlap12, field::kOverlap23, field::kOverlap34};
    for (std::size_t i = 0; i < 3; ++i) {
        m_fields.bind(m_shift[i], FieldRow(table, shifts[i]));
    }
    for (std::size_t i = 0; i < 3; ++i) {
        m_fields.bind(m_overlap[i], FieldRow(table, overlaps[i]));
    }
    m_fields.bind(m_lengthX, FieldRow(table, field::kLengthX));
    m_fields.bind(m_lengthY, FieldRow(table, field::kLengthY));
    m_fields.bind(m_feed, FieldRow(table, field::kFeedError));
}

void CSetPlotDlg::load() {
    const ParameterSet& params = m_context.params;
    m_autoWork->setChecked(params.g_bAutoWork);
    // Turns the block's first head and head count into one check state for each of the four heads.
    const auto checks = HeadChecksFor({m_block.firstHead(), m_block.headCount()}, 4);
    for (std::size_t i = 0; i < 4; ++i) {
        m_heads[i]->setChecked(checks[i]);
    }
    // A print mode other than 0 or 1 leaves both radios unchecked; accept then keeps the stored
    // mode.
    m_monoDir->setChecked(m_block.printMode() == 0);
    m_biDir->setChecked(m_block.printMode() == 1);
    FieldValidator::setNumber(m_bidir, m_block.bidirError());
    // The print width comes from the parameter set, not the block, and accept writes it back
    // there.
    FieldValidator::setNumber(m_printWidth, params.g_dGraphWidth);
    for (int i = 0; i < 3; ++i) {
        FieldValidator::setNumber(m_shift[static_cast<std::size_t>(i)], m_block.shiftError(i));
        FieldValidator::setNumber(m_overlap[static_cast<std::size_t>(i)], m_block.overlapError(i));
    }
    FieldValidator::setNumber(m_lengthX, m_block.lengthX());
    FieldValidator::setNumber(m_lengthY, m_block.lengthY());
    FieldValidator::setNumber(m_feed, m_block.feedError());
}

bool CSetPlotDlg::autoWork() const {
    return m_autoWork->isChecked();
}

void CSetPlotDlg::accept() {
    if (!m_fields.validate()) {
        return;
    }
    // Only the print width goes to the parameter set; everything below lands in the block copy.
    // Millimetre fields use value() and pixel fields use intValue().
    m_context.params.g_dGraphWidth = *m_fields.value(m_printWidth);
    for (int i = 0; i < 3; ++i) {
        m_block.setOverlapError(i, *m_fields.intValue(m_overlap[static_cast<std::size_t>(i)]));
        m_block.setShiftError(i, *m_fields.intValue(m_shift[static_cast<std::size_t>(i)]));
    }
    m_block.setBidirError(*m_fields.value(m_bidir));
    m_block.setFeedError(*m_fields.value(m_feed));
    m_block.setLengthX(*m_fields.value(m_lengthX));
    m_block.setLengthY(*m_fields.value(m_lengthY));
    // With neither radio checked, the block keeps its print mode.
    if (m_monoDir->isChecked() || m_biDir->isChecked()) {
        m_block.setPrintMode(m_biDir->isChecked() ? 1 : 0);
    }
    std::array<bool, 4> checks{};
    for (std::size_t i = 0; i < 4; ++i) {
        checks[i] = m_heads[i]->isChecked();
    }
    // The current first head and count are passed together with the four checks, and the result
    // replaces both.
    const HeadSelection heads = InkjetHeadsFromChecks(checks, {m_block.firstHead(), m_block.headCount()});
    m_block.setHeads(heads.count, heads.first);
    // A failed save is reported, but the dialog still closes with the block changes made.
    reportIfNotSaved(SavePara(m_context.paraFile, m_context.params), m_context.paraFile, m_context.prompt);
    QDialog::accept();
}

// Validates every field first, so any invalid field blocks a test print. The values go only into
// the request; neither the block nor the parameter set changes.
void CSetPlotDlg::sendTestPrint(TestPrintRequest::Kind kind, QPushButton* button) {
    if (!m_fields.validate()) {
        return;
    }
    TestPrintRequest request;
    request.kind = kind;
    request.feedError = *m_fields.value(m_feed);
    request.printWidth = *m_fields.value(m_printWidth);
    request.bidirError = *m_fields.value(m_bidir);
    request.lengthX = *m_fields.value(m_lengthX);
    request.lengthY = *m_fields.value(m_lengthY);
    // The head count comes from the block as loaded, not from the head checks, which take effect
    // only at OK.
    request.heads.headCount = m_block.headCount();
    for (std::size_t i = 0; i < 3; ++i) {
        request.heads.overlap[i] = *m_fields.intValue(m_overlap[i]);
        request.heads.shift[i] = *m_fields.intValue(m_shift[i]);
    }
    // runTestPrint gets the button, the context's send callback and the filled request.
    runTestPrint(button, m_context.sendTestPrint, request);
}

}  // namespace vantorel
