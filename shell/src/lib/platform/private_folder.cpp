#include "platform/private_folder.hpp"

#include <system_error>

namespace zeko::platform {
namespace {

namespace fs = std::filesystem;

constexpr fs::perms kOthers = fs::perms::group_all | fs::perms::others_all;

void close_to_others(const fs::path& path, fs::perms current, std::error_code& error) {
  if ((current & kOthers) == fs::perms::none) return;
  fs::permissions(path, kOthers, fs::perm_options::remove, error);
}

}  // namespace

void make_private_folder(const fs::path& folder) {
  // Each missing folder on the way is the owner's alone, the last one too.
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    if (fs::exists(fs::symlink_status(made))) continue;
    // false: made meanwhile by another instance; it is tightened below like any other.
    if (fs::create_directory(made)) fs::permissions(made, fs::perms::owner_all, fs::perm_options::replace);
  }
  if (!fs::is_directory(folder)) {
    throw fs::filesystem_error("not a folder", folder, std::make_error_code(std::errc::not_a_directory));
  }

  std::error_code error;
  close_to_others(folder, fs::status(folder).permissions(), error);
  if (error) throw fs::filesystem_error("cannot make the folder private", folder, error);

  // What an earlier run left under it, made with a looser mask.
  fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
    std::error_code ignored;
    const fs::file_status status = entries->symlink_status(ignored);
    if (ignored || fs::is_symlink(status)) continue;
    close_to_others(entries->path(), status.permissions(), ignored);
  }
}

}  // namespace zeko::platform
