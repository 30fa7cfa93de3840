/*
 * Builds the paper dialog in three groups: paper size, offsets of the drawing, and page
 * segmentation with automatic feed. It copies values between its fields and the shared
 * ParameterSet. The ranges come from PaperFieldRanges and are bound through FieldValidator. OK and
 * Enter in either offset field both validate every field first. Each offset change goes through
 * moveToOffsets, which moves the plot from the stored offsets to the new ones before it overwrites
 * the stored pair, so the plot and the parameters stay in step. After saving, the optional repaint
 * callback refreshes the view.
 */
#include "dialogs/set_paper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/dialog_parts.h"
#include "edit/settings_fields.h"
#include "edit/settings_rules.h"

namespace vantorel {
namespace {

constexpr int kTextTitle = 4052;
// The paper group reuses the title's text id.
constexpr int kTextPaperGroup = 4052;
constexpr int kTextWidth = 4053;
constexpr int kTextLength = 4054;
constexpr int kTextOffsetGroup = 4055;
constexpr int kTextOffsetX = 4056;
constexpr int kTextOffsetY = 4057;
constexpr int kTextPageGroup = 4058;
constexpr int kTextSegmentation = 4059;
constexpr int kTextPageLength = 4060;
constexpr int kTextAutoSendPaper = 4168;
constexpr int kTextCutOff = 4169;
constexpr int kTextWhole = 4170;
constexpr int kTextSegmentType = 4171;
constexpr int kTextMillimetre = 5603;

}  // namespace

CSetPaper::CSetPaper(ParameterSet& params, std::filesystem::path paraFile, CPlotData& plot,
                     IUserPrompt& prompt, std::function<void()> repaint, QWidget* parent)
    : QDialog(parent),
      m_params(params),
      m_paraFile(std::move(paraFile)),
      m_plot(plot),
      m_repaint(std::move(repaint)),
      m_fields(prompt) {
    setWindowTitle(uiText(kTextTitle));

    auto* paper = new QGroupBox(uiText(kTextPaperGroup), this);
    auto* paperGrid = new QGridLayout(paper);
    m_width = makeNumberField(paper);
    m_length = makeNumberField(paper);
    addFieldRow(paperGrid, 0, uiText(kTextWidth), m_width, kTextMillimetre);
    addFieldRow(paperGrid, 1, uiText(kTextLength), m_length, kTextMillimetre);

    auto* offsets = new QGroupBox(uiText(kTextOffsetGroup), this);
    auto* offsetGrid = new QGridLayout(offsets);
    m_offsetX = makeNumberField(offsets);
    m_offsetY = makeNumberField(offsets);
    addFieldRow(offsetGrid, 0, uiText(kTextOffsetX), m_offsetX, kTextMillimetre);
    addFieldRow(offsetGrid, 1, uiText(kTextOffsetY), m_offsetY, kTextMillimetre);

    auto* page = new QGroupBox(uiText(kTextPageGroup), this);
    auto* pageGrid = new QGridLayout(page);
    m_segment = new QCheckBox(uiText(kTextSegmentation), page);
    m_segmentType = new QComboBox(page);
    // Item order matters: index 0 is cut-off and index 1 is whole, matching the g_nSegmentType
    // values read and written below.
    m_segmentType->addItem(uiText(kTextCutOff));
    m_segmentType->addItem(uiText(kTextWhole));
    m_pageLength = makeNumberField(page);
    m_autoSendPaper = new QCheckBox(uiText(kTextAutoSendPaper), page);
    pageGrid->addWidget(m_segment, 0, 0, 1, 3);
    pageGrid->addWidget(new QLabel(uiText(kTextSegmentType), page), 1, 0);
    pageGrid->addWidget(m_segmentType, 1, 1, 1, 2);
    addFieldRow(pageGrid, 2, uiText(kTextPageLength), m_pageLength, kTextMillimetre);
    pageGrid->addWidget(m_autoSendPaper, 3, 0, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paper);
    layout->addWidget(offsets);
    layout->addWidget(page);
    layout->addWidget(makeOkCancel(this));
    // A fixed size constraint makes the dialog take its layout's size hint, so the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Binding comes after the layout, so every field already exists. Each FieldRow picks the row
    // of one named field from the paper range table.
    const auto table = PaperFieldRanges();
    m_fields.bind(m_width, FieldRow(table, field::kPaperWidth));
    m_fields.bind(m_length, FieldRow(table, field::kPaperLength));
    m_fields.bind(m_offsetX, FieldRow(table, field::kPaperOffsetX));
    m_fields.bind(m_offsetY, FieldRow(table, field::kPaperOffsetY));
    m_fields.bind(m_pageLength, FieldRow(table, field::kPageLength));

    FieldValidator::setNumber(m_width, m_params.g_nPaperWidth);
    FieldValidator::setNumber(m_length, m_params.g_nPaperLength);
    FieldValidator::setNumber(m_offsetX, m_params.g_nPaperOffsetX);
    FieldValidator::setNumber(m_offsetY, m_params.g_nPaperOffsetY);
    FieldValidator::setNumber(m_pageLength, m_params.g_nPageLength);
    m_segment->setChecked(m_params.g_bSegment);
    // Any stored type other than 1 shows as index 0, so pressing OK would then store it as 0.
    m_segmentType->setCurrentIndex(m_params.g_nSegmentType == 1 ? 1 : 0);
    m_autoSendPaper->setChecked(m_params.g_bAutoSendPaper);

    // Enter in either offset field applies both offsets without closing the dialog; keyPressEvent
    // swallows the same key so the default button is not pressed as well.
    connect(m_offsetX, &QLineEdit::returnPressed, this, &CSetPaper::applyOffsets);
    connect(m_offsetY, &QLineEdit::returnPressed, this, &CSetPaper::applyOffsets);
}

void CSetPaper::moveToOffsets(int newX, int newY) {
    // The move needs the old offsets still in m_params, so the stored pair is overwritten only
    // after this call returns.
    MovePlotForPaperOffsets(m_plot, m_params.g_nPaperOffsetX, m_params.g_nPaperOffsetY, newX, newY);
    m_params.g_nPaperOffsetX = newX;
    m_params.g_nPaperOffsetY = newY;
}

void CSetPaper::accept() {
    if (!m_fields.validate()) {
        return;
    }
    // Every field has passed validation here, so each intValue dereference holds a value. The
    // offsets are handled first, through moveToOffsets.
    moveToOffsets(*m_fields.intValue(m_offsetX), *m_fields.intValue(m_offsetY));
    m_params.g_nPaperWidth = *m_fields.intValue(m_width);
    m_params.g_nPaperLength = *m_fields.intValue(m_length);
    m_params.g_nPageLength = *m_fields.intValue(m_pageLength);
    m_params.g_bSegment = m_segment->isChecked();
    // The combo index is stored as the type itself: 0 for cut-off, 1 for whole.
    m_params.g_nSegmentType = m_segmentType->currentIndex();
    m_params.g_bAutoSendPaper = m_autoSendPaper->isChecked();
    // A failed save is reported, but the dialog still closes and the new values stay in memory.
    reportIfNotSaved(SavePara(m_paraFile, m_params), m_paraFile, m_fields.prompt());
    if (m_repaint) {
        m_repaint();
    }
    QDialog::accept();
}

// Validates all fields, not just the offsets, so an invalid width or length blocks applying
// offsets too. Only the offsets change in m_params before the save; the other fields wait for OK.
void CSetPaper::applyOffsets() {
    if (!m_fields.validate()) {
        return;
    }
    moveToOffsets(*m_fields.intValue(m_offsetX), *m_fields.intValue(m_offsetY));
    reportIfNotSaved(SavePara(m_paraFile, m_params), m_paraFile, m_fields.prompt());
    if (m_repaint) {
        m_repaint();
    }
}

void CSetPaper::keyPressEvent(QKeyEvent* event) {
    // The dialog closes only through its buttons: Enter (handled by the offset fields
    // themselves) and Escape do nothing here.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // Accepting the event stops QDialog's default handling, which would press the default
            // button on Enter or reject on Escape.
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

}  // namespace vantorel
