// The shared drawing start: the tool's parts run inside it in order, a
// failed part undoes what was made, and the render thread it started is
// gone when it closes (before the window and its GL library).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Rendering/PRenderThread.h"
#include "renderstage/RenderStage.h"

namespace {

struct Record {
    std::vector<std::string> steps;
    kxstage::EngineParts parts(const char* failure = nullptr) {
        kxstage::EngineParts p;
        p.start = [this, failure]() -> const char* {
            steps.push_back("start");
            return failure;
        };
        p.stop = [this] { steps.push_back("stop"); };
        return p;
    }
};

bool ThreadRunning() { return PRenderThread::GetInstance().getState() == PRenderThread::kRunning; }

TEST(RenderStage, OpensRunsAndClosesAgainAndAgain) {
    Record record;
    for (int round = 0; round < 2; ++round) {
        kxstage::RenderStage stage("render-stage", 16, 16, record.parts());
        std::string error;
        ASSERT_TRUE(stage.open(error)) << error;
        EXPECT_TRUE(ThreadRunning());
        EXPECT_TRUE(stage.run(error)) << error;
        stage.close();
        EXPECT_FALSE(ThreadRunning()) << "round " << round;
    }
    EXPECT_EQ(record.steps, (std::vector<std::string>{"start", "stop", "start", "stop"}));
}

TEST(RenderStage, AFailedPartIsReportedAndNotUndone) {
    Record record;
    kxstage::RenderStage stage("render-stage", 16, 16, record.parts("the parts cannot start"));
    std::string error;
    EXPECT_FALSE(stage.open(error));
    EXPECT_EQ(error, "the parts cannot start");
    EXPECT_FALSE(ThreadRunning());
    stage.close();
    EXPECT_EQ(record.steps, std::vector<std::string>{"start"});
}

}  // namespace
