#pragma once

// Constants of the build. The two addresses come from the CMake cache (BREVALLO_HOME_PAGE_URL,
// BREVALLO_SUPPORT_URL) so a packager can point them elsewhere without touching the code.
namespace AppConfigure {

inline constexpr const char* Studio = "Velmora";
inline constexpr const char* HomePageUrl = BREVALLO_HOME_PAGE_URL;
inline constexpr const char* SupportUrl = BREVALLO_SUPPORT_URL;

} // namespace AppConfigure
