#pragma once
// The GL part of cluster loading: the three hooks the cluster reader calls.
// Index and vertex data are read straight into mapped GL buffers and
// attached to the cluster's data blocks; texture levels pass through one
// pixel-unpack buffer; sampler states get their GL objects.
//
// The reader's load state carries: buffers[0] the mapped vertex data,
// buffers[1] the mapped index data, words[0] the vertex buffer, words[1] the
// index buffer, words[2] the upload buffer, words[3] the upload buffer size,
// and the vertex and index data sizes in buffers[2] and buffers[3] (as
// integers).
#include "Kavex/Core/PResult.h"
#include "Kavex/Serialization/PClusterReader.h"

class PTexture2DGL;
class PTexture3DGL;
class PTextureCubeMapGL;

namespace PClusterGL {
using Kavex::PSerialization::PStreamReader;
using Kavex::PSerialization::PBinary::PClusterHeader;
using Kavex::PSerialization::PBinary::PClusterLoadStateGL;

PResult CreateClusterGLBuffers(PClusterLoadStateGL& state, PCluster& cluster, const PClusterHeader& header);
PResult LoadClusterGLData(PClusterLoadStateGL& state, PStreamReader& stream, PCluster& cluster);
void UnmapClusterGLBuffers(PClusterLoadStateGL& state);
// Installs the three hooks in the cluster reader.
void InstallHooks();

// Byte size of one level (block-compressed formats round w and h up to 4).
uint32_t LevelSize2D(const PTexture2DGL& texture, uint32_t width, uint32_t height);

// Reads every level of one texture through the upload buffer (the caller
// holds the render-interface lock). 7 for the UNKNOWN format, 6 for a level
// larger than the upload buffer, 9 for a short read or an unmappable buffer.
PResult LoadTextureLevels(PTexture2DGL& texture, PStreamReader& stream, uint32_t uploadBuffer, uint32_t uploadSize);
PResult LoadTextureLevels(PTexture3DGL& texture, PStreamReader& stream, uint32_t uploadBuffer, uint32_t uploadSize);
PResult LoadTextureLevels(PTextureCubeMapGL& texture, PStreamReader& stream, uint32_t uploadBuffer,
                          uint32_t uploadSize);
}  // namespace PClusterGL
