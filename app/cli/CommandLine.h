#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

// What the user asked for on the command line. Times are seconds from the file's beginning.
struct CommandLineRequest {
    enum class Mode { Window, Help, Cut, Suggest, Install, ListPhone, Invalid };
    Mode mode = Mode::Window;
    // Window: the file to open first; Cut, Suggest: every file to cut or suggest clips of; Install: every tone to
    // install
    QStringList files;
    bool autoClip = false;       // Cut: each file's best suggested clip instead of start and end
    double suggestLength = 30.0; // Suggest, and Cut with autoClip: about how long the suggested clips are
    double start = 0.0;
    double end = 0.0;
    double fadeIn = 0.0;
    double fadeOut = 0.0;
    bool evenLoudness = false;
    QString outputFolder; // empty: the folder the window remembers
    bool toPhone = false;
    bool alertTone = false; // toPhone: installed as an alert (text) tone rather than a ringtone
    bool allowLong = false; // toPhone: longer than the phone plays its kind, and sent all the same
    int jobs = 0;           // Cut: files made at once; 0 for one per usable core
    QString simulatedPhone;
    bool verbose = false;
    QString error; // Invalid: what is wrong, as a sentence
};

// Reads Brevallo's options. No window and no application object is needed for it.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    // `arguments` as main() gets them, the program's name first.
    static CommandLineRequest parse(const QStringList& arguments);
    // "hh:mm:ss", "mm:ss" or seconds, each with an optional decimal fraction on the last field.
    static std::optional<double> parseTime(const QString& text);
    // A length in seconds, decimals allowed: "2", "1.5".
    static std::optional<double> parseSeconds(const QString& text);
    // The help text --help prints.
    static QString helpText();
    // "00:01:02.5" for the result lines.
    static QString formatTime(double seconds);
};
