// A ManagerHost for tests: answers from fields the test sets, and records
// every runtime call and every icon draw as one line of text.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "vgm/ManagerHost.h"

namespace vgm {

// Answers the managers from plain public fields and logs calls as lines of text, so a test sets
// fields, runs a manager and compares Calls(). Runtime actions, icon requests and the icon's moves
// and draws all go through Record(), in the order they happen; plain queries such as the view size
// or the exit flag leave no line. The mutex guards the line list alone, so the fields are to be
// set before another thread reads them. Icons keep a reference to this host and must not outlive
// it.
class RecordingManagerHost : public ManagerHost {
public:
    std::string gameFolder;  // empty: the default (kxplat::GameFolder())
    bool exitRequested = false;
    bool quitRequested = false;
    bool gameLoaded = true;
    int viewWidth = 1024;
    int viewHeight = 768;
    int iconWidth = 0;  // 0: no icon
    int iconHeight = 0;
    std::string resourceFolder;  // empty: the default bundle lookup
    vrt::InstanceVariableTable* firstInstance = nullptr;
    vrt::InstanceVariableTable* leaderboardInstance = nullptr;

    // Gives a copy made under the lock, so a test can walk the lines while another thread goes on
    // recording.
    std::vector<std::string> Calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    void Record(std::string line) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(line));
    }
    void ClearCalls() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
    }

    std::string GetGameFolder() override { return gameFolder.empty() ? ManagerHost::GetGameFolder() : gameFolder; }
    bool IsExitRequested() override { return exitRequested; }
    bool IsQuitRequested() override { return quitRequested; }
    bool HasGameLoaded() override { return gameLoaded; }
    void GetViewSize(int& width, int& height) override {
        width = viewWidth;
        height = viewHeight;
    }
    // The request is logged before the width is looked at, so a test sees it even when no icon
    // comes back. The rate loses its fraction: 12.5 is logged as 12.
    std::unique_ptr<SavingIcon> CreateSavingIcon(const char* name, float fps) override {
        Record("icon " + std::string(name) + " " + std::to_string(static_cast<int>(fps)));
        if (iconWidth == 0) return nullptr;
        return std::make_unique<Icon>(*this);
    }
    std::string GetBundleResourcePath(const std::string& name) override {
        if (resourceFolder.empty()) return ManagerHost::GetBundleResourcePath(name);
        return resourceFolder + "/" + name;
    }
    // Makes a predictable text from the id, 12 giving "text 12"; the characters are ASCII, so
    // widening them one by one is exact.
    std::u32string GetLocalizedText(int textId) override {
        const std::string text = "text " + std::to_string(textId);
        return std::u32string(text.begin(), text.end());
    }
    void SetInstanceVariable(vrt::InstanceVariableTable* instance, int variable, int value) override {
        Record("set " + Name(instance) + " " + std::to_string(variable) + " " + std::to_string(value));
    }
    vrt::InstanceVariableTable* FindFirstInstance(int objectIndex) override {
        Record("first " + std::to_string(objectIndex));
        return firstInstance;
    }
    vrt::InstanceVariableTable* GetLeaderboardInstance() override { return leaderboardInstance; }
    void RunSaveFileLoader(vrt::InstanceVariableTable* self) override { Record("load saves " + Name(self)); }

    // Instances are opaque to the managers: tests use any distinct addresses.
    static std::string Name(const vrt::InstanceVariableTable* instance) {
        // Keeps the low 16 bits of the address: 0x12340010 becomes "16". Test addresses must
        // therefore differ in those bits to be told apart in the log.
        return instance == nullptr ? "null" : std::to_string(reinterpret_cast<uintptr_t>(instance) & 0xFFFF);
    }

private:
    class Icon : public SavingIcon {
    public:
        explicit Icon(RecordingManagerHost& host) : host_(host) {}
        int GetWidth() const override { return host_.iconWidth; }
        int GetHeight() const override { return host_.iconHeight; }
        void SetPosition(int x, int y) override {
            host_.Record("icon at " + std::to_string(x) + " " + std::to_string(y));
        }
        void Draw() override { host_.Record("icon draw"); }

    private:
        RecordingManagerHost& host_;
    };

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

}  // namespace vgm
