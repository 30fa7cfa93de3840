// Fuzzes what the program makes of the machine's replies: every protocol step (parameter
// read and write, announcements, file and swath transfers, idle wait, stop, pause, test
// prints) against a machine whose replies and block writes come from the input. Every
// step must end (a silent machine uses up its budget on a clock that only moves when
// slept on) and never read outside a reply.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include "link/device_para.h"
#include "link/exchange.h"
#include "link/frames.h"
#include "link/link_state.h"
#include "link/para_block.h"
#include "link/test_prints.h"
#include "link/transfer.h"
#include "settings/parameter_set.h"
#include "util/user_prompt.h"

namespace {

using namespace vantorel;
namespace fs = std::filesystem;

class StillClock final : public IClock {
public:
    std::chrono::steady_clock::time_point now() override { return m_now; }
    void sleepFor(Millis duration) override { m_now += duration; }

private:
    std::chrono::steady_clock::time_point m_now{};
};

// The machine: each read takes [n][n bytes] from the input (n = 255: the read fails);
// each block write takes one byte that decides whether the device takes all, part or
// nothing. When the input is used up the machine is silent.
class InputMachine final : public ILink {
public:
    InputMachine(LinkKind kind, std::span<const std::uint8_t> input) : m_kind(kind), m_input(input) {}

    LinkKind kind() const override { return m_kind; }
    bool writeFrame(std::span<const std::uint8_t>) override { return !m_closed; }
    std::optional<std::size_t> readReply(std::span<std::uint8_t> buffer) override {
        if (m_closed || m_input.empty()) {
            return std::nullopt;
        }
        const std::size_t n = m_input[0];
        m_input = m_input.subspan(1);
        if (n == 255) {
            return std::nullopt;
        }
        // Like a socket: a reply longer than the buffer arrives cut to its size.
        const std::size_t take = std::min({n, m_input.size(), buffer.size()});
        std::memcpy(buffer.data(), m_input.data(), take);
        m_input = m_input.subspan(std::min(n, m_input.size()));
        return take;
    }
    WriteResult writeBlock(std::span<const std::uint8_t> block) override {
        if (m_closed || m_input.empty()) {
            return {};
        }
        const std::uint8_t how = m_input[0];
        m_input = m_input.subspan(1);
        switch (how % 4) {
            case 0:
                return {false, 0};
            case 1:
                return {m_kind == LinkKind::Usb, block.size() / 2};
            default:
                return {true, block.size()};
        }
    }
    void close() override { m_closed = true; }

private:
    const LinkKind m_kind;
    std::span<const std::uint8_t> m_input;
    bool m_closed = false;
};

// The job file the transfers send, in a folder removed when the process ends.
struct JobFolder {
    fs::path file;
    JobFolder() {
        std::string pattern = (fs::temp_directory_path() / "vantorel-replies-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        file = fs::path(pattern) / "Cutpt.chv";
        std::ofstream(file, std::ios::binary) << "IN;SP1;PU0,0;PD400,0,400,400,0,400,0,0;PU0,0;SP0;";
    }
    ~JobFolder() {
        std::error_code ec;
        fs::remove_all(file.parent_path(), ec);
    }
};

const fs::path& JobFile() {
    static const JobFolder folder;
    return folder.file;
}

// The reply tests the protocol applies, on the raw bytes.
void ReadReplyFields(ByteView bytes) {
    (void)IsMachineReply(bytes);
    (void)CommandReplyStatus(bytes, kCodeStatus);
    (void)FreeSpace(bytes);
    for (const ParaFamily family : {ParaFamily::Inkjet, ParaFamily::Cutter, ParaFamily::Type5}) {
        if (const auto raw = LocateParaBlockUsb(bytes, family)) {
            (void)InkjetBlockInRange(InkjetParaBlock{*raw});
            (void)CutterRangeMessages(CutterParaBlock{*raw});
        }
        if (const auto raw = DecodeParaBlockLan(bytes, family)) {
            (void)InkjetBlockInRange(InkjetParaBlock{*raw});
            (void)CutterRangeMessages(CutterParaBlock{*raw});
        }
    }
}

}  // namespace

// Input: [step][settings][machine bytes...].
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    ReadReplyFields(input);
    if (size < 2) {
        return 0;
    }
    const std::uint8_t step = data[0];
    const std::uint8_t bits = data[1];
    const LinkKind kind = (bits & 1) != 0 ? LinkKind::Lan : LinkKind::Usb;

    LinkState state;
    state.setLink(std::make_shared<InputMachine>(kind, input.subspan(2)));
    state.g_bConnected.store(true);
    SilentPrompt prompt;
    StillClock clock;
    LinkSession session{state, kind, prompt, clock};
    WaitControl control;
    control.silentBudget = Millis(2000);

    static constexpr int kMachineTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    JobLinkSettings settings;
    settings.machineType = kMachineTypes[(bits >> 1) % 9];
    settings.autoSendPaper = (bits & 0x40) != 0;
    settings.lineWidth = 1 + (bits >> 5) % 4;
    const JobGeometry job{16000, 8000, 8000, (bits & 0x80) != 0 ? 500 : 0};

    switch (step % 9) {
        case 0: {
            DeviceParaState device;
            ParameterSet params;
            params.g_nMachineType = settings.machineType;
            static constexpr ParaFamily kFamilies[] = {ParaFamily::Inkjet, ParaFamily::Cutter,
                                                       ParaFamily::Type5};
            (void)ReadDevicePara(session, device, params, kFamilies[(step / 9) % 3]);
            break;
        }
        case 1:
            (void)WaitForIdle(session, control);
            break;
        case 2:
            (void)SendFile(session, static_cast<FileKind>((step / 9) % 3), JobFile(), job, settings, control);
            break;
        case 3:
            (void)SendRasterHeader(session, (step & 0x80) != 0, job, settings, control);
            break;
        case 4: {
            static constexpr int kStates[] = {1, kJobStateStopRequested, kJobStatePausedInMachine};
            const std::atomic<int> jobState{kStates[(step / 9) % 3]};
            const std::uint8_t swath[] = {4, 0xff, 255, 0, 3, 0};
            (void)SendSwath(session, swath, 64u << ((step / 27) % 8), jobState, control);
            break;
        }
        case 5:
            (void)((step & 0x80) != 0 ? SendStopFrame(session, control) : SendPauseFrame(session, control));
            break;
        case 6:
            (void)PrintFeedTest(session, 1.5);
            (void)PrintBidirTest(session, 1600.0, -0.5);
            (void)PrintHeadTest(session, HeadTestValues{4, {10, 20, 30}, {-3, 0, 3}});
            break;
        case 7: {
            DeviceParaState device;
            ParameterSet params;
            params.g_nMachineType = settings.machineType;
            if ((step & 0x80) != 0) {
                InkjetParaBlock block;
                block.setHeads(2, 0);
                (void)WriteDevicePara(session, device, params, block, true);
            } else {
                CutterParaBlock block;
                block.setHeads(1, 0);
                (void)WriteDevicePara(session, device, params, block, false);
            }
            break;
        }
        default: {
            std::size_t matched = 0;
            StepWaiter waiter(session, control);
            (void)ReadRepliesUntil(session, waiter, {kReplySwathTaken, kReplyOver, kReplyEnd}, matched);
            break;
        }
    }
    return 0;
}
