#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// One owned thread (named by the owner, joined by the destructor) that runs posted tasks in turn. A task posted
// under a kind that already has one waiting replaces it, and a running task can ask whether a newer one of its
// kind came (or the queue is closing), to give up early: only the latest request of a kind is worth finishing.
class BackgroundQueue
{
public:
    using Superseded = std::function<bool()>;
    using Task = std::function<void(const Superseded& superseded)>;

    explicit BackgroundQueue(std::string threadName);
    ~BackgroundQueue();
    BackgroundQueue(const BackgroundQueue&) = delete;
    BackgroundQueue& operator=(const BackgroundQueue&) = delete;

    void post(int kind, Task task);

private:
    struct Pending {
        int kind;
        unsigned long long number;
        Task task;
    };
    void run();
    bool superseded(int kind, unsigned long long number);

    std::string m_name;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Pending> m_pending;
    std::map<int, unsigned long long> m_latest;
    unsigned long long m_posted = 0;
    bool m_closing = false;
    std::thread m_thread;
};
