#pragma once
// The recording layer (headless unless asked to record calls) keeping a copy
// of every primitive batch drawn, and the window section's mouse answers.
#include "graphics/Primitives.h"
#include "graphics/RecordingGraphics.h"

#include <utility>
#include <vector>

namespace tarvo::test {

struct KeptBatch {
    int32_t mode;
    std::vector<TPRIMVERTEX> v;
    int32_t texture;
    bool shape;
};

class BatchRecordingLayer : public RecordingGraphicsLayer {
public:
    explicit BatchRecordingLayer(bool recording = false) : RecordingGraphicsLayer(recording) {}
    std::vector<KeptBatch> batches;
    void DrawBatch(const TPrimBatch& b) override {
        batches.push_back({b.mode, std::vector<TPRIMVERTEX>(b.vertices, b.vertices + b.count), b.texture, b.shape});
    }
};

}  // namespace tarvo::test
