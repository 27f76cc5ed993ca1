#pragma once

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

// What opening a file first asks of it: that it is a regular, readable media file with sound, and its length.
// The probe runs on a thread of its own ("probe") within a time limit; the caller's event loop keeps painting
// meanwhile, without taking the user's input.
class SourceProbe
{
    Q_DECLARE_TR_FUNCTIONS(SourceProbe)

public:
    static constexpr int TimeLimitMs = 5000;

    struct Result {
        int code = -2; // the converter library's getMediaInfo() answer
        qint64 durationUs = 0;
        bool aacInMp4 = false;
    };

    static Result probe(const QString& path);
    // Why the file can't be opened for a clip, for the user; empty when it can.
    static QString refusal(const Result& result, const QString& path);
};
