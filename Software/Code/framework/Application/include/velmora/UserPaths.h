#pragma once
// Where the game's files are: the user folder (kxplat::GameFolder(), never
// created here: the launcher creates it) and the bundle's resources. Both
// copy the path with its terminator into the buffer when it fits, else (or
// when there is no such folder or resource) the buffer gets an empty text.
#include <cstddef>

void GetUserDataPath(const char* name, char* buffer, size_t bufferSize);
void GetBundleResourcePath(const char* name, char* buffer, size_t bufferSize);

// Size of the buffers the game uses for such paths.
inline constexpr size_t kPathBufferSize = 1024;
