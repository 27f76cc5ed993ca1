#pragma once

#include <cstdint>
#include <functional>

// One AFC read may answer fewer bytes than asked; callers want the whole size in one call.
class AfcReadLoop
{
public:
    // Reads `length` bytes into `buffer` at offsets already read. Returns 0 or the first non-zero answer.
    using ChunkReader = std::function<int(char* buffer, uint32_t wanted, uint32_t* got)>;

    // Loops until `*length` bytes arrived or a read gives 0 bytes (end of file); `*length` returns the total.
    static int readAll(const ChunkReader& read, void* buffer, uint32_t* length);
};
