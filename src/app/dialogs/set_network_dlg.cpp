/*
 * Builds the LAN network dialog as three rows of four byte fields, one row each for the remote
 * address, the subnet mask and the gateway. The constructor binds every field to the 0..255 range
 * and fills each row by splitting the stored 32-bit value, highest byte first. accept validates
 * all twelve fields. Only then does it pack each row back into a 32-bit value and pass the three
 * values, with the parameter set and file, to ApplyNetworkSettings. setAddress, addressValue and
 * accept share m_fields, which is indexed by Address and then by byte position.
 */
#include "dialogs/set_network_dlg.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/link_controller.h"
#include "settings/parameter_set.h"
#include "ui_text.h"
#include "util/string_table.h"

namespace vantorel {
namespace {

constexpr int kTextCaption = 5400;
constexpr int kTextGroup = 4008;
constexpr int kTextLabels[3] = {4009, 4010, 4011};
constexpr int kTextOk = 4005;
constexpr int kTextCancel = 4006;

}  // namespace

// Defined outside the anonymous namespace because the header declares it extern for other files.
const FieldRange kAddressByteField{"address byte", FieldKind::Integer, 0, 255};

CSetNetworkDlg::CSetNetworkDlg(ParameterSet& params, std::filesystem::path paraFile, IUserPrompt& prompt,
                               QWidget* parent)
    : QDialog(parent), m_params(params), m_paraFile(std::move(paraFile)), m_validator(prompt) {
    setWindowTitle(uiText(kTextCaption));
    auto* group = new QGroupBox(uiText(kTextGroup), this);
    auto* grid = new QGridLayout(group);
    // Each field is as wide as four zeros plus a margin of 12, so three digits fit without
    // clipping.
    const int byteWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("0000")) + 12;
    for (int a = 0; a < 3; ++a) {
        grid->addWidget(new QLabel(uiText(kTextLabels[a]), group), a, 0);
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        for (int i = 0; i < 4; ++i) {
            auto* edit = new QLineEdit(group);
            edit->setObjectName(QStringLiteral("address%1_%2").arg(a).arg(i));
            edit->setAlignment(Qt::AlignCenter);
            edit->setMinimumWidth(byteWidth);
            // Three characters is the most a value in 0..255 needs; the range itself is checked by
            // the validator bound below.
            edit->setMaxLength(3);
            m_fields[static_cast<std::size_t>(a)][static_cast<std::size_t>(i)] = edit;
            m_validator.bind(edit, kAddressByteField);
            row->addWidget(edit);
            if (i < 3) {
                // Dots go only between bytes, so each row reads as four fields and three
                // separators.
                row->addWidget(new QLabel(QStringLiteral("."), group));
            }
        }
        grid->addLayout(row, a, 1);
    }
    // Filling happens only after all twelve fields exist, because setAddress indexes m_fields
    // directly.
    setAddress(Remote, params.m_dwRemoteIP);
    setAddress(Subnet, params.m_dwSubnetMask);
    setAddress(Gateway, params.m_dwGatewayIP);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(uiText(kTextOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(uiText(kTextCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

void CSetNetworkDlg::setAddress(Address address, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        // Byte i comes from bit 24 - 8i down: for 0xC0A80001, i = 0 gives 0xC0 (192) and i = 3
        // gives 0x01 (1).
        FieldValidator::setNumber(m_fields[address][static_cast<std::size_t>(i)],
                                  (value >> (24 - 8 * i)) & 0xFFu);
    }
}

std::uint32_t CSetNetworkDlg::addressValue(Address address) const {
    std::uint32_t value = 0;
    for (QLineEdit* edit : m_fields[address]) {
        // Shifting left by 8 before each OR packs the fields first to last into the high to low
        // bytes, the inverse of setAddress. The dereference relies on validate() having passed
        // first.
        value = (value << 8) | static_cast<std::uint32_t>(*m_validator.intValue(edit));
    }
    return value;
}

void CSetNetworkDlg::accept() {
    // If any byte is invalid, the dialog stays open and nothing is stored or saved.
    if (!m_validator.validate()) {
        return;
    }
    ApplyNetworkSettings(m_params, m_paraFile, addressValue(Remote), addressValue(Subnet),
                         addressValue(Gateway));
    QDialog::accept();
}

}  // namespace vantorel
