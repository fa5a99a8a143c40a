// What a zip archive says about its members, read from its central
// directory before anything is unpacked: an archive whose document part
// would unpack to gigabytes is refused instead of filling the disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace datamgr {

// The largest unpacked size of the members named exactly `member` in the
// archive `bytes` (an archive may name one member twice); none when the
// archive has no such member or its directory cannot be read.
std::optional<std::uint64_t> zip_member_size(std::string_view bytes, std::string_view member);

}  // namespace datamgr
