/*
 * Holds the listeners and the sign-in callback of the single online service, and forwards texts to
 * the two services. One mutex guards the listeners and the sign-in data, and callbacks are called
 * after it is released, so that they can call back in.
 */
#include "vgm/OnlineService.h"

#include <algorithm>

#include "Kavex/Core/PResult.h"

namespace vgm {

OnlineService& OnlineService::GetInstance() {
    static OnlineService service;
    return service;
}

int OnlineService::AddListener(Listener listener) {
    std::lock_guard<std::mutex> hold(lock_);
    // Ids count upwards and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void OnlineService::RemoveListener(int id) {
    std::lock_guard<std::mutex> hold(lock_);
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                     listeners_.end());
}

size_t OnlineService::ListenerCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return listeners_.size();
}

void OnlineService::NotifyListeners(int event, int value) {
    // The listeners run from a copy, since AddListener or RemoveListener inside one would
    // otherwise lock the mutex twice. A listener removed during the pass is still called in that
    // pass.
    std::vector<Listener> current;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (const auto& l : listeners_) current.push_back(l.second);
    }
    for (const Listener& listener : current) listener(event, value);
}

void OnlineService::SignInFriends(SignInCallback callback, int value) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        signInCallback_ = callback;
        signInValue_ = value;
    }
    // The sign-in reports its result at once: 1, done.
    const int result = 1;
    PTTYCallback::Printf(PLOG_INFO, "VNX Friends sign in callback %i \n", result);
    if (callback != nullptr) callback(0, 0);
}

// Gives null for a negative index or one at or past the size; the sign is tested before the cast
// to an unsigned type.
uint64_t* ScoreRange::GetScorePointer(int entry) {
    return entry >= 0 && static_cast<size_t>(entry) < scores.size() ? &scores[static_cast<size_t>(entry)] : nullptr;
}

void PostAchievementServiceText(const std::u32string& text) { CAchievementService::PostText(text); }
void PostOnlineServiceText(const std::u32string& text) { OnlineService::GetInstance().PostText(text); }

}  // namespace vgm
