#include "media/MediaLibraries.h"

#include "media/MediaEntryPoints.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

enum Library { Converter, Player };

struct LoadedLibraries {
    std::once_flag once;
    std::atomic<bool> loaded{false}; // set under `pending` by the loading thread, read by every caller
    std::string failure;             // written inside the once, read after it
    MediaEntryPoints entries;        // likewise

    // What was asked for before the libraries were open, handed to them when they are.
    std::mutex pending;
    MediaLogCallback log = nullptr;
    void* logContext = nullptr;
    bool logSet = false;
    FfplayDeviceTap tap = nullptr;
    void* tapContext = nullptr;
};

LoadedLibraries& libraries()
{
    static LoadedLibraries state;
    return state;
}

std::string linkerText()
{
    const char* text = dlerror();
    return text != nullptr ? text : "unknown failure";
}

// The folders the program's own libraries are looked for in (its run path, with $ORIGIN expanded). Asked of
// the program rather than left to dlopen, whose caller a sanitizer's interceptor replaces with itself.
std::vector<std::string> programSearchPath()
{
    void* self = dlopen(nullptr, RTLD_NOW);
    if (self == nullptr)
        return {};
    std::vector<std::string> folders;
    Dl_serinfo size{};
    if (dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0) {
        std::vector<Dl_serinfo> buffer(size.dls_size / sizeof(Dl_serinfo) + 1);
        Dl_serinfo* info = buffer.data();
        info->dls_size = size.dls_size;
        info->dls_cnt = size.dls_cnt;
        if (dlinfo(self, RTLD_DI_SERINFO, info) == 0)
            for (unsigned int i = 0; i < info->dls_cnt; ++i)
                folders.emplace_back(info->dls_serpath[i].dls_name);
    }
    dlclose(self);
    return folders;
}

// The first file of that name on the path is the one opened, as the dynamic linker would: a damaged one
// there is a failure, not a reason to look further.
void* openLibrary(const std::vector<std::string>& folders, const char* name)
{
    for (const std::string& folder : folders) {
        const std::string path = folder + '/' + name;
        if (access(path.c_str(), F_OK) == 0)
            return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

// The program's run path says where the libraries are, in the build tree and installed. They stay open for
// the life of the process: their threads and FFmpeg's own state outlive any one caller.
bool openBoth(void* (&handles)[2], std::string& failure)
{
    const std::vector<std::string> folders = programSearchPath();
    const char* names[2] = {BREVALLO_CONVERTER_LIBRARY, BREVALLO_PLAYER_LIBRARY};
    for (int i = 0; i < 2; ++i) {
        handles[i] = openLibrary(folders, names[i]);
        if (handles[i] == nullptr) {
            failure = linkerText();
            return false;
        }
    }
    return true;
}

template <typename Function> bool resolve(void* handle, const char* name, Function& function, std::string& failure)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (function == nullptr)
        failure = linkerText();
    return function != nullptr;
}

void loadOnce(LoadedLibraries& state)
{
    void* handles[2] = {nullptr, nullptr};
    if (!openBoth(handles, state.failure))
        return;
    bool complete = true;
#define BREVALLO_MEDIA_ENTRY(library, name)                                                                            \
    complete = complete && resolve(handles[library], #name, state.entries.name, state.failure);
#include "media/MediaEntryPoints.inc"
#undef BREVALLO_MEDIA_ENTRY
    if (!complete)
        return;
    const std::lock_guard lock(state.pending);
    if (state.logSet)
        state.entries.ffmpeg_setLogCallback(state.log, state.logContext);
    if (state.tap != nullptr)
        state.entries.ffplay_setDeviceTap(state.tap, state.tapContext);
    state.loaded.store(true);
}

} // namespace

bool MediaLibraries::load()
{
    LoadedLibraries& state = libraries();
    std::call_once(state.once, loadOnce, std::ref(state));
    return state.loaded.load();
}

bool MediaLibraries::isLoaded()
{
    return libraries().loaded.load();
}

std::string MediaLibraries::failure()
{
    return load() ? std::string() : libraries().failure;
}

const MediaEntryPoints* MediaEntryPoints::required()
{
    return MediaLibraries::load() ? &libraries().entries : nullptr;
}

const MediaEntryPoints* MediaEntryPoints::ifLoaded()
{
    return MediaLibraries::isLoaded() ? &libraries().entries : nullptr;
}

void MediaEntryPoints::logTo(MediaLogCallback callback, void* context)
{
    LoadedLibraries& state = libraries();
    const std::lock_guard lock(state.pending);
    state.log = callback;
    state.logContext = context;
    state.logSet = true;
    if (state.loaded.load())
        state.entries.ffmpeg_setLogCallback(callback, context);
}

void MediaEntryPoints::tapWith(FfplayDeviceTap tap, void* context)
{
    LoadedLibraries& state = libraries();
    const std::lock_guard lock(state.pending);
    state.tap = tap;
    state.tapContext = context;
    if (state.loaded.load())
        state.entries.ffplay_setDeviceTap(tap, context);
}
