#pragma once

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>

// The clip record: one source file and the clip marked in it. Written on the GUI thread; the conversion
// thread reads it through its own shared reference, so a file loaded meanwhile can't pull it away.
class Musicfile
{
public:
    static constexpr const char* FileNameKey = "FILE_NAME";
    static constexpr const char* FileDurationKey = "FILE_DURATION";
    static constexpr const char* FileTitleKey = "FILE_TITLE";

    explicit Musicfile(const QVariantMap& dictionary);
    static std::shared_ptr<Musicfile> initWithDictionary(const QVariantMap& dictionary);

    Musicfile(const Musicfile&) = delete;
    Musicfile& operator=(const Musicfile&) = delete;

    QString fileName() const { return m_fileName; }
    void setfileName(const QString& fileName) { m_fileName = fileName; }
    double musicDuration() const { return m_musicDuration; }
    void setmusicDuration(double duration) { m_musicDuration = duration; }
    double startTime() const { return m_startTime; }
    void setStartTime(double time) { m_startTime = time; }
    double endTime() const { return m_endTime; }
    void setendTime(double time) { m_endTime = time; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

private:
    // Texts are set at creation on the GUI thread and only read afterwards.
    QString m_fileName;
    // Written by the GUI thread, read whole by the conversion thread.
    std::atomic<double> m_musicDuration = 0.0;
    std::atomic<double> m_startTime = 0.0;
    std::atomic<double> m_endTime = 0.0;
    QString m_title;
};
