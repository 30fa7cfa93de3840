// Guards the link commands: connect and disconnect on both links, the kind commands
// with their save, the cable events, and a job step that survives the cable being
// pulled out and put back.

#include <gtest/gtest.h>

#include <thread>

#include "link/link_controller.h"
#include "link/transfer.h"
#include "link_test_support.h"
#include "loopback_machine.h"
#include "settings/ini.h"
#include "support/temp_dir.h"

namespace vantorel {
namespace {

using namespace test;
using namespace std::chrono_literals;

// Records every text id the controller sets, in order, so the tests can compare the whole
// sequence.
class RecordingView final : public ILinkStatusView {
public:
    void SetLinkKindText(int id) override { kinds.push_back(id); }
    void SetLinkStateText(int id) override { states.push_back(id); }
    std::vector<int> kinds;
    std::vector<int> states;
};

// A cutter block with work mode workMode and lengths 1002 × 997; the connect test expects the mode
// to set pen on and cut off, and 1002 to become PlotterXError.
CutterParaBlock Cutter(std::uint8_t workMode) {
    CutterParaBlock b;
    b.setHeads(1, 0);
    b.raw[3] = 1;
    b.setWorkMode(workMode);
    b.setLengthX(1002.0);
    b.setLengthY(997.0);
    return b;
}

// "Msg_Para" form of a USB parameter reply.
Bytes UsbParaReply(const ParaBytes& raw) {
    // Layout: byte 0 holds 80, bytes 1-8 hold "Msg_Para", and the raw block starts at byte 9.
    Bytes out(81);
    out[0] = 80;
    const std::string_view tag = "Msg_Para";
    std::copy(tag.begin(), tag.end(), out.begin() + 1);
    std::copy(raw.begin(), raw.end(), out.begin() + 9);
    return out;
}

// An empty paraReply makes the machine ignore parameter reads and still answer command frames.
FakeUsbBackend::Slot Machine(Bytes paraReply = {}) {
    FakeUsbBackend::Slot s;
    s.respond = IdleMachine(std::move(paraReply));
    return s;
}

class Controller : public ::testing::Test {
protected:
    // Short poll and tick intervals let the watcher thread react to cable events within
    // milliseconds.
    Controller() {
        timing.connectTimeout = 300ms;
        timing.lanIoTimeout = 200ms;
        timing.hotplugPollInterval = 5ms;
        timing.eventThreadTick = 5ms;
    }
    // Tests set params, slots and config before Make, and the status view is set before any
    // command runs.
    LinkController& Make() {
        controller =
            std::make_unique<LinkController>(state, params, device, usb, prompt, paraFile, config, timing);
        controller->setStatusView(&view);
        return *controller;
    }
    // Saved takes the existence of the parameter file as proof that the controller wrote it.
    bool Saved() const { return std::filesystem::exists(paraFile); }
    int SavedMode() const { return CIni(paraFile).GetInt("Communication", "g_nCommunicateMode"); }

    TempProgramFolder home;
    std::filesystem::path paraFile = home.path() / "VantorelPara.ini";
    LinkState state;
    ParameterSet params;
    DeviceParaState device;
    FakeUsbBackend usb;
    RecordingPrompt prompt;
    RecordingView view;
    LinkConfig config;
    LinkTiming timing;
    std::unique_ptr<LinkController> controller;
};

// With machine type 1 the controller reads the block over USB. The reply's block must end up in
// device.cutter, its mode and X length in params, and the watcher must be running, with no prompt.
TEST_F(Controller, ConnectOverUsbReadsTheBlockAndShowsConnected) {
    params.g_nMachineType = 1;
    usb.setSlots({Machine(UsbParaReply(Cutter(1).raw))});
    Make().OnConnect();

    EXPECT_TRUE(state.g_bConnected);
    EXPECT_EQ(state.g_nUsbIndex, 0);
    EXPECT_EQ(view.states, std::vector<int>{2000});
    EXPECT_EQ(device.cutter, Cutter(1));
    EXPECT_TRUE(params.g_bPen);
    EXPECT_FALSE(params.g_bCut);
    EXPECT_EQ(params.PlotterXError, 1002.0);
    EXPECT_TRUE(controller->watcherRunning());
    EXPECT_TRUE(prompt.ids().empty());
}

// The second connect closes device 0 and opens device 0 again instead of moving on to device 1,
// and shows 2000 again.
TEST_F(Controller, ConnectWhileConnectedClosesAndReopensTheFirstDevice) {
    params.g_nMachineType = 4;  // reads no parameters
    usb.setSlots({Machine(), Machine()});
    Make().OnConnect();
    controller->OnConnect();

    EXPECT_TRUE(state.g_bConnected);
    EXPECT_EQ(usb.openAttempts(), (std::vector<int>{0, 0}));
    EXPECT_EQ(usb.log(0)->closes, 1);
    EXPECT_EQ(view.states, (std::vector<int>{2000, 2000}));
}

// With no slots the connect fails without a prompt and without any state text.
TEST_F(Controller, NoDeviceLeavesTheLinkClosedWithoutAWord) {
    Make().OnConnect();
    EXPECT_FALSE(state.g_bConnected);
    EXPECT_TRUE(view.states.empty());
    EXPECT_TRUE(prompt.ids().empty());
}

// Without hotplug support the controller shows 4102 and goes on with the open, which then fails
// because there are no slots.
TEST_F(Controller, WatcherThatCannotBeSetUpShows4102AndTheOpenGoesOn) {
    usb.usableFlag = false;
    Make().OnConnect();
    EXPECT_EQ(prompt.ids(), std::vector<int>{4102});
    EXPECT_FALSE(state.g_bConnected);
}

// Disconnect closes the device once, clears the link and adds 2001 after the 2000 of the connect.
TEST_F(Controller, DisconnectClosesAndShowsDisconnected) {
    params.g_nMachineType = 4;
    usb.setSlots({Machine()});
    Make().OnConnect();
    controller->OnDisconnect();

    EXPECT_FALSE(state.g_bConnected);
    EXPECT_EQ(state.link(), nullptr);
    EXPECT_EQ(usb.log(0)->closes, 1);
    EXPECT_EQ(view.states, (std::vector<int>{2000, 2001}));
}

// One case: the starting mode and link state, which command is given, and the expected mode, save
// and kind texts.
struct KindRow {
    const char* name;
    int mode;
    bool connected;
    bool chooseLan;
    int modeAfter;
    bool saved;
    std::vector<int> kindTexts;
};

class KindCommand : public Controller, public ::testing::WithParamInterface<KindRow> {};

// From the rows: LAN sets mode 1 and USB sets mode 0. They do so only while the link is closed and
// the mode differs, and only then is the mode saved and a kind text shown. The LAN dialog runs in
// every case.
TEST_P(KindCommand, SwitchesOnlyWhileTheLinkIsClosed) {
    const auto& row = GetParam();
    params.g_nCommunicateMode = row.mode;
    state.g_bConnected = row.connected;
    int dialogs = 0;
    Make();
    if (row.chooseLan) {
        controller->OnSelectLan([&] { ++dialogs; });
    } else {
        controller->OnSelectUsb();
    }

    EXPECT_EQ(params.g_nCommunicateMode, row.modeAfter);
    EXPECT_EQ(dialogs, row.chooseLan ? 1 : 0);  // the dialog shows in every case
    EXPECT_EQ(Saved(), row.saved);
    if (row.saved) {
        EXPECT_EQ(SavedMode(), row.modeAfter);
    }
    EXPECT_EQ(view.kinds, row.kindTexts);
}

INSTANTIATE_TEST_SUITE_P(Commands, KindCommand,
                         ::testing::Values(KindRow{"LanWhileUsbIsOpen", 0, true, true, 0, false, {}},
                                           KindRow{"LanWhileUsbIsClosed", 0, false, true, 1, true, {2003}},
                                           KindRow{"LanAgain", 1, false, true, 1, false, {}},
                                           KindRow{"UsbWhileLanIsClosed", 1, false, false, 0, true, {2002}},
                                           KindRow{"UsbAgain", 0, false, false, 0, false, {}},
                                           KindRow{"UsbWhileLanIsOpen", 1, true, false, 1, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Event 0 closes the open device and prompts 4104. Event 3 reopens it and prompts 4103. Event 5 is
// ignored, so the states read 2000, 2001, 2000.
TEST_F(Controller, CablePulledOutAndPluggedIn) {
    params.g_nMachineType = 4;
    usb.setSlots({Machine()});
    Make().OnConnect();

    controller->OnUsbNotify(0);
    EXPECT_FALSE(state.g_bConnected);
    EXPECT_EQ(usb.log(0)->closes, 1);
    controller->OnUsbNotify(3);
    EXPECT_TRUE(state.g_bConnected);
    controller->OnUsbNotify(5);  // not an event of the library

    EXPECT_EQ(prompt.ids(), (std::vector<int>{4104, 4103}));
    EXPECT_EQ(view.states, (std::vector<int>{2000, 2001, 2000}));
}

// With mode 1, the cable event changes nothing: no close, no prompt, no state text.
TEST_F(Controller, CableEventsDoNotTouchALanLink) {
    params.g_nCommunicateMode = 1;
    state.g_bConnected = true;
    Make().OnUsbNotify(0);
    EXPECT_TRUE(state.g_bConnected);
    EXPECT_TRUE(prompt.ids().empty());
    EXPECT_TRUE(view.states.empty());
}

// The sink is called from the watcher thread, so the events are guarded by a mutex and the test
// waits on the condition variable for at most 5 s.
TEST_F(Controller, PlugEventsReachTheOwnersSink) {
    params.g_nMachineType = 4;
    usb.setSlots({Machine()});
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<int> events;
    Make().setUsbEventSink([&](int e) {
        std::lock_guard lock(mutex);
        events.push_back(e);
        cv.notify_all();
    });
    controller->OnConnect();

    // A removal of the chip's identity must reach the sink as event 0.
    usb.fire(false, kChipDefaultUsbId);
    std::unique_lock lock(mutex);
    cv.wait_for(lock, 5s, [&] { return !events.empty(); });
    EXPECT_EQ(events, std::vector<int>{0});
}

// A status poll keeps getting status 0 until idle is set. The unplug comes at about 30 ms, and the
// plug-in comes after idle is set, so WaitForIdle can only return Done through the reopened
// device.
TEST_F(Controller, JobStepSurvivesTheCableBeingPulledOutAndPluggedIn) {
    params.g_nMachineType = 4;
    auto idle = std::make_shared<std::atomic<bool>>(false);
    FakeUsbBackend::Slot slot;
    slot.respond = [idle](ByteView w) -> std::optional<Bytes> {
        // Echoes byte 9 of the written frame (0 for shorter writes) and reports 9 once idle is
        // set, 0 before.
        return BuildCommandReply(w.size() >= 10 ? w[9] : 0, *idle ? 9 : 0);
    };
    usb.setSlots({slot});
    Make().OnConnect();
    ASSERT_TRUE(state.g_bConnected);

    std::atomic<bool> stop{false};
    StepStatus result = StepStatus::Cancelled;
    std::thread worker([&] {
        LinkSession session{state, LinkKind::Usb, prompt, RealClock(), timing};
        // A 5 s silent budget easily spans the roughly 60 ms of unplug and replug.
        result = WaitForIdle(session, WaitControl{&stop, 5s});
    });
    std::this_thread::sleep_for(30ms);
    controller->OnUsbNotify(0);
    std::this_thread::sleep_for(30ms);
    *idle = true;
    controller->OnUsbNotify(3);
    worker.join();

    EXPECT_EQ(result, StepStatus::Done);
    // Exactly one more open, of slot 0 again, shows that the plug-in event did the reconnect.
    EXPECT_EQ(usb.openAttempts(), (std::vector<int>{0, 0}));
}

// The peer expects "Msg_Read" and answers with the tag and version text, then the block with the
// two bytes of each pair swapped. device.inkjet matches only if the controller swaps them back.
TEST_F(Controller, ConnectOverLanUsesThePortSettingAndReadsTheBlock) {
    InkjetParaBlock block;
    block.setHeads(2, 1);
    block.raw[4] = 1;
    block.setLengthX(1000.0);
    block.setLengthY(1000.0);
    LoopbackMachine machine([&block](int fd) {
        Bytes frame;
        ASSERT_TRUE(ReadExactly(fd, 8, frame));
        EXPECT_EQ(frame, BytesOf("Msg_Read"));
        Bytes reply = BytesOf("Msg_ParaNew Version3.3");
        for (std::size_t w = 0; w < block.raw.size(); w += 2) {
            reply.push_back(block.raw[w + 1]);
            reply.push_back(block.raw[w]);
        }
        SendAll(fd, reply);
        DrainUntilClosed(fd);
    });
    // The port comes from the link config and the address from the parameter set.
    config.lanPort = machine.port();
    params.g_nCommunicateMode = 1;
    params.m_dwRemoteIP = LoopbackMachine::kAddress;
    params.g_nMachineType = 0;
    Make().OnConnect();

    EXPECT_TRUE(state.g_bConnected);
    EXPECT_GE(state.m_socket, 0);
    EXPECT_EQ(device.inkjet, block);
    EXPECT_EQ(device.headFirst, 1);
    EXPECT_EQ(view.states, std::vector<int>{2000});
    controller->OnDisconnect();
    EXPECT_EQ(view.states, (std::vector<int>{2000, 2001}));
}

// A refused LAN connect fails without a prompt and without a state text, just like USB.
TEST_F(Controller, LanMachineThatIsOffLeavesTheLinkClosedWithoutAWord) {
    config.lanPort = UnusedPort();
    params.g_nCommunicateMode = 1;
    params.m_dwRemoteIP = LoopbackMachine::kAddress;
    Make().OnConnect();
    EXPECT_FALSE(state.g_bConnected);
    EXPECT_TRUE(view.states.empty());
    EXPECT_TRUE(prompt.ids().empty());
}

// Mode 1 gives a LAN session, and waitControl passes on both the cancel flag and the configured
// silent budget.
TEST_F(Controller, SessionsFollowTheKindAndTheSilentBudgetSetting) {
    config.silentBudget = 5000ms;
    params.g_nCommunicateMode = 1;
    Make();
    EXPECT_EQ(controller->session().kind, LinkKind::Lan);
    std::atomic<bool> cancel{false};
    const WaitControl control = controller->waitControl(&cancel);
    EXPECT_EQ(control.silentBudget, 5000ms);
    EXPECT_EQ(control.cancel, &cancel);
}

// The addresses are 32-bit host-order values written as dotted quads, high byte first: 0xC0A80164
// is C0 A8 01 64, or 192.168.1.100.
TEST_F(Controller, NetworkDialogOkSavesTheAddresses) {
    EXPECT_TRUE(ApplyNetworkSettings(params, paraFile, 0xC0A80164, 0xFFFFFF00, 0xC0A80101));
    EXPECT_EQ(params.m_dwRemoteIP, 0xC0A80164u);
    const CIni ini(paraFile);
    EXPECT_EQ(ini.GetString("NetIP", "m_dwRemoteIP"), "192.168.1.100");
    EXPECT_EQ(ini.GetString("NetIP", "m_dwSubnetMask"), "255.255.255.0");
    EXPECT_EQ(ini.GetString("NetIP", "m_dwGatewayIP"), "192.168.1.1");
}

}  // namespace
}  // namespace vantorel
