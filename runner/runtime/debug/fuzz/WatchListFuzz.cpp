// Fuzz target of the debug form's watch-list file: any input is read as the
// file. Every line becomes one watch, the carriage returns at its end left
// out; written back and read again the list is the same; the first eight
// watches are compiled and evaluated (no built-in functions: a call is a
// compile error) without an error that stays recorded.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "core/RunGlobals.h"
#include "debug/DebugModel.h"
#include "lang/Constants.h"
#include "lang/Errors.h"
#include "lang/Value.h"

namespace {

using namespace tarvo;

struct NoQuestions : DebugQuestions {
    bool AskText(const std::string&, const std::string&, const std::string&, std::string&) override { return false; }
    bool AskOpenFile(std::string&) override { return false; }
    bool AskSaveFile(std::string&) override { return false; }
    void ShowMessage(const std::string&) override {}
};

std::vector<std::string> Expressions(const CDEBUGMODEL& model) {
    std::vector<std::string> list;
    for (const DebugWatch& w : model.watches) list.push_back(w.expression);
    return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = [] {
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        VALUE_MAX_STRING_LENGTH = 1 << 16;
        CODE_CONSTANT_INIT();
        return true;
    }();
    (void)prepared;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = kxfuzz::WriteInputFile("watches.txt", data, size);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    NoQuestions questions;
    CDEBUGMODEL model(questions);
    if (!model.WatchLoadFrom(path) || Expressions(model) != lines) std::abort();
    const std::string copy = kxfuzz::RunFolder() + "/watches-copy.txt";
    CDEBUGMODEL again(questions);
    if (!model.WatchSaveTo(copy) || !again.WatchLoadFrom(copy) || Expressions(again) != lines) std::abort();
    if (model.watches.size() > 8) model.watches.resize(8);
    model.ComputeWatches();
    if (G_CODE_ERROR_OCCURED) std::abort();
    return 0;
}
