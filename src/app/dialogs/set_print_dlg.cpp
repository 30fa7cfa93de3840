/*
 * Builds the print settings dialog over the caller's ParameterSet: a line-width field, a line-type
 * list and a group of three space fields, each number field bound to its row of PrintFieldRanges
 * so the FieldValidator can check it. The constructor fills the widgets from the set and hides the
 * space group for one machine type. accept validates, writes the values back into the same set the
 * caller holds, saves the parameter file and calls the repaint callback before closing.
 */
#include "dialogs/set_print_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/dialog_parts.h"
#include "edit/settings_fields.h"

namespace vantorel {
namespace {

constexpr int kTextTitle = 4116;
constexpr int kTextPixel = 4049;
constexpr int kTextWidth = 4070;
constexpr int kTextLineWidthGroup = 4071;
constexpr int kTextSpaceGroup = 4072;
constexpr int kTextRightSpace = 4073;
constexpr int kTextMarkSpace = 4074;
constexpr int kTextPlotSpace = 4075;
constexpr int kTextLineTypeGroup = 4167;
constexpr int kTextMillimetre = 5603;
// Machine type for which the constructor hides the space group, compared against g_nMachineType.
constexpr int kShoeCutter = 8;

// Solid, dash, dot, dash-dot, dash-dot-dot: pictures of the pattern, the same in
// both languages.
constexpr const char* kLineTypes[] = {"_______", "_ _ _ _ ", ".......", "_._._._", "_.._.._"};

}  // namespace

CSetPrintDlg::CSetPrintDlg(ParameterSet& params, std::filesystem::path paraFile, IUserPrompt& prompt,
                           std::function<void()> repaint, QWidget* parent)
    : QDialog(parent),
      m_params(params),
      m_paraFile(std::move(paraFile)),
      m_repaint(std::move(repaint)),
      m_fields(prompt) {
    setWindowTitle(uiText(kTextTitle));

    auto* widthGroup = new QGroupBox(uiText(kTextLineWidthGroup), this);
    auto* widthGrid = new QGridLayout(widthGroup);
    m_lineWidth = makeNumberField(widthGroup);
    addFieldRow(widthGrid, 0, uiText(kTextWidth), m_lineWidth, kTextPixel);

    auto* typeGroup = new QGroupBox(uiText(kTextLineTypeGroup), this);
    auto* typeLayout = new QVBoxLayout(typeGroup);
    m_lineType = new QComboBox(typeGroup);
    // The list's index is what accept stores as g_nLineType, so the patterns must keep this order,
    // solid at index 0 through dash-dot-dot at 4.
    for (const char* pattern : kLineTypes) {
        m_lineType->addItem(QString::fromLatin1(pattern));
    }
    typeLayout->addWidget(m_lineType);

    m_spaceGroup = new QGroupBox(uiText(kTextSpaceGroup), this);
    auto* spaceGrid = new QGridLayout(m_spaceGroup);
    m_gapRight = makeNumberField(m_spaceGroup);
    m_gapDown = makeNumberField(m_spaceGroup);
    m_mark = makeNumberField(m_spaceGroup);
    addFieldRow(spaceGrid, 0, uiText(kTextRightSpace), m_gapRight, kTextMillimetre);
    addFieldRow(spaceGrid, 1, uiText(kTextMarkSpace), m_gapDown, kTextMillimetre);
    addFieldRow(spaceGrid, 2, uiText(kTextPlotSpace), m_mark, kTextMillimetre);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(widthGroup);
    layout->addWidget(typeGroup);
    layout->addWidget(m_spaceGroup);
    layout->addWidget(makeOkCancel(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Binding ties each field to its range row; validate() checks the bound fields, and intValue()
    // and value() read them back in accept.
    const auto table = PrintFieldRanges();
    m_fields.bind(m_lineWidth, FieldRow(table, field::kLineWidth));
    m_fields.bind(m_gapRight, FieldRow(table, field::kGapRight));
    m_fields.bind(m_gapDown, FieldRow(table, field::kGapDown));
    m_fields.bind(m_mark, FieldRow(table, field::kMark));

    FieldValidator::setNumber(m_lineWidth, m_params.g_nLineWidth);
    // A stored line type outside 0..4, such as -1 or 7, leaves the list on its first entry, so
    // pressing OK then stores 0.
    if (m_params.g_nLineType >= 0 && m_params.g_nLineType < m_lineType->count()) {
        m_lineType->setCurrentIndex(m_params.g_nLineType);
    }
    FieldValidator::setNumber(m_gapRight, m_params.g_dGapRight);
    FieldValidator::setNumber(m_gapDown, m_params.g_dGapDown);
    FieldValidator::setNumber(m_mark, m_params.g_dMark);
    // Hiding the group here is what keeps the three stored spaces unchanged on this machine type,
    // because accept only takes a space when value() yields one.
    m_spaceGroup->setVisible(m_params.g_nMachineType != kShoeCutter);
}

void CSetPrintDlg::accept() {
    if (!m_fields.validate()) {
        return;
    }
    // Dereferenced on the strength of the validate() call just above; the line-width field is
    // never hidden.
    m_params.g_nLineWidth = *m_fields.intValue(m_lineWidth);
    m_params.g_nLineType = m_lineType->currentIndex();
    // Hidden on the shoe cutter: the stored spaces stay as they are.
    if (const auto v = m_fields.value(m_gapRight)) {
        m_params.g_dGapRight = *v;
    }
    if (const auto v = m_fields.value(m_gapDown)) {
        m_params.g_dGapDown = *v;
    }
    if (const auto v = m_fields.value(m_mark)) {
        m_params.g_dMark = *v;
    }
    // A failed save does not keep the dialog open: the new values are already in m_params, and
    // repaint and close still follow.
    reportIfNotSaved(SavePara(m_paraFile, m_params), m_paraFile, m_fields.prompt());
    // The callback may be empty, in which case nothing is redrawn.
    if (m_repaint) {
        m_repaint();
    }
    QDialog::accept();
}

}  // namespace vantorel
