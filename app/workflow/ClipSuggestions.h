#pragma once

#include <QCoreApplication>
#include <QString>

#include <vector>

struct MediaAnalysis;

// The clips the analysis suggests for a file, best first, or why there are none.
struct ClipSuggestions {
    Q_DECLARE_TR_FUNCTIONS(ClipSuggestions)

public:
    struct Clip {
        double start = 0;
        double end = 0;
        double score = 0;
    };

    // How many the window and the command line offer.
    static constexpr int kCount = 3;
    // The ringtone lengths a user may choose, and the most an alert tone may last.
    static constexpr double kDefaultLength = 30;
    static constexpr double kShortest = 20;
    static constexpr double kLongest = 40;
    static constexpr double kLongestAlert = 30;

    std::vector<Clip> clips;
    // Empty when there are clips; otherwise a sentence without its full stop, such as "it has no beat".
    QString reason;
    // The reason in a few words, for a status line: "no beat".
    QString briefReason;
    // The reasons of a file that can't be read.
    static ClipSuggestions unreadable();

    // From a finished analysis, for clips of about `length` seconds and at most `longest`.
    static ClipSuggestions of(const MediaAnalysis* analysis, double length = kDefaultLength, double longest = kLongest);
    // Analyses `path` on the library's thread and waits for it: for the command line, never the window.
    static ClipSuggestions find(const QString& path, double length = kDefaultLength, double longest = kLongest);
};
