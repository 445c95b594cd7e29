#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// A worker that runs calls which can wait on the sound server, one after the other, so the
// user-interface thread only ever waits for them with a bound. A worker stuck in such a call is
// left behind: its owner lets it go and starts a fresh one, and the stuck one ends on its own
// once the call returns.
class AudioThread
{
public:
    AudioThread();
    // Lets the worker finish what it was given, without waiting for it.
    ~AudioThread();
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    // Runs task after those already given; the flag turns true once it has run.
    std::shared_ptr<const std::atomic<bool>> post(std::function<void()> task);

    // Lets the worker finish what it was given and waits for that until deadline; tells whether
    // it finished.
    bool finish(std::chrono::steady_clock::time_point deadline);

private:
    struct State;
    static void work(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
};

} // namespace platform
