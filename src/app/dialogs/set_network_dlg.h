#pragma once
// The network dialog of the LAN link: the machine's address, the subnet mask and the
// gateway, saved at OK and used at the next connect.

#include <QDialog>
#include <array>
#include <cstdint>
#include <filesystem>

#include "dialogs/field_validator.h"

class QLineEdit;

namespace vantorel {

class IUserPrompt;
struct ParameterSet;

/// Each of the four numbers of an address: whole numbers 0 to 255.
extern const FieldRange kAddressByteField;

/// `CSetNetworkDlg`: three address fields of four numbers each (`m_dwRemoteIP`,
/// `m_dwSubnetMask`, `m_dwGatewayIP`, host byte order, first number highest). OK
/// checks the twelve numbers, stores the three addresses and saves the parameter
/// file; Cancel changes nothing. It does not reconnect.
class CSetNetworkDlg final : public QDialog {
    Q_OBJECT

public:
    enum Address { Remote = 0, Subnet = 1, Gateway = 2 };

    CSetNetworkDlg(ParameterSet& params, std::filesystem::path paraFile, IUserPrompt& prompt,
                   QWidget* parent = nullptr);

    /// The four number fields of an address, first number first.
    const std::array<QLineEdit*, 4>& fields(Address address) const { return m_fields[address]; }
    /// Fills an address's fields from a 32-bit value (host order).
    void setAddress(Address address, std::uint32_t value);

    void accept() override;

private:
    std::uint32_t addressValue(Address address) const;

    ParameterSet& m_params;
    const std::filesystem::path m_paraFile;
    FieldValidator m_validator;
    std::array<std::array<QLineEdit*, 4>, 3> m_fields{};
};

}  // namespace vantorel
