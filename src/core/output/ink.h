#pragma once
// Ink accounting of the inkjet heads: what a printed swath costs the heads in use,
// and the remaining ink of a box in whole percent.

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

namespace vantorel {

/// Units in a full ink box, and what one inked dot costs.
inline constexpr std::int64_t kInkBoxFull = 64000000000;
inline constexpr std::int64_t kInkPerDot = 28;

/// The heads in use, from the machine's parameter block: the first head F (0-based)
/// and the number of heads N. Valid when N is 1..4, F ≥ 0 and F + N ≤ 4.
struct InkHeads {
    int headFirst = 0;  ///< F
    int headCount = 0;  ///< N

    bool valid() const { return headCount >= 1 && headFirst >= 0 && headFirst + headCount <= 4; }
};

/// The four ink counters (InkBox0..3) while the program runs. The raster producer
/// debits them on its thread while the status bar and the dialogs read them on the
/// user interface thread, so each counter is atomic; the job runner copies them
/// from and to the parameter set (`ParameterSet::InkBox`) around `SaveInkBoxes`.
class InkCounters {
public:
    InkCounters() = default;
    explicit InkCounters(const std::array<std::int64_t, 4>& boxes) { assign(boxes); }

    /// Any thread.
    std::int64_t operator[](int box) const { return m_box[box].load(std::memory_order_relaxed); }
    std::array<std::int64_t, 4> values() const;

    /// User interface thread, while no raster job runs (loading, a refilled box).
    void assign(const std::array<std::int64_t, 4>& boxes);
    /// Producer thread.
    void debit(int box, std::int64_t units) { m_box[box].fetch_sub(units, std::memory_order_relaxed); }

private:
    std::array<std::atomic<std::int64_t>, 4> m_box{};
};

/// Inked dots (1 bits) in raster bytes.
std::int64_t CountInkDots(std::span<const std::uint8_t> raster);

/// Charges one swath raster (1 = ink) to the heads in use: D = dots × `lineWidth`;
/// every head F..F+N−1 loses D × 28 div N units, and the first D mod N of them one
/// unit more. Returns D. Heads that are not known yet (N = 0 before the machine's
/// parameter block was read, or out of range) are charged nothing.
std::int64_t DebitInk(std::span<const std::uint8_t> raster, int lineWidth, InkHeads heads, InkCounters& ink);

/// `DebitInk` of a swath whose inked dots are already counted.
std::int64_t DebitInkDots(std::int64_t dots, int lineWidth, InkHeads heads, InkCounters& ink);

/// The counter in whole percent of a full box: trunc(counter / 10000000 / 64);
/// 0 when the counter is 0 or negative.
int InkPercent(std::int64_t counter);

}  // namespace vantorel
