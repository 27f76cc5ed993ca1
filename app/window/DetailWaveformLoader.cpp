#include "app/window/DetailWaveformLoader.h"

#include "media/waveform.h"

#include <QFile>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace {

// How often a running computation looks whether a newer range was asked for.
constexpr auto SupersededPoll = std::chrono::milliseconds(5);
// A zoomed range is short: two threads decode it within the moment, and leave the other cores to the overview
// and the preview.
constexpr int Threads = 2;

// One range's columns as the library's threads deliver them.
struct Gathered {
    explicit Gathered(DetailLevels& levels) : out(levels) {}

    static void levels(void* context, int first, int count, const float* lows, const float* highs, const float* rms)
    {
        auto* self = static_cast<Gathered*>(context);
        const std::lock_guard lock(self->mutex);
        for (int i = 0; i < count; ++i) {
            const auto c = static_cast<size_t>(first + i);
            if (c >= self->out.lows.size())
                continue;
            self->out.lows[c] = lows[i];
            self->out.highs[c] = highs[i];
            self->out.rms[c] = rms[i];
        }
    }
    static void done(void* context, int result)
    {
        auto* self = static_cast<Gathered*>(context);
        const std::lock_guard lock(self->mutex);
        self->result = result;
        self->changed.notify_all();
    }

    DetailLevels& out;
    std::mutex mutex;
    std::condition_variable changed;
    int result = 1;
};

// The levels of `from` to `to`, or nothing when the file can't be read or a newer range came first.
std::optional<DetailLevels> compute(const QByteArray& path, double from, double to, int columns,
                                    const BackgroundQueue::Superseded& superseded)
{
    DetailLevels levels{from, to, std::vector<float>(static_cast<size_t>(columns)),
                        std::vector<float>(static_cast<size_t>(columns)),
                        std::vector<float>(static_cast<size_t>(columns))};
    Gathered gathered(levels);
    MediaWaveform* waveform = waveform_start_range(path.constData(), std::llround(from * 1e6), std::llround(to * 1e6),
                                                   columns, 0, &Gathered::levels, &Gathered::done, &gathered);
    if (!waveform)
        return std::nullopt;
    std::unique_lock lock(gathered.mutex);
    while (gathered.result == 1 && !superseded())
        gathered.changed.wait_for(lock, SupersededPoll);
    const int result = gathered.result;
    lock.unlock();
    // From this thread, never from the library's callbacks: it joins them.
    waveform_stop(waveform);
    if (result != 0)
        return std::nullopt;
    return levels;
}

} // namespace

DetailWaveformLoader::DetailWaveformLoader(QObject* parent) : QObject(parent)
{
}

DetailWaveformLoader::~DetailWaveformLoader() = default;

void DetailWaveformLoader::setFile(const QString& path)
{
    m_path = path;
    ++m_generation;
}

void DetailWaveformLoader::request(double from, double to, int columns)
{
    if (m_path.isEmpty() || columns <= 0 || !(to > from))
        return;
    const QByteArray path = QFile::encodeName(m_path);
    m_queue.post(
        0, [this, path, from, to, columns, generation = m_generation](const BackgroundQueue::Superseded& superseded) {
            const std::optional<DetailLevels> levels = compute(path, std::max(from, 0.0), to, columns, superseded);
            if (!levels || superseded())
                return;
            QMetaObject::invokeMethod(
                this, [this, generation, levels = *levels] { deliver(generation, levels); }, Qt::QueuedConnection);
        });
}

void DetailWaveformLoader::deliver(unsigned long long generation, const DetailLevels& levels)
{
    if (generation == m_generation)
        emit levelsArrived(levels);
}
