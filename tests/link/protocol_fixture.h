#pragma once
// A link state with a scripted peer installed, a fake clock and a recording prompt,
// for the protocol tests.

#include <gtest/gtest.h>

#include <memory>

#include "link/exchange.h"
#include "link/link_state.h"
#include "link_test_support.h"
#include "support/temp_dir.h"

namespace vantorel::test {

class ProtocolTest : public ::testing::Test {
protected:
    /// Installs a peer with `rows` as the open link.
    std::shared_ptr<ScriptedPeer> Connect(LinkKind kind, std::vector<PeerRow> rows) {
        peer = std::make_shared<ScriptedPeer>(kind, std::move(rows));
        state.setLink(peer);
        state.g_bConnected = true;
        return peer;
    }

    LinkSession Session(LinkKind kind) { return LinkSession{state, kind, prompt, clock, LinkTiming{}}; }

    /// Expects the peer's script to have been followed byte for byte to its end.
    void ExpectScriptDone() {
        ASSERT_NE(peer, nullptr);
        for (const auto& m : peer->mismatches()) {
            ADD_FAILURE() << m;
        }
        EXPECT_TRUE(peer->finished()) << "rows written: " << peer->rowsWritten();
        EXPECT_EQ(peer->writesAfterScript(), 0u);
    }

    LinkState state;
    RecordingPrompt prompt;
    FakeClock clock;
    std::shared_ptr<ScriptedPeer> peer;
    WaitControl control{};
    TempDir dir;
};

inline Bytes Reply(std::uint16_t code, std::uint8_t status) {
    return BuildCommandReply(code, status);
}
inline Bytes Space(std::uint32_t freeBytes) {
    return BuildFreeSpaceReply(freeBytes);
}
inline Bytes Tag(std::string_view tag) {
    return BytesOf(tag);
}
/// `size` bytes of a pattern that shows an offset error.
inline Bytes Pattern(std::size_t size) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) {
        b[i] = static_cast<std::uint8_t>((i * 7 + i / 251) % 256);
    }
    return b;
}
inline Bytes Slice(const Bytes& b, std::size_t from, std::size_t to = SIZE_MAX) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
                 b.begin() + static_cast<std::ptrdiff_t>(std::min(to, b.size())));
}

}  // namespace vantorel::test
