/*
 * Joins short reads into one buffer and reports how many bytes arrived, on an error too.
 */
#include "platform/mobiledevice/AfcReadLoop.h"

int AfcReadLoop::readAll(const ChunkReader& read, void* buffer, uint32_t* length)
{
    char* bytes = static_cast<char*>(buffer);
    const uint32_t wanted = *length;
    uint32_t total = 0;
    while (total < wanted) {
        uint32_t got = 0;
        const int result = read(bytes + total, wanted - total, &got);
        if (result != 0) {
            *length = total;
            return result;
        }
        // A count above the room left is not added, so `total` stays within `wanted`.
        if (got == 0 || got > wanted - total)
            break;
        total += got;
    }
    *length = total;
    return 0;
}
