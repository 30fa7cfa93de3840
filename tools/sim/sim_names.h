#pragma once
// The file names and texts that the simulated machine's records share.

#include <cstdint>
#include <string>
#include <string_view>

#include "link/frames.h"

namespace vantorel {

inline constexpr const char* kSimFramesFile = "frames.jsonl";
inline constexpr const char* kSimJobsFile = "jobs.jsonl";
inline constexpr const char* kSimParaWritesFile = "para-writes.jsonl";
inline constexpr const char* kSimTestPrintsFile = "test-prints.jsonl";
inline constexpr const char* kSimStateFile = "state.json";

/// A reply tag as bytes.
inline Bytes TagBytes(std::string_view tag) {
    return Bytes(tag.begin(), tag.end());
}

/// What a file announced with `code` is.
inline std::string FileKindText(std::uint16_t code) {
    switch (code) {
        case kCodeKnifeFile:
            return "knife file";
        case kCodePenFile:
            return "pen file instead of an inkjet print";
        default:
            return "drawing file";
    }
}

/// The outcome of a raster job that the machine ended on purpose.
inline std::string MachineEndedText(std::size_t swaths) {
    return "ended by the machine after " + std::to_string(swaths) + (swaths == 1 ? " swath" : " swaths");
}

}  // namespace vantorel
