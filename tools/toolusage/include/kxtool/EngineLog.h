// The engine's log lines kept back while a tool does one thing (for tools
// that link the engine's core). The engine's default sink writes them to
// standard output, where the tool's listing or trace stands; a tool that
// refuses an input says so in one line of its own on standard error:
//
//   kxtool::KeptLog kept;
//   if (archive.Open(path) != PE_NOERROR) return Refuse(path, kept.Take());   // the kept lines dropped
//   kept.PassOn();                                                              // as if never kept
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Kavex/Core/PResult.h"

namespace kxtool {

class KeptLog : public PTTYCallback {
public:
    KeptLog() : previous_(PTTYCallback::SetCurrent(this)) {}
    ~KeptLog() override { Release(); }
    KeptLog(const KeptLog&) = delete;
    KeptLog& operator=(const KeptLog&) = delete;

    int output(int level, const char* text) override {
        lines_.emplace_back(level, text);
        return 0;
    }
    // The kept lines above the informational level, in one text; they are
    // dropped.
    std::string Take() {
        std::string out;
        for (const auto& [level, text] : lines_)
            if (level != PLOG_INFO) out += text;
        lines_.clear();
        return out;
    }
    // Makes the earlier sink current again and hands it the kept lines, as
    // if they had never been kept.
    void PassOn() {
        Release();
        for (const auto& [level, text] : lines_) previous_->output(level, text.c_str());
        lines_.clear();
    }

private:
    void Release() {
        if (PTTYCallback::IsCurrent(this)) PTTYCallback::SetCurrent(previous_);
    }

    PTTYCallback* previous_;
    std::vector<std::pair<int, std::string>> lines_;
};

}  // namespace kxtool
