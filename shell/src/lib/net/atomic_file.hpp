#pragma once
// Replacing a file so that a crash at any moment leaves either the old or the new content.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zeko::net {

// Writes content to a temporary file beside target (mode 0600, named target's name, "." and six
// letters or digits, and locked while it is written), flushes it to the disk and renames it over
// target. Throws std::system_error on failure; target is then unchanged.
void replace_file(const std::filesystem::path& target, std::string_view content);

// Removes the temporary files of target that a process ended between creating and renaming
// (killed, or the machine lost power). One that a running writer still holds locked stays.
// Does not fail: what cannot be removed is left.
void remove_stale_temporaries(const std::filesystem::path& target) noexcept;

// Opens target for reading, creating it empty (mode 0600) when missing, and returns its whole
// content, or nullopt when it opened but could not be read. Throws std::system_error when it
// cannot be opened or created.
std::optional<std::string> open_or_create_and_read(const std::filesystem::path& target);

}  // namespace zeko::net
