/*
 * Maps ParameterSet fields to INI entries through kTable, whose rows pair a section and key with a
 * pointer to the member they fill. loadEntry and saveEntry dispatch on the member's type with
 * std::visit and call the matching CIni getter or writer. Bools become 0/1, and NetIP addresses
 * pass through the dotted helpers at the end of the file. LoadPara and SavePara walk the table in
 * order, while the language, paper-type and ink-box values have their own pairs. Each function
 * builds a fresh CIni, so every call reads or rewrites the file on its own.
 */
#include "settings/parameter_set.h"

#include <charconv>
#include <variant>

#include "settings/ini.h"

namespace vantorel {
namespace {

/// A NetIP value: held as a 32-bit number, stored in dotted form.
struct DottedIPv4 {
    // Its own wrapper type lets std::visit pick the dotted-text conversion for these uint32_t
    // members.
    uint32_t ParameterSet::*member;
};

using Field = std::variant<std::string ParameterSet::*, int ParameterSet::*, bool ParameterSet::*,
                           double ParameterSet::*, DottedIPv4>;

// section and key point at string literals that live for the whole program.
struct Entry {
    const char* section;
    const char* key;
    Field field;
};

// The parameter file in the order in which it is written and read.
const Entry kTable[] = {
    {"SavePath", "g_strSavePath", &ParameterSet::g_strSavePath},
    {"SavePath", "g_strAutoPath", &ParameterSet::g_strAutoPath},
    {"CompensatePara", "m_dRadius", &ParameterSet::m_dRadius},
    {"CompensatePara", "m_bClockWise", &ParameterSet::m_bClockWise},
    {"CompensatePara", "m_bAutoCom", &ParameterSet::m_bAutoCom},
    {"MachineType", "g_nMachineType", &ParameterSet::g_nMachineType},
    {"SetPaper", "g_nPaperLength", &ParameterSet::g_nPaperLength},
    {"SetPaper", "g_nPaperWidth", &ParameterSet::g_nPaperWidth},
    {"SetPaper", "g_nPaperOffsetX", &ParameterSet::g_nPaperOffsetX},
    {"SetPaper", "g_nPaperOffsetY", &ParameterSet::g_nPaperOffsetY},
    {"SetPaper", "g_nPageLength", &ParameterSet::g_nPageLength},
    {"SetPaper", "g_bSegment", &ParameterSet::g_bSegment},
    {"SetPaper", "g_nSegmentType", &ParameterSet::g_nSegmentType},
    {"SetPaper", "g_bAutoSendPaper", &ParameterSet::g_bAutoSendPaper},
    {"MachinePara", "g_bPen", &ParameterSet::g_bPen},
    {"MachinePara", "g_bCut", &ParameterSet::g_bCut},
    {"MachinePara", "g_nPrintType", &ParameterSet::g_nPrintType},
    {"MachinePara", "g_bAutoWork", &ParameterSet::g_bAutoWork},
    {"Communication", "g_nCommunicateMode", &ParameterSet::g_nCommunicateMode},
    {"NetIP", "m_dwRemoteIP", DottedIPv4{&ParameterSet::m_dwRemoteIP}},
    {"NetIP", "m_dwSubnetMask", DottedIPv4{&ParameterSet::m_dwSubnetMask}},
    {"NetIP", "m_dwGatewayIP", DottedIPv4{&ParameterSet::m_dwGatewayIP}},
    {"PrintPara", "g_dGraphWidth", &ParameterSet::g_dGraphWidth},
    {"PrintPara", "g_nLineWidth", &ParameterSet::g_nLineWidth},
    {"PrintPara", "g_nLineType", &ParameterSet::g_nLineType},
    {"PrintPara", "g_dGapRight", &ParameterSet::g_dGapRight},
    {"PrintPara", "g_dGapDown", &ParameterSet::g_dGapDown},
    {"PrintPara", "g_dMark", &ParameterSet::g_dMark},
    {"AngleCompensation", "g_bCompensation", &ParameterSet::g_bCompensation},
    {"AngleCompensation", "g_nCutDownRadius", &ParameterSet::g_nCutDownRadius},
    {"AngleCompensation", "g_nCutUpRadius", &ParameterSet::g_nCutUpRadius},
    {"AngleCompensation", "g_nAngleRadius", &ParameterSet::g_nAngleRadius},
    {"LiftAngle", "g_nKnifeAngle", &ParameterSet::g_nKnifeAngle},
    {"SendPenNoType", "g_bSendByPenNo", &ParameterSet::g_bSendByPenNo},
};

// Merges the lambdas into one visitor with an operator() per field type; the deduction guide below
// lets it be built straight from a braced list of lambdas.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Each field is overwritten even when its key is missing, with 0, 0.0, "" or address 0. A bool is
// true for any nonzero integer, so '2' and '-1' load as true.
void loadEntry(const CIni& ini, const Entry& e, ParameterSet& p) {
    std::visit(Overloaded{
                   [&](std::string ParameterSet::*m) { p.*m = ini.GetString(e.section, e.key); },
                   [&](int ParameterSet::*m) { p.*m = ini.GetInt(e.section, e.key); },
                   [&](bool ParameterSet::*m) { p.*m = ini.GetInt(e.section, e.key) != 0; },
                   [&](double ParameterSet::*m) { p.*m = ini.GetDouble(e.section, e.key); },
                   [&](DottedIPv4 ip) { p.*ip.member = ParseDottedIPv4(ini.GetString(e.section, e.key)); },
               },
               e.field);
}

// Returns the CIni write's result: false when the file cannot be written or the names are refused.
bool saveEntry(const CIni& ini, const Entry& e, const ParameterSet& p) {
    return std::visit(
        Overloaded{
            [&](std::string ParameterSet::*m) { return ini.WriteString(e.section, e.key, p.*m); },
            [&](int ParameterSet::*m) { return ini.WriteInt(e.section, e.key, p.*m); },
            [&](bool ParameterSet::*m) { return ini.WriteInt(e.section, e.key, p.*m ? 1 : 0); },
            [&](double ParameterSet::*m) { return ini.WriteDouble(e.section, e.key, p.*m); },
            [&](DottedIPv4 ip) { return ini.WriteString(e.section, e.key, FormatDottedIPv4(p.*ip.member)); },
        },
        e.field);
}

constexpr const char* kLanguageSection = "LanguageType";
constexpr const char* kPaperTypeSection = "PaperType";
constexpr const char* kInkSection = "InkPara";

// Appends n in decimal: 3 gives 'PaperType3' and -1 gives 'PaperType-1'.
std::string paperTypeSection(int n) {
    return kPaperTypeSection + std::to_string(n);
}
// Counts from 0, so the four boxes use InkBox0 to InkBox3.
std::string inkBoxKey(std::size_t i) {
    return "InkBox" + std::to_string(i);
}

}  // namespace

// Each entry opens and reads the file again through its own CIni call.
void LoadPara(const std::filesystem::path& path, ParameterSet& params) {
    const CIni ini(path);
    for (const Entry& e : kTable) {
        loadEntry(ini, e, params);
    }
}

// Each entry is a separate whole-file replacement, so a failure midway leaves the earlier entries
// already written.
bool SavePara(const std::filesystem::path& path, const ParameterSet& params) {
    const CIni ini(path);
    for (const Entry& e : kTable) {
        if (!saveEntry(ini, e, params)) {
            return false;  // the location refuses writes; the rest would fail the same way
        }
    }
    return true;
}

bool SaveLanguage(const std::filesystem::path& path, const ParameterSet& params) {
    return CIni(path).WriteInt(kLanguageSection, "g_nLanguage", params.g_nLanguage);
}

int LoadLanguage(const std::filesystem::path& path) {
    return CIni(path).GetInt(kLanguageSection, "g_nLanguage");
}

// The number goes into the shared [PaperType] section and the errors into the numbered one: n = 2
// writes nPaperType=2 there and both errors under [PaperType2]. The && chain stops at the first
// failed write and keeps the earlier writes.
bool SavePaperType(const std::filesystem::path& path, int n, const ParameterSet& params) {
    const CIni ini(path);
    const std::string section = paperTypeSection(n);
    return ini.WriteInt(kPaperTypeSection, "nPaperType", n) &&
           ini.WriteDouble(section, "PlotterYError", params.PlotterYError) &&
           ini.WriteDouble(section, "PlotterXError", params.PlotterXError);
}

// A missing nPaperType reads as 0, so the errors then come from [PaperType0], and are 0.0 if
// absent there too.
int LoadPaperType(const std::filesystem::path& path, ParameterSet& params) {
    const CIni ini(path);
    const int n = ini.GetInt(kPaperTypeSection, "nPaperType");
    const std::string section = paperTypeSection(n);
    params.PlotterYError = ini.GetDouble(section, "PlotterYError");
    params.PlotterXError = ini.GetDouble(section, "PlotterXError");
    return n;
}

void LoadInkBoxes(const std::filesystem::path& path, ParameterSet& params) {
    const CIni ini(path);
    for (std::size_t i = 0; i < params.InkBox.size(); ++i) {
        // Each value goes through GetInt64's double conversion, so it is exact only up to 2^53.
        params.InkBox[i] = ini.GetInt64(kInkSection, inkBoxKey(i));
    }
}

bool SaveInkBoxes(const std::filesystem::path& path, const ParameterSet& params) {
    const CIni ini(path);
    for (std::size_t i = 0; i < params.InkBox.size(); ++i) {
        if (!ini.WriteInt64(kInkSection, inkBoxKey(i), params.InkBox[i])) {
            return false;
        }
    }
    return true;
}

std::string FormatDottedIPv4(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFFu) + "." +
           std::to_string((address >> 8) & 0xFFu) + "." + std::to_string(address & 0xFFu);
}

uint32_t ParseDottedIPv4(std::string_view text) {
    // Only space and tab are trimmed, the same blanks the INI reader strips.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    uint32_t address = 0;
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (p == end || *p != '.') {
                return 0;
            }
            ++p;
        }
        unsigned value = 0;
        // from_chars accepts no sign or blank, so an empty part, '+1' or ' 1' between dots gives
        // 0. Each accepted part shifts the address left by one byte.
        const auto r = std::from_chars(p, end, value);
        // Rejects '256'; a number too large for unsigned comes back as an error from from_chars
        // and is rejected as well.
        if (r.ec != std::errc() || value > 255) {
            return 0;
        }
        p = r.ptr;
        address = (address << 8) | value;
    }
    return p == end ? address : 0;
}

}  // namespace vantorel
