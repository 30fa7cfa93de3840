// Guards reading the machine's parameter block in every reply form, the range
// checks with their messages, the work mode byte, and writing the block back.

#include <gtest/gtest.h>

#include <cmath>

#include "link/device_para.h"
#include "protocol_fixture.h"

namespace vantorel {
namespace {

using namespace test;

// An inkjet block whose fields all lie inside the ranges the reader accepts. It raises no message
// and is stored. Filling every byte with 0xA0 + i first marks the bytes no setter touches, so a
// comparison also proves they survive a round trip.
InkjetParaBlock SoundInkjet() {
    InkjetParaBlock b;
    for (std::size_t i = 0; i < b.raw.size(); ++i) {
        b.raw[i] = static_cast<std::uint8_t>(0xA0 + i);  // uninterpreted bytes keep this
    }
    b.setHeads(4, 0);
    b.setPrintMode(0);
    // Byte 4 is the inkjet line width; message 81 sends it as the word 0, 2.
    b.raw[4] = 2;
    b.setOverlapError(0, 10);
    b.setOverlapError(1, 20);
    b.setOverlapError(2, 150);
    b.setShiftError(0, -20);
    b.setShiftError(1, 0);
    b.setShiftError(2, 7);
    b.setFeedError(-2.5);
    b.setBidirError(6.0);
    b.setLengthX(900.0);
    b.setLengthY(1100.0);
    return b;
}

// A cutter block within the accepted ranges, with the work mode byte chosen by the caller. Bytes 5
// and 6 reappear near the end of the cutter's message 81.
CutterParaBlock SoundCutter(std::uint8_t workMode = 2) {
    CutterParaBlock b;
    for (std::size_t i = 0; i < b.raw.size(); ++i) {
        b.raw[i] = static_cast<std::uint8_t>(0x30 + i);
    }
    b.setHeads(2, 0);
    b.setPrintMode(1);
    // Byte 3 is the cutter line width.
    b.raw[3] = 3;
    b.setOverlapError(40);
    b.raw[5] = 0xA5;
    b.raw[6] = 0x5A;
    b.setWorkMode(workMode);
    b.setShiftError(0, -3);
    b.setShiftError(1, 5);
    b.setShiftError(2, 20);
    b.setFeedError(1.5);
    b.setBidirError(-0.25);
    b.setLengthX(1001.5);
    b.setLengthY(998.25);
    return b;
}

// Concatenates the parts in order.
Bytes Join(std::initializer_list<ByteView> parts) {
    Bytes out;
    for (ByteView p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// A USB reply: the count of the bytes that follow, then the tag and the block.
Bytes UsbReply(std::string_view tag, const ParaBytes& raw) {
    // For the tag "Msg_Para", the body is 8 + 72 bytes. With the count byte in front that makes
    // 81, which is why the plain form is read as 64 + 17.
    const Bytes body = Join({BytesOf(tag), raw});
    Bytes out(body.size() + 1);
    out[0] = static_cast<std::uint8_t>(body.size());
    std::copy(body.begin(), body.end(), out.begin() + 1);
    return out;
}

// A LAN reply: the tag, then the block with the two bytes of every word swapped.
Bytes LanReply(std::string_view tag, const ParaBytes& raw) {
    Bytes out = BytesOf(tag);
    for (std::size_t w = 0; w < raw.size(); w += 2) {
        out.push_back(raw[w + 1]);
        out.push_back(raw[w]);
    }
    return out;
}

// Splits the reply into consecutive reads of the given sizes, in the order the peer hands them
// out.
std::vector<std::optional<Bytes>> Chunks(const Bytes& reply, std::initializer_list<std::size_t> sizes) {
    std::vector<std::optional<Bytes>> out;
    std::size_t at = 0;
    for (std::size_t n : sizes) {
        out.push_back(Slice(reply, at, at + n));
        at += n;
    }
    return out;
}

class ParaTest : public ProtocolTest {
protected:
    // Reads into the fixture's `device` and `params`, so each test inspects what the read stored
    // or left alone.
    ParaReadStatus Read(LinkKind kind, ParaFamily family) {
        LinkSession session = Session(kind);
        return ReadDevicePara(session, device, params, family);
    }
    DeviceParaState device;
    ParameterSet params;
};

struct UsbFormRow {
    const char* name;
    ParaFamily family;
    std::function<std::vector<std::optional<Bytes>>()> reads;
    bool stored;
    std::vector<int> messages;
};

// The blocks are built once. Every family except Inkjet, Type5 included, uses the cutter bytes.
const ParaBytes& RawOf(ParaFamily family) {
    static const ParaBytes inkjet = SoundInkjet().raw;
    static const ParaBytes cutter = SoundCutter().raw;
    return family == ParaFamily::Inkjet ? inkjet : cutter;
}

class UsbParaReply : public ParaTest, public ::testing::WithParamInterface<UsbFormRow> {};

// The machine type follows the family: 5 for Type5, 0 for Inkjet, 1 for Cutter. After a failed
// read, the family's block must still be all zero and the head count 0.
TEST_P(UsbParaReply, IsReadOrRefused) {
    const auto& row = GetParam();
    params.g_nMachineType = row.family == ParaFamily::Type5 ? 5 : (row.family == ParaFamily::Inkjet ? 0 : 1);
    Connect(LinkKind::Usb, {Row(BytesOf("Msg_Read"), row.reads())});

    const ParaReadStatus status = Read(LinkKind::Usb, row.family);

    ExpectScriptDone();
    EXPECT_EQ(prompt.ids(), row.messages);
    const ParaBytes& stored = row.family == ParaFamily::Inkjet
                                  ? device.inkjet.raw
                                  : (row.family == ParaFamily::Cutter ? device.cutter.raw : device.type5.raw);
    if (row.stored) {
        EXPECT_EQ(status, ParaReadStatus::Stored);
        EXPECT_EQ(stored, RawOf(row.family));
    } else {
        EXPECT_EQ(status, ParaReadStatus::Failed);
        EXPECT_EQ(stored, ParaBytes{});
        EXPECT_EQ(device.headCount, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, UsbParaReply,
    ::testing::Values(
        UsbFormRow{"Inkjet80In64And17",
                   ParaFamily::Inkjet,
                   [] {
                       return Chunks(UsbReply("Msg_Para", RawOf(ParaFamily::Inkjet)), {64, 17});
                   },
                   true,
                   {}},
        UsbFormRow{"Inkjet80In64And16Fails",
                   ParaFamily::Inkjet,
                   [] {
                       // One byte short of the 81 the count announces, so the reply is refused.
                       return Chunks(UsbReply("Msg_Para", RawOf(ParaFamily::Inkjet)), {64, 16});
                   },
                   false,
                   {}},
        UsbFormRow{"InkjetVersion33",
                   ParaFamily::Inkjet,
                   [] {
                       // The 22-byte tag makes 1 + 22 + 72 = 95 bytes, read as 64 + 31.
                       return Chunks(UsbReply("Msg_ParaNew Version3.3", RawOf(ParaFamily::Inkjet)), {64, 31});
                   },
                   true,
                   {}},
        UsbFormRow{"InkjetOtherVersionNumber",
                   ParaFamily::Inkjet,
                   [] {
                       return Chunks(UsbReply("Msg_ParaNew Version4.0", RawOf(ParaFamily::Inkjet)), {64, 31});
                   },
                   true,
                   {}},
        UsbFormRow{"InkjetUnknownTagFails",
                   ParaFamily::Inkjet,
                   [] {
                       // An unknown tag fails even though every byte arrives.
                       return Chunks(UsbReply("Msg_ParaOld Version3.3", RawOf(ParaFamily::Inkjet)), {64, 31});
                   },
                   false,
                   {}},
        // Tag fits but the block would reach past the reply: refused, nothing read beyond.
        UsbFormRow{"InkjetTaggedReplyTooShortFails",
                   ParaFamily::Inkjet,
                   [] {
                       // The 19-byte tag plus the block make 92 bytes; cutting 4 leaves 88.
                       // Rewriting the count to 87 keeps the reply self-consistent, so only the
                       // block's end reaching past the reply can refuse it.
                       Bytes r = UsbReply("Msg_ParaNew Version", RawOf(ParaFamily::Inkjet));
                       r.resize(r.size() - 4);
                       r[0] = static_cast<std::uint8_t>(r.size() - 1);
                       return Chunks(r, {64, r.size() - 64});
                   },
                   false,
                   {}},
        UsbFormRow{"InkjetNoReplyIsSilent",
                   ParaFamily::Inkjet,
                   [] { return std::vector<std::optional<Bytes>>{std::nullopt}; },
                   false,
                   {}},
        UsbFormRow{"Cutter80",
                   ParaFamily::Cutter,
                   [] {
                       return Chunks(UsbReply("Msg_Para", RawOf(ParaFamily::Cutter)), {64, 17});
                   },
                   true,
                   {}},
        UsbFormRow{"CutterNewVersion33At15",
                   ParaFamily::Cutter,
                   [] {
                       // Without the "Msg_Para" prefix, the 14-byte tag gives 1 + 14 + 72 = 87
                       // bytes.
                       return Chunks(UsbReply("New Version3.3", RawOf(ParaFamily::Cutter)), {64, 23});
                   },
                   true,
                   {}},
        UsbFormRow{"CutterMsgParaNewVersionAt23",
                   ParaFamily::Cutter,
                   [] {
                       return Chunks(UsbReply("Msg_ParaNew Version3.3", RawOf(ParaFamily::Cutter)), {64, 31});
                   },
                   true,
                   {}},
        UsbFormRow{"CutterEmptyReplyShows4129",
                   ParaFamily::Cutter,
                   [] { return std::vector<std::optional<Bytes>>{Bytes{}}; },
                   false,
                   {4129}},
        UsbFormRow{"CutterMoreThanAnnouncedFails",
                   ParaFamily::Cutter,
                   [] {
                       // The count says 60 bytes follow, but the one 64-byte read brings 63, more
                       // than announced.
                       Bytes r = UsbReply("Msg_Para", RawOf(ParaFamily::Cutter));
                       r[0] = 60;
                       return Chunks(r, {64});
                   },
                   false,
                   {}},
        UsbFormRow{"Type5NewVersion33",
                   ParaFamily::Type5,
                   [] {
                       // Type 5 takes only the "New Version3.3" form; the plain "Msg_Para" form is
                       // refused.
                       return Chunks(UsbReply("New Version3.3", RawOf(ParaFamily::Type5)), {64, 23});
                   },
                   true,
                   {}},
        UsbFormRow{"Type5OldFormFails",
                   ParaFamily::Type5,
                   [] {
                       return Chunks(UsbReply("Msg_Para", RawOf(ParaFamily::Type5)), {64, 17});
                   },
                   false,
                   {}},
        UsbFormRow{"Type5NoReplyShows4129",
                   ParaFamily::Type5,
                   [] { return std::vector<std::optional<Bytes>>{std::nullopt}; },
                   false,
                   {4129}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LanFormRow {
    const char* name;
    ParaFamily family;
    std::function<Bytes()> reply;
    bool stored;
};

class LanParaReply : public ParaTest, public ::testing::WithParamInterface<LanFormRow> {};

// The LAN reply arrives in one read of 100 bytes, enough for the 22-byte tag and the 72-byte
// block. The words are swapped back before storing.
TEST_P(LanParaReply, IsReadWithItsWordsSwappedBack) {
    const auto& row = GetParam();
    params.g_nMachineType = row.family == ParaFamily::Inkjet ? 0 : 1;
    Connect(LinkKind::Lan, {Row(BytesOf("Msg_Read"), {row.reply()})});

    const ParaReadStatus status = Read(LinkKind::Lan, row.family);

    ExpectScriptDone();
    EXPECT_EQ(peer->readSizes(), std::vector<std::size_t>{100});
    const ParaBytes& stored = row.family == ParaFamily::Inkjet ? device.inkjet.raw : device.cutter.raw;
    EXPECT_EQ(status, row.stored ? ParaReadStatus::Stored : ParaReadStatus::Failed);
    EXPECT_EQ(stored, row.stored ? RawOf(row.family) : ParaBytes{});
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LanParaReply,
    ::testing::Values(
        LanFormRow{"InkjetVersion33At22", ParaFamily::Inkjet,
                   [] { return LanReply("Msg_ParaNew Version3.3", RawOf(ParaFamily::Inkjet)); }, true},
        LanFormRow{"InkjetPlainAt8", ParaFamily::Inkjet,
                   [] { return LanReply("Msg_Para", RawOf(ParaFamily::Inkjet)); }, true},
        // Without "3.3" the inkjet family looks at byte 8, where the tag's text is.
        LanFormRow{"InkjetOtherVersionIsNotTheBlock", ParaFamily::Inkjet,
                   [] { return LanReply("Msg_ParaNew Version3.4", RawOf(ParaFamily::Inkjet)); }, false},
        LanFormRow{"CutterOtherVersionAt22", ParaFamily::Cutter,
                   [] { return LanReply("Msg_ParaNew Version3.4", RawOf(ParaFamily::Cutter)); }, true},
        LanFormRow{"ShortReplyFails", ParaFamily::Cutter,
                   [] { return Slice(LanReply("Msg_ParaNew Version3.3", RawOf(ParaFamily::Cutter)), 0, 93); },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// Only word 0 carries data. It arrives as 0x22, 0x11 and must decode to 0x11, 0x22, with the 70
// zero bytes after it unchanged.
TEST_F(ParaTest, LanWordZeroArrivesSwapped) {
    ParaBytes raw{};
    raw[0] = 0x11;  // b0
    raw[1] = 0x22;  // b1
    Bytes reply = BytesOf("Msg_ParaNew Version3.3");
    reply.insert(reply.end(), {0x22, 0x11});  // arrives as (b1, b0)
    reply.resize(22 + 72, 0);
    EXPECT_EQ(DecodeParaBlockLan(reply, ParaFamily::Cutter), raw);
}

// When disconnected, the read sends nothing, shows nothing, and reports NotConnected instead of
// Failed.
TEST_F(ParaTest, NothingIsSentWhileDisconnected) {
    Connect(LinkKind::Usb, {});
    state.g_bConnected = false;
    EXPECT_EQ(Read(LinkKind::Usb, ParaFamily::Cutter), ParaReadStatus::NotConnected);
    EXPECT_TRUE(peer->written().empty());
    EXPECT_TRUE(prompt.ids().empty());
}

// Three heads starting at head 2 run past four heads. The inkjet read refuses such a block without
// a message and keeps the earlier block and head count.
TEST_F(ParaTest, InkjetBlockOutOfRangeFailsSilentlyAndKeepsTheOldOne) {
    device.inkjet = SoundInkjet();
    device.headFirst = 0;
    device.headCount = 4;
    InkjetParaBlock bad = SoundInkjet();
    bad.setHeads(3, 2);  // F may be at most 4 - N = 1
    Connect(LinkKind::Usb, {Row(BytesOf("Msg_Read"), Chunks(UsbReply("Msg_Para", bad.raw), {64, 17}))});

    EXPECT_EQ(Read(LinkKind::Usb, ParaFamily::Inkjet), ParaReadStatus::Failed);

    EXPECT_EQ(device.inkjet, SoundInkjet());
    EXPECT_EQ(device.headCount, 4);
    EXPECT_TRUE(prompt.ids().empty());
}

// Twelve fields are out of range. The cutter read shows one message for each, in the asserted
// order, which differs from the order they are set here. It still stores the block and takes 899
// as the X correction.
TEST_F(ParaTest, CutterBlockOutOfRangeShowsEachMessageInOrderAndIsStored) {
    params.g_nMachineType = 3;
    CutterParaBlock bad = SoundCutter();
    bad.setPrintMode(2);
    bad.setHeads(0, 5);
    bad.setFeedError(21);
    bad.setBidirError(-6.5);
    bad.setLengthX(899.0);
    // A NaN length counts as out of range as well.
    bad.setLengthY(std::nan(""));
    bad.raw[3] = 10;  // line width
    bad.setOverlapError(151);
    bad.setShiftError(0, 21);
    bad.setShiftError(1, -21);
    bad.setShiftError(2, 100);
    Connect(LinkKind::Usb, {Row(BytesOf("Msg_Read"), Chunks(UsbReply("New Version3.3", bad.raw), {64, 23}))});

    EXPECT_EQ(Read(LinkKind::Usb, ParaFamily::Cutter), ParaReadStatus::Stored);

    EXPECT_EQ(prompt.ids(),
              (std::vector<int>{4130, 4131, 4143, 4132, 4133, 4134, 4135, 4136, 4140, 4137, 4138, 4139}));
    EXPECT_EQ(device.cutter, bad);
    EXPECT_EQ(params.PlotterXError, 899.0);
}

// Three heads from head 2 show 4143 but are still stored, so the head count and first head take
// the block's values.
TEST_F(ParaTest, CutterHeadsThreeFromTwoShow4143AndAreStored) {
    params.g_nMachineType = 1;
    CutterParaBlock block = SoundCutter();
    block.setHeads(3, 2);
    Connect(LinkKind::Usb, {Row(BytesOf("Msg_Read"), Chunks(UsbReply("Msg_Para", block.raw), {64, 17}))});

    EXPECT_EQ(Read(LinkKind::Usb, ParaFamily::Cutter), ParaReadStatus::Stored);

    EXPECT_EQ(prompt.ids(), std::vector<int>{4143});
    EXPECT_EQ(device.headCount, 3);
    EXPECT_EQ(device.headFirst, 2);
}

// Three reads against one peer, in script order. Only the cutter family sets the X and Y
// corrections, from the block's lengths. The inkjet read changes the head count but leaves the
// reset correction at 1000, and the type-5 read stores its block without correcting anything.
TEST_F(ParaTest, StoringTakesHeadsAndTheCutterFamilysCorrections) {
    params.g_nMachineType = 1;
    Connect(LinkKind::Usb,
            {Row(BytesOf("Msg_Read"), Chunks(UsbReply("Msg_Para", SoundCutter().raw), {64, 17})),
             Row(BytesOf("Msg_Read"), Chunks(UsbReply("Msg_Para", SoundInkjet().raw), {64, 17})),
             Row(BytesOf("Msg_Read"), Chunks(UsbReply("New Version3.3", SoundCutter().raw), {64, 23}))});

    ASSERT_EQ(Read(LinkKind::Usb, ParaFamily::Cutter), ParaReadStatus::Stored);
    EXPECT_EQ(params.PlotterXError, 1001.5);
    EXPECT_EQ(params.PlotterYError, 998.25);
    EXPECT_EQ(device.headCount, 2);

    params.PlotterXError = 1000.0;
    ASSERT_EQ(Read(LinkKind::Usb, ParaFamily::Inkjet), ParaReadStatus::Stored);
    EXPECT_EQ(device.headCount, 4);
    EXPECT_EQ(params.PlotterXError, 1000.0);

    params.g_nMachineType = 5;
    ASSERT_EQ(Read(LinkKind::Usb, ParaFamily::Type5), ParaReadStatus::Stored);
    EXPECT_EQ(params.PlotterXError, 1000.0);  // the type-5 block corrects nothing
    EXPECT_EQ(device.type5, SoundCutter());
    ExpectScriptDone();
}

struct WorkModeRow {
    const char* name;
    int machineType;
    std::uint8_t mode;
    bool pen;
    bool cut;
    int printType;
    KnifeKind knife;
};

class WorkModeByte : public ParaTest, public ::testing::WithParamInterface<WorkModeRow> {};

// Pen on, cut off, print type 7 and a round knife are preset. A row expecting these values shows
// that the work mode byte left that setting alone.
TEST_P(WorkModeByte, SetsTheSettings) {
    const auto& row = GetParam();
    params.g_nMachineType = row.machineType;
    params.g_bPen = true;
    params.g_bCut = false;
    params.g_nPrintType = 7;
    device.knifeKind = KnifeKind::Round;
    Connect(LinkKind::Usb,
            {Row(BytesOf("Msg_Read"), Chunks(UsbReply("Msg_Para", SoundCutter(row.mode).raw), {64, 17}))});

    ASSERT_EQ(Read(LinkKind::Usb, ParaFamily::Cutter), ParaReadStatus::Stored);

    EXPECT_EQ(params.g_bPen, row.pen);
    EXPECT_EQ(params.g_bCut, row.cut);
    EXPECT_EQ(params.g_nPrintType, row.printType);
    EXPECT_EQ(device.knifeKind, row.knife);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WorkModeByte,
    ::testing::Values(WorkModeRow{"Type1Mode2CutOnly", 1, 2, false, true, 7, KnifeKind::Round},
                      WorkModeRow{"Type3Mode1DrawOnly", 3, 1, true, false, 7, KnifeKind::Round},
                      WorkModeRow{"Type8Mode3Both", 8, 3, true, true, 7, KnifeKind::Round},
                      WorkModeRow{"Type1Mode0Neither", 1, 0, false, false, 7, KnifeKind::Round},
                      WorkModeRow{"Type6PenVib", 6, 0, true, true, 1, KnifeKind::Vibrating},
                      WorkModeRow{"Type6InkjetVib", 6, 1, true, true, 0, KnifeKind::Vibrating},
                      WorkModeRow{"Type6PenRound", 6, 2, true, true, 1, KnifeKind::Round},
                      WorkModeRow{"Type6InkjetRound", 6, 3, true, true, 0, KnifeKind::Round},
                      WorkModeRow{"Type6VibCut", 6, 4, false, true, 0, KnifeKind::Vibrating},
                      WorkModeRow{"Type6RoundCut", 6, 5, false, true, 0, KnifeKind::Round},
                      WorkModeRow{"Type6UnknownModeChangesNothing", 6, 6, true, false, 7, KnifeKind::Round}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Message 81 ---

TEST(ParaMessage81, InkjetLayoutIs62Bytes) {
    const InkjetParaBlock b = SoundInkjet();
    Bytes expected = BytesOf("Msg_Comm");
    // After "Msg_Comm", big-endian 16-bit words follow: 81, mode 0, N 4, F 0 and line width 2,
    // then the overlaps 10, 20 and 150. -20 appears in two's complement as 0xFF, 0xEC. Then the 32
    // raw bytes from byte 40 follow, giving 8 + 22 + 32 = 62 bytes.
    expected.insert(expected.end(), {0,    81,   0, 0,  0, 4,   0, 0, 0, 2,  // mode, N, F, line width
                                     0,    10,   0, 20, 0, 150,              // overlap errors
                                     0xFF, 0xEC, 0, 0,  0, 7});              // shift errors -20, 0, 7
    expected.insert(expected.end(), b.raw.begin() + 40, b.raw.end());        // four doubles as stored
    EXPECT_EQ(BuildParaMessageInkjet(b), expected) << Hex(BuildParaMessageInkjet(b), 64);
}

struct CutterMessageRow {
    const char* name;
    int machineType;
    bool pen;
    bool cut;
    std::uint8_t byte63;
};

class CutterMessage81 : public ::testing::TestWithParam<CutterMessageRow> {};

TEST_P(CutterMessage81, Is65Bytes) {
    const auto& row = GetParam();
    const CutterParaBlock b = SoundCutter(4);
    Bytes expected = BytesOf("Msg_Comm");
    // The line width comes from the argument, not the block: 300 is 0x12C, so its low byte 0x2C is
    // sent.
    expected.insert(expected.end(), {0, 81, 0, 1, 0, 2, 0, 0, 0, 0x2C,  // mode, N, F, g_nLineWidth low byte
                                     0, 40,                             // overlap error 1/2
                                     0xFF, 0xFD, 0, 5, 0, 20});         // shift errors
    expected.insert(expected.end(), b.raw.begin() + 40, b.raw.end());
    // Bytes 5 and 6 of the block go out as words, and the byte at position 63 (8 + 18 + 32 + 5)
    // comes from the row, giving 65 bytes in all.
    expected.insert(expected.end(), {0, 0xA5, 0, 0x5A, 0, row.byte63, 0});
    const Bytes got = BuildParaMessageCutter(b, 300, row.machineType, row.pen, row.cut);
    EXPECT_EQ(got, expected) << Hex(got, 70);
}

// For types other than 6, byte 63 holds the pen in bit 0 and the cut in bit 1. Type 6 sends the
// block's work mode, 4, whatever the pen and cut are.
INSTANTIATE_TEST_SUITE_P(Types, CutterMessage81,
                         ::testing::Values(CutterMessageRow{"Type1PenOnly", 1, true, false, 1},
                                           CutterMessageRow{"Type3CutOnly", 3, false, true, 2},
                                           CutterMessageRow{"Type5Both", 5, true, true, 3},
                                           CutterMessageRow{"Type8Neither", 8, false, false, 0},
                                           CutterMessageRow{"Type6SendsWorkMode", 6, false, false, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- WriteDevicePara ---

TEST_F(ParaTest, WriteAcceptedShows4099AndTakesAutomaticStart) {
    // Over LAN, an eight-byte reply with 9 in its last byte, read as 30 bytes, counts as accepted.
    // The write shows 4099, stores the edited block and its four heads, and takes the automatic
    // start flag from the argument.
    params.g_nMachineType = 0;
    const InkjetParaBlock edited = SoundInkjet();
    Bytes reply(8, 0);
    reply[7] = 9;
    Connect(LinkKind::Lan, {Row(BuildParaMessageInkjet(edited), {reply})});
    LinkSession session = Session(LinkKind::Lan);

    EXPECT_EQ(WriteDevicePara(session, device, params, edited, true), ParaWriteStatus::Accepted);

    ExpectScriptDone();
    EXPECT_EQ(peer->readSizes(), std::vector<std::size_t>{30});
    EXPECT_EQ(prompt.ids(), std::vector<int>{4099});
    EXPECT_EQ(device.inkjet, edited);
    EXPECT_EQ(device.headCount, 4);
    EXPECT_TRUE(params.g_bAutoWork);
}

TEST_F(ParaTest, WriteRejectedShows4100AndKeepsTheEditedBlock) {
    // For type 5, both an explicit `Reply(81, 3)` and no reply at all count as rejected, with 4100
    // each time. The edited block is still stored into `type5`, the cutter block stays empty, and
    // the automatic start flag is taken from the argument.
    params.g_nMachineType = 5;
    params.g_nLineWidth = 300;
    params.g_bPen = true;
    params.g_bCut = true;
    params.g_bAutoWork = true;
    const CutterParaBlock edited = SoundCutter(4);
    Connect(LinkKind::Usb, {Row(BuildParaMessageCutter(edited, 300, 5, true, true), {Reply(81, 3)}),
                            Row(BuildParaMessageCutter(edited, 300, 5, true, true), {std::nullopt})});
    LinkSession session = Session(LinkKind::Usb);

    EXPECT_EQ(WriteDevicePara(session, device, params, edited, false), ParaWriteStatus::Rejected);
    EXPECT_EQ(WriteDevicePara(session, device, params, edited, false), ParaWriteStatus::Rejected);

    ExpectScriptDone();
    EXPECT_EQ(prompt.ids(), (std::vector<int>{4100, 4100}));
    EXPECT_EQ(device.type5, edited);
    EXPECT_EQ(device.cutter, CutterParaBlock{});
    EXPECT_FALSE(params.g_bAutoWork);
}

// While disconnected, the dialog check shows 4098 and returns false, and a write then fails with
// 4100.
TEST_F(ParaTest, WriteWhileDisconnectedAsksToConnectAndFails) {
    EXPECT_FALSE(CheckLinkForParaDialog(state, prompt));
    params.g_nMachineType = 1;
    LinkSession session = Session(LinkKind::Usb);
    EXPECT_EQ(WriteDevicePara(session, device, params, SoundCutter(), false), ParaWriteStatus::Rejected);
    EXPECT_EQ(prompt.ids(), (std::vector<int>{4098, 4100}));
}

// For machine type 2, the write sends nothing and shows nothing, yet still takes the automatic
// start flag.
TEST_F(ParaTest, MachineType2SendsNothingAndTakesOnlyAutomaticStart) {
    params.g_nMachineType = 2;
    Connect(LinkKind::Usb, {});
    LinkSession session = Session(LinkKind::Usb);
    EXPECT_EQ(WriteDevicePara(session, device, params, SoundCutter(), true), ParaWriteStatus::Rejected);
    EXPECT_TRUE(peer->written().empty());
    EXPECT_TRUE(params.g_bAutoWork);
    EXPECT_TRUE(prompt.ids().empty());
}

}  // namespace
}  // namespace vantorel
