/*
 * Runs a cloud sync against a recording host and compares the calls it makes, as text and in
 * order. A start sets the caller's mark at once; the end is delivered by the per-frame update,
 * which clears the mark on the host's first instance. The second test calls the completion
 * directly, so both outcomes are covered without a thread.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Core/PPlatform.h"
#include "vgm/CloudSync.h"
#include "vgm/MessageDialog.h"
#include "vgm/RecordingManagerHost.h"

namespace {

class CloudSyncTest : public ::testing::Test {
protected:
    void SetUp() override { vgm::SetManagerHost(&host); }
    void TearDown() override {
        // The sync ends before the host is taken away, since its calls go to the `host` member,
        // which dies with the fixture.
        vgm::ShutdownCloudSync();
        vgm::SetManagerHost(nullptr);
    }
    vgm::RecordingManagerHost host;
    vrt::InstanceVariableTable* caller = reinterpret_cast<vrt::InstanceVariableTable*>(0x100);
    vrt::InstanceVariableTable* menu = reinterpret_cast<vrt::InstanceVariableTable*>(0x200);
};

TEST_F(CloudSyncTest, TheStandInEndsAsAFailedSyncAtTheNextFrame) {
    host.firstInstance = menu;
    EXPECT_EQ(vgm::StartCloudSync(caller), 0);
    // Handles are recorded as decimal addresses: 0x100 gives 256, 0x200 gives 512.
    EXPECT_EQ(host.Calls(), std::vector<std::string>{"set 256 424 1"});
    // Frames until the thread has ended; the mark stays until then.
    for (int frame = 0; frame < 5000 && vgm::IsCloudSyncRunning(); ++frame) {
        vgm::UpdateCloudSync();
        // At most 5000 sleeps of 1 ms, so the loop ends even when the sync does not.
        if (vgm::IsCloudSyncRunning()) PThread::Sleep(1);
    }
    EXPECT_FALSE(vgm::IsCloudSyncRunning());
    EXPECT_EQ(host.Calls(), (std::vector<std::string>{"set 256 424 1", "first 20", "set 512 424 0"}));
    host.ClearCalls();
    vgm::UpdateCloudSync();  // delivered once
    EXPECT_TRUE(host.Calls().empty());
}

TEST_F(CloudSyncTest, CompletionReloadsSavesOnlyOnSuccess) {
    host.firstInstance = menu;
    struct Case {
        bool success;
        bool closeDialog;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {false, false, {"first 20", "set 512 424 0"}},
        {true, true, {"first 20", "set 512 424 0", "load saves 512"}},
    };
    for (const Case& c : cases) {
        host.ClearCalls();
        // Opened anew for each case, so that a closed dialog can only come from the completion.
        vgm::MessageDialog::GetInstance().ShowText(U"syncing");
        vgm::OnCloudSyncDone(c.success, c.closeDialog);
        EXPECT_EQ(host.Calls(), c.calls);
        EXPECT_EQ(vgm::MessageDialog::GetInstance().IsOpen(), !c.closeDialog);
    }
    vgm::MessageDialog::GetInstance().Close();
}

}  // namespace
