// Fuzzes the simulated machine's reading of what a client sends: the frame scanner,
// the argument decoders, long blocks, swath decoding and the records, with the faults
// that change its answers. The first byte picks the faults, the second the size of the
// pieces the bytes arrive in, as a TCP connection may cut them anywhere.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "link/frame_decode.h"
#include "sim_machine.h"
#include "sim_record.h"

namespace {

using namespace vantorel;

class StillClock final : public IClock {
public:
    std::chrono::steady_clock::time_point now() override { return m_now; }
    void sleepFor(Millis duration) override { m_now += duration; }

private:
    std::chrono::steady_clock::time_point m_now{};
};

SimOptions OptionsFor(std::uint8_t faults) {
    SimOptions options;
    options.bufferBytes = 4096;  // small enough that some blocks are refused
    options.family = static_cast<ParaFamily>(faults % 3);
    options.versionTag = static_cast<ParaVersionTag>((faults >> 2) % 3);
    SimFaults& f = options.faults;
    f.tooWide = (faults & 0x10) != 0;
    if (faults & 0x20) {
        f.wrongCodeEvery = 2;
        f.garbageEvery = 3;
    }
    if (faults & 0x40) {
        f.endAfterSwaths = 1;
        f.endReply = (faults & 0x01) != 0 ? MachineEndReply::MsgEnd : MachineEndReply::EndTag;
    }
    if (faults & 0x80) {
        f.closeAfterBlockBytes = 5;
        f.silentAfterFrames = 4;
    }
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    // The scanner alone must never read past what it was given.
    for (std::size_t at = 0; at < input.size();) {
        const FrameScan scan = ScanFrame(input.subspan(at));
        if (scan.status == ScanStatus::NeedMore) {
            break;
        }
        at += scan.consumed;
    }
    if (size < 2) {
        return 0;
    }
    StillClock clock;
    MemoryRecord record;
    const SimOptions options = OptionsFor(data[0]);
    SimMachine machine(options, record, clock);
    machine.connectionOpened("fuzz");
    const std::size_t piece = std::size_t{data[1]} + 1;
    std::span<const std::uint8_t> rest = input.subspan(2);
    while (!rest.empty()) {
        const std::size_t n = rest.size() < piece ? rest.size() : piece;
        machine.feed(rest.first(n));
        rest = rest.subspan(n);
        for (;;) {
            SimActions actions;
            const SimMachine::Progress progress = machine.step(rest.empty(), actions);
            if (actions.close) {
                machine.connectionClosed("closed on purpose");
                machine.connectionOpened("fuzz again");
                break;
            }
            if (progress != SimMachine::Progress::Acted) {
                break;
            }
        }
    }
    machine.connectionClosed("end of input");
    machine.finish();
    return 0;
}
