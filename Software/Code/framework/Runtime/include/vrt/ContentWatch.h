// What the runtime tells a watcher of the content its instances run on, so
// that a run can find what the content lacks: a frame a handler writes at or
// past its sprite's frame count (or other than 0 on an instance without a
// sprite), an animation's end on a sprite of one frame, and an instance made
// without a collision body. The test kit installs one (vgame::ContentCheck);
// the program installs none, and without one the runtime tells nothing.
#pragma once

#include <cstdint>

namespace vrt {

struct InstanceRecord;

class ContentWatch {
public:
    virtual ~ContentWatch();
    // A handler wrote `frame` into the instance's image_index (it held
    // `before`); its sprite has `frames` frames (`sprite` -1: it shows none).
    virtual void FrameBeyond(const InstanceRecord& instance, int32_t sprite, double before, double frame,
                             int32_t frames) = 0;
    // The instance's animation ended on a sprite of one frame.
    virtual void OneFrameEnd(const InstanceRecord& instance, int32_t sprite) = 0;
    // An instance was made; `body`: it got a collision body.
    virtual void InstanceMade(const InstanceRecord& instance, bool body) = 0;
};

// Installs the watch (null: none); returns the previous.
ContentWatch* SetContentWatch(ContentWatch* watch);
ContentWatch* InstalledContentWatch();

}  // namespace vrt
