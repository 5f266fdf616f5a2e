// Render targets, the framebuffer of a scene, resolves and copies.
#include "Kavex/Rendering/PRenderTarget.h"

#include <algorithm>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PTypes.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"

namespace {
// A null format counts as not depth, so a texture with no format is treated as colour by the
// copies and resolves below.
bool IsDepth(const PTextureFormatBase* format) { return format && (format->m_flags & kFormatDepth) != 0; }
}  // namespace

// Even indices give nearest and odd ones linear: 0 gives GL_NEAREST, 1 gives GL_LINEAR, and 3
// wraps round to GL_LINEAR as well.
uint32_t BlitFilter(uint32_t index) { return index % 2 == 0 ? GL_NEAREST : GL_LINEAR; }

// ---- targets

void PRenderTargetBase::attach(PTextureCommonBase* texture, Kind kind) {
  m_texture = texture;
  m_kind = kind;
  if (!texture) return;
  texture->m_textureFlags |= kTextureRenderTarget;
  PRenderTargetBase* current = texture->m_renderTarget;
  // The texture keeps one back pointer to a target. A first target takes it, and a later one
  // replaces it only when the current holder has the same kind and still points at this texture.
  // Otherwise the earlier target stays registered, although this one also refers to the texture.
  if (!current || (current->m_kind == kind && current->m_texture == texture)) texture->m_renderTarget = this;
}

void PRenderTargetBase::unsetTexture() {
  // Only the target that the texture names may undo the link. A target that lost, or never got,
  // the back pointer leaves the texture's flag and pointer alone, since they describe another
  // target.
  if (!m_texture || m_texture->m_renderTarget != this) return;
  m_texture->m_textureFlags &= ~kTextureRenderTarget;
  m_texture->m_renderTarget = nullptr;
  m_texture = nullptr;
}

PResult PRenderTargetBase::getSize(uint32_t& width, uint32_t& height) const {
  if (!m_texture) return PE_NOT_INITIALIZED;
  switch (m_kind) {
    case kKind2D:
      width = static_cast<PTexture2D*>(m_texture)->m_width;
      height = static_cast<PTexture2D*>(m_texture)->m_height;
      return PE_NOERROR;
    // A volume has no plain width and height pair here, so it is refused and the outputs stay
    // untouched. SizeOf reads the PTexture3D fields itself for that reason.
    case kKindVolume: return PE_WRONG_TYPE;
    case kKindCube:
      // Cube faces are square, so the one stored edge length serves as both width and height.
      width = height = static_cast<PTextureCubeMap*>(m_texture)->m_size;
      return PE_NOERROR;
    default: return PE_NOERROR;
  }
}

PRenderTargetGL::~PRenderTargetGL() {
  // Without a render interface no slot names this target and it has no
  // renderbuffer: the reflection's start-up copy of a target (its default
  // object, built and destroyed in the engine's start-up, before the window)
  // must not make the render interface, which would take the context
  // ownership the window installs later.
  PRenderInterface* made = PRenderInterface::GetInstanceIfMade();
  if (made == nullptr) return;
  PRenderInterface& ri = *made;
  PRenderInterfaceLock lock;
  // A slot still naming this target would be read (resolved, mip-mapped) by
  // the next bind: it forgets the target instead.
  ri.forgetBoundTarget(this);
  // The slots are cleared before this test because a target without multisampling can be bound to
  // a slot and yet own no renderbuffer.
  if (m_renderbuffer == 0) return;
  PGL::Get().DeleteRenderbuffersEXT(1, &m_renderbuffer);
  m_renderbuffer = 0;
}

// ---- reflection

PClassDescriptor* PRenderTargetBase::GetClassDescriptor() {
  // The descriptor is a function-local static, built on the first call. Asking for the parent's
  // descriptor as a constructor argument makes sure the parent is built before the child,
  // whichever class is asked for first.
  static PClassDescriptorAbstract<PRenderTargetBase> descriptor("PRenderTargetBase", PBase::GetClassDescriptor());
  return &descriptor;
}

void PRenderTargetBase::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // The member records are static because they must outlive this call, and a second call does not
  // build them again. They are made before setBound, so the descriptor is marked bound only once
  // its members exist.
  static PClassDataMember msaa(d, PTypeDefault<PUInt8>::GetType(), "m_msaaType",
                               KX_OFFSETOF(PRenderTargetBase, m_msaaType), 0);
  static PClassDataMember flags(d, PTypeDefault<PInt32>::GetType(), "m_renderTargetFlags",
                                KX_OFFSETOF(PRenderTargetBase, m_renderTargetFlags), 0);
  d->setBound();
}

PClassDescriptor* PRenderTargetGL::GetClassDescriptor() {
  static PClassDescriptorAbstract<PRenderTargetGL> descriptor("PRenderTargetGL",
                                                              PRenderTargetBase::GetClassDescriptor());
  return &descriptor;
}

// The two classes without members of their own.
namespace {
void RegisterBound(PClassDescriptor* d) {
  PType::registerType(d);
  d->setBound();
}
}  // namespace

void PRenderTargetGL::BindClassDescriptor() { RegisterBound(GetClassDescriptor()); }

PClassDescriptor* PRenderTarget::GetClassDescriptor() {
  // PRenderTarget is constructed from a texture, so its descriptor is the variant without a
  // default constructor, and ConstructDefaultInstance supplies the texture instead.
  static PClassDescriptorWithoutDefaultConstructor<PRenderTarget> descriptor("PRenderTarget",
                                                                             PRenderTargetGL::GetClassDescriptor());
  return &descriptor;
}

void PRenderTarget::BindClassDescriptor() { RegisterBound(GetClassDescriptor()); }

// Builds the object in memory supplied by the caller, with the fallback object of PTexture2D as
// its texture. It returns false and constructs nothing when the memory is null or there is no
// fallback object, so the caller must not treat the memory as an object in that case.
bool PRenderTarget::ConstructDefaultInstance(void* memory) {
  PBase* fallback = PTexture2D::GetClassDescriptor()->getFallbackObject();
  if (!memory || !fallback) return false;
  new (memory) PRenderTarget(static_cast<PTexture2D*>(fallback));
  return true;
}

// ---- validation

namespace {
// The size of one attachment at its chosen mip level. While present is false the numbers mean
// nothing, and validate leaves the slot out of its comparisons.
struct SlotSize {
  bool present = false;
  uint32_t width = 0, height = 0, mip = 0;
};

// Yields an absent size for a slot with no target, no texture or a kind above 2, so validate can
// call it on a slot without testing it first.
SlotSize SizeOf(const PRenderTargetAttachment& a) {
  SlotSize s;
  const PRenderTarget* t = a.m_renderTarget;
  if (!t || !t->m_texture || t->m_kind > 2) return s;
  uint32_t w = 0, h = 0;
  if (t->m_kind == PRenderTargetBase::kKindVolume) {
    auto* v = static_cast<PTexture3D*>(t->m_texture);
    w = v->m_width;
    h = v->m_height;
  } else {
    t->getSize(w, h);
  }
  s.present = true;
  s.mip = a.m_mipLevel;
  // Each mip level halves the size, so a width of 1024 at level 3 gives 1024 >> 3 = 128. Shifting
  // a 32-bit value by 32 or more is undefined in C++, hence the explicit 0 for such levels.
  s.width = a.m_mipLevel < 32 ? w >> a.m_mipLevel : 0;
  s.height = a.m_mipLevel < 32 ? h >> a.m_mipLevel : 0;
  return s;
}
}  // namespace

// Checks the configuration in two stages. An MSAA mismatch returns at once, while size mismatches
// are all printed before the error is returned, so one call can report several of them. A
// configuration with no enabled targets passes.
PResult PRenderTargetConfig::validate() const {
  // MSAA check.
  const PRenderTarget* reference = nullptr;
  // The MSAA type to match comes from the depth target when there is an enabled one, otherwise
  // from the lowest enabled colour slot that has a target.
  if (m_depthEnabled && m_depth.m_renderTarget) {
    reference = m_depth.m_renderTarget;
  } else {
    for (int j = 0; j < 4 && !reference; ++j)
      if ((m_colorEnableMask >> j & 1) && m_color[j].m_renderTarget) reference = m_color[j].m_renderTarget;
  }
  if (reference) {
    for (int j = 0; j < 4; ++j) {
      const PRenderTarget* t = m_color[j].m_renderTarget;
      // Bit j of the mask enables colour slot j: with mask 5, slots 0 and 2 are compared and 1 and
      // 3 are skipped, even if they hold targets.
      if (!(m_colorEnableMask >> j & 1) || !t || t->m_msaaType == reference->m_msaaType) continue;
      PTTYCallback::Printf(2, "MSAA types on selected color/depthStencil targets do not match:");
      for (int k = 0; k < 4; ++k)
        if ((m_colorEnableMask >> k & 1) && m_color[k].m_renderTarget)
          PTTYCallback::Printf(2, "ColorTarget[%d] MSAA Type : %d\n", k, m_color[k].m_renderTarget->m_msaaType);
      if (m_depthEnabled && m_depth.m_renderTarget)
        PTTYCallback::Printf(2, "DepthTarget[%d] MSAA Type : %d\n", 4, m_depth.m_renderTarget->m_msaaType);
      return PE_NOT_INITIALIZED;
    }
  }
  // Size check.
  PResult result = PE_NOERROR;
  int referenceSlot = -1;
  SlotSize ref;
  for (int j = 0; j < 4; ++j) {
    if (!(m_colorEnableMask >> j & 1)) continue;
    SlotSize s = SizeOf(m_color[j]);
    if (!s.present) continue;
    // The first usable colour slot becomes the reference for the rest. Sizes are compared at the
    // targeted mip, so a 512 wide texture at level 0 matches a 1024 wide one at level 1.
    if (referenceSlot < 0) {
      referenceSlot = j;
      ref = s;
      continue;
    }
    if (s.width != ref.width) {
      PTTYCallback::Printf(2,
                           "RTT Warning : Width of targeted mip of textures %d (Width:%d Mip:%d) and %d (Width:%d "
                           "Mip:%d) differ\n",
                           referenceSlot, ref.width, ref.mip, j, s.width, s.mip);
      result = PE_NOT_INITIALIZED;
    }
    if (s.height != ref.height) {
      PTTYCallback::Printf(2,
                           "RTT Warning : Height of targeted mip of textures %d (Height:%d Mip:%d) and %d (Height:%d "
                           "Mip:%d) differ\n",
                           referenceSlot, ref.height, ref.mip, j, s.height, s.mip);
      result = PE_NOT_INITIALIZED;
    }
  }
  if (m_depthEnabled && referenceSlot >= 0) {
    SlotSize d = SizeOf(m_depth);
    // Depth may be larger than the colour reference but not smaller: a 1024 wide depth target
    // passes with 512 wide colour, while a 256 wide one fails. Without any usable colour slot
    // there is nothing to compare with, and the depth size is not checked.
    if (d.present && d.width < ref.width) {
      PTTYCallback::Printf(2,
                           "RTT Warning : Width of targeted mip of depth/stencil target (Width:%d Mip:%d) is less "
                           "than color target %d (Width:%d Mip:%d)\n",
                           d.width, d.mip, referenceSlot, ref.width, ref.mip);
      result = PE_NOT_INITIALIZED;
    }
    if (d.present && d.height < ref.height) {
      PTTYCallback::Printf(2,
                           "RTT Warning : Height of targeted mip of depth/stencil target (Height:%d Mip:%d) is less "
                           "than color target %d (Height:%d Mip:%d)\n",
                           d.height, d.mip, referenceSlot, ref.height, ref.mip);
      result = PE_NOT_INITIALIZED;
    }
  }
  return result;
}

// Compares formats by pointer, so two formats match only if they are the same format object.
// Disabled slots and slots without a usable texture are ignored, and the first mismatch ends the
// check.
PResult PRenderTargetConfig::checkColorFormats() const {
  const PTextureFormatBase* first = nullptr;
  for (int j = 0; j < 4; ++j) {
    const PRenderTarget* t = m_color[j].m_renderTarget;
    if (!(m_colorEnableMask >> j & 1) || !t || !t->m_texture || t->m_kind > 2) continue;
    if (!first) {
      first = t->m_texture->m_format;
    } else if (t->m_texture->m_format != first) {
      // The first format cannot be null in this branch, but the other one can, so only the other
      // name needs a fallback for printing.
      PTTYCallback::Printf(2, "RTT Warning : Format of color buffers must be same (%s != %s)\n", first->m_name,
                           t->m_texture->m_format ? t->m_texture->m_format->m_name : "");
      return PE_NOT_INITIALIZED;
    }
  }
  return PE_NOERROR;
}

// ---- GL side

PResult PRenderInterface::bindColorTarget(const PRenderTargetAttachment* attachment, uint32_t slot) {
  // Colour slots are 0 to 3. Slot 4 holds the depth target and is reachable only through
  // bindTargetSlot, so this stricter limit keeps a colour call from replacing the depth target.
  if (slot > 3) return PE_INVALID_ARGUMENT;
  return bindTargetSlot(attachment, slot);
}

// Drops the target from the bound slots and from the pending configuration by comparing pointers
// only. Unlike bindTargetSlot, it does no resolve and builds no mip levels for the outgoing
// target, which is being destroyed when the destructor calls this.
void PRenderInterface::forgetBoundTarget(const PRenderTargetGL* target) {
  auto names = [target](const PRenderTarget* t) { return t != nullptr && static_cast<const PRenderTargetGL*>(t) == target; };
  for (BoundTarget& entry : m_boundTargets)
    if (names(entry.m_target)) entry = BoundTarget{};
  // The configuration the next scene validates: the slot is disabled, as a
  // null attachment disables it.
  for (int j = 0; j < 4; ++j)
    if (names(m_targetConfig.m_color[j].m_renderTarget)) {
      m_targetConfig.m_color[j] = PRenderTargetAttachment{};
      m_targetConfig.m_colorEnableMask = static_cast<uint8_t>(m_targetConfig.m_colorEnableMask & ~(1u << j));
    }
  if (names(m_targetConfig.m_depth.m_renderTarget)) {
    m_targetConfig.m_depth = PRenderTargetAttachment{};
    m_targetConfig.m_depthEnabled = 0;
  }
}

// Replacing a slot is also the moment when the outgoing target is finished, even if the same
// target is bound again. A null attachment finishes the old target and leaves the slot empty.
PResult PRenderInterface::bindTargetSlot(const PRenderTargetAttachment* attachment, uint32_t slot) {
  if (slot > 4) return PE_INVALID_ARGUMENT;
  const PGLDispatch& gl = PGL::Get();
  BoundTarget& entry = m_boundTargets[slot];
  // The m_rendered mark is set by setUpTargets once the framebuffer is complete. A target that was
  // bound but never set up for drawing has nothing new to resolve or to build mip levels from.
  if (PRenderTarget* t = entry.m_target; t && entry.m_rendered) {
    // The target is both source and destination here: its multisampled renderbuffer is resolved
    // into its own texture. This has to come before the mip generation, which derives the smaller
    // levels from the level the resolve writes.
    if (t->m_msaaType != 0 && (t->m_renderTargetFlags & 1)) resolveRenderbuffer(t, t);
    if (t->m_texture && (t->m_texture->m_textureFlags & kTextureAutoMip)) {
      if (t->m_kind == PRenderTargetBase::kKind2D) {
        auto* texture = static_cast<PTexture2D*>(t->m_texture);
        gl.BindTexture(texture->m_glTarget, texture->currentGLTexture());
        gl.GenerateMipmapEXT(texture->m_glTarget);
        gl.BindTexture(texture->m_glTarget, 0);
      } else if (t->m_kind == PRenderTargetBase::kKindCube) {
        auto* texture = static_cast<PTextureCubeMap*>(t->m_texture);
        gl.BindTexture(GL_TEXTURE_CUBE_MAP, texture->currentGLTexture());
        gl.GenerateMipmapEXT(GL_TEXTURE_CUBE_MAP);
        gl.BindTexture(GL_TEXTURE_CUBE_MAP, 0);
      }
    }
  }
  entry = BoundTarget{};
  if (attachment) {
    entry.m_target = attachment->m_renderTarget;
    entry.m_faceOrSlice = attachment->m_faceOrSlice;
    entry.m_mipLevel = attachment->m_mipLevel;
  }
  return PE_NOERROR;
}

// Turns the bound slots into a GL framebuffer for the scene: slots 0 to 3 become colour
// attachments and slot 4 becomes depth. With no target in any slot, drawing goes to the window's
// framebuffer. Otherwise the targets must agree on MSAA type, and the colour targets on bits per
// pixel too.
PResult PRenderInterface::setUpTargets() {
  const PGLDispatch& gl = PGL::Get();
  bool any = false;
  for (const BoundTarget& entry : m_boundTargets) any |= entry.m_target != nullptr;
  if (!any) {
    // Straight to gl: the cached viewport and scissor are re-sent as they are.
    gl.BindFramebufferEXT(GL_FRAMEBUFFER, 0);
    gl.Viewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    gl.Scissor(m_scissor[0], m_scissor[1], m_scissor[2], m_scissor[3]);
    return PE_NOERROR;
  }
  // The drawing area starts at the viewport size and shrinks to the smallest target as the loop
  // goes on.
  uint32_t w = static_cast<uint32_t>(m_viewport[2]), h = static_cast<uint32_t>(m_viewport[3]);
  gl.BindFramebufferEXT(GL_FRAMEBUFFER, m_targetFramebuffer);
  // The value -1 means that no target has been seen yet, because 0 is itself a valid MSAA type.
  // For bpp, 0 plays the same part.
  int msaa = -1;
  uint32_t bpp = 0;
  GLenum drawList[4];
  GLsizei drawCount = 0;
  for (uint32_t i = 0; i < 5; ++i) {
    const GLenum point = i < 4 ? GL_COLOR_ATTACHMENT0_EXT + i : GL_DEPTH_ATTACHMENT_EXT;
    const BoundTarget& entry = m_boundTargets[i];
    PRenderTarget* t = entry.m_target;
    if (!t) {
      // The same framebuffer object is used for each set of targets and keeps its attachments, so
      // an empty slot has to be detached explicitly or an earlier target would stay attached.
      gl.FramebufferRenderbufferEXT(GL_FRAMEBUFFER, point, GL_RENDERBUFFER_EXT, 0);
      if (i == 4) gl.FramebufferRenderbufferEXT(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
      continue;
    }
    PTexture2D* texture = t->texture2D();
    if (!texture || !texture->m_format || texture->glFormat().m_glFormat == 0) return PE_INVALID_ARGUMENT;
    const PTextureFormatBase* format = texture->m_format;
    if (i >= 1) {
      if (!(format->m_flags & kFormatRenderable)) return PE_INVALID_ARGUMENT;
      // Slot 4 must hold a depth format, and colour slots 1 to 3 must not.
      if (IsDepth(format) != (i == 4)) return PE_INVALID_ARGUMENT;
    }
    if (i < 4) {
      // The width only has to match once an earlier target has reduced it below the viewport. With
      // an 800 wide viewport, a first target of 512 makes w 512, and a second of 1024 is then
      // refused. The height follows the same rule.
      if (w != static_cast<uint32_t>(m_viewport[2]) && w != texture->m_width) return PE_INVALID_ARGUMENT;
      if (h != static_cast<uint32_t>(m_viewport[3]) && h != texture->m_height) return PE_INVALID_ARGUMENT;
    }
    if (msaa >= 0 && t->m_msaaType != msaa) return PE_INVALID_ARGUMENT;
    if (i < 4) {
      if (bpp != 0 && format->m_bitsPerPixel != bpp) return PE_INVALID_ARGUMENT;
      bpp = format->m_bitsPerPixel;
    }
    w = std::min(w, texture->m_width);
    h = std::min(h, texture->m_height);
    if (format->m_id == PTextureFormatBase::kUnknownId) return PE_INSUFFICIENT_INFORMATION;
    // GL textures are created on first use, so a target that was never drawn to or sampled gets
    // its storage here, before it is attached.
    if (!texture->hasGLTexture()) {
      PResult result = texture->createGLTextures();
      if (result != PE_NOERROR) return result;
    }
    // A target without multisampling is drawn to directly in its texture, at the chosen mip level.
    // Other targets are drawn to in a renderbuffer, whose contents reach the texture only through
    // a later resolve.
    if (t->m_msaaType == 0) {
      gl.FramebufferTexture2DEXT(GL_FRAMEBUFFER, point, texture->m_glTarget, texture->currentGLTexture(),
                                 static_cast<GLint>(entry.m_mipLevel));
      if (i == 4) {
        // A packed depth-stencil texture has to be attached at both points to give the framebuffer
        // a stencil buffer. For a depth-only format the stencil point is cleared, so that no
        // attachment from earlier targets remains there.
        if (texture->glFormat().m_glFormat == GL_DEPTH_STENCIL)
          gl.FramebufferTexture2DEXT(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT_EXT, texture->m_glTarget,
                                     texture->currentGLTexture(), static_cast<GLint>(entry.m_mipLevel));
        else
          gl.FramebufferRenderbufferEXT(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
      }
      if (gl.GetError() == GL_INVALID_ENUM) return PE_INVALID_ARGUMENT;
    } else {
      PResult result = attachRenderbuffer(t, GL_FRAMEBUFFER, point);
      if (result != PE_NOERROR) return result;
    }
    msaa = t->m_msaaType;
    // Empty slots are left out and the list stays packed: with slots 0 and 2 bound it holds
    // attachments 0 and 2, and drawCount is 2.
    if (i < 4) drawList[drawCount++] = point;
  }
  gl.Viewport(m_viewport[0], m_viewport[1], static_cast<GLsizei>(w), static_cast<GLsizei>(h));
  gl.Scissor(m_viewport[0], m_viewport[1], static_cast<GLsizei>(w), static_cast<GLsizei>(h));
  // With depth alone, both buffers are set to GL_NONE, because naming a colour attachment that
  // does not exist can make the framebuffer incomplete.
  if (drawCount == 0) {
    gl.DrawBuffer(GL_NONE);
    gl.ReadBuffer(GL_NONE);
  } else {
    gl.DrawBuffersARB(drawCount, drawList);
    gl.ReadBuffer(drawList[0]);
  }
  if (gl.CheckFramebufferStatusEXT(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE_EXT) return PE_INVALID_ARGUMENT;
  // Marked only after the completeness check, so a setup that failed part way does not make
  // bindTargetSlot resolve or build mip levels for targets newly bound to it.
  for (BoundTarget& entry : m_boundTargets)
    if (entry.m_target) entry.m_rendered = 1;
  return PE_NOERROR;
}

// Creates the target's multisampled renderbuffer on first use and attaches it to the given
// framebuffer. The name is stored in the target, which owns it and deletes it in its destructor.
// Later calls reuse the storage with the size, format and sample count it was created with.
PResult PRenderInterface::attachRenderbuffer(PRenderTarget* target, uint32_t framebufferTarget, uint32_t point) {
  PTexture2D* texture = target ? target->texture2D() : nullptr;
  if (!texture) return PE_INVALID_ARGUMENT;
  const PGLDispatch& gl = PGL::Get();
  if (target->m_renderbuffer == 0) {
    GLuint name = 0;
    gl.GenRenderbuffersEXT(1, &name);
    gl.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, name);
    // MSAA type 5 asks for 4 samples. For other types the number is itself the sample count, so
    // type 2 gives 2 samples.
    const GLsizei samples = target->m_msaaType == 5 ? 4 : target->m_msaaType;
    gl.RenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, samples, texture->glFormat().m_glInternalFormat,
                                         texture->m_width, texture->m_height);
    // The name is stored in the target only after this test. On this failure it is deleted and the
    // target keeps 0, so a later call tries again from the start.
    if (gl.GetError() == GL_INVALID_ENUM) {
      gl.DeleteRenderbuffersEXT(1, &name);
      return PE_INVALID_ARGUMENT;
    }
    target->m_renderbuffer = name;
  }
  gl.FramebufferRenderbufferEXT(framebufferTarget, point, GL_RENDERBUFFER_EXT, target->m_renderbuffer);
  return PE_NOERROR;
}

// Attaches a texture level to the framebuffer already bound at framebufferTarget, so the caller
// must bind one first. With depth set, the same texture also goes to the stencil point.
PResult PRenderInterface::attachTexture(uint32_t framebufferTarget, uint32_t point, uint32_t textureTarget,
                                        uint32_t name, uint32_t level, bool depth) {
  const PGLDispatch& gl = PGL::Get();
  gl.FramebufferTexture2DEXT(framebufferTarget, point, textureTarget, name, static_cast<GLint>(level));
  if (depth) gl.FramebufferTexture2DEXT(framebufferTarget, GL_STENCIL_ATTACHMENT_EXT, textureTarget, name,
                                        static_cast<GLint>(level));
  if (gl.CheckFramebufferStatusEXT(framebufferTarget) == GL_FRAMEBUFFER_COMPLETE_EXT) return PE_NOERROR;
  // On failure the texture is detached and the binding returns to framebuffer 0, so the shared
  // copy framebuffer does not hold on to a texture it cannot use.
  gl.FramebufferTexture2DEXT(framebufferTarget, point, textureTarget, 0, 0);
  gl.FramebufferTexture2DEXT(framebufferTarget, GL_STENCIL_ATTACHMENT_EXT, textureTarget, 0, 0);
  gl.BindFramebufferEXT(framebufferTarget, 0);
  return PE_INVALID_ARGUMENT;
}

// Copies level 0 of one texture to level 0 of another through the read and draw framebuffers,
// scaling when the sizes differ. Both pointers must be non-null and both textures should already
// have GL storage; copyToTexture and copyToTarget see to this before calling.
PResult PRenderInterface::blitTextureToTexture(PTexture2D* destination, PTexture2D* source, uint32_t filter) {
  if (isSceneOpen()) return PE_INVALID_ARGUMENT;
  const bool depth = IsDepth(source->m_format);
  if (depth != IsDepth(destination->m_format)) return PE_NOT_SUPPORTED;
  // GL allows only nearest filtering when blitting depth, so any filter index other than 0 is
  // refused rather than silently changed.
  if (depth && filter != 0) return PE_NOT_SUPPORTED;
  const PGLDispatch& gl = PGL::Get();
  const GLenum point = depth ? GL_DEPTH_ATTACHMENT_EXT : GL_COLOR_ATTACHMENT0_EXT;
  gl.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, m_readFramebuffer);
  PResult result =
      attachTexture(GL_READ_FRAMEBUFFER_EXT, point, source->m_glTarget, source->currentGLTexture(), 0, depth);
  if (result != PE_NOERROR) return result;
  gl.BindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, m_drawFramebuffer);
  result = attachTexture(GL_DRAW_FRAMEBUFFER_EXT, point, destination->m_glTarget, destination->currentGLTexture(), 0,
                         depth);
  if (result != PE_NOERROR) return result;
  gl.BlitFramebufferEXT(0, 0, source->m_width, source->m_height, 0, 0, destination->m_width, destination->m_height,
                        depth ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT, BlitFilter(filter));
  // Returning to framebuffer 0 matters to later code that reads from the current framebuffer, such
  // as copyBackBufferToTexture, which binds none itself.
  gl.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
  gl.BindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
  return PE_NOERROR;
}

// Blits the source's multisampled renderbuffer into the destination's texture. Passing the same
// target twice is allowed and resolves it into its own texture, as bindTargetSlot does.
PResult PRenderInterface::resolveRenderbuffer(PRenderTarget* destination, PRenderTarget* source) {
  if (isSceneOpen()) return PE_INVALID_ARGUMENT;
  const PGLDispatch& gl = PGL::Get();
  gl.BindFramebufferEXT(GL_FRAMEBUFFER, 0);
  PTexture2D* d = destination ? destination->texture2D() : nullptr;
  PTexture2D* s = source ? source->texture2D() : nullptr;
  // A separate destination must not be multisampled itself, because the result is written to its
  // texture. Sizes and internal formats must be equal, since a multisample resolve cannot scale or
  // convert between arbitrary formats.
  if (!d || !s || source->m_msaaType == 0 || (destination != source && destination->m_msaaType != 0) ||
      d->m_width != s->m_width || d->m_height != s->m_height ||
      d->glFormat().m_glInternalFormat != s->glFormat().m_glInternalFormat)
    return PE_INVALID_ARGUMENT;
  const bool depth = IsDepth(s->m_format);
  if (depth != IsDepth(d->m_format)) return PE_NOT_SUPPORTED;
  const GLenum point = depth ? GL_DEPTH_ATTACHMENT_EXT : GL_COLOR_ATTACHMENT0_EXT;
  gl.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, m_readFramebuffer);
  PResult result = attachRenderbuffer(source, GL_READ_FRAMEBUFFER_EXT, point);
  if (result != PE_NOERROR) return result;
  gl.BindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, m_drawFramebuffer);
  // Only the destination needs a GL texture here. The source pixels come from its renderbuffer,
  // not from its texture.
  if (!d->hasGLTexture()) d->createGLTextures();
  result = attachTexture(GL_DRAW_FRAMEBUFFER_EXT, point, d->m_glTarget, d->currentGLTexture(), 0, depth);
  if (result != PE_NOERROR) return result;
  gl.BlitFramebufferEXT(0, 0, s->m_width, s->m_height, 0, 0, d->m_width, d->m_height,
                        depth ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT, depth ? GL_NEAREST : GL_LINEAR);
  gl.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
  gl.BindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
  return gl.CheckFramebufferStatusEXT(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE_EXT ? PE_NOERROR
                                                                                      : PE_INVALID_ARGUMENT;
}

// Copies without scaling or filtering, so the texture must have exactly the viewport's width and
// height: an 800 by 600 viewport needs an 800 by 600 texture. Depth formats are refused.
PResult PRenderInterface::copyBackBufferToTexture(PTexture2D* texture) {
  if (isSceneOpen()) return PE_INVALID_ARGUMENT;
  if (!texture || texture->m_width != static_cast<uint32_t>(m_viewport[2]) ||
      texture->m_height != static_cast<uint32_t>(m_viewport[3]) || IsDepth(texture->m_format))
    return PE_NOT_SUPPORTED;
  const PGLDispatch& gl = PGL::Get();
  gl.BindTexture(texture->m_glTarget, texture->currentGLTexture());
  // This call writes into existing texture storage and does not allocate any, which is why the
  // callers create the GL texture beforehand.
  gl.CopyTexSubImage2D(texture->m_glTarget, 0, 0, 0, 0, 0, texture->m_width, texture->m_height);
  return PE_NOERROR;
}

// A source without a render target means the back buffer. With a target, the copy reads that
// target's texture and does not resolve a renderbuffer first, so a multisampled source gives what
// its last resolve left in the texture.
PResult PRenderInterface::copyToTexture(PTexture2D* destination, const PRenderTargetAttachment& source,
                                        uint32_t filter) {
  if (isSceneOpen()) return PE_INVALID_ARGUMENT;
  if (!destination) return PE_NULL_POINTER;
  if (!source.m_renderTarget) {
    // The back buffer copy has no filter step, so only filter 0 is accepted on this path.
    if (filter != 0) return PE_NOT_SUPPORTED;
    if (!destination->hasGLTexture()) destination->createGLTextures();
    return copyBackBufferToTexture(destination);
  }
  PTexture2D* texture = source.m_renderTarget->texture2D();
  if (!texture) return PE_INVALID_ARGUMENT;
  if (!texture->hasGLTexture()) texture->createGLTextures();
  if (!destination->hasGLTexture()) destination->createGLTextures();
  return blitTextureToTexture(destination, texture, filter);
}

// Chooses among three routes: a back buffer copy when the source has no target, a resolve when the
// source is multisampled, and a texture blit otherwise. The destination must have a 2D texture in
// each case.
PResult PRenderInterface::copyToTarget(const PRenderTargetAttachment& destination,
                                       const PRenderTargetAttachment& source, uint32_t filter) {
  if (isSceneOpen()) return PE_INVALID_ARGUMENT;
  PTexture2D* d = destination.m_renderTarget ? destination.m_renderTarget->texture2D() : nullptr;
  if (!d) return PE_INVALID_ARGUMENT;
  if (!d->hasGLTexture()) d->createGLTextures();
  if (!source.m_renderTarget) {
    if (filter != 0) return PE_NOT_SUPPORTED;
    return copyBackBufferToTexture(d);
  }
  PTexture2D* s = source.m_renderTarget->texture2D();
  if (!s) return PE_INVALID_ARGUMENT;
  if (!s->hasGLTexture()) s->createGLTextures();
  // On this route the filter argument is not used, and the stricter rules of resolveRenderbuffer
  // apply: equal sizes, equal internal formats, and a destination that is not multisampled unless
  // it is the source itself.
  if (source.m_renderTarget->m_msaaType != 0)
    return resolveRenderbuffer(destination.m_renderTarget, source.m_renderTarget);
  return blitTextureToTexture(d, s, filter);
}
