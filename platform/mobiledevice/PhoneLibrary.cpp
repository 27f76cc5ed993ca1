/*
 * Opens the phone library at run time and fills a table of its functions, once per PhoneLibrary
 * object. The first entries() or failure() call triggers load(); later calls reuse its outcome, so
 * a failed load isn't tried again.
 */
#include "platform/mobiledevice/PhoneLibrary.h"

#include "platform/mobiledevice/MobileDeviceLogging.h"
#include "platform/mobiledevice/PhoneEntryPoints.h"

#include <dlfcn.h>

namespace {

// dlerror() clears its message when read, so call this straight after the failing call.
std::string linkerText()
{
    const char* text = dlerror();
    return text != nullptr ? text : "unknown failure";
}

template <typename Function> bool resolve(void* handle, const char* name, Function& function, std::string& failure)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (function == nullptr)
        failure = linkerText();
    return function != nullptr;
}

} // namespace

PhoneLibrary::PhoneLibrary(std::string name) : m_name(std::move(name)), m_entries(std::make_unique<PhoneEntryPoints>())
{
}

PhoneLibrary::~PhoneLibrary() = default;

std::shared_ptr<PhoneLibrary> PhoneLibrary::system()
{
    static const auto library = std::make_shared<PhoneLibrary>(BREVALLO_PHONE_LIBRARY);
    return library;
}

const PhoneEntryPoints* PhoneLibrary::entries()
{
    std::call_once(m_once, &PhoneLibrary::load, this);
    return m_loaded ? m_entries.get() : nullptr;
}

// Goes through entries() first, so m_failure is read only after the load has finished.
std::string PhoneLibrary::failure()
{
    return entries() != nullptr ? std::string() : m_failure;
}

// The library stays open for the life of the process: OpenSSL's state outlives any one caller. A system library,
// found by its soname through the dynamic linker's cache, so a sanitizer's dlopen finds it too.
void PhoneLibrary::load()
{
    void* handle = dlopen(m_name.c_str(), RTLD_NOW | RTLD_LOCAL);
    bool complete = handle != nullptr;
    if (!complete)
        m_failure = linkerText();
// The && stops at the first failure, so m_failure keeps that text and dlsym never gets a null
// handle. If the third name is missing, two entries are filled, yet entries() still answers null.
#define BREVALLO_PHONE_ENTRY(name) complete = complete && resolve(handle, #name, m_entries->name, m_failure);
#include "platform/mobiledevice/PhoneEntryPoints.inc"
#undef BREVALLO_PHONE_ENTRY
    if (!complete) {
        qCWarning(lcMobileDevice).noquote() << "can't open the phone library:" << QString::fromStdString(m_failure);
        return;
    }
    qCInfo(lcMobileDevice).noquote() << "phone library opened:" << QString::fromStdString(m_name);
    m_loaded = true;
}
