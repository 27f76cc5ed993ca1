#include "media/ffmpeg.h"

#include <cstdio>
#include <cstring>

// Runs one conversion through the library exactly as the program does: brevallo-convert -y -vn -ss S -t T -i IN OUT.
// "--duration PATH" prints getMediaDuration instead.
namespace {

void progress(void*, float seconds)
{
    std::fprintf(stderr, "\r%.2f s", static_cast<double>(seconds));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--duration") == 0) {
        std::printf("%lld\n", static_cast<long long>(getMediaDuration(argv[2])));
        return 0;
    }
    const int result = init(progress, nullptr, argv, argc);
    std::fprintf(stderr, "\nresult %d\n", result);
    return result == 0 ? 0 : 1;
}
