/*
 * Turns the index property list under the phone's AFC root into lists of ringtones and text tones,
 * and keeps the result in m_cache, guarded by m_mutex. Lookups go through currentLocked(), which
 * reads the file only when the cache is empty. A RingtoneAdded notification and a successful
 * deletion replace the cache at once, while restart() just empties it. Methods ending in Locked
 * expect the caller to hold m_mutex.
 */
#include "tests/emulator/ToneLibrary.h"

#include "tests/emulator/Wire.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace emulator {

namespace {

namespace fs = std::filesystem;
using detail::Plist;

// A file that can't be opened gives an empty string, so a missing index reaches the parser as
// empty input.
std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool isString(plist_t node)
{
    return node && plist_get_node_type(node) == PLIST_STRING;
}

// Keeps an absent or wrongly typed number (nullopt) apart from a stored 0.
std::optional<uint64_t> unsignedItem(plist_t entry, const char* key)
{
    plist_t node = plist_dict_get_item(entry, key);
    if (!node || plist_get_node_type(node) != PLIST_UINT) {
        return std::nullopt;
    }
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return value;
}

// The returned node belongs to `top` and must not outlive it; null when the root or "Ringtones"
// isn't a dictionary.
plist_t ringtonesOf(plist_t top)
{
    plist_t ringtones = top && plist_get_node_type(top) == PLIST_DICT ? plist_dict_get_item(top, "Ringtones") : nullptr;
    return ringtones && plist_get_node_type(ringtones) == PLIST_DICT ? ringtones : nullptr;
}

} // namespace

// The pointer leads into this list's own vectors, so it lasts only while they are unchanged. For a
// duplicate GUID the ringtone wins over the text tone.
const Tone* SoundsList::find(const std::string& guid) const
{
    for (const auto* list : {&ringtones, &textTones}) {
        for (const Tone& tone : *list) {
            if (tone.guid == guid) {
                return &tone;
            }
        }
    }
    return nullptr;
}

ToneLibrary::ToneLibrary(std::string afcRoot, std::function<bool(const std::string&)> hostHoldsLock)
    : m_root(std::move(afcRoot)), m_hostHoldsLock(std::move(hostHoldsLock))
{
}

void ToneLibrary::start()
{
    std::lock_guard lock(m_mutex);
    currentLocked();
}

SoundsList ToneLibrary::soundsList()
{
    std::lock_guard lock(m_mutex);
    return currentLocked();
}

void ToneLibrary::notify(const std::string& name)
{
    if (name != RingtoneAdded) {
        return;
    }
    std::lock_guard lock(m_mutex);
    // Reads at once instead of emptying the cache, so reads() goes up even if nobody asks for the
    // list.
    m_cache = readIndexLocked();
}

void ToneLibrary::restart()
{
    std::lock_guard lock(m_mutex);
    m_cache.reset();
}

int ToneLibrary::reads() const
{
    std::lock_guard lock(m_mutex);
    return m_reads;
}

void ToneLibrary::chooseRingtone(const std::string& identifier)
{
    std::lock_guard lock(m_mutex);
    m_chosen = identifier;
}

std::string ToneLibrary::ringingTone()
{
    std::lock_guard lock(m_mutex);
    const std::string prefix = "itunes:";
    // A prefix test: "itunes:1111" goes on to the lookup, while "default" is returned as it
    // stands.
    if (m_chosen.rfind(prefix, 0) != 0) {
        return m_chosen;
    }
    const Tone* tone = currentLocked().find(m_chosen.substr(prefix.size()));
    // A text tone doesn't count as a ringtone here. m_chosen is kept, so the choice rings again
    // once the tone is listed again.
    return tone && !tone->alertTone ? m_chosen : DefaultRingtone;
}

bool ToneLibrary::deleteOnPhone(const std::string& guid)
{
    // Asked before m_mutex is taken, because PhoneState's callback locks the phone's own mutex;
    // this way the two are never held together.
    if (m_hostHoldsLock && m_hostHoldsLock(IndexLockPath)) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    const fs::path index = fs::path(m_root) / fs::path(IndexPath).relative_path();
    Plist top = detail::parsePlist(readBytes(index));
    plist_t ringtones = ringtonesOf(top.get());
    if (!ringtones) {
        return false;
    }
    std::string file;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(ringtones, &it);
    char* key = nullptr;
    plist_t entry = nullptr;
    for (plist_dict_next_item(ringtones, it, &key, &entry); entry; plist_dict_next_item(ringtones, it, &key, &entry)) {
        // The first match wins, but the loop runs on so that each key is freed; the removal waits
        // until the iteration is over.
        if (file.empty() && plist_get_node_type(entry) == PLIST_DICT && detail::stringItem(entry, "GUID") == guid) {
            file = key;
        }
        std::free(key);
        key = nullptr;
    }
    std::free(it);
    if (file.empty()) {
        return false;
    }
    plist_dict_remove_item(ringtones, file.c_str());
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(top.get(), &bytes, &length);
    {
        // The block closes the stream, so the bytes are in the file before readIndexLocked() opens
        // it again.
        std::ofstream out(index, std::ios::binary | std::ios::trunc);
        out.write(bytes, length);
    }
    std::free(bytes);
    std::error_code ignored;
    // A media file that is already gone doesn't make the deletion fail.
    fs::remove(fs::path(m_root) / fs::path(MediaFolder).relative_path() / file, ignored);
    m_cache = readIndexLocked();
    return true;
}

// The reference leads into m_cache, so use or copy it before m_mutex is released.
const SoundsList& ToneLibrary::currentLocked()
{
    if (!m_cache) {
        m_cache = readIndexLocked();
    }
    return *m_cache;
}

SoundsList ToneLibrary::readIndexLocked()
{
    // Counts attempts, including those that find no usable index.
    ++m_reads;
    SoundsList list;
    const fs::path index = fs::path(m_root) / fs::path(IndexPath).relative_path();
    const fs::path media = fs::path(m_root) / fs::path(MediaFolder).relative_path();
    Plist top = detail::parsePlist(readBytes(index));
    plist_t ringtones = ringtonesOf(top.get());
    if (!ringtones) {
        return list;
    }
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(ringtones, &it);
    char* key = nullptr;
    plist_t entry = nullptr;
    for (plist_dict_next_item(ringtones, it, &key, &entry); entry; plist_dict_next_item(ringtones, it, &key, &entry)) {
        const std::string file = key ? key : "";
        std::free(key);
        key = nullptr;
        if (plist_get_node_type(entry) != PLIST_DICT || !isString(plist_dict_get_item(entry, "GUID")) ||
            !isString(plist_dict_get_item(entry, "Name"))) {
            continue;
        }
        std::error_code error;
        // An empty key would name the media folder itself, and one with a slash could lead out of
        // it. With `error` passed, a failed lookup counts as no file instead of throwing.
        if (file.empty() || file.find('/') != std::string::npos || !fs::is_regular_file(media / file, error)) {
            continue;
        }
        Tone tone;
        tone.file = file;
        tone.guid = detail::stringItem(entry, "GUID");
        tone.name = detail::stringItem(entry, "Name");
        tone.pid = unsignedItem(entry, "PID");
        if (const auto total = unsignedItem(entry, "Total Time")) {
            tone.totalTimeMs = static_cast<int64_t>(*total);
        }
        tone.alertTone = detail::stringItem(entry, "Media Kind") == "tone";
        (tone.alertTone ? list.textTones : list.ringtones).push_back(std::move(tone));
    }
    std::free(it);
    return list;
}

} // namespace emulator
