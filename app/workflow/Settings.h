#pragma once

#include <QCoreApplication>
#include <QString>

#include <memory>

class QSettings;

// What Brevallo remembers between runs, in an INI file under the XDG config folder
// ($XDG_CONFIG_HOME/brevallo/brevallo.conf). GUI thread only.
class Settings
{
    Q_DECLARE_TR_FUNCTIONS(Settings)

public:
    // The user's own file.
    Settings();
    explicit Settings(const QString& filePath);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    static QString userFilePath();
    // The desktop folder as XDG user-dirs names it, or the home folder when there is none.
    static QString defaultOutputFolder();
    // Empty when `path` can hold ringtones: an existing writable folder, or a missing one whose parent is
    // writable (the conversion makes it). Otherwise the reason, as a sentence for the user.
    static QString outputFolderProblem(const QString& path);
    // "~" and "~/x" name the home folder; anything else is returned as it is, trimmed.
    static QString expandHome(const QString& path);

    // The remembered folder, or the default when none was remembered.
    QString outputFolder() const;
    // Refuses a folder with a problem and leaves the remembered one; `problem` then says why. `bytes`: the
    // folder's own, when its name isn't UTF-8 and `path` is a link to it that lasts only this run.
    bool setOutputFolder(const QString& path, QString* problem = nullptr, const QByteArray& bytes = {});
    // The remembered folder's bytes when its name isn't UTF-8, else empty.
    QByteArray outputFolderBytes() const;

    // The folder the last file was opened from; empty when none was, or it is gone.
    QString lastOpenFolder() const;
    // Where the open panel starts: the last folder, else the music folder XDG names, else home.
    QString openPanelFolder() const;
    void setLastOpenFolder(const QString& folder);

    bool copyToPhone() const;
    void setCopyToPhone(bool copy);
    // The copy goes to the phone as an alert tone rather than a ringtone; off on a first start.
    bool asAlertTone() const;
    void setAsAlertTone(bool alertTone);

    // Seconds of fade at the clip's ends; 0 is none.
    double fadeInSeconds() const;
    void setFadeInSeconds(double seconds);
    double fadeOutSeconds() const;
    void setFadeOutSeconds(double seconds);
    bool evenLoudness() const;
    void setEvenLoudness(bool even);

    // About how long a suggested clip should last: 20 to 40 seconds, 30 until chosen.
    double ringtoneLength() const;
    void setRingtoneLength(double seconds);

    // Writes what changed to the file now; also done when the object goes.
    void sync();

private:
    double seconds(const char* key) const;
    void setSeconds(const char* key, double value);

    std::unique_ptr<QSettings> m_store;
};
