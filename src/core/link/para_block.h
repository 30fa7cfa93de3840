#pragma once
// The machine's parameter block in its two 72-byte layouts: field access, the reply
// forms it arrives in over USB and LAN, the ranges accepted on read, the work mode
// byte, and message 81 that writes it back. Plain functions without state.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "link/frames.h"

namespace vantorel {

inline constexpr std::size_t kParaBlockSize = 72;
using ParaBytes = std::array<std::uint8_t, kParaBlockSize>;

/// Which block a machine type reads and writes.
enum class ParaFamily {
    Inkjet,  ///< machine type 0, `InkjetParaBlock`
    Cutter,  ///< machine types 1, 3, 6, 8, the shared `CutterParaBlock`
    Type5,   ///< machine type 5, its own `CutterParaBlock`
};
/// The family of a machine type; nothing for types 2, 4, 7 (and unknown types).
std::optional<ParaFamily> ParaFamilyForMachineType(int machineType);

/// Little-endian integers and IEEE-754 doubles inside a block.
std::int32_t ReadLE32(const ParaBytes& raw, std::size_t offset);
void WriteLE32(ParaBytes& raw, std::size_t offset, std::int32_t value);
double ReadLEDouble(const ParaBytes& raw, std::size_t offset);
void WriteLEDouble(ParaBytes& raw, std::size_t offset, double value);

/// The inkjet plotter's block (machine type 0). Bytes the system does not interpret
/// are kept as read. Errors in dots unless stated; i = 0, 1, 2 for heads 1/2, 2/3, 3/4.
struct InkjetParaBlock {
    ParaBytes raw{};

    int headCount() const { return raw[1]; }  ///< N
    int firstHead() const { return raw[2]; }  ///< F, 0-based
    int printMode() const { return raw[3]; }  ///< 0 one direction, 1 both
    int lineWidth() const { return raw[4]; }
    int overlapError(int i) const { return raw[5 + i]; }
    std::int32_t shiftError(int i) const { return ReadLE32(raw, 28 + 4 * i); }
    double feedError() const { return ReadLEDouble(raw, 40); }   ///< mm
    double bidirError() const { return ReadLEDouble(raw, 48); }  ///< mm
    double lengthX() const { return ReadLEDouble(raw, 56); }     ///< mm measured of a 1 m line
    double lengthY() const { return ReadLEDouble(raw, 64); }     ///< mm

    void setHeads(int count, int first);
    void setPrintMode(int mode) { raw[3] = static_cast<std::uint8_t>(mode); }
    void setOverlapError(int i, int dots) { raw[5 + i] = static_cast<std::uint8_t>(dots); }
    void setShiftError(int i, std::int32_t dots) { WriteLE32(raw, 28 + 4 * i, dots); }
    void setFeedError(double mm) { WriteLEDouble(raw, 40, mm); }
    void setBidirError(double mm) { WriteLEDouble(raw, 48, mm); }
    void setLengthX(double mm) { WriteLEDouble(raw, 56, mm); }
    void setLengthY(double mm) { WriteLEDouble(raw, 64, mm); }

    bool operator==(const InkjetParaBlock&) const = default;
};

/// The cutter block (machine types 1, 3, 6, 8, and 5). Bytes 5 and 6 are passed
/// through; byte 7 is the work mode.
struct CutterParaBlock {
    ParaBytes raw{};

    int headCount() const { return raw[0]; }  ///< N
    int firstHead() const { return raw[1]; }  ///< F, 0-based
    int printMode() const { return raw[2]; }
    int lineWidth() const { return raw[3]; }
    int overlapError() const { return raw[4]; }  ///< heads 1/2, dots
    std::uint8_t workMode() const { return raw[7]; }
    std::int32_t shiftError(int i) const { return ReadLE32(raw, 24 + 4 * i); }
    double feedError() const { return ReadLEDouble(raw, 40); }
    double bidirError() const { return ReadLEDouble(raw, 48); }
    double lengthX() const { return ReadLEDouble(raw, 56); }
    double lengthY() const { return ReadLEDouble(raw, 64); }

    void setHeads(int count, int first);
    void setPrintMode(int mode) { raw[2] = static_cast<std::uint8_t>(mode); }
    void setOverlapError(int dots) { raw[4] = static_cast<std::uint8_t>(dots); }
    void setWorkMode(std::uint8_t mode) { raw[7] = mode; }
    void setShiftError(int i, std::int32_t dots) { WriteLE32(raw, 24 + 4 * i, dots); }
    void setFeedError(double mm) { WriteLEDouble(raw, 40, mm); }
    void setBidirError(double mm) { WriteLEDouble(raw, 48, mm); }
    void setLengthX(double mm) { WriteLEDouble(raw, 56, mm); }
    void setLengthY(double mm) { WriteLEDouble(raw, 64, mm); }

    bool operator==(const CutterParaBlock&) const = default;
};

/// The block inside a complete USB reply (`reply[0]` = L, the count of bytes that
/// follow; the reply must be exactly L + 1 bytes). Nothing when the length or the
/// version tag does not fit the family, or the block would reach past the reply.
std::optional<ParaBytes> LocateParaBlockUsb(ByteView reply, ParaFamily family);

/// The block inside a LAN reply: after "Msg_ParaNew Version3.3" (any family) or
/// "Msg_ParaNew Version" (cutter family) at byte 22, otherwise at byte 8; each of its
/// 36 16-bit words arrives with its two bytes swapped and is stored swapped back.
/// Nothing when the reply ends before the block does.
std::optional<ParaBytes> DecodeParaBlockLan(ByteView reply, ParaFamily family);

/// True when every field of an inkjet block is within the range accepted on read.
bool InkjetBlockInRange(const InkjetParaBlock& block);
/// The message of every field of a cutter block that is out of range, in the order
/// the user sees them: 4130, 4131, 4143, 4132, 4133, 4134, 4135, 4136, 4140, 4137,
/// 4138, 4139. Empty when the block is sound.
std::vector<int> CutterRangeMessages(const CutterParaBlock& block);

/// The knife of the 3-in-1 machine, a process-wide value without an INI key (the
/// HPGL writer selects pen 3 for the vibrating and pen 4 for the round knife).
enum class KnifeKind { Vibrating = 0, Round = 1 };

/// The settings a 3-in-1 work mode selects.
struct WorkModeSettings {
    bool pen = false;   ///< g_bPen
    bool cut = false;   ///< g_bCut
    int printType = 0;  ///< g_nPrintType: 0 inkjet, 1 pen
    KnifeKind knife = KnifeKind::Vibrating;
};
/// Work modes 0..5 of machine type 6 ("Pen+vib", "Inkjet+vib", "Pen+round",
/// "Inkjet+round", "Vib cut", "Round cut"); nothing for any other value.
std::optional<WorkModeSettings> WorkModeSettingsFor(std::uint8_t workMode);

/// Message 81 for an inkjet block: 62 bytes.
Bytes BuildParaMessageInkjet(const InkjetParaBlock& block);
/// Message 81 for a cutter block: 65 bytes. `lineWidth` is g_nLineWidth (the block's
/// own is not sent); byte 63 is the work mode byte on machine type 6 and bit 0 =
/// `pen`, bit 1 = `cut` on the other types.
Bytes BuildParaMessageCutter(const CutterParaBlock& block, int lineWidth, int machineType, bool pen,
                             bool cut);

}  // namespace vantorel
