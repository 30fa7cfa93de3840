/*
 * Holds shared building blocks for the device and settings dialogs. Free functions make number
 * fields, labelled rows, buttons that Enter does not press and the OK/Cancel box, and run a test
 * print with its button disabled meanwhile. InkBoxes shows and refills ink counters, keeping the
 * live counters and the parameter set's copy together and optionally saving at once. DrawCutGroup
 * and CompensationGroup each pair a load from the settings with a take back into them. Texts are
 * looked up by id through uiText.
 */
#include "dialogs/dialog_parts.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "edit/settings_fields.h"
#include "edit/settings_rules.h"
#include "output/ink.h"
#include "util/string_table.h"
#include "util/user_prompt.h"

namespace vantorel {
namespace {

constexpr int kTextOk = 4005;
constexpr int kTextCancel = 4006;
constexpr int kTextReplace = 4065;
constexpr int kTextWorkModeGroup = 4021;
constexpr int kTextDraw = 4022;
constexpr int kTextCut = 4023;
constexpr int kTextFileFailed = 4090;
constexpr int kTextCompensationGroup = 4151;
constexpr int kTextCutDown = 4152;
constexpr int kTextCorner = 4153;
constexpr int kTextCompensation = 4154;
constexpr int kTextCutUp = 4157;
constexpr int kTextMillimetre = 5603;
constexpr int kTextPercent = 5604;

}  // namespace

QString axisLabel(int id, QChar axis) {
    const QString text = uiText(id).trimmed();
    // The check is case-sensitive: "Length X" stays as it is, while "Length" becomes "Length X".
    return text.contains(axis) ? text : text + QLatin1Char(' ') + axis;
}

QDialogButtonBox* makeOkCancel(QDialog* dialog, EnterKey enter) {
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(uiText(kTextOk), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(uiText(kTextCancel), QDialogButtonBox::RejectRole);
    // Push buttons in a QDialog are auto-default, so both flags are cleared to make Enter in a
    // field press neither button.
    if (enter == EnterKey::PressesNothing) {
        for (QPushButton* button : {ok, cancel}) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

void reportIfNotSaved(bool saved, const std::filesystem::path& paraFile, IUserPrompt& prompt) {
    if (!saved) {
        prompt.Message(kTextFileFailed, paraFile.string());
    }
}

void runTestPrint(QPushButton* button, const TestPrintSender& send, const TestPrintRequest& request) {
    // Without a sender the button stays enabled and nothing is sent.
    if (!send) {
        return;
    }
    button->setEnabled(false);
    // The QPointer becomes null if the button is destroyed before the sender calls back, for
    // example when the dialog has closed, so the callback never touches a deleted widget.
    QPointer<QPushButton> guard(button);
    send(request, [guard] {
        if (guard != nullptr) {
            guard->setEnabled(true);
        }
    });
}

QLineEdit* makeNumberField(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // Room for "-10000.125" and the like.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-000000.000")) + 12);
    return edit;
}

void addFieldRow(QGridLayout* grid, int row, const QString& label, QLineEdit* edit, int unitId) {
    // The grid must already be set on a widget, since the new labels take the grid's widget as
    // their parent.
    QWidget* parent = grid->parentWidget();
    grid->addWidget(new QLabel(label, parent), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(uiText(unitId), parent), row, 2);
}

QPushButton* makeButton(int textId, QWidget* parent) {
    auto* button = new QPushButton(uiText(textId), parent);
    // Without auto-default the button never becomes the default one, so Enter in a field does not
    // click it.
    button->setAutoDefault(false);
    return button;
}

InkBoxes::InkBoxes(int boxes, ParameterSet& params, InkCounters* ink, std::filesystem::path paraFile,
                   IUserPrompt& prompt, bool saveAtOnce, QWidget* parent)
    : QObject(parent),
      m_boxes(boxes),
      m_params(params),
      m_ink(ink),
      m_paraFile(std::move(paraFile)),
      m_prompt(prompt),
      m_saveAtOnce(saveAtOnce) {
    // `boxes` must not exceed 4, the size of the arrays. The widgets are children of `parent`, not
    // of this QObject, and addTo places them.
    for (int box = 0; box < m_boxes; ++box) {
        const auto i = static_cast<std::size_t>(box);
        m_percent[i] = new QLineEdit(parent);
        m_percent[i]->setReadOnly(true);
        m_percent[i]->setMaximumWidth(m_percent[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000")) +
                                      16);
        m_percent[i]->setText(QString::number(InkPercent(counter(box))));
        m_unit[i] = new QLabel(uiText(kTextPercent), parent);
        m_replace[i] = new QPushButton(uiText(kTextReplace), parent);
        m_replace[i]->setAutoDefault(false);
        // The box index is captured by value, so each button refills its own box.
        connect(m_replace[i], &QPushButton::clicked, this, [this, box] { replace(box); });
    }
}

void InkBoxes::addTo(QGridLayout* grid, int row) {
    for (int box = 0; box < m_boxes; ++box) {
        const auto i = static_cast<std::size_t>(box);
        grid->addWidget(m_percent[i], row + box, 1);
        grid->addWidget(m_unit[i], row + box, 2);
        grid->addWidget(m_replace[i], row + box, 3);
    }
}

void InkBoxes::hideBox(int box) {
    const auto i = static_cast<std::size_t>(box);
    m_percent[i]->hide();
    m_unit[i]->hide();
    m_replace[i]->hide();
}

std::int64_t InkBoxes::counter(int box) const {
    // The live counters win when present; otherwise the parameter set's copy is read.
    return m_ink != nullptr ? (*m_ink)[box] : m_params.InkBox[static_cast<std::size_t>(box)];
}

void InkBoxes::replace(int box) {
    const auto i = static_cast<std::size_t>(box);
    if (m_ink != nullptr) {
        // All four live values are copied and one is set full. The whole array is then written
        // back both to the counters and to the parameter set, so the two agree after the refill.
        std::array<std::int64_t, 4> values = m_ink->values();
        values[i] = kInkBoxFull;
        m_ink->assign(values);
        m_params.InkBox = values;
    } else {
        // Without live counters, only the parameter set's copy is refilled.
        m_params.InkBox[i] = kInkBoxFull;
    }
    m_percent[i]->setText(QString::number(InkPercent(kInkBoxFull)));
    if (m_saveAtOnce) {
        // A failed save is reported through the prompt, but the refill stays in memory.
        reportIfNotSaved(SaveInkBoxes(m_paraFile, m_params), m_paraFile, m_prompt);
    }
}

DrawCutGroup::DrawCutGroup(QWidget* parent) : QGroupBox(uiText(kTextWorkModeGroup), parent) {
    auto* layout = new QHBoxLayout(this);
    m_draw = new QCheckBox(uiText(kTextDraw), this);
    m_cut = new QCheckBox(uiText(kTextCut), this);
    layout->addWidget(m_draw);
    layout->addWidget(m_cut);
}

void DrawCutGroup::load(const ParameterSet& params) {
    m_draw->setChecked(params.g_bPen);
    m_cut->setChecked(params.g_bCut);
}

void DrawCutGroup::take(ParameterSet& params) const {
    params.g_bPen = m_draw->isChecked();
    params.g_bCut = m_cut->isChecked();
}

CompensationGroup::CompensationGroup(QWidget* parent)
    : QGroupBox(uiText(kTextCompensationGroup), parent),
      m_check(new QCheckBox(uiText(kTextCompensation), this)),
      m_cutDown(makeNumberField(this)),
      m_cutUp(makeNumberField(this)),
      m_corner(makeNumberField(this)) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_check, 0, 0, 1, 3);
    const std::array<std::pair<int, QLineEdit*>, 3> rows{{
        {kTextCutDown, m_cutDown},
        {kTextCutUp, m_cutUp},
        {kTextCorner, m_corner},
    }};
    int row = 1;
    for (const auto& [textId, edit] : rows) {
        grid->addWidget(new QLabel(uiText(textId), this), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(uiText(kTextMillimetre), this), row, 2);
        ++row;
    }
}

void CompensationGroup::load(const ParameterSet& params) {
    m_check->setChecked(params.g_bCompensation);
    // Each radius is converted from its stored units to millimetres for display; take converts
    // back with CompensationUnits.
    FieldValidator::setNumber(m_cutDown, CompensationMillimetres(params.g_nCutDownRadius));
    FieldValidator::setNumber(m_cutUp, CompensationMillimetres(params.g_nCutUpRadius));
    FieldValidator::setNumber(m_corner, CompensationMillimetres(params.g_nAngleRadius));
}

void CompensationGroup::bind(FieldValidator& validator, std::span<const FieldRange> table) {
    validator.bind(m_cutDown, FieldRow(table, field::kCutDown));
    validator.bind(m_cutUp, FieldRow(table, field::kCutUp));
    validator.bind(m_corner, FieldRow(table, field::kAngleRadius));
}

void CompensationGroup::take(const FieldValidator& validator, ParameterSet& params) const {
    // The check is always taken; a length whose field gives no value leaves the previous setting
    // in place.
    params.g_bCompensation = m_check->isChecked();
    if (const auto mm = validator.value(m_cutDown)) {
        params.g_nCutDownRadius = CompensationUnits(*mm);
    }
    if (const auto mm = validator.value(m_cutUp)) {
        params.g_nCutUpRadius = CompensationUnits(*mm);
    }
    if (const auto mm = validator.value(m_corner)) {
        params.g_nAngleRadius = CompensationUnits(*mm);
    }
}

}  // namespace vantorel
