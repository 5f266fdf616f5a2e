#include "vgame/ContentCheck.h"

#include <cmath>
#include <cstdio>

#include "vgame/EventTables.h"
#include "vgame/LastDraw.h"
#include "vrt/Events.h"
#include "vrt/InstanceTable.h"

namespace vgame {

namespace {

constexpr double kStartPhase = 100;

// Whether `frame` is the game's last random draw, whole or rounded, from a
// bound of a hundred or more (a start phase, whatever value it fell on), and
// no frame write has taken that draw before.
bool DrawnPhase(double frame, uint64_t& taken) {
    const RandomDraw& d = LastRandomDraw();
    if (d.count == 0 || d.count == taken || d.bound < kStartPhase) return false;
    if (frame != std::floor(d.value) && frame != std::round(d.value) && frame != d.value) return false;
    taken = d.count;
    return true;
}

// Whether the object's handler of the event does something: there is one
// and it is not an empty one.
bool Acts(vrt::EventHandler h) {
    if (!h) return false;
    const HandlerInfo* info = DescribeHandler(h);
    return info == nullptr || info->tmpl != Template::Empty;
}

bool HasCollisionHandler(int object) {
    for (int other = 0; other < kTableSize; ++other)
        if (Acts(DispatchOf(object, vrt::ev_collision, other))) return true;
    return false;
}

}  // namespace

std::string ContentCheck::Finding::Text() const {
    char line[160];
    switch (kind) {
        case Kind::Frames:
            if (sprite < 0)
                std::snprintf(line, sizeof line, "frames object %d: frame %g written, it shows no sprite", object, frame);
            else
                std::snprintf(line, sizeof line, "frames object %d sprite %d: frame %g written, the sprite has %d frames",
                              object, sprite, frame, frames);
            break;
        case Kind::End:
            std::snprintf(line, sizeof line,
                          "end object %d sprite %d: its animation-end handler runs on a sprite of one frame", object,
                          sprite);
            break;
        case Kind::Body:
            std::snprintf(line, sizeof line, "body object %d: it has a collision handler and no body", object);
            break;
    }
    return line;
}

ContentCheck::ContentCheck() : previous_(vrt::SetContentWatch(this)) {}

ContentCheck::~ContentCheck() { vrt::SetContentWatch(previous_); }

void ContentCheck::FrameBeyond(const vrt::InstanceRecord& instance, int32_t sprite, double before, double frame,
                               int32_t frames) {
    // The frame it holds written again was seen when it was first written.
    // On a sprite of more frames, the wrap takes an advance of at most one
    // frame from below the count (an animation played by hand: the runtime's
    // own step wraps the same way), a frame that is not whole and a frame of
    // a hundred or more, and a frame drawn at random below a bound of a
    // hundred or more (start phases, whatever value the draw fell on); a
    // whole frame past the count set otherwise is one the sprite lacks.
    if (frame == before) return;
    if (frames > 1 && ((before < frames && frame > before && frame - before <= 1) || frame != std::floor(frame) ||
                       frame >= kStartPhase || DrawnPhase(frame, drawTaken_)))
        return;
    const auto key = std::make_tuple(Kind::Frames, instance.objectIndex, sprite);
    auto [it, fresh] = findings_.emplace(key, Finding{Kind::Frames, instance.objectIndex, sprite, frame, frames});
    if (!fresh && frame > it->second.frame) it->second.frame = frame;
}

void ContentCheck::OneFrameEnd(const vrt::InstanceRecord& instance, int32_t sprite) {
    if (!Acts(DispatchOf(instance.objectIndex, vrt::ev_other, vrt::ev_animation_end))) return;
    findings_.emplace(std::make_tuple(Kind::End, instance.objectIndex, sprite),
                      Finding{Kind::End, instance.objectIndex, sprite, 0, 1});
}

void ContentCheck::InstanceMade(const vrt::InstanceRecord& instance, bool body) {
    if (body || !HasCollisionHandler(instance.objectIndex)) return;
    findings_.emplace(std::make_tuple(Kind::Body, instance.objectIndex, -1),
                      Finding{Kind::Body, instance.objectIndex, -1, 0, 0});
}

}  // namespace vgame
