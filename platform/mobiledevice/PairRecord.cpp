/*
 * Decides whether a phone has a pair record by parsing the bytes usbmuxd holds for its udid.
 * existsFor fetches the buffer and hasHostId parses it; an absent record, malformed data or an
 * empty host id gives false.
 */
#include "platform/mobiledevice/PairRecord.h"

#include <plist/plist.h>
#include <usbmuxd.h>

#include <cstdlib>
#include <memory>

namespace {

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
struct CFree {
    void operator()(char* p) const { std::free(p); }
};

} // namespace

bool PairRecord::hasHostId(const char* data, uint32_t size)
{
    if (data == nullptr || size == 0)
        return false;
    // Stays null when parsing fails, which the check below relies on.
    plist_t root = nullptr;
    plist_from_memory(data, size, &root);
    std::unique_ptr<void, PlistFree> owner(root);
    if (root == nullptr || plist_get_node_type(root) != PLIST_DICT)
        return false;
    plist_t hostId = plist_dict_get_item(root, "HostID");
    if (hostId == nullptr || plist_get_node_type(hostId) != PLIST_STRING)
        return false;
    char* value = nullptr;
    plist_get_string_val(hostId, &value);
    // The string is a copy to be freed here, whereas hostId still belongs to root.
    std::unique_ptr<char, CFree> valueOwner(value);
    return value != nullptr && value[0] != '\0';
}

bool PairRecord::existsFor(const std::string& udid)
{
    char* data = nullptr;
    uint32_t size = 0;
    if (usbmuxd_read_pair_record(udid.c_str(), &data, &size) != 0)
        return false;
    std::unique_ptr<char, CFree> owner(data);
    return hasHostId(data, size);
}
