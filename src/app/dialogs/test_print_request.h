#pragma once
// What a device parameter dialog asks for when a test print button is pressed, and
// the function that sends it on the link's worker.

#include <functional>

#include "link/test_prints.h"

namespace vantorel {

/// One of the four calibration prints with the values read back from the dialog's
/// fields (after their check).
struct TestPrintRequest {
    enum class Kind { Feed, Bidir, Heads, Square };
    Kind kind = Kind::Feed;
    double feedError = 0.0;   ///< mm, Feed
    double printWidth = 0.0;  ///< mm, Bidir
    double bidirError = 0.0;  ///< mm, Bidir
    HeadTestValues heads;     ///< Heads
    double lengthX = 0.0;     ///< mm measured of a 1 m line, Square
    double lengthY = 0.0;     ///< mm, Square
};

/// Sends `request` without blocking the caller and calls `done` on the GUI thread
/// when the exchange has ended (whatever its outcome). With no link it shows 4098.
using TestPrintSender = std::function<void(const TestPrintRequest& request, std::function<void()> done)>;

}  // namespace vantorel
