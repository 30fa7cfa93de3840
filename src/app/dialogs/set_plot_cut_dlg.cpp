/*
 * Builds the cutter device dialog for machine types 1, 3 and 8 around shared CutterBlockFields, a
 * draw/cut work mode group, an inkjet/pen drawing type pair and a paper type row. The constructor
 * binds ranges, wires the test prints, loads the block copy and parameter set, and then hides
 * parts by machine type. accept validates, warns when the drawing type changed, writes the work
 * mode, print type and block fields, and saves. The paper type buttons act on the parameter file
 * at once: Store saves the selected index, and Use loads the stored index into the live parameters
 * and shows its lengths.
 */
#include "dialogs/set_plot_cut_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "edit/settings_fields.h"
#include "util/user_prompt.h"

namespace vantorel {
namespace {

constexpr int kTextTitle = 4112;
constexpr int kTextStorePaperType = 4062;
constexpr int kTextUsePaperType = 4063;
constexpr int kTextSelectPaperType = 4064;
constexpr int kTextDrawingTypeChanged = 4158;
constexpr int kTextDrawingTypeGroup = 5600;
constexpr int kTextInkjet = 5601;
constexpr int kTextPen = 5602;

// Machine type numbers compared with g_nMachineType to decide which parts are hidden.
constexpr int kFlatbedInkjetCutter = 1;
constexpr int kVerticalInkjetCutter = 3;
constexpr int kShoeCutter = 8;

// Paper weights, the same in both languages; the index is the paper type number.
constexpr const char* kPaperTypes[] = {"50g", "60g", "80g", "100g", "120g", "150g", "200g", "250g", "300g"};

}  // namespace

CSetPlotCutDlg::CSetPlotCutDlg(const CutterParaBlock& block, DeviceDialogContext context, QWidget* parent)
    : QDialog(parent), m_block(block), m_context(std::move(context)), m_validator(m_context.prompt) {
    setWindowTitle(uiText(kTextTitle));
    m_parts = new CutterBlockFields(m_context, this);

    m_workMode = new DrawCutGroup(this);

    auto* drawingType = new QGroupBox(uiText(kTextDrawingTypeGroup), this);
    auto* typeLayout = new QHBoxLayout(drawingType);
    m_inkjet = new QRadioButton(uiText(kTextInkjet), drawingType);
    m_pen = new QRadioButton(uiText(kTextPen), drawingType);
    // The button group keeps the two radios exclusive; ids 0 and 1 match the g_nPrintType values
    // for inkjet and pen.
    auto* typeButtons = new QButtonGroup(drawingType);
    typeButtons->addButton(m_inkjet, 0);
    typeButtons->addButton(m_pen, 1);
    typeLayout->addWidget(m_inkjet);
    typeLayout->addWidget(m_pen);

    m_parts->layOut(this, {m_workMode, drawingType}, {buildPaperType()}, {});

    const auto table = CutterDeviceFieldRanges();
    m_parts->bindErrors(m_validator, table);
    m_parts->compensation()->bind(m_validator, table);
    // The head count and shift errors 1 and 2 are read from the block once, here at construction.
    m_parts->connectTestPrints(m_validator, m_block.headCount(),
                               {m_block.shiftError(1), m_block.shiftError(2)});

    const ParameterSet& params = m_context.params;
    m_parts->load(m_block, params);
    m_workMode->load(params);
    // A stored type other than 0 or 1 leaves both radios unchecked, and accept then keeps that
    // type.
    m_inkjet->setChecked(params.g_nPrintType == 0);
    m_pen->setChecked(params.g_nPrintType == 1);

    const int machineType = params.g_nMachineType;
    // Types 1 and 8 hide the paper type row; only type 8 also hides the second head.
    if (machineType == kFlatbedInkjetCutter || machineType == kShoeCutter) {
        m_paperTypeRow->hide();
    }
    if (machineType == kShoeCutter) {
        m_parts->hideSecondHead();
    }
    if (machineType == kVerticalInkjetCutter) {
        // Only the stored type's index is shown: its errors are taken by "Use
        // paperType", so that Cancel leaves the current errors as they were.
        ParameterSet scratch = m_context.params;
        const int stored = LoadPaperType(m_context.paraFile, scratch);
        // The stored index is used only if it names a list item; otherwise the list stays at its
        // first item.
        if (stored >= 0 && stored < m_paperType->count()) {
            m_paperType->setCurrentIndex(stored);
        }
    }
}

QWidget* CSetPlotCutDlg::buildPaperType() {
    m_paperTypeRow = new QWidget(this);
    auto* grid = new QGridLayout(m_paperTypeRow);
    grid->setContentsMargins(0, 0, 0, 0);
    m_paperType = new QComboBox(m_paperTypeRow);
    for (const char* type : kPaperTypes) {
        m_paperType->addItem(QString::fromLatin1(type));
    }
    m_storePaperType = new QPushButton(uiText(kTextStorePaperType), m_paperTypeRow);
    m_usePaperType = new QPushButton(uiText(kTextUsePaperType), m_paperTypeRow);
    // Not auto-default, so pressing Enter in the dialog does not click the Store or Use button.
    m_storePaperType->setAutoDefault(false);
    m_usePaperType->setAutoDefault(false);
    grid->addWidget(new QLabel(uiText(kTextSelectPaperType), m_paperTypeRow), 0, 0);
    grid->addWidget(m_paperType, 0, 1);
    grid->addWidget(m_storePaperType, 1, 0);
    grid->addWidget(m_usePaperType, 1, 1);
    connect(m_storePaperType, &QPushButton::clicked, this, &CSetPlotCutDlg::storePaperType);
    connect(m_usePaperType, &QPushButton::clicked, this, &CSetPlotCutDlg::usePaperType);
    return m_paperTypeRow;
}

bool CSetPlotCutDlg::autoWork() const {
    return m_parts->autoWorkCheck()->isChecked();
}

void CSetPlotCutDlg::accept() {
    if (!m_validator.validate()) {
        return;
    }
    ParameterSet& params = m_context.params;
    // Neither radio checked (a stored type other than 0 and 1): the type stays.
    const int printType = m_pen->isChecked() ? 1 : m_inkjet->isChecked() ? 0 : params.g_nPrintType;
    if (printType != params.g_nPrintType) {
        // The message only informs: accept goes on and stores the new type.
        m_context.prompt.Message(kTextDrawingTypeChanged);
    }
    m_workMode->take(params);
    params.g_nPrintType = printType;
    // The block copy and the parameter set both take the shared fields; the block copy stays
    // readable through block() after the dialog closes.
    m_parts->take(m_validator, m_block, params);
    reportIfNotSaved(SavePara(m_context.paraFile, params), m_context.paraFile, m_context.prompt);
    QDialog::accept();
}

void CSetPlotCutDlg::storePaperType() {
    // Writes the selected index to the parameter file immediately, so it persists even if the
    // dialog is later cancelled.
    reportIfNotSaved(SavePaperType(m_context.paraFile, m_paperType->currentIndex(), m_context.params),
                     m_context.paraFile, m_context.prompt);
}

void CSetPlotCutDlg::usePaperType() {
    // Unlike the load in the constructor, this one writes into the live parameter set, so the
    // loaded values remain even after Cancel.
    const int stored = LoadPaperType(m_context.paraFile, m_context.params);
    if (stored >= 0 && stored < m_paperType->count()) {
        m_paperType->setCurrentIndex(stored);
    }
    // Only the two length fields are refreshed, from PlotterXError and PlotterYError.
    FieldValidator::setNumber(m_parts->lengthXField(), m_context.params.PlotterXError);
    FieldValidator::setNumber(m_parts->lengthYField(), m_context.params.PlotterYError);
}

}  // namespace vantorel
