#pragma once
// The application's folders hold the office's records: they are the user's alone.

#include <filesystem>

namespace zeko::platform {

// Creates `folder` and any missing parents for the owner only. When it exists already, takes
// every group and other permission off it (failing when that cannot be done: nothing in it
// would be private) and off everything under it, without following symbolic links. Inside, a
// failure is passed over: the folder itself closes it to every other account.
// Throws std::filesystem::filesystem_error.
void make_private_folder(const std::filesystem::path& folder);

}  // namespace zeko::platform
