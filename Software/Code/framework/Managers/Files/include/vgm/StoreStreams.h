// Byte streams over store files: the game-state save and the achievement and
// leaderboard files serialise through the runtime's vrt::ByteStream and keep
// the result as a file of the in-memory store, through the file-handle table
// (so they take a handle slot in turn like any other open).
#pragma once

#include <string_view>

#include "vgm/FileHandleTable.h"
#include "vrt/ByteStream.h"

namespace vgm {

// When the store holds the file, fills `buffer` with all of its bytes and
// sets `stream` to read them from position 0; false (both untouched) when the
// file is absent or no handle is free.
bool LoadStoreFileIntoStream(FileHandleTable& table, std::string_view name, vrt::ByteBuffer& buffer,
                             vrt::ByteStream& stream);

// Writes the stream's bytes from 0 to its position as the store file of that
// name, created or emptied first. False when the file cannot be opened or
// cannot take the bytes.
bool SaveToStoreFile(FileHandleTable& table, const vrt::ByteStream& stream, std::string_view name);

}  // namespace vgm
