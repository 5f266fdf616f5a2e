// Runs the compiled game's own tables on the test kit's fake game: the fake
// answers records, instances, surfaces and the log; object tables, sprite and
// room handles come from the compiled game, installed for the host's lifetime.
#pragma once

#include "vgame/Install.h"
#include "vrtkit/FakeGame.h"

namespace vgametest {

class GameHost : public vrt::RuntimeHost {
public:
    explicit GameHost(vrtkit::FakeGame& game) : game_(game) {
        previousHost_ = vrt::SetRuntimeHost(this);
        previousGame_ = vgame::Install();
    }
    ~GameHost() override {
        vrt::Install(previousGame_);
        vrt::SetRuntimeHost(previousHost_);
    }
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    const vrt::ObjectRecord* GetObjectRecord(int i) override { return game_.GetObjectRecord(i); }
    vrt::InstanceVariableTable* FindInstanceTable(int id) override { return game_.FindInstanceTable(id); }
    vrt::InstanceRecord* CreateInstanceRecord(vrt::InstanceVariableTable* t, int room) override {
        return game_.CreateInstanceRecord(t, room);
    }
    void MarkMoved(vrt::InstanceRecord* r) override { game_.MarkMoved(r); }
    void PerformAlarmEvent(vrt::InstanceVariableTable* self, int n) override { game_.PerformAlarmEvent(self, n); }
    void EnsureSpriteLoaded(int i) override { game_.EnsureSpriteLoaded(i); }
    int CreateSurface(int w, int h) override { return game_.CreateSurface(w, h); }
    bool GetSurfaceSize(int id, int& w, int& h) override { return game_.GetSurfaceSize(id, w, h); }
    void QueueRemoveSurface(int id) override { game_.QueueRemoveSurface(id); }
    void Log(int level, const char* text) override { game_.Log(level, text); }

private:
    vrtkit::FakeGame& game_;
    vrt::RuntimeHost* previousHost_ = nullptr;
    vrt::CompiledGameService* previousGame_ = nullptr;
};

}  // namespace vgametest
