#pragma once

#include <memory>
#include <mutex>
#include <string>

struct PhoneEntryPoints;

// libimobiledevice, and OpenSSL through it, opened with dlopen by the first call that talks to a phone rather
// than linked: a window with no phone attached never maps them. Every entry point is resolved once.
class PhoneLibrary
{
public:
    // `name` as dlopen takes it: a soname, or a path.
    explicit PhoneLibrary(std::string name);
    ~PhoneLibrary();
    PhoneLibrary(const PhoneLibrary&) = delete;
    PhoneLibrary& operator=(const PhoneLibrary&) = delete;

    // The one the program uses, by the soname it was built against.
    static std::shared_ptr<PhoneLibrary> system();

    // Opens the library and resolves every entry point, once; until that is done every caller, on any thread,
    // waits. nullptr when the library or one of its functions isn't there.
    const PhoneEntryPoints* entries();
    // Why entries() failed, in the dynamic linker's words; empty when it didn't.
    std::string failure();

private:
    void load();

    const std::string m_name;
    std::once_flag m_once;
    bool m_loaded = false;                       // written inside the once, read after it
    std::string m_failure;                       // likewise
    std::unique_ptr<PhoneEntryPoints> m_entries; // likewise
};
