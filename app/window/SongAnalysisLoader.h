#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

struct MediaAnalysis;

// The loaded file's analysis (its beats and onsets), run once per file on the converter library's thread
// ("brevallo-analysis", which it owns and joins) and handed to this object's thread when done. Opening another
// file cancels and joins the old analysis first; reports of an old file that were on their way are dropped.
//
//     connect(loader, &SongAnalysisLoader::analysed, this, [loader] { use(loader->beats()); });
//     loader->load(path);
class SongAnalysisLoader : public QObject
{
    Q_OBJECT
public:
    explicit SongAnalysisLoader(QObject* parent = nullptr);
    // Cancels and waits for the analysis.
    ~SongAnalysisLoader() override;

    void load(const QString& path);
    void cancel();

    // Empty until analysed() for the file; seconds from the file's start, ascending.
    const std::vector<double>& beats() const { return m_beats; }
    const std::vector<double>& onsets() const { return m_onsets; }
    double bpm() const { return m_bpm; }
    bool isRunning() const { return m_running && !m_complete; }
    // The library's handle once analysed(), for what it computes on request; null before.
    const MediaAnalysis* analysis() const { return m_complete ? m_running : nullptr; }

signals:
    // 0 to 1 as the file is decoded.
    void progressed(double fraction);
    void analysed();
    void failed();

private:
    struct Context {
        SongAnalysisLoader* loader;
        quint64 generation;
    };
    static void onProgress(void* context, double fraction);
    static void onDone(void* context, int result);
    void progress(quint64 generation, double fraction);
    void finish(quint64 generation, int result);

    MediaAnalysis* m_running = nullptr;
    std::unique_ptr<Context> m_context;
    quint64 m_generation = 0;
    bool m_complete = false;
    std::vector<double> m_beats;
    std::vector<double> m_onsets;
    double m_bpm = 0;
};
