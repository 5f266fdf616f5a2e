#pragma once
// Render command records: the only channel between the threads that record
// rendering work and the render thread that performs it.
//
// A record is a fixed 128-byte slot: the opcode, then that opcode's inline
// arguments (one layout struct per opcode family below). Records are never
// cleared: a writer fills exactly its layout and the executor reads only it.
// Larger arguments live in 16-byte aligned argument blocks that the record
// points to. A command list is [first, last) over consecutive records.
#include <cstddef>
#include <cstdint>

class PRenderInterface;
class PDynamicMesh;
class PShader;
class PShaderPassGL;
class PMeshSegmentGL;
class PDataBlockGL;
class PIndexDataBlockGL;
struct PPreprocessRingBufferBlock;

enum PRenderCommandType : uint32_t {
  CMD_NONE = 0,
  CMD_DRAW = 1,
  CMD_DRAW_INSTANCED = 2,
  CMD_DISPATCH = 3,
  CMD_SET_VIEWPORT = 4,
  CMD_SET_SCISSOR = 5,
  CMD_SET_CLEAR_COLOR = 6,
  CMD_SET_CLEAR_COLOR_PACKED = 7,
  CMD_SET_CLEAR_COLOR_PACKED64 = 8,
  CMD_SET_CLEAR_DEPTH = 9,
  CMD_SET_CLEAR_STENCIL = 10,
  CMD_SET_COLOR_TARGET = 11,
  CMD_SET_DEPTH_TARGET = 12,
  CMD_READ_PIXELS = 13,
  CMD_COPY_TO_TEXTURE = 14,
  CMD_UNUSED_15 = 15,
  CMD_BEGIN_SCENE = 16,
  CMD_CLEAR = 17,
  CMD_END_SCENE = 18,
  CMD_SWAP_BUFFERS = 19,
  CMD_NOP = 20,
  CMD_BLEND_FUNC = 21,
  CMD_BLEND_FUNC_SEPARATE = 22,
  CMD_BLEND_COLOR = 23,
  CMD_ALPHA_TEST = 24,
  CMD_ALPHA_TO_COVERAGE = 25,
  CMD_BLEND_EQUATION = 26,
  CMD_DEPTH_TEST = 27,
  CMD_DEPTH_WRITE = 28,
  CMD_CULL_MODE = 29,
  CMD_FILL_MODE = 30,
  CMD_POLYGON_OFFSET = 31,
  CMD_COLOR_WRITE_MASK = 32,
  CMD_POINT_SIZE = 33,
  CMD_LINE_WIDTH = 34,
  CMD_POINT_SPRITE_COORDS = 35,
  CMD_STENCIL = 36,
  CMD_DEPTH_BOUNDS = 37,
  CMD_CREATE_INDEX_BUFFERS = 38,
  CMD_UPLOAD_INDEX_DATA = 39,
  CMD_CREATE_VERTEX_BUFFERS = 40,
  CMD_UPLOAD_VERTEX_DATA = 41,
  CMD_PUSH_LABEL = 42,
  CMD_SET_LABEL = 43,
  CMD_POP_LABEL = 44,
  CMD_CALLBACK = 45,
  CMD_LAST = CMD_CALLBACK,
};

// Clear flags of begin-scene and clear.
enum : uint32_t { kClearColor = 1, kClearDepth = 2, kClearStencil = 8 };

struct alignas(16) PRenderCommand {
  static constexpr uint32_t kSize = 128;
  // The label area of label records (terminator included).
  static constexpr uint32_t kLabelAreaSize = 56;

  uint32_t m_type;
  uint32_t m_pad;
  unsigned char m_body[kSize - 8];

  template <class Layout>
  Layout& as() {
    static_assert(sizeof(Layout) <= kSize, "a command layout must fit in one record");
    return *reinterpret_cast<Layout*>(this);
  }
  template <class Layout>
  const Layout& as() const {
    static_assert(sizeof(Layout) <= kSize, "a command layout must fit in one record");
    return *reinterpret_cast<const Layout*>(this);
  }
};
static_assert(sizeof(PRenderCommand) == PRenderCommand::kSize);

// What a callback receives (valid during the call only).
struct PRenderCallbackArgs {
  PRenderInterface* m_renderInterface;
  void* m_argument;
};
typedef void (*PRenderCallback)(PRenderCallbackArgs* args);

// Layouts. Every one starts with the opcode word.
namespace PRenderCommandLayout {
struct Rect {  // 4, 5
  uint32_t m_type;
  int32_t m_x, m_y, m_width, m_height;
};
struct Floats4 {  // 6, 23
  uint32_t m_type;
  float m_values[4];
};
struct Word {  // 7, 9 (as float bits), 10, 16, 17, 28, 29, 30, 35
  uint32_t m_type;
  uint32_t m_value;
};
struct FloatWord {  // 9, 33, 34
  uint32_t m_type;
  float m_value;
};
struct Packed64 {  // 8
  uint32_t m_type;
  uint32_t m_low;
  uint32_t m_high;
};
struct Pointer {  // 13
  uint32_t m_type;
  uint32_t m_pad;
  void* m_pointer;
};
struct BlendFunc {  // 21
  uint32_t m_type;
  uint8_t m_enable;
  uint32_t m_source, m_destination;
};
struct BlendFuncSeparate {  // 22
  uint32_t m_type;
  uint8_t m_enable;
  uint32_t m_sourceColor, m_destinationColor, m_sourceAlpha, m_destinationAlpha;
};
struct AlphaTest {  // 24
  uint32_t m_type;
  uint8_t m_enable;
  uint32_t m_comparison;
  float m_reference;
};
struct EnableWord {  // 25, 27
  uint32_t m_type;
  uint8_t m_enable;
  uint32_t m_value;
};
struct TwoWords {  // 26
  uint32_t m_type;
  uint32_t m_first, m_second;
};
struct PolygonOffset {  // 31
  uint32_t m_type;
  uint8_t m_enable;
  float m_factor, m_units;
};
struct ColorMask {  // 32
  uint32_t m_type;
  uint8_t m_red, m_green, m_blue, m_alpha;
};
struct StencilSide {
  uint32_t m_comparison, m_reference, m_readMask, m_fail, m_depthFail, m_pass, m_writeMask;
};
struct Stencil {  // 36
  uint32_t m_type;
  uint8_t m_enable;
  StencilSide m_front, m_back;
};
struct DepthBounds {  // 37
  uint32_t m_type;
  uint8_t m_enable;
  float m_minimum, m_maximum;
};
struct Upload {  // 38 to 41
  uint32_t m_type;
  uint32_t m_size;
  void* m_block;
  const void* m_source;
};
struct Target {  // 11, 12: a copy of the attachment in an argument block, or null
  uint32_t m_type;
  uint32_t m_index;
  void* m_attachment;
};
struct Copy {  // 14
  uint32_t m_type;
  uint32_t m_filter;
  const void* m_source;  // attachment copy (its render target null: the back buffer)
  void* m_destination;   // form 1: destination texture; form 0: attachment copy
  uint32_t m_form;
};
struct Label {  // 42, 43
  uint32_t m_type;
  uint32_t m_pad;
  const char* m_label;
  char m_area[PRenderCommand::kLabelAreaSize];
};
// Draws (1, 2). A shader with n passes gives n consecutive records that
// differ only in m_pass. m_primitiveType is the segment's primitive type,
// copied at recording so the executor never reads the segment.
struct Draw {
  uint32_t m_type;
  uint32_t m_elementCount;  // index block's count, else first vertex block's, else 0
  PDynamicMesh* m_dynamicMesh;
  PDataBlockGL* m_dynamicVertexBlocks;  // array, one per dynamic stream run
  PPreprocessRingBufferBlock* m_dynamicGeometryBlock;
  const PShader* m_shader;
  const PShaderPassGL* m_pass;
  const PMeshSegmentGL* m_segment;
  uint16_t m_segmentIndex;
  uint16_t m_indexRingEntry;
  uint8_t m_primitiveType;
  void* m_parameterSets[4];  // 0 scene-wide, 1 material, 2 instance, 3 segment
  PIndexDataBlockGL* m_indexBlock;
  uint32_t m_instanceCount;  // 2 only; kInstancesFromStream asks the render thread
  static constexpr uint32_t kInstancesFromStream = 0xFFFFFFFFu;
};
struct Dispatch {  // 3
  uint32_t m_type;
  uint32_t m_pad;
  const PShader* m_shader;
  const PShaderPassGL* m_pass;
  void* m_parameterSets[4];
  uint32_t m_groups[3];
};
struct Callback {  // 45
  uint32_t m_type;
  uint32_t m_pad;
  PRenderCallback m_function;
  void* m_argument;
};
}  // namespace PRenderCommandLayout
