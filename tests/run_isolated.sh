#!/bin/sh
# Runs a command in a private network namespace that has only loopback, so nothing it starts can
# reach another host, and fixed ports (the reader service's 8020) don't collide between tests
# running at the same time. Without the right to make one (not root), runs it as it is.
if [ "$(id -u)" = 0 ] && unshare -n true 2>/dev/null; then
  exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"
fi
exec "$@"
