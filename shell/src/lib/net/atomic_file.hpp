#pragma once
// Replacing a file so that a crash at any moment leaves either the old or the new content.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zeko::net {

// Writes content to a temporary file beside target (mode 0600), flushes it to the disk and
// renames it over target. Throws std::system_error on failure; target is then unchanged.
void replace_file(const std::filesystem::path& target, std::string_view content);

// Opens target for reading, creating it empty (mode 0600) when missing, and returns its whole
// content, or nullopt when it opened but could not be read. Throws std::system_error when it
// cannot be opened or created.
std::optional<std::string> open_or_create_and_read(const std::filesystem::path& target);

}  // namespace zeko::net
