#pragma once
// The simulated machine's own parameter block: the block it starts with, the LAN
// reply to "Msg_Read" in each of its tag forms, message 81 taken into the block, and
// the block as JSON for its state file.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "link/frame_decode.h"
#include "link/para_block.h"
#include "sim_options.h"

namespace vantorel {

/// A sound block of the family: every field within the range the program accepts
/// (inkjet: 4 heads from the first, both directions; cutter and type 5: 2 heads,
/// drawing and cutting), no errors, 1 m lines measured as 1000 mm.
ParaBytes DefaultParaBlock(ParaFamily family);

/// The reply to "Msg_Read" over the LAN: the tag of `tag`, then the block as 36
/// 16-bit words with their two bytes swapped (80 or 94 bytes).
Bytes BuildParaReplyLan(const ParaBytes& block, ParaVersionTag tag);

/// Message 81 of the family's layout (62 bytes inkjet, 65 bytes cutter and type 5)
/// taken into `current`; nothing when the message has the other layout.
std::optional<ParaBytes> ApplyParaWrite(const Frame& frame, ParaFamily family, const ParaBytes& current);

/// The block's fields by name, as the family lays them out.
nlohmann::ordered_json ParaBlockJson(const ParaBytes& block, ParaFamily family);

/// "inkjet", "cutter", "type5" and back.
std::string_view ParaFamilyName(ParaFamily family);
std::optional<ParaFamily> ParaFamilyFromName(std::string_view name);
/// "old", "new", "v33" and back.
std::string_view VersionTagName(ParaVersionTag tag);
std::optional<ParaVersionTag> VersionTagFromName(std::string_view name);

/// Lower-case hex of the bytes, without separators.
std::string HexString(ByteView bytes);
/// A block from 144 hex digits; nothing for anything else.
std::optional<ParaBytes> ParaBlockFromHex(std::string_view hex);

}  // namespace vantorel
