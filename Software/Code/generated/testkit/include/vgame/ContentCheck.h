// A run's check of the content it plays on: while one lives, the runtime's
// content watch (vrt/ContentWatch.h) reports to it, and it keeps each fault
// once, by its kind, object and sprite:
//
//   frames object O sprite S: frame F written, the sprite has N frames
//   frames object O: frame F written, it shows no sprite
//   end object O sprite S: its animation-end handler runs on a sprite of one frame
//   body object O: it has a collision handler and no body
//
// A frame written is the largest seen for its object and sprite (the frame
// an instance holds written again counts once); on a sprite of more than one
// frame, an advance of at most a frame from below the count (the wrap of an
// animation played by hand), a frame that is not whole, a frame of a
// hundred or more and a frame the game's last random draw gave below a
// bound of a hundred or more (start phases drawn at random, whatever value
// the draw fell on) are not faults. An
// animation's end counts where the object has an animation-end handler that
// does something (not an empty one); an instance without a body where its
// object has a collision handler.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "vrt/ContentWatch.h"

namespace vgame {

class ContentCheck : public vrt::ContentWatch {
public:
    enum class Kind { Frames, End, Body };
    struct Finding {
        Kind kind;
        int object, sprite;
        double frame;  // Frames: the largest written
        int frames;    // Frames: the sprite's count (0: none shown)
        std::string Text() const;
    };

    ContentCheck();
    ~ContentCheck() override;
    ContentCheck(const ContentCheck&) = delete;
    ContentCheck& operator=(const ContentCheck&) = delete;

    // By kind, object and sprite (-1 for none).
    const std::map<std::tuple<Kind, int, int>, Finding>& Findings() const { return findings_; }

    void FrameBeyond(const vrt::InstanceRecord& instance, int32_t sprite, double before, double frame,
                     int32_t frames) override;
    void OneFrameEnd(const vrt::InstanceRecord& instance, int32_t sprite) override;
    void InstanceMade(const vrt::InstanceRecord& instance, bool body) override;

private:
    vrt::ContentWatch* previous_;
    uint64_t drawTaken_ = 0;  // the count of the random draw a frame write took last
    std::map<std::tuple<Kind, int, int>, Finding> findings_;
};

}  // namespace vgame
