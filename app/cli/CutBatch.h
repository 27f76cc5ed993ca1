#pragma once

#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

// Runs one task per file of a command-line batch on up to `jobs` worker threads ("brevallo-cut", owned here and
// joined by the destructor), starting the files in their order; the caller waits for them in that order on its
// own thread. A file whose ringtone takes the same name as one being made waits until that one is done, so two
// never settle on the same free name. Once `interrupted` says so, no further file starts.
class CutBatch
{
public:
    // `task(index)` makes file `index` on a worker; `names` are the files' ringtone names, one per file.
    CutBatch(QStringList names, int jobs, std::function<void(int)> task, std::function<bool()> interrupted);
    ~CutBatch();
    CutBatch(const CutBatch&) = delete;
    CutBatch& operator=(const CutBatch&) = delete;

    // Starts the workers.
    void start();
    // The cores this process may run on.
    static int usableCores();

    // Waits until file `index`'s task is done (true; what it wrote may be read now) or will never start (false).
    // `idle` runs on the caller's thread whenever a task reported progress meanwhile.
    bool waitFor(int index, const std::function<void()>& idle);
    // For the tasks, from their threads: there is progress to show.
    void progressed();

private:
    void work();
    // The next file that may start now, or -1 when none will; waits while the next one's name is in use.
    int next(std::unique_lock<std::mutex>& lock);

    QStringList m_names;
    std::function<void(int)> m_task;
    std::function<bool()> m_interrupted;
    int m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nextIndex = 0;
    bool m_stopping = false;
    QStringList m_namesInUse;
    std::vector<bool> m_done;
    unsigned m_reports = 0;
    std::vector<std::unique_ptr<QThread>> m_threads;
};
