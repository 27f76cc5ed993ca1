#pragma once

#include "device/PhoneError.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class iphoneController;
enum class ToneKind;

// The phone's tones saved into a folder of the computer, and tone files added back: each tone's file, plus a
// manifest ("tones.json") that says what each was on the phone, so a saved folder added back gets its names and
// kinds again. The manifest is {"tones": [{"file": "Bell.m4r", "name": "Bell", "kind": "ringtone", "length":
// 12.345}, ...]}: "kind" is "ringtone" or "alert tone", "length" in seconds (left out when the phone didn't say).
// Both work through the ringtone library, so they run where the phone's work runs (the phone worker's thread).
class ToneBackup
{
    Q_DECLARE_TR_FUNCTIONS(ToneBackup)

public:
    static constexpr const char* ManifestName = "tones.json";

    struct Tone {
        QString file; // the file's name in the folder
        QString name; // its name on the phone
        ToneKind kind{};
        std::optional<qint64> lengthMs;
    };
    // What a save or an add came to.
    struct Report {
        bool listed = true; // false: the phone's list couldn't be read, and `error` says why
        PhoneError error;
        QStringList done;        // save: the files written; add: the names the phone gave
        QStringList failures;    // one line a tone: what it is and why it wasn't saved or added
        QString manifest;        // save: the manifest written
        bool reloadHeard = true; // add: the phone was told to reload its list after every install
    };

    // Copies every tone the phone lists into `folder` (at free names, replacing nothing) and writes the manifest.
    static Report saveAll(iphoneController& library, const QString& folder);
    // Installs each file once it is checked, under the name and kind its folder's manifest gives it, else under
    // its own name as a ringtone.
    static Report add(iphoneController& library, const QStringList& files);

    // The manifest in `folder` at the first free name (tones.json, tones_0.json, ...), never replacing a file;
    // the path written, or empty with `why`.
    static QString writeManifest(const QString& folder, const QList<Tone>& tones, QString* why);
    // What every manifest in `folder` says, by file name; a manifest that can't be read says nothing.
    static QMap<QString, Tone> readManifests(const QString& folder);
    // Why the file can't go to the phone as `kind` (not AAC sound in MP4, or longer than the phone plays); empty
    // when it may.
    static QString refusal(const QString& path, ToneKind kind);
};
