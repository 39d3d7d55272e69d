/*
 * Sets the process mask to 077: a file requested with 0666 gets 0600.
 */
#include <sys/stat.h>

#include "app/file_mode.hpp"

namespace zeko::app {

unsigned create_files_for_owner_only() { return ::umask(S_IRWXG | S_IRWXO); }

}  // namespace zeko::app
