#pragma once

#include "app/workflow/RingtoneUploader.h"
#include "device/PhoneError.h"

#include <QString>

#include <functional>

// Makes one ringtone file from a clip of a source file, and hands it to the phone when asked: what the command
// line asks of the conversion job.
class RingtoneMaker
{
public:
    struct Clip {
        QString source;
        double duration = 0.0; // the whole source's, in seconds
        double start = 0.0;
        double end = 0.0;
        double fadeIn = 0.0;
        double fadeOut = 0.0;
        bool evenLoudness = false;
        QString folder;
        int encoderThreads = 0; // cores the encoding may use; 0 for every usable one
        // Where the finished file goes, as an alert tone or a ringtone; none: it stays here.
        RingtoneUploader* uploader = nullptr;
        bool alertTone = false;
        // Asked during the upload: true stops it, and a ringtone it stopped goes from here too (not made).
        std::function<bool()> cancelled;
    };
    struct Outcome {
        bool made = false;
        QString outputPath;          // made: the file written
        QString reason;              // not made: why, as a sentence
        bool copied = false;         // made and on the phone
        RingtoneUploader::Sent sent; // copied: what the phone made of it
        PhoneError phoneError;       // made, not copied: why

        static Outcome failure(const QString& why)
        {
            Outcome outcome;
            outcome.reason = why;
            return outcome;
        }
        static Outcome madeAt(const QString& path)
        {
            Outcome outcome;
            outcome.made = true;
            outcome.outputPath = path;
            return outcome;
        }
    };
    // Fraction done, 0 to 1; called on the thread that runs make().
    using Progress = std::function<void(double)>;

    virtual ~RingtoneMaker() = default;
    // The source's length in seconds; 0 or less when it can't be read.
    virtual double durationSeconds(const QString& source) = 0;
    // Blocks until the file is written (and sent, with an uploader) or has failed. Never overwrites a file: a free
    // name is found. Called on several threads at once for a batch, each with its own clip.
    virtual Outcome make(const Clip& clip, const Progress& progress) = 0;
};
