// Attach points, mesh-instance bounds and their aggregation.
#include "Kavex/Rendering/PMeshInstanceBounds.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PTypes.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PRenderer.h"
#include "Kavex/Rendering/PWorldMatrix.h"

namespace {
void Identity(PMatrix4& m) {
  std::memset(m.m_elements, 0, sizeof m.m_elements);
  // Elements 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix.
  for (int i = 0; i < 4; ++i) m.m_elements[i * 5] = 1.0f;
}

// Applies the matrix to a point with an implied fourth coordinate of 1, so the translation counts.
// There is no perspective divide, which restricts it to affine matrices. `out` must not be `p`,
// since a row is written while later rows still read the point.
void Transform(const PMatrix4& a, const float p[3], float out[3]) {
  for (int row = 0; row < 3; ++row)
    out[row] = a.m_elements[row] * p[0] + a.m_elements[4 + row] * p[1] + a.m_elements[8 + row] * p[2] +
               a.m_elements[12 + row];
}

// Argument order matters for NaN: std::min and std::max return their first argument when the
// comparison fails, so a NaN coordinate leaves the box as it was.
void Widen(float minimum[3], float maximum[3], const float p[3]) {
  for (int i = 0; i < 3; ++i) {
    minimum[i] = std::min(minimum[i], p[i]);
    maximum[i] = std::max(maximum[i], p[i]);
  }
}

// General 4 x 4 product of column-major matrices.
void Multiply(const PMatrix4& a, const PMatrix4& b, PMatrix4& out) {
  float r[16];
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m_elements[k * 4 + row] * b.m_elements[column * 4 + k];
      r[column * 4 + row] = sum;
    }
  std::memcpy(out.m_elements, r, sizeof r);
}
}  // namespace

// ---- attach points

PResult PMeshInstanceAttachPoint::update() {
  // All three pointers are needed; the destination is written only after the whole parent walk has
  // succeeded, so an error leaves it untouched.
  if (!m_destination || !m_source || !m_source->m_mesh) return PE_NULL_POINTER;
  const PMeshInstance& source = *m_source;
  // The smaller of the two counts bounds the index, because the walk reads the pose and the
  // parents at the same positions.
  const uint32_t poses = std::min(source.m_currentPose.getCount(), source.m_mesh->m_matrixParents.getCount());
  uint32_t i = m_sourceMatrixIndex;
  if (i >= poses) return PE_INVALID_ARGUMENT;
  PMatrix4 model;
  model = source.m_currentPose[i];
  // Each step must go to a smaller index, so the walk ends within `poses` steps.
  for (uint32_t steps = 0; source.m_mesh->m_matrixParents[i] >= 0; ++steps) {
    const auto parent = static_cast<uint32_t>(source.m_mesh->m_matrixParents[i]);
    if (parent >= i || steps >= poses) return PE_INVALID_ARGUMENT;
    i = parent;
    // Parents are multiplied on the left while climbing. For a bone 5 under 2 under root 0, the
    // model matrix becomes pose 0 * pose 2 * pose 5, the same as the hierarchy builder would give
    // for that one bone.
    MultiplyAffine(source.m_currentPose[i], model, model);
  }
  PMatrix4 world;
  Identity(world);
  // Without a world matrix the source's model space serves as world space.
  if (source.m_localToWorldMatrix) source.m_localToWorldMatrix->toMatrix4(world);
  PMatrix4 placed;
  MultiplyAffine(world, model, placed);
  m_destination->setMatrix(placed);
  return PE_NOERROR;
}

PClassDescriptor* PMeshInstanceAttachPoint::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PMeshInstanceAttachPoint> descriptor(
      "PMeshInstanceAttachPoint", PBase::GetClassDescriptor());
  return &descriptor;
}

bool PMeshInstanceAttachPoint::ConstructDefaultInstance(void* memory) {
  // Both fallback objects must exist before anything is constructed; the attach point made here
  // follows matrix 0 of the fallback instance.
  PBase* destination = PWorldMatrix::GetClassDescriptor()->getFallbackObject();
  PBase* source = PMeshInstance::GetClassDescriptor()->getFallbackObject();
  if (!destination || !source) return false;
  new (memory) PMeshInstanceAttachPoint(PFromBase<PWorldMatrix>(destination), PFromBase<PMeshInstance>(source), 0);
  return true;
}

void PMeshInstanceAttachPoint::BindClassDescriptor() {
  typedef PMeshInstanceAttachPoint C;
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember members[] = {
      {d, PWorldMatrix::GetClassDescriptor(), "m_destination", KX_OFFSETOF(C, m_destination),
       PClassMember::FlagPointer},
      {d, PMeshInstance::GetClassDescriptor(), "m_source", KX_OFFSETOF(C, m_source), PClassMember::FlagPointer},
      {d, PTypeDefault<PUInt32>::GetType(), "m_sourceMatrixIndex", KX_OFFSETOF(C, m_sourceMatrixIndex), 0},
  };
  (void)members;
  d->setBound();
}

// ---- bounds

PMeshInstanceBounds::PMeshInstanceBounds(PMeshInstance& instance)
    : m_meshInstance(&instance), m_worldMatrix(instance.m_localToWorldMatrix) {
  // A replacement takes over the box of the bounds it supersedes, so the instance keeps its
  // extent. Without earlier bounds this constructor body leaves the box alone. The old object
  // still points at the instance; only the instance's own pointer moves to the new one.
  if (const PMeshInstanceBounds* previous = instance.m_bounds) {
    std::copy(previous->m_min, previous->m_min + 3, m_min);
    std::copy(previous->m_size, previous->m_size + 3, m_size);
  }
  instance.m_bounds = this;
}

void PMeshInstanceBounds::setMinAndSize(const float minimum[3], const float size[3]) {
  std::copy(minimum, minimum + 3, m_min);
  std::copy(size, size + 3, m_size);
}

// The box is stored as minimum and size: from 2 to 5 becomes minimum 2, size 3. Readers add the
// two to get the maximum back.
void PMeshInstanceBounds::setMinMax(const float minimum[3], const float maximum[3]) {
  for (int i = 0; i < 3; ++i) {
    m_min[i] = minimum[i];
    m_size[i] = maximum[i] - minimum[i];
  }
}

// The bits of the corner number choose the side: 4 for x, 2 for y, 1 for z. Corner 5 is maximum x,
// minimum y, maximum z. The fourth float is not written, so callers that need it set it
// themselves. The debug box's edge list depends on this numbering.
void PMeshInstanceBounds::GetCorners(const float minimum[3], const float maximum[3], float corners[8][4]) {
  for (int c = 0; c < 8; ++c) {
    corners[c][0] = (c & 4) ? maximum[0] : minimum[0];
    corners[c][1] = (c & 2) ? maximum[1] : minimum[1];
    corners[c][2] = (c & 1) ? maximum[2] : minimum[2];
  }
}

// Transforms the eight corners and takes the box around them, because rotation can turn a
// different corner into the extreme one on an axis. The result is axis-aligned and can be larger
// than the rotated box itself.
void PMeshInstanceBounds::computeWorldBounds(float minimum[3], float maximum[3], const PMatrix4& matrix) const {
  const float top[3] = {m_min[0] + m_size[0], m_min[1] + m_size[1], m_min[2] + m_size[2]};
  float corners[8][4];
  GetCorners(m_min, top, corners);
  for (int c = 0; c < 8; ++c) {
    float p[3];
    Transform(matrix, corners[c], p);
    // The first corner seeds both ends, so the output arrays need no starting values from the
    // caller.
    if (c == 0) {
      std::copy(p, p + 3, minimum);
      std::copy(p, p + 3, maximum);
    } else {
      Widen(minimum, maximum, p);
    }
  }
}

void PMeshInstanceBounds::getWorldBounds(float minimum[3], float maximum[3]) const {
  PMatrix4 world;
  Identity(world);
  if (m_worldMatrix) m_worldMatrix->toMatrix4(world);
  computeWorldBounds(minimum, maximum, world);
}

namespace {
// The data the deferred callback reads. The view-projection matrix is copied, but the bounds are
// held by pointer, so they must still exist when the callback runs, and their box and world matrix
// are read at that moment.
struct DebugBox {
  PMatrix4 m_viewProjection;
  const PMeshInstanceBounds* m_bounds;
};

void DrawDebugBox(PRenderCallbackArgs* args) {
  const auto& box = *static_cast<const DebugBox*>(args->m_argument);
  const PMeshInstanceBounds& bounds = *box.m_bounds;
  PMatrix4 transform;
  transform = box.m_viewProjection;
  // Without a world matrix the box is taken to be in world space already.
  if (bounds.m_worldMatrix) {
    PMatrix4 world;
    bounds.m_worldMatrix->toMatrix4(world);
    Multiply(box.m_viewProjection, world, transform);
  }
  const float top[3] = {bounds.m_min[0] + bounds.m_size[0], bounds.m_min[1] + bounds.m_size[1],
                        bounds.m_min[2] + bounds.m_size[2]};
  float corners[8][4];
  PMeshInstanceBounds::GetCorners(bounds.m_min, top, corners);
  // Points need a fourth coordinate of 1 for the full transform, and GetCorners leaves it unset.
  for (auto& corner : corners) corner[3] = 1.0f;
  // Twelve edges as pairs of corners. The two numbers of a pair differ in one bit, which means
  // along one axis: 0 and 4 are joined along x, 7 and 5 along y.
  static const uint32_t kEdges[24] = {0, 4, 0, 2, 0, 1, 7, 3, 7, 5, 7, 6, 4, 6, 4, 5, 2, 6, 2, 3, 1, 5, 1, 3};
  static const float kRed[4] = {1, 0, 0, 1};
  args->m_renderInterface->drawImmediateSolid(1, &corners[0][0], kRed, kEdges, 24, transform.m_elements);
}
}  // namespace

PResult PMeshInstanceBounds::renderDebug(PRendererBase& renderer, const PCamera& camera) {
  void* block = nullptr;
  // The renderer supplies the block for the callback's data, so nothing is freed here. It is
  // filled only after the call has succeeded.
  PResult result = renderer.addCallbackWithData(&DrawDebugBox, sizeof(DebugBox), &block);
  if (result != PE_NOERROR) return result;
  auto* box = static_cast<DebugBox*>(block);
  box->m_viewProjection = camera.m_viewProjectionMatrix;
  box->m_bounds = this;
  return PE_NOERROR;
}

// ---- aggregation

void PBoundsAggregator::addPoint(const float point[3]) {
  // A count of zero means the box is empty, so the point replaces both ends. The count is not
  // raised here; addBounds does that.
  if (m_count == 0) {
    std::copy(point, point + 3, m_min);
    std::copy(point, point + 3, m_max);
  } else {
    Widen(m_min, m_max, point);
  }
}

void PBoundsAggregator::addBounds(const PMeshInstanceBounds& bounds) {
  float minimum[3], maximum[3];
  bounds.getWorldBounds(minimum, maximum);
  addPoint(minimum);
  // Raised between the two points on purpose: with the count still at zero the second point would
  // replace the first, and the box would shrink to the maximum corner.
  ++m_count;
  addPoint(maximum);
}

// Takes the iterator by reference and leaves it at its end. Boxes already gathered are kept, so
// several clusters or worlds can be added one after another.
void PBoundsAggregator::aggregateBoundsForIterator(PCluster::PConstObjectIteratorOfType<PMeshInstanceBounds>& iterator) {
  for (; !iterator.isDone(); iterator.gotoNextObject()) addBounds(*iterator.get());
}

void PBoundsAggregator::aggregateBoundsForIterator(PWorld::PConstObjectIteratorOfType<PMeshInstanceBounds>& iterator) {
  for (; !iterator.isDone(); iterator.gotoNextObject()) addBounds(*iterator.get());
}

void PBoundsAggregator::aggregateBoundsForCluster(const PCluster& cluster) {
  PCluster::PConstObjectIteratorOfType<PMeshInstanceBounds> iterator(cluster);
  aggregateBoundsForIterator(iterator);
}

void PBoundsAggregator::aggregateBoundsForWorld(const PWorld& world) {
  PWorld::PConstObjectIteratorOfType<PMeshInstanceBounds> iterator(world);
  aggregateBoundsForIterator(iterator);
}

// ---- the instance's bounds from its skeleton

PResult PMeshInstance::updateBounds() {
  // Without bounds, a mesh, skeleton matrices or joint boxes there is nothing to compute; the
  // existing box stays and this counts as success.
  if (!m_bounds || !m_mesh || m_mesh->m_skeletonMatrices.getCount() == 0 || !m_mesh->m_skeletonBounds.begin())
    return PE_NOERROR;
  const uint32_t count = m_mesh->m_defaultPose.getCount() + 1;
  auto* matrices = static_cast<PMatrix4*>(PMemory::Allocate(count * sizeof(PMatrix4), 4));
  if (!matrices) return PE_OUT_OF_MEMORY;
  for (uint32_t i = 0; i < count; ++i) new (&matrices[i]) PMatrix4();
  // Matrix 0 is the identity rather than the world matrix, so the box comes out in model space.
  // getWorldBounds applies the world matrix later; using it here too would count it twice.
  Identity(matrices[0]);
  buildMeshInstanceMatrixHierarchy(matrices + 1);
  // Starts at the largest and smallest finite floats, so the first corner replaces both ends.
  float minimum[3] = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
  float maximum[3] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
  const uint32_t joints = std::min(m_mesh->m_skeletonMatrices.getCount(), m_mesh->m_skeletonBounds.getCount());
  for (uint32_t j = 0; j < joints; ++j) {
    const PSkeletonJointBounds& joint = m_mesh->m_skeletonBounds[j];
    if (joint.m_hierarchyMatrixIndex + 1 >= count) continue;  // outside the pose: not counted
    // One is added because slot 0 holds the identity: joint index 3 reads matrices[4].
    const PMatrix4& matrix = matrices[joint.m_hierarchyMatrixIndex + 1];
    const float top[3] = {joint.m_min[0] + joint.m_size[0], joint.m_min[1] + joint.m_size[1],
                          joint.m_min[2] + joint.m_size[2]};
    float corners[8][4];
    PMeshInstanceBounds::GetCorners(joint.m_min, top, corners);
    for (auto& corner : corners) {
      float p[3];
      Transform(matrix, corner, p);
      Widen(minimum, maximum, p);
    }
  }
  m_bounds->setMinMax(minimum, maximum);
  PMemory::Free(matrices);
  return PE_NOERROR;
}
