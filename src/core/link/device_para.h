#pragma once
// The machine's parameter blocks as the program keeps them, reading them from the
// machine after connecting, and writing an edited block back (command 32850).
// User interface thread (the blocks and the settings they change are its own).

#include "link/exchange.h"
#include "link/para_block.h"
#include "settings/parameter_set.h"

namespace vantorel {

/// The three blocks (zero-filled until the first successful read), the heads in
/// use taken from the last block read or written, and the process-wide knife kind.
struct DeviceParaState {
    InkjetParaBlock inkjet;  ///< machine type 0
    CutterParaBlock cutter;  ///< machine types 1, 3, 6, 8
    CutterParaBlock type5;   ///< machine type 5
    int headFirst = 0;       ///< F, 0-based (ink accounting, ink display)
    int headCount = 0;       ///< N
    KnifeKind knifeKind = KnifeKind::Vibrating;
};

enum class ParaReadStatus {
    Stored = 0,        ///< read and stored
    NotConnected = 1,  ///< nothing was sent
    Failed = 2,        ///< nothing stored
};

/// `ReadDevicePara`: sends "Msg_Read" and takes the block of `family` out of the
/// reply (USB: up to 64 bytes, the rest of a longer reply read once more; LAN: one
/// read of up to 100 bytes, words swapped). An inkjet block out of range fails
/// silently; a cutter or type-5 block shows one message per field out of range and
/// is stored anyway; over USB an empty reply shows 4129 for those two families.
/// Storing sets F and N; the cutter family also sets PlotterXError/PlotterYError and
/// applies the work mode byte (the table on machine type 6, else bit 0 = g_bPen,
/// bit 1 = g_bCut). A failed read changes nothing.
ParaReadStatus ReadDevicePara(LinkSession& session, DeviceParaState& device, ParameterSet& params,
                              ParaFamily family);

/// Step 1 of "Device parameters settings": false, after message 4098 "Please
/// establish the connection first!", when the link is down. The dialog opens either
/// way.
bool CheckLinkForParaDialog(const LinkState& state, IUserPrompt& prompt);

enum class ParaWriteStatus { Accepted, Rejected };

/// After OK in the inkjet plotter dialog (machine type 0): stores the edited block,
/// sets F and N, sends message 81 and reads one reply (LAN: up to 30 bytes). Reply
/// byte 7 = 9 shows 4099 "Parameter setting successful!", anything else (also no
/// reply) 4100 "Parameter setting failed!". g_bAutoWork takes `autoWork`.
ParaWriteStatus WriteDevicePara(LinkSession& session, DeviceParaState& device, ParameterSet& params,
                                const InkjetParaBlock& edited, bool autoWork);
/// The same after OK in the cutter, 3-in-1 or milling dialog: machine type 5 writes
/// the type-5 block, types 1, 3, 6, 8 the shared cutter block. Other types (2, 4, 7)
/// send nothing and only take `autoWork`, returning Rejected without a message.
ParaWriteStatus WriteDevicePara(LinkSession& session, DeviceParaState& device, ParameterSet& params,
                                const CutterParaBlock& edited, bool autoWork);

}  // namespace vantorel
