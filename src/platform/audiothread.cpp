/*
 * Runs posted calls one at a time on a detached worker that shares a State with its owner through
 * a shared pointer, so the state lives as long as either of them. post queues a task with its done
 * flag, and the worker takes tasks in order. Setting stopping, by the destructor or by finish,
 * keeps the queued tasks: the worker ends only once the queue is empty, then sets finished.
 */
#include "audiothread.h"

#include <SDL.h>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

namespace {

struct Task
{
    std::function<void()> run;
    std::shared_ptr<std::atomic<bool>> done;
};

} // namespace

// Shared with the worker, which may outlive its owner.
struct AudioThread::State
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Task> tasks;
    bool stopping = false;
    bool finished = false;
};

void AudioThread::work(const std::shared_ptr<State>& state)
{
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->changed.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
        // An empty queue here means stopping is set, so every task queued before the stop still
        // runs.
        if (state->tasks.empty())
            break;
        Task task = std::move(state->tasks.front());
        state->tasks.pop_front();
        lock.unlock();
        // Runs without the mutex, so post and finish are not blocked while a call waits.
        task.run();
        task.done->store(true);
        lock.lock();
    }
    state->finished = true;
    state->changed.notify_all();
    lock.unlock();
    // What the audio subsystem keeps per thread, its last error among it, would outlive this one.
    SDL_TLSCleanup();
}

AudioThread::AudioThread() : m_state(std::make_shared<State>())
{
    std::thread(work, m_state).detach();
}

AudioThread::~AudioThread()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->stopping = true;
    m_state->changed.notify_all();
}

bool AudioThread::finish(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_state->mutex);
    m_state->stopping = true;
    m_state->changed.notify_all();
    return m_state->changed.wait_until(lock, deadline, [this] { return m_state->finished; });
}

std::shared_ptr<const std::atomic<bool>> AudioThread::post(std::function<void()> task)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    const std::lock_guard lock(m_state->mutex);
    m_state->tasks.push_back({std::move(task), done});
    m_state->changed.notify_all();
    return done;
}

} // namespace platform
