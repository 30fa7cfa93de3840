#pragma once
// The persistent parameter set: every variable bears its INI key name.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantorel {

/// Settings of the parameter file, in the order `SavePara` writes them, plus the
/// values that live in the same file under their own operations. Changed only on
/// the user interface thread; a job copies what it needs when it starts.
struct ParameterSet {
    // [SavePath]
    std::string g_strSavePath;  ///< Save folder; empty = program folder/SaveFolder
    std::string g_strAutoPath;  ///< automatic drawing folder; empty = program folder/AutoDrawFolder
    // [CompensatePara]
    int m_dRadius = 0;  ///< knife radius, whole millimetres
    bool m_bClockWise = false;
    bool m_bAutoCom = false;
    // [MachineType]
    int g_nMachineType = 0;  ///< 0..8
    // [SetPaper]
    int g_nPaperLength = 0;   ///< mm
    int g_nPaperWidth = 0;    ///< mm
    int g_nPaperOffsetX = 0;  ///< mm
    int g_nPaperOffsetY = 0;  ///< mm
    int g_nPageLength = 0;    ///< mm, page segmentation
    bool g_bSegment = false;
    int g_nSegmentType = 0;  ///< 0 "Cut off", 1 "Whole"
    bool g_bAutoSendPaper = false;
    // [MachinePara]
    bool g_bPen = false;
    bool g_bCut = false;
    int g_nPrintType = 0;
    bool g_bAutoWork = false;
    // [Communication]
    int g_nCommunicateMode = 0;  ///< 0 USB, 1 LAN
    // [NetIP], host order, most significant byte = first dotted number
    uint32_t m_dwRemoteIP = 0;
    uint32_t m_dwSubnetMask = 0;
    uint32_t m_dwGatewayIP = 0;
    // [PrintPara]
    double g_dGraphWidth = 1600.0;  ///< mm
    int g_nLineWidth = 1;           ///< dots
    int g_nLineType = 0;
    double g_dGapRight = 0.0;  ///< mm, stored only
    double g_dGapDown = 0.0;   ///< mm, stored only
    double g_dMark = 0.0;      ///< mm, stored only
    // [AngleCompensation]
    bool g_bCompensation = false;
    int g_nCutDownRadius = 20;  ///< plot units
    int g_nCutUpRadius = 20;    ///< plot units
    int g_nAngleRadius = 20;    ///< plot units
    // [LiftAngle]
    int g_nKnifeAngle = 30;  ///< degrees
    // [SendPenNoType]
    bool g_bSendByPenNo = false;

    // Outside the SavePara table.
    int g_nLanguage = 0;              ///< [LanguageType] 0 Chinese, 1 English
    double PlotterYError = 1000.0;    ///< [PaperType<n>]
    double PlotterXError = 1000.0;    ///< [PaperType<n>]
    std::array<int64_t, 4> InkBox{};  ///< [InkPara] remaining ink per box

    bool operator==(const ParameterSet&) const = default;
};

/// Reads the whole SavePara table from `path` into `params`; missing keys load as
/// 0, 0.0 or "" (the initial values only matter before the first load).
void LoadPara(const std::filesystem::path& path, ParameterSet& params);
/// Writes the whole SavePara table in its order. False when the file cannot be written.
bool SavePara(const std::filesystem::path& path, const ParameterSet& params);
/// Writes [LanguageType] g_nLanguage.
bool SaveLanguage(const std::filesystem::path& path, const ParameterSet& params);
/// Reads [LanguageType] g_nLanguage; 0 when the file does not exist.
int LoadLanguage(const std::filesystem::path& path);
/// Writes nPaperType = n and the two plotter errors into [PaperType<n>].
bool SavePaperType(const std::filesystem::path& path, int n, const ParameterSet& params);
/// Reads nPaperType and that paper type's two plotter errors; returns n.
int LoadPaperType(const std::filesystem::path& path, ParameterSet& params);
/// Reads [InkPara] InkBox0..InkBox3 (missing keys load as 0).
void LoadInkBoxes(const std::filesystem::path& path, ParameterSet& params);
/// Writes [InkPara] InkBox0..InkBox3 in that order.
bool SaveInkBoxes(const std::filesystem::path& path, const ParameterSet& params);

/// An IPv4 address as the NetIP keys store it: "%u.%u.%u.%u", most significant byte first.
std::string FormatDottedIPv4(uint32_t address);
/// The inverse of FormatDottedIPv4: four decimal numbers 0..255 separated by dots
/// (blanks around the text are ignored). 0 (0.0.0.0) for anything else.
uint32_t ParseDottedIPv4(std::string_view text);

}  // namespace vantorel
