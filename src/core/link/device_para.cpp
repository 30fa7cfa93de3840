/*
 * Reads and writes the device's parameter block over the link and copies the values into the
 * device state and the program settings. Each exchange runs inside its own LinkTurn scope, so the
 * turn is over before the results are applied and the prompts are shown. A read picks the block
 * decoder by link kind and the block type by ParaFamily; only the cutter family also changes
 * settings. The write functions store the edited block first, then send it, and both set
 * g_bAutoWork whatever the device answers.
 */
#include "link/device_para.h"

namespace vantorel {

namespace {

constexpr int kMessageEmptyReply = 4129;
constexpr int kMessageConnectFirst = 4098;
constexpr int kMessageWriteAccepted = 4099;
constexpr int kMessageWriteFailed = 4100;
constexpr std::size_t kLanParaWriteReplySize = 30;

// Reads the whole USB reply: up to 64 bytes, and once more for the rest when the
// first byte announces more than arrived. Nothing when nothing came at all.
std::optional<Bytes> readUsbParaReply(LinkTurn& turn) {
    auto reply = turn.read(kUsbReplySize);
    if (!reply || reply->empty()) {
        return std::nullopt;
    }
    // The first byte counts the bytes that follow it: a first byte of 99 means 100 in total, so
    // with 64 received a second read asks for the other 36.
    const std::size_t total = std::size_t{(*reply)[0]} + 1;
    if (reply->size() < total) {
        // If the second read fails, the partial reply is returned as it is, and the caller's
        // locating step decides whether it holds a block.
        if (const auto rest = turn.read(total - reply->size())) {
            reply->insert(reply->end(), rest->begin(), rest->end());
        }
    }
    return reply;
}

void applyCutterFamily(const CutterParaBlock& block, DeviceParaState& device, ParameterSet& params) {
    params.PlotterXError = block.lengthX();
    params.PlotterYError = block.lengthY();
    // For machine type 6 the work mode is looked up in a settings table, and a mode without an
    // entry changes nothing; for other types bit 0 gives the pen setting and bit 1 the cut
    // setting.
    if (params.g_nMachineType == 6) {
        if (const auto mode = WorkModeSettingsFor(block.workMode())) {
            params.g_bPen = mode->pen;
            params.g_bCut = mode->cut;
            params.g_nPrintType = mode->printType;
            device.knifeKind = mode->knife;
        }
    } else {
        params.g_bPen = (block.workMode() & 1) != 0;
        params.g_bCut = (block.workMode() & 2) != 0;
    }
}

ParaWriteStatus finishWrite(LinkSession& session, const Bytes& message) {
    std::optional<Bytes> reply;
    {
        LinkTurn turn(session.state);
        if (turn.write(message)) {
            // No read is attempted when the write fails, so reply stays empty and the write counts
            // as rejected.
            reply = turn.read(ReplySize(session.kind, kLanParaWriteReplySize));
        }
    }
    // A reply of fewer than 8 bytes is rejected without looking at byte 7.
    const bool accepted = reply && reply->size() >= 8 && (*reply)[7] == kStatusDone;
    session.prompt.Message(accepted ? kMessageWriteAccepted : kMessageWriteFailed);
    return accepted ? ParaWriteStatus::Accepted : ParaWriteStatus::Rejected;
}

}  // namespace

ParaReadStatus ReadDevicePara(LinkSession& session, DeviceParaState& device, ParameterSet& params,
                              ParaFamily family) {
    if (!session.state.g_bConnected.load(std::memory_order_acquire)) {
        return ParaReadStatus::NotConnected;
    }
    std::optional<ParaBytes> raw;
    {
        LinkTurn turn(session.state);
        const bool written = turn.write(BuildParaRead());
        if (session.kind == LinkKind::Usb) {
            // On USB, a failed write and an empty or missing reply end the read the same way; the
            // empty-reply message is shown for the cutter and Type5 families but not for inkjet.
            const auto reply = written ? readUsbParaReply(turn) : std::nullopt;
            if (!reply) {
                if (family != ParaFamily::Inkjet) {
                    session.prompt.Message(kMessageEmptyReply);
                }
                return ParaReadStatus::Failed;
            }
            raw = LocateParaBlockUsb(*reply, family);
        } else if (written) {
            // On LAN, failures are silent: raw stays empty and the read reports Failed below.
            if (const auto reply = turn.read(kLanReplySize)) {
                raw = DecodeParaBlockLan(*reply, family);
            }
        }
    }
    if (!raw) {
        return ParaReadStatus::Failed;
    }
    if (family == ParaFamily::Inkjet) {
        const InkjetParaBlock block{*raw};
        // An inkjet block outside its ranges is dropped before anything is stored.
        if (!InkjetBlockInRange(block)) {
            return ParaReadStatus::Failed;
        }
        device.inkjet = block;
        device.headFirst = block.firstHead();
        device.headCount = block.headCount();
        return ParaReadStatus::Stored;
    }
    const CutterParaBlock block{*raw};
    // Range messages for a cutter block are only shown; the block is stored even when some of them
    // appear.
    for (int id : CutterRangeMessages(block)) {
        session.prompt.Message(id);
    }
    (family == ParaFamily::Cutter ? device.cutter : device.type5) = block;
    device.headFirst = block.firstHead();
    device.headCount = block.headCount();
    // Settings are taken over only for the cutter family; a Type5 block updates the device state
    // alone.
    if (family == ParaFamily::Cutter) {
        applyCutterFamily(block, device, params);
    }
    return ParaReadStatus::Stored;
}

bool CheckLinkForParaDialog(const LinkState& state, IUserPrompt& prompt) {
    if (state.g_bConnected.load(std::memory_order_acquire)) {
        return true;
    }
    prompt.Message(kMessageConnectFirst);
    return false;
}

ParaWriteStatus WriteDevicePara(LinkSession& session, DeviceParaState& device, ParameterSet& params,
                                const InkjetParaBlock& edited, bool autoWork) {
    // The edited block is stored before sending, so the device state holds it even when the
    // machine rejects the write.
    device.inkjet = edited;
    device.headFirst = edited.firstHead();
    device.headCount = edited.headCount();
    const ParaWriteStatus status = finishWrite(session, BuildParaMessageInkjet(edited));
    params.g_bAutoWork = autoWork;
    return status;
}

ParaWriteStatus WriteDevicePara(LinkSession& session, DeviceParaState& device, ParameterSet& params,
                                const CutterParaBlock& edited, bool autoWork) {
    const auto family = ParaFamilyForMachineType(params.g_nMachineType);
    // An unknown machine type or an inkjet family sends nothing and shows no message, yet the
    // automatic work flag is still taken over.
    if (!family || *family == ParaFamily::Inkjet) {
        params.g_bAutoWork = autoWork;
        return ParaWriteStatus::Rejected;
    }
    (*family == ParaFamily::Type5 ? device.type5 : device.cutter) = edited;
    device.headFirst = edited.firstHead();
    device.headCount = edited.headCount();
    const ParaWriteStatus status =
        finishWrite(session, BuildParaMessageCutter(edited, params.g_nLineWidth, params.g_nMachineType,
                                                    params.g_bPen, params.g_bCut));
    params.g_bAutoWork = autoWork;
    return status;
}

}  // namespace vantorel
