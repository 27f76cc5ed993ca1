#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace emulator {

// One custom tone as the phone's tone library took it from the index.
struct Tone {
    std::string file; // its key: the file's name in the media folder
    std::string guid;
    std::string name;
    std::optional<uint64_t> pid;
    std::optional<int64_t> totalTimeMs;
    bool alertTone = false; // "Media Kind" "tone"; anything else is a ringtone

    // How a chosen tone is stored in the phone's settings.
    std::string identifier() const { return "itunes:" + guid; }
    bool operator==(const Tone&) const = default;
};

// What Settings › Sounds lists under Ringtone and under Text Tone, in the index's order.
struct SoundsList {
    std::vector<Tone> ringtones;
    std::vector<Tone> textTones;
    const Tone* find(const std::string& guid) const;
};

// The phone's tone library: reads /iTunes_Control/iTunes/Ringtones.plist (either form) with the media folder
// /iTunes_Control/Ringtones, keeps what it read for the life of its process, and reads again only after its own
// edits, on the Darwin notification com.apple.itunesstored.RingtoneAdded, or when the process starts again.
// An entry is taken only when "GUID" and "Name" are strings and its file is in the media folder (our reading:
// a tone that can't play isn't offered). Thread-safe.
class ToneLibrary
{
public:
    static constexpr const char* IndexPath = "/iTunes_Control/iTunes/Ringtones.plist";
    static constexpr const char* MediaFolder = "/iTunes_Control/Ringtones";
    static constexpr const char* IndexLockPath = "/iTunes_Control/iTunes/com.apple.ToneLibrary.lock";
    static constexpr const char* RingtoneAdded = "com.apple.itunesstored.RingtoneAdded";
    static constexpr const char* DefaultRingtone = "default";

    // `hostHoldsLock` tells whether a host holds the index lock over AFC; the library's own edits wait for none.
    ToneLibrary(std::string afcRoot, std::function<bool(const std::string&)> hostHoldsLock);

    // The library's process starts with the phone (the emulator starts it when the phone is first attached):
    // it reads the index unless it already has.
    void start();
    // What Settings › Sounds lists now: the cached reading (read first when the process has none).
    SoundsList soundsList();
    // The Darwin notification reached the phone: the library reads the index again.
    void notify(const std::string& name);
    // The phone restarted: the next look reads the index again.
    void restart();
    int reads() const;

    // The user picks a ringtone; what the phone rings is that tone while the library lists it, else the default.
    void chooseRingtone(const std::string& identifier);
    std::string ringingTone();

    // The phone's own edit: the tone goes from the index (written in binary, as the phone writes it) and the
    // media folder, under the index lock; false when a host holds the lock or the tone isn't listed.
    bool deleteOnPhone(const std::string& guid);

private:
    SoundsList readIndexLocked();
    const SoundsList& currentLocked();

    const std::string m_root;
    const std::function<bool(const std::string&)> m_hostHoldsLock;
    mutable std::mutex m_mutex; // guards the three below
    std::optional<SoundsList> m_cache;
    int m_reads = 0;
    std::string m_chosen = DefaultRingtone;
};

} // namespace emulator
