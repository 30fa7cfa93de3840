#pragma once
// Pieces the settings, device parameter and editing dialogs share: texts by id, the
// OK and Cancel buttons, the ink boxes with their Replace buttons, the draw and cut
// work mode group and the corner compensation group. GUI thread.

#include <QGroupBox>
#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

#include "dialogs/field_validator.h"
#include "dialogs/test_print_request.h"
#include "link/para_block.h"
#include "settings/parameter_set.h"
#include "ui_text.h"

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantorel {

class InkCounters;
class IUserPrompt;

/// What a device parameter dialog works with besides its copy of the block: the
/// settings and their file, the prompt of its field messages, the live ink counters
/// (null: the parameter set's copy only), the process-wide knife kind (3-in-1 work
/// modes; may be null) and the sender of its test prints (empty: the buttons send
/// nothing).
struct DeviceDialogContext {
    ParameterSet& params;
    std::filesystem::path paraFile;
    IUserPrompt& prompt;
    InkCounters* ink = nullptr;
    KnifeKind* knifeKind = nullptr;
    TestPrintSender sendTestPrint;
};

/// A write of the parameter file that the system refused is reported (4090 with the
/// path), so that a setting is not lost unnoticed at the next start.
void reportIfNotSaved(bool saved, const std::filesystem::path& paraFile, IUserPrompt& prompt);

/// Sends `request` through `send` with `button` disabled until it is done.
void runTestPrint(QPushButton* button, const TestPrintSender& send, const TestPrintRequest& request);

/// The label of a measured 1 m length: the text of `id`, followed by the axis letter
/// when the text does not name the axis already.
QString axisLabel(int id, QChar axis);

/// What Enter in a field of a dialog presses.
enum class EnterKey {
    PressesNothing,  ///< neither button is a default button
    PressesOk,       ///< OK is the default button, as Qt makes it
};

/// OK (4005) and Cancel (4006) wired to the dialog's `accept` / `reject`; `enter`
/// says whether Enter in a field presses OK.
QDialogButtonBox* makeOkCancel(QDialog* dialog, EnterKey enter = EnterKey::PressesNothing);

/// A decimal or integer field wide enough for its longest value.
QLineEdit* makeNumberField(QWidget* parent);

/// The label, `edit` and the unit's text (`unitId`) in row `row` of `grid`, the labels
/// as children of the grid's widget.
void addFieldRow(QGridLayout* grid, int row, const QString& label, QLineEdit* edit, int unitId);

/// A push button with the text of `textId` that Enter in the dialog does not press.
QPushButton* makeButton(int textId, QWidget* parent);

/// The ink boxes of a device dialog: per box the remaining ink in percent
/// (read-only), "%" and a Replace button that refills the box (the dialog puts the
/// head's check before them). The
/// counters are the live ones (`ink`, may be null) and the parameter set's copy.
class InkBoxes : public QObject {
    Q_OBJECT

public:
    /// `saveAtOnce`: a refill also writes the counters (`SaveInkBoxes`).
    InkBoxes(int boxes, ParameterSet& params, InkCounters* ink, std::filesystem::path paraFile,
             IUserPrompt& prompt, bool saveAtOnce, QWidget* parent);

    /// Adds box b's field, "%" and button to row `row + b` of `grid`, columns 1..3.
    void addTo(QGridLayout* grid, int row);
    QLineEdit* percentField(int box) const { return m_percent[static_cast<std::size_t>(box)]; }
    QPushButton* replaceButton(int box) const { return m_replace[static_cast<std::size_t>(box)]; }
    /// Hides a box's percent field, its "%" and its Replace button.
    void hideBox(int box);
    /// Refills box `box` (0-based) to 64000000000 units and shows 100.
    void replace(int box);

private:
    std::int64_t counter(int box) const;

    int m_boxes;
    ParameterSet& m_params;
    InkCounters* m_ink;
    std::filesystem::path m_paraFile;
    IUserPrompt& m_prompt;
    bool m_saveAtOnce;
    std::array<QLineEdit*, 4> m_percent{};
    std::array<QLabel*, 4> m_unit{};
    std::array<QPushButton*, 4> m_replace{};
};

/// The work mode group (4021) of the cutter and milling dialogs: Draw (4022) and Cut
/// (4023), the settings' g_bPen and g_bCut.
class DrawCutGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit DrawCutGroup(QWidget* parent);

    void load(const ParameterSet& params);
    void take(ParameterSet& params) const;

    QCheckBox* draw() const { return m_draw; }
    QCheckBox* cut() const { return m_cut; }

private:
    QCheckBox* m_draw;
    QCheckBox* m_cut;
};

/// The corner compensation group (4151): the check (4154) and the cut down (4152),
/// cut up (4157) and corner (4153) lengths shown in mm, stored as trunc(40 × mm).
class CompensationGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit CompensationGroup(QWidget* parent);

    /// Shows the settings' values.
    void load(const ParameterSet& params);
    /// Binds the three fields to their rows of `table` (after the fields bound before).
    void bind(FieldValidator& validator, std::span<const FieldRange> table);
    /// Takes the check and the three lengths from a validator that passed.
    void take(const FieldValidator& validator, ParameterSet& params) const;

    QCheckBox* check() const { return m_check; }
    QLineEdit* cutDown() const { return m_cutDown; }
    QLineEdit* cutUp() const { return m_cutUp; }
    QLineEdit* corner() const { return m_corner; }

private:
    QCheckBox* m_check;
    QLineEdit* m_cutDown;
    QLineEdit* m_cutUp;
    QLineEdit* m_corner;
};

}  // namespace vantorel
