/*
 * Makes a uniquely named directory under /tmp on construction and deletes it with its contents on
 * destruction; when creation fails the path stays empty and nothing is removed.
 */
#include "tests/emulator/PhoneEmulator.h"

#include <filesystem>
#include <stdlib.h>

namespace emulator {

TempDir::TempDir()
{
    char pattern[] = "/tmp/brvemuXXXXXX";
    const char* made = ::mkdtemp(pattern);
    m_path = made ? made : "";
}

TempDir::~TempDir()
{
    if (!m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

const std::string& TempDir::path() const
{
    return m_path;
}

std::string TempDir::file(const std::string& name) const
{
    return m_path + "/" + name;
}

} // namespace emulator
