/*
 * Reads an argument vector from left to right in stages: options up to the input, pairs of output
 * options, then the output name. One index runs through the stages, so each starts where the last
 * one stopped. A vector that breaks a rule gives nullopt, not half-filled settings.
 */
#include "platform/media/ConversionArguments.h"

#include "platform/media/AudioFilterChain.h"
#include "platform/media/TimeValue.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace brevallo::media {
namespace {

std::optional<int> parseThreads(const char* text)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // Refuses text without digits, trailing characters as in "4x", and overflow; the upper bound
    // also keeps the cast to int lossless.
    if (end == text || *end || errno || value < 0 || value > 1024)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

std::optional<ConversionArguments> ConversionArguments::parse(int argc, const char* const* argv)
{
    if (argc < 1 || !argv)
        return std::nullopt;
    for (int i = 0; i < argc; ++i) {
        // Building a string_view from a null pointer is undefined, so every entry is checked
        // before any is read.
        if (!argv[i])
            return std::nullopt;
    }
    ConversionArguments result;
    bool yes = false;
    bool no = false;
    bool haveInput = false;
    int i = 1;
    // Options before the input; later repeats of -ss and -t win, as in FFmpeg.
    for (; i < argc && !haveInput; ++i) {
        const std::string_view option = argv[i];
        const bool takesValue = option == "-ss" || option == "-t" || option == "-i";
        if (takesValue && i + 1 >= argc)
            return std::nullopt;
        if (option == "-y") {
            yes = true;
        } else if (option == "-n") {
            no = true;
        } else if (option == "-vn") {
            // The output never carries video; accepted for FFmpeg compatibility.
        } else if (option == "-ss" || option == "-t") {
            const auto us = TimeValue::parseUs(argv[++i]);
            if (!us)
                return std::nullopt;
            if (option == "-ss")
                result.startUs = *us;
            else
                result.lengthUs = *us;
        } else if (option == "-i") {
            result.input = argv[++i];
            // The loop still advances once more, leaving the index just past the input name.
            haveInput = true;
        } else {
            return std::nullopt;
        }
    }
    // Output options between the input and the output; a later one wins, as in FFmpeg.
    for (; i + 2 < argc; i += 2) {
        // The last argument is kept out of the pairs: with "ffmpeg -i a -threads 2 b", i goes from
        // 3 to 5 and stops on "b".
        const std::string_view option = argv[i];
        if (option == "-af") {
            result.audioFilters = argv[i + 1];
        } else if (option == "-threads") {
            const auto threads = parseThreads(argv[i + 1]);
            if (!threads)
                return std::nullopt;
            result.threads = *threads;
        } else {
            // The index stays short of the last argument, so the check on it below refuses the
            // vector.
            break;
        }
    }
    // Checked after the loop, so only the last -af counts.
    if (!result.audioFilters.empty() && !AudioFilterChain::isAcceptable(result.audioFilters))
        return std::nullopt;
    // FFmpeg refuses -y together with -n, and so do we.
    if (!haveInput || result.input.empty() || (yes && no) || i != argc - 1)
        return std::nullopt;
    result.output = argv[i];
    if (result.output.empty() || result.output.front() == '-' || result.output.back() == '/')
        return std::nullopt;
    // An explicit zero length is refused; without -t the length stays unset.
    if (result.lengthUs && *result.lengthUs == 0)
        return std::nullopt;
    result.overwrite = yes;
    return result;
}

} // namespace brevallo::media
