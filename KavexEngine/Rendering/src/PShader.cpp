// Shader programs, passes, shaders and scene render passes: construction,
// lookups, the parameter-buffer layout of a shader and reflection.
#include "Kavex/Rendering/PShader.h"

#include <cstring>
#include <new>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PTypes.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "Kavex/Rendering/PShaderParameterLayout.h"
#include "Kavex/Serialization/PClusterReader.h"

// Gives the shader classes their run-time type descriptors, default construction, stream lookups
// and parameter-buffer layout. A descriptor is a function-local static made on first request,
// parent first; the class's BindClassDescriptor then registers it, adds its data members and marks
// it bound. The members are static objects as well, so they are built once and last as long as the
// program. Default construction of shader sources and programs depends on the fallback object of
// the PString class, and fails without it. BindShaderClassDescriptors runs the binding for a fixed
// list of classes.
#define KX_DESCRIPTOR(Kind, Class, Parent)                               \
  PClassDescriptor* Class::GetClassDescriptor() {                        \
    static Kind<Class> descriptor(#Class, Parent::GetClassDescriptor()); \
    return &descriptor;                                                  \
  }

namespace {
// Programs are built by their own construction also for a null address:
// given no memory it answers true and builds nothing.
template <class T>
class PProgramDescriptor : public PClassDescriptorWithoutDefaultConstructor<T> {
 public:
  using PClassDescriptorWithoutDefaultConstructor<T>::PClassDescriptorWithoutDefaultConstructor;
  // Sends the virtual call to the class's own static function, so a program class used with this
  // descriptor must supply ConstructDefaultInstance.
  bool constructInstance(void* memory) override { return T::ConstructDefaultInstance(memory); }
};
}  // namespace

// The last argument sets the chain of parents: asking for PShaderPass first makes the descriptor
// of PShaderPassGL, and that one first makes PShaderPassBase's. The order of these lines therefore
// does not matter. The first argument decides how instances are made: classes below
// PShaderProgramBase use the kind defined above, PShaderSource the one without a default
// constructor, and the others the concrete one.
KX_DESCRIPTOR(PClassDescriptorWithoutDefaultConstructor, PShaderSource, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderProgramBase, PBase)
KX_DESCRIPTOR(PProgramDescriptor, PShaderVertexProgramGL, PShaderProgramBase)
KX_DESCRIPTOR(PProgramDescriptor, PShaderFragmentProgramGL, PShaderProgramBase)
KX_DESCRIPTOR(PProgramDescriptor, PShaderVertexProgram, PShaderVertexProgramGL)
KX_DESCRIPTOR(PProgramDescriptor, PShaderFragmentProgram, PShaderFragmentProgramGL)
KX_DESCRIPTOR(PProgramDescriptor, PShaderGeometryProgram, PShaderProgramBase)
KX_DESCRIPTOR(PProgramDescriptor, PShaderComputeProgram, PShaderProgramBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderPassParameterLocationTypesBase, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderPassParameterLocationTypes, PShaderPassParameterLocationTypesBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderPassParameterLocationTypesConstantBuffer,
              PShaderPassParameterLocationTypesBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderPassBase, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderPassGL, PShaderPassBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderPass, PShaderPassGL)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShader, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderPassInfo, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PContextVariantFoldingTable, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PSceneRenderPass, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderProgramParamsAndStreamsGL, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderParameterDefinitionGL, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PCgParameterGL, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PCgBindingGL, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PCgBindingVpGL, PCgBindingGL)
KX_DESCRIPTOR(PClassDescriptorConcrete, PCgBindingFpGL, PCgBindingGL)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderPassStateBase, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PStencilSideStateGL, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderPassStateGL, PShaderPassStateBase)

#undef KX_DESCRIPTOR

PResult PShaderSource::setEntry(const char* entry) {
  // Null is a valid request to drop the entry and is not an error.
  if (!entry) {
    m_entry.clear();
    return PE_NOERROR;
  }
  // Through a fresh copy, so the same text still gets new storage.
  char* copy = PString::Duplicate(entry);
  // Returns before m_entry is touched, so the old entry survives a failed allocation.
  if (!copy) return PE_OUT_OF_MEMORY;
  // The copy also allows entry to point into m_entry's own text, because the text is read before
  // the old storage can change. The copy is freed whether or not the assignment succeeds, and the
  // assignment's result is what the caller gets.
  PResult result = m_entry.assign(copy);
  PMemory::Free(copy);
  return result;
}

// ---------------------------------------------------------------------------
// Construction by reflection: the PString class's fallback object is the text.

namespace {
// Reads the fallback object of the string class as a PString. It can be null, and the construction
// functions below then report failure.
PString* FallbackCode() {
  return reinterpret_cast<PString*>(PString::GetClassDescriptor()->getFallbackObject());
}
// T must be constructible from a PString. The caller provides memory large enough and aligned for
// T and stays its owner. The result says whether the fallback text exists, not whether an object
// was built, so the text is checked before the address.
template <class T>
bool ConstructOverFallback(void* memory) {
  PString* code = FallbackCode();
  if (!code) return false;
  if (memory) new (memory) T(*code);  // given no memory: success, nothing built
  return true;
}
}  // namespace

bool PShaderSource::ConstructDefaultInstance(void* memory) { return ConstructOverFallback<PShaderSource>(memory); }
bool PShaderVertexProgramGL::ConstructDefaultInstance(void* memory) {
  return ConstructOverFallback<PShaderVertexProgramGL>(memory);
}
bool PShaderFragmentProgramGL::ConstructDefaultInstance(void* memory) {
  return ConstructOverFallback<PShaderFragmentProgramGL>(memory);
}
bool PShaderVertexProgram::ConstructDefaultInstance(void* memory) {
  return ConstructOverFallback<PShaderVertexProgram>(memory);
}
bool PShaderFragmentProgram::ConstructDefaultInstance(void* memory) {
  return ConstructOverFallback<PShaderFragmentProgram>(memory);
}
// This class is built without a text, but still answers false when the fallback text is absent, so
// it fails under the same condition as the classes that need it.
bool PShaderGeometryProgram::ConstructDefaultInstance(void* memory) {
  if (!FallbackCode()) return false;
  if (memory) new (memory) PShaderGeometryProgram();
  return true;
}
// Follows the geometry program: the fallback text is a condition and not an argument.
bool PShaderComputeProgram::ConstructDefaultInstance(void* memory) {
  if (!FallbackCode()) return false;
  if (memory) new (memory) PShaderComputeProgram();
  return true;
}

// ---------------------------------------------------------------------------
// Passes and shaders

PShaderPassGL::PShaderPassGL() = default;

// Compares type pointers, so the same render type object must be used on both sides. The first
// match wins, and the result points into the shader's array, so it ends when that array is
// reallocated.
const PShaderStreamDefinition* PShader::findStreamDefinitionByRenderType(const PRenderDataType* type) const {
  if (!type) return nullptr;
  for (const PShaderStreamDefinition& d : m_streamDefinitionsForPasses)
    if (d.m_renderType == type) return &d;
  return nullptr;
}

// Streams without a name are passed over, and the comparison is case-sensitive. As above, the
// result is a pointer into the array and null means no match.
const PShaderStreamDefinition* PShader::findStreamDefinitionByName(const char* name) const {
  if (!name) return nullptr;
  for (const PShaderStreamDefinition& d : m_streamDefinitionsForPasses)
    if (d.m_name.c_str() && std::strcmp(d.m_name.c_str(), name) == 0) return &d;
  return nullptr;
}

PResult PShader::layoutParameterBuffer(const PClassLayoutInterface& layout) {
  // The header size is asked of the layout and not taken from sizeof, so a layout with other type
  // sizes gives matching offsets.
  const uint32_t start = layout.getSizeOfType(PParameterBuffer::GetClassDescriptor());
  uint32_t streamsEnd = start;
  // Streams are placed first, directly behind the header. The end they report is where the
  // parameters begin, so the two calls cannot be swapped without moving all offsets.
  PResult result = LayoutStreamDefinitions(start, m_streamDefinitionsForPasses.m_els,
                                           m_streamDefinitionsForPasses.getCount(), &streamsEnd, layout);
  if (result != PE_NOERROR) return result;
  uint32_t end = streamsEnd;
  result = LayoutParameterDefinitions(streamsEnd, m_parameterDefinitionsForPasses.m_els,
                                      m_parameterDefinitionsForPasses.getCount(), &end, layout);
  if (result != PE_NOERROR) return result;
  // Rounded up to a multiple of 16: an end of 100 gives 112, and 112 stays 112. Set only after
  // both layouts succeeded; on an error the old size remains, although the definitions may already
  // have been changed.
  m_parameterBufferSize = (end + 15u) & ~15u;
  return PE_NOERROR;
}

// ---------------------------------------------------------------------------
// Reflection

namespace {
// Short names for the tables below. As functions they ask for the type when a Bind method runs,
// not during static initialisation.
PType* U8() { return PTypeDefault<PUInt8>::GetType(); }
PType* U16() { return PTypeDefault<PUInt16>::GetType(); }
PType* U32() { return PTypeDefault<PUInt32>::GetType(); }
PType* I8() { return PTypeDefault<PChar>::GetType(); }
PType* F32() { return PTypeDefault<float>::GetType(); }
PType* Bool() { return PTypeDefault<bool>::GetType(); }
// A string member is described by the PString class descriptor, which serves as a PType like the
// basic types above.
PType* Str() { return PString::GetClassDescriptor(); }
constexpr uint32_t kReadOnly = PClassMember::FlagReadOnly;
constexpr uint32_t kPointer = PClassMember::FlagPointer;
// For members that hold a pointer to their object. An entry without the pointer flag describes a
// value stored in the class itself.
constexpr uint32_t kReadOnlyPointer = PClassMember::FlagReadOnly | PClassMember::FlagPointer;

// Returns its argument, so a Bind method can register and keep the descriptor in one statement
// before adding members to it.
PClassDescriptor* Register(PClassDescriptor* d) {
  PType::registerType(d);
  return d;
}
// For classes that add no described members of their own; what they inherit is described by the
// parent's descriptor.
void RegisterOnly(PClassDescriptor* d) { Register(d)->setBound(); }
}  // namespace

void PShaderSource::BindClassDescriptor() {
  typedef PShaderSource C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  // The constructor receives d, and nothing else here uses the object, so constructing it is what
  // ties the member to the class. The quoted name and the offset must refer to the same field: the
  // compiler checks the field in KX_OFFSETOF but not the string.
  static PClassDataMember code(d, Str(), "m_code", KX_OFFSETOF(C, m_code), kReadOnlyPointer);
  static PClassDataMember entry(d, Str(), "m_entry", KX_OFFSETOF(C, m_entry), kReadOnly);
  // The element type is a template argument, and the array's type name is also passed as text.
  // Both have to change if the field's type does.
  static PClassDataMemberKavexArray<PString> options(d, "m_compileOptions", KX_OFFSETOF(C, m_compileOptions),
                                                     kReadOnly, "PArray<PString>");
  static PClassDataMember profile(d, U32(), "m_profile", KX_OFFSETOF(C, m_profile), kReadOnly);
  // Comes last in each Bind method, when the member objects exist, so a class marked as bound has
  // its full description.
  d->setBound();
}

void PShaderProgramBase::BindClassDescriptor() { RegisterOnly(GetClassDescriptor()); }
void PShaderVertexProgram::BindClassDescriptor() { RegisterOnly(GetClassDescriptor()); }
void PShaderFragmentProgram::BindClassDescriptor() { RegisterOnly(GetClassDescriptor()); }
void PShaderGeometryProgram::BindClassDescriptor() { RegisterOnly(GetClassDescriptor()); }
void PShaderComputeProgram::BindClassDescriptor() { RegisterOnly(GetClassDescriptor()); }

namespace {
// Each pair of template arguments has its own set of statics, so the vertex and fragment classes
// do not share member objects. The statics keep the descriptor from the first call, so d must be
// the descriptor of Program.
template <class Program, class Binding>
void BindGLProgram(PClassDescriptor* d) {
  Register(d);
  // The binding class differs between the two programs, while the source and name tables below
  // have the same type in both.
  static PClassDataMember binding(d, Binding::GetClassDescriptor(), "m_binding", KX_OFFSETOF(Program, m_binding), 0);
  static PClassDataMember source(d, PShaderSource::GetClassDescriptor(), "m_source", KX_OFFSETOF(Program, m_source),
                                 0);
  static PClassDataMember names(d, PShaderProgramParamsAndStreamsGL::GetClassDescriptor(), "m_paramsAndStreams",
                                KX_OFFSETOF(Program, m_paramsAndStreams), 0);
  d->setBound();
}
}  // namespace

void PShaderVertexProgramGL::BindClassDescriptor() {
  // Vertex and fragment programs differ here only in the class and its binding type.
  // PShaderVertexProgram takes these members over through its parent descriptor.
  BindGLProgram<PShaderVertexProgramGL, PCgBindingVpGL>(GetClassDescriptor());
}
void PShaderFragmentProgramGL::BindClassDescriptor() {
  BindGLProgram<PShaderFragmentProgramGL, PCgBindingFpGL>(GetClassDescriptor());
}

void PShaderParameterDefinitionGL::BindClassDescriptor() {
  typedef PShaderParameterDefinitionGL C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  // The elements are constructed in order, each one naming the same descriptor. The array is
  // static because the member objects must outlive this call, and a second call does not build
  // them again.
  static PClassDataMember members[] = {
      {d, U16(), "m_arrayElementCount", KX_OFFSETOF(C, m_arrayElementCount), 0},
      {d, U8(), "m_parameterType", KX_OFFSETOF(C, m_parameterType), 0},
      {d, Str(), "m_name", KX_OFFSETOF(C, m_name), 0},
  };
  (void)members;
  d->setBound();
}

void PShaderProgramParamsAndStreamsGL::BindClassDescriptor() {
  typedef PShaderProgramParamsAndStreamsGL C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  // Streams are described by name alone, as an array of strings, while a parameter has its own
  // record with element count, type and name.
  static PClassDataMemberKavexArray<PString> streams(d, "m_streamDefinitions", KX_OFFSETOF(C, m_streamDefinitions),
                                                     kReadOnly, "PArray<PString>");
  static PClassDataMemberKavexArray<PShaderParameterDefinitionGL> parameters(
      d, "m_parameterDefinitions", KX_OFFSETOF(C, m_parameterDefinitions), kReadOnly,
      "PArray<PShaderParameterDefinitionGL>");
  d->setBound();
}

void PCgParameterGL::BindClassDescriptor() {
  typedef PCgParameterGL C;
  // The descriptor is marked for the binary serialization before its members are added and before
  // it is set bound.
  PClassDescriptor* d = Register(GetClassDescriptor());
  // A binding locates its parameters into its own table of slots.
  Kavex::PSerialization::PBinary::SetElementsOfOneArray(d);
  static PClassDataMember members[] = {
      {d, U32(), "m_register", KX_OFFSETOF(C, m_register), 0},
      {d, U16(), "m_elementCount", KX_OFFSETOF(C, m_elementCount), 0},
      {d, U8(), "m_shaderParameterType", KX_OFFSETOF(C, m_shaderParameterType), 0},
  };
  (void)members;
  d->setBound();
}

void PCgBindingGL::BindClassDescriptor() {
  PClassDescriptor* d = Register(GetClassDescriptor());
  // The elements are PCgParameterGL records, the class bound just above. Its descriptor does not
  // have to be bound first, since descriptors are created on request.
  static PClassDataMemberKavexArray<PCgParameterGL> slots(
      d, "m_streamsAndParameters", KX_OFFSETOF(PCgBindingGL, m_streamsAndParameters), kReadOnly,
      "PArray<PCgParameterGL>");
  d->setBound();
}
// The vertex and fragment variants add no members; their slot table comes from PCgBindingGL.
void PCgBindingVpGL::BindClassDescriptor() { RegisterOnly(GetClassDescriptor()); }
void PCgBindingFpGL::BindClassDescriptor() { RegisterOnly(GetClassDescriptor()); }

void PShaderPassStateBase::BindClassDescriptor() {
  PClassDescriptor* d = Register(GetClassDescriptor());
  // Described in the base class as read-only, unlike the single states in PShaderPassStateGL,
  // which carry no flags.
  static PClassDataMember important(d, U32(), "m_importantState", KX_OFFSETOF(PShaderPassStateBase, m_importantState),
                                    kReadOnly);
  d->setBound();
}

void PStencilSideStateGL::BindClassDescriptor() {
  typedef PStencilSideStateGL C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  // The type in each row must have the width of the field at that offset: the three operations are
  // 16 bits wide, while the function and masks are 8. A wrong width would make a reader of this
  // table touch a neighbouring field.
  static PClassDataMember members[] = {
      {d, U16(), "m_stencilOpFail", KX_OFFSETOF(C, m_stencilOpFail), 0},
      {d, U16(), "m_stencilOpZFail", KX_OFFSETOF(C, m_stencilOpZFail), 0},
      {d, U16(), "m_stencilOpZPass", KX_OFFSETOF(C, m_stencilOpZPass), 0},
      {d, U8(), "m_stencilFunc", KX_OFFSETOF(C, m_stencilFunc), 0},
      {d, I8(), "m_stencilFuncRef", KX_OFFSETOF(C, m_stencilFuncRef), 0},
      {d, U8(), "m_stencilFuncMask", KX_OFFSETOF(C, m_stencilFuncMask), 0},
      {d, U8(), "m_stencilMask", KX_OFFSETOF(C, m_stencilMask), 0},
  };
  (void)members;
  d->setBound();
}

void PShaderPassStateGL::BindClassDescriptor() {
  typedef PShaderPassStateGL C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  // The colour is a vector type from a maths library, so its type comes from PReflectedClass and
  // not from a GetClassDescriptor of its own. The two stencil sides are stored in place and share
  // one class, told apart only by name and offset. When a state field changes its width, its row
  // has to change with it.
  static PClassDataMember members[] = {
      {d, PReflectedClass<qmt::Vectormath::Scalar::Aos::Vector4>::Get(), "m_blendColor", KX_OFFSETOF(C, m_blendColor),
       0},
      {d, U16(), "m_blendSourceColor", KX_OFFSETOF(C, m_blendSourceColor), 0},
      {d, U16(), "m_blendDestinationColor", KX_OFFSETOF(C, m_blendDestinationColor), 0},
      {d, U16(), "m_blendSourceAlpha", KX_OFFSETOF(C, m_blendSourceAlpha), 0},
      {d, U16(), "m_blendDestinationAlpha", KX_OFFSETOF(C, m_blendDestinationAlpha), 0},
      {d, U8(), "m_blendEquationColor", KX_OFFSETOF(C, m_blendEquationColor), 0},
      {d, U8(), "m_blendEquationAlpha", KX_OFFSETOF(C, m_blendEquationAlpha), 0},
      {d, U8(), "m_cullFaceMode", KX_OFFSETOF(C, m_cullFaceMode), 0},
      {d, U8(), "m_depthTestFunc", KX_OFFSETOF(C, m_depthTestFunc), 0},
      {d, F32(), "m_alphaFuncRefValue", KX_OFFSETOF(C, m_alphaFuncRefValue), 0},
      {d, U8(), "m_alphaFunc", KX_OFFSETOF(C, m_alphaFunc), 0},
      {d, U8(), "m_faceMode", KX_OFFSETOF(C, m_faceMode), 0},
      {d, U8(), "m_polygonModeMode", KX_OFFSETOF(C, m_polygonModeMode), 0},
      {d, U8(), "m_stencilMode", KX_OFFSETOF(C, m_stencilMode), 0},
      {d, PStencilSideStateGL::GetClassDescriptor(), "m_stencilStateFront", KX_OFFSETOF(C, m_stencilStateFront), 0},
      {d, PStencilSideStateGL::GetClassDescriptor(), "m_stencilStateBack", KX_OFFSETOF(C, m_stencilStateBack), 0},
      {d, F32(), "m_polygonOffsetFactor", KX_OFFSETOF(C, m_polygonOffsetFactor), 0},
      {d, F32(), "m_polygonOffsetUnits", KX_OFFSETOF(C, m_polygonOffsetUnits), 0},
      {d, F32(), "m_lineWidth", KX_OFFSETOF(C, m_lineWidth), 0},
      {d, F32(), "m_pointSize", KX_OFFSETOF(C, m_pointSize), 0},
      {d, U32(), "m_pointTexCoordMask", KX_OFFSETOF(C, m_pointTexCoordMask), 0},
      {d, U32(), "m_flags", KX_OFFSETOF(C, m_flags), 0},
  };
  (void)members;
  d->setBound();
}

void PShaderPassParameterLocationTypesBase::BindClassDescriptor() {
  typedef PShaderPassParameterLocationTypesBase C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  // The element type and the count of 4 are given separately for a fixed array. The count must
  // equal the length of the array in the class, for this table and for the one below.
  static PClassDataMemberArrayFixedSize start(d, U16(), "m_parameterStart", KX_OFFSETOF(C, m_parameterStart),
                                              kReadOnly, 4);
  static PClassDataMemberArrayFixedSize count(d, U16(), "m_parameterCount", KX_OFFSETOF(C, m_parameterCount),
                                              kReadOnly, 4);
  d->setBound();
}

void PShaderPassParameterLocationTypes::BindClassDescriptor() {
  PClassDescriptor* d = Register(GetClassDescriptor());
  // Only the locations are added here; the start and count tables come from the base class through
  // the parent descriptor.
  static PClassDataMemberKavexArray<PShaderParameterCaptureBufferLocationType, 2> locations(
      d, "m_parameterLocations", KX_OFFSETOF(PShaderPassParameterLocationTypes, m_parameterLocations), kReadOnly,
      "PArray<PShaderParameterCaptureBufferLocationType>");
  d->setBound();
}

void PShaderPassParameterLocationTypesConstantBuffer::BindClassDescriptor() {
  PClassDescriptor* d = Register(GetClassDescriptor());
  // Same member name as in the sibling class but another element type, so the two classes need
  // separate descriptors and cannot share one member object.
  static PClassDataMemberKavexArray<PShaderParameterCaptureBufferLocationTypeConstantBuffer, 4> locations(
      d, "m_parameterLocations", KX_OFFSETOF(PShaderPassParameterLocationTypesConstantBuffer, m_parameterLocations),
      kReadOnly, "PArray<PShaderParameterCaptureBufferLocationTypeConstantBuffer>");
  d->setBound();
}

void PShaderPassBase::BindClassDescriptor() {
  typedef PShaderPassBase C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  // A pass refers to its programs by pointer, so these rows need the pointer flag. Without it the
  // address stored in the field would be described as the start of a program object.
  static PClassDataMember programs[] = {
      {d, PShaderVertexProgram::GetClassDescriptor(), "m_vertexProgram", KX_OFFSETOF(C, m_vertexProgram),
       kReadOnlyPointer},
      {d, PShaderFragmentProgram::GetClassDescriptor(), "m_fragmentProgram", KX_OFFSETOF(C, m_fragmentProgram),
       kReadOnlyPointer},
      {d, PShaderGeometryProgram::GetClassDescriptor(), "m_geometryProgram", KX_OFFSETOF(C, m_geometryProgram),
       kReadOnlyPointer},
      {d, PShaderComputeProgram::GetClassDescriptor(), "m_computeProgram", KX_OFFSETOF(C, m_computeProgram),
       kReadOnlyPointer},
  };
  (void)programs;
  // Kept outside the table above because an array member has its own descriptor class and cannot
  // be an element of a PClassDataMember array.
  static PClassDataMemberKavexArray<PShaderParameterCaptureBufferLocation, 2> streams(
      d, "m_streamLocations", KX_OFFSETOF(C, m_streamLocations), kReadOnly,
      "PArray<PShaderParameterCaptureBufferLocation>");
  d->setBound();
}

void PShaderPassGL::BindClassDescriptor() {
  typedef PShaderPassGL C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  // The four location tables below are of the same class, so one lookup serves all rows. They are
  // stored inside the pass and carry no pointer flag.
  PClassDescriptor* table = PShaderPassParameterLocationTypes::GetClassDescriptor();
  static PClassDataMember members[] = {
      {d, PShaderPassStateGL::GetClassDescriptor(), "m_state", KX_OFFSETOF(C, m_state), 0},
      {d, table, "m_vertexParameterLocation", KX_OFFSETOF(C, m_vertexParameterLocation), 0},
      {d, table, "m_fragmentParameterLocation", KX_OFFSETOF(C, m_fragmentParameterLocation), 0},
      {d, table, "m_vertexTexParameterLocation", KX_OFFSETOF(C, m_vertexTexParameterLocation), 0},
      {d, table, "m_fragmentTexParameterLocation", KX_OFFSETOF(C, m_fragmentTexParameterLocation), 0},
  };
  (void)members;
  d->setBound();
}

// Adds nothing to PShaderPassGL. A pass is described through three levels: programs and stream
// locations in the base, state and parameter locations in the GL class, and this one.
void PShaderPass::BindClassDescriptor() { RegisterOnly(GetClassDescriptor()); }

void PShader::BindClassDescriptor() {
  typedef PShader C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  static PClassDataMemberKavexArray<PShaderPass> passes(d, "m_passes", KX_OFFSETOF(C, m_passes), 0,
                                                        "PArray<PShaderPass>");
  // These two arrays are the ones layoutParameterBuffer places, the streams before the parameters.
  // Both are described without the read-only flag.
  static PClassDataMemberKavexArray<PShaderParameterDefinition> parameters(
      d, "m_parameterDefinitionsForPasses", KX_OFFSETOF(C, m_parameterDefinitionsForPasses), 0,
      "PArray<PShaderParameterDefinition>");
  static PClassDataMemberKavexArray<PShaderStreamDefinition> streams(
      d, "m_streamDefinitionsForPasses", KX_OFFSETOF(C, m_streamDefinitionsForPasses), 0,
      "PArray<PShaderStreamDefinition>");
  // The value computed by layoutParameterBuffer: the end of header, streams and parameters,
  // rounded up to 16.
  static PClassDataMember size(d, U32(), "m_parameterBufferSize", KX_OFFSETOF(C, m_parameterBufferSize), 0);
  static PClassDataMember mask(d, U32(), "m_parameterBufferFrequenciesRequired",
                               KX_OFFSETOF(C, m_parameterBufferFrequenciesRequired), 0);
  d->setBound();
}

void PShaderPassInfo::BindClassDescriptor() {
  typedef PShaderPassInfo C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  // Two rows for each of the four stages, an entry point as text and its profile as a 32-bit
  // value. A further stage needs both rows.
  static PClassDataMember members[] = {
      {d, Str(), "m_vertexEntryPoint", KX_OFFSETOF(C, m_vertexEntryPoint), 0},
      {d, U32(), "m_vertexProfile", KX_OFFSETOF(C, m_vertexProfile), 0},
      {d, Str(), "m_fragmentEntryPoint", KX_OFFSETOF(C, m_fragmentEntryPoint), 0},
      {d, U32(), "m_fragmentProfile", KX_OFFSETOF(C, m_fragmentProfile), 0},
      {d, Str(), "m_geometryEntryPoint", KX_OFFSETOF(C, m_geometryEntryPoint), 0},
      {d, U32(), "m_geometryProfile", KX_OFFSETOF(C, m_geometryProfile), 0},
      {d, Str(), "m_computeEntryPoint", KX_OFFSETOF(C, m_computeEntryPoint), 0},
      {d, U32(), "m_computeProfile", KX_OFFSETOF(C, m_computeProfile), 0},
  };
  (void)members;
  d->setBound();
}

void PContextVariantFoldingTable::BindClassDescriptor() {
  typedef PContextVariantFoldingTable C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  // One index for the variant itself and one for each of the four program kinds, all 32 bits wide.
  static PClassDataMember members[] = {
      {d, U32(), "m_contextVariantIndex", KX_OFFSETOF(C, m_contextVariantIndex), 0},
      {d, U32(), "m_contextVariantVpIndex", KX_OFFSETOF(C, m_contextVariantVpIndex), 0},
      {d, U32(), "m_contextVariantFpIndex", KX_OFFSETOF(C, m_contextVariantFpIndex), 0},
      {d, U32(), "m_contextVariantGsIndex", KX_OFFSETOF(C, m_contextVariantGsIndex), 0},
      {d, U32(), "m_contextVariantCsIndex", KX_OFFSETOF(C, m_contextVariantCsIndex), 0},
  };
  (void)members;
  d->setBound();
}

void PSceneRenderPass::BindClassDescriptor() {
  typedef PSceneRenderPass C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  // The pass type has no Bind method in this group, so its descriptor is registered here, ahead of
  // the member that uses it.
  PType::registerType(PSceneRenderPassType::GetType());
  // A pointer without the read-only flag: the pass refers to a type record and does not contain
  // one.
  static PClassDataMember passType(d, PSceneRenderPassType::GetType(), "m_passType", KX_OFFSETOF(C, m_passType),
                                   kPointer);
  static PClassDataMemberKavexArray<PShader> shaders(d, "m_shaders", KX_OFFSETOF(C, m_shaders), 0, "PArray<PShader>");
  static PClassDataMemberKavexArray<PShaderPassInfo> entries(d, "m_entryPoints", KX_OFFSETOF(C, m_entryPoints), 0,
                                                             "PArray<PShaderPassInfo>");
  static PClassDataMemberKavexArray<PContextVariantFoldingTable> folding(
      d, "m_variantsFoldingTable", KX_OFFSETOF(C, m_variantsFoldingTable), 0, "PArray<PContextVariantFoldingTable>");
  static PClassDataMemberKavexArray<PString> platforms(d, "m_platforms", KX_OFFSETOF(C, m_platforms), 0,
                                                       "PArray<PString>");
  // The single plain flag next to the array members; it needs no array descriptor and is written
  // as an ordinary member.
  static PClassDataMember include(d, Bool(), "m_platformsAreInclude", KX_OFFSETOF(C, m_platformsAreInclude), 0);
  d->setBound();
}

// The order is not critical for the parent links or member types, because descriptors are created
// on request: PShaderPassBase comes first although its members refer to program classes bound
// later. The classes whose names end in GL are not bound by this call. A new class has to be added
// here to be bound with the rest.
void BindShaderClassDescriptors() {
  PShaderPassBase::BindClassDescriptor();
  PShaderPassStateBase::BindClassDescriptor();
  PShaderPass::BindClassDescriptor();
  PShaderPassParameterLocationTypesBase::BindClassDescriptor();
  PShaderPassParameterLocationTypes::BindClassDescriptor();
  PShaderPassParameterLocationTypesConstantBuffer::BindClassDescriptor();
  PShaderSource::BindClassDescriptor();
  PShaderProgramBase::BindClassDescriptor();
  PShaderVertexProgram::BindClassDescriptor();
  PShaderFragmentProgram::BindClassDescriptor();
  PShaderGeometryProgram::BindClassDescriptor();
  PShaderComputeProgram::BindClassDescriptor();
  PSceneRenderPass::BindClassDescriptor();
  PShaderPassInfo::BindClassDescriptor();
  PContextVariantFoldingTable::BindClassDescriptor();
  PShader::BindClassDescriptor();
}
