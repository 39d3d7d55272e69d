#include <sys/stat.h>

#include "app/file_mode.hpp"

namespace zeko::app {

void create_files_for_owner_only() { ::umask(S_IRWXG | S_IRWXO); }

}  // namespace zeko::app
