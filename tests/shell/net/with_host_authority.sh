#!/bin/sh
# Runs a command on a machine whose certificate store trusts one more authority, added the way an
# administrator adds one: its certificate as a .crt in /usr/local/share/ca-certificates, then
# update-ca-certificates. The store is changed in a private mount namespace only, over copies
# of the host's folders, so the machine's own store is never touched; the namespace has a
# network of its own with loopback only. The command sees ZEKO_HOST_AUTHORITY, the added file.
# Without the right to make the namespaces (not root), exits 77: CTest counts that as skipped.
#   with_host_authority.sh AUTHORITY.pem COMMAND [ARGUMENT...]
set -eu
authority=$1
shift
if [ "$(id -u)" != 0 ] || ! unshare -m -n true 2>/dev/null || ! command -v update-ca-certificates >/dev/null; then
  echo "skipped: needs root, mount and network namespaces and update-ca-certificates" >&2
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/local" "$work/certs" "$work/hooks"
cp -a /usr/local/share/ca-certificates/. "$work/local/"
cp "$authority" "$work/local/zeko-test-authority.crt"

# No hooks: the host's ones (a Java keystore's) would change state outside the namespace.
status=0
unshare -m -n sh -c '
  set -eu
  work=$1
  shift
  mount --make-rprivate /
  mount --bind "$work/local" /usr/local/share/ca-certificates
  mount --bind "$work/certs" /etc/ssl/certs
  update-ca-certificates --fresh --hooksdir "$work/hooks" >/dev/null
  ip link set lo up
  ZEKO_HOST_AUTHORITY=/usr/local/share/ca-certificates/zeko-test-authority.crt exec "$@"
' sh "$work" "$@" || status=$?
exit "$status"
