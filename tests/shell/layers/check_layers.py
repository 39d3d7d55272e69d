#!/usr/bin/env python3
"""The layers of shell/src/lib, checked: every `#include "..."` of every file against the layers
below, and every library's links against the same layers (ARCHITECTURE.md tells them in words).

  check_layers.py includes <shell/src/lib>
  check_layers.py links <shell/src/lib> <libraries manifest written by CMake>

Exits 1 with one line per fault."""

import os
import re
import sys

# The layers, lowest first. A folder may use its own files, every folder of a lower layer, and
# of its own layer only what WITHIN names. A folder not named here belongs to the nearest named
# folder above it; a new top-level folder must be added before anything can include it.
LAYERS = [
    ["base"],
    ["acl", "assets", "context"],
    ["scheme", "bridge", "net", "net/cookies", "net/transport"],
    ["platform", "platform/origin_proxy"],
    ["facilities", "facilities/window", "facilities/opener", "facilities/http", "platform/gtk"],
    ["app"],
]
WITHIN = {
    "context": {"acl", "assets"},
    "net/cookies": {"net"},
    "net/transport": {"net", "net/cookies"},
    "platform/origin_proxy": {"platform"},
    "facilities/window": {"facilities"},
    "facilities/opener": {"facilities"},
    "facilities/http": {"facilities"},
}
# Toolkit headers and libraries: only the GTK backend sees them.
TOOLKIT_HEADER = re.compile(r"^(gtk|gdk|gdk-pixbuf|glib|gio|gobject|webkit2|webkit|jsc|libsoup)[/-]|^(glib|gio)\.h$")
TOOLKIT_LIBRARY = re.compile(r"PkgConfig::(GTK3|WEBKIT|GIO|GLIB|SOUP)")
TOOLKIT_FOLDER = "platform/gtk"

RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def folder_of(path):
    """The named folder a path (relative to shell/src/lib) lies in, or None."""
    parts = path.split("/")[:-1] if "." in path.split("/")[-1] else path.split("/")
    while parts:
        candidate = "/".join(parts)
        if candidate in RANK:
            return candidate
        parts.pop()
    return None


def may_use(user, used):
    if user == used:
        return True
    if RANK[used] < RANK[user]:
        return True
    return used in WITHIN.get(user, set())


def check_includes(lib):
    faults = []
    for root, _, files in os.walk(lib):
        for name in sorted(files):
            if not name.endswith((".hpp", ".cpp", ".h", ".cc")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, lib)
            user = folder_of(rel)
            if user is None:
                faults.append(f"{rel}: its folder is in no layer (add it to LAYERS)")
                continue
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    kind, target = match.groups()
                    where = f"{rel}:{number}: #include {kind}{target}{'>' if kind == '<' else kind}"
                    if kind == "<":
                        if TOOLKIT_HEADER.search(target) and user != TOOLKIT_FOLDER:
                            faults.append(f"{where}: toolkit headers belong to {TOOLKIT_FOLDER}")
                        continue
                    if target.startswith(".") or "/.." in target:
                        resolved = os.path.normpath(os.path.join(os.path.dirname(rel), target))
                        faults.append(f"{where}: name it from shell/src/lib ({resolved})")
                        continue
                    if "/" not in target:
                        # A header beside the file, or one a build step generates for its library.
                        continue
                    used = folder_of(target)
                    if used is None:
                        faults.append(f"{where}: names a folder in no layer")
                    elif not may_use(user, used):
                        faults.append(f"{where}: {user} may not use {used}")
    return faults


def read_manifest(manifest):
    libraries = {}
    with open(manifest, encoding="utf-8") as text:
        for line in text:
            name, folder, links = line.rstrip("\n").split("|", 2)
            libraries[name] = (folder, [link for link in links.split(";") if link])
    return libraries


def check_links(lib, manifest):
    libraries = read_manifest(manifest)
    faults = []
    for name, (folder, links) in sorted(libraries.items()):
        user = folder_of(folder + "/")
        if user is None:
            faults.append(f"{name} ({folder}): its folder is in no layer (add it to LAYERS)")
            continue
        for link in links:
            link = re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", link)
            if TOOLKIT_LIBRARY.search(link) and user != TOOLKIT_FOLDER:
                faults.append(f"{name} ({user}) links {link}: toolkit libraries belong to {TOOLKIT_FOLDER}")
            if link not in libraries:
                continue
            used = folder_of(libraries[link][0] + "/")
            if used is not None and not may_use(user, used):
                faults.append(f"{name} ({user}) links {link} ({used}): {user} may not use {used}")

    # What a folder's files include, its library links (or reaches through what it links).
    def closure(name, seen):
        for link in libraries.get(name, ("", []))[1]:
            link = re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", link)
            if link in libraries and link not in seen:
                seen.add(link)
                closure(link, seen)
        return seen

    owners = {}
    for name, (folder, _) in libraries.items():
        owners.setdefault(folder_of(folder + "/"), []).append(name)
    for root, _, files in os.walk(lib):
        rel_dir = os.path.relpath(root, lib)
        user = folder_of(rel_dir + "/")
        if user is None or user not in owners:
            continue
        used_folders = set()
        for name in files:
            if not name.endswith((".hpp", ".cpp")):
                continue
            with open(os.path.join(root, name), encoding="utf-8", errors="replace") as text:
                for line in text:
                    match = INCLUDE.match(line)
                    if match and match.group(1) == '"' and "/" in match.group(2):
                        used = folder_of(match.group(2))
                        if used is not None and used != user and used in owners:
                            used_folders.add(used)
        reached = set()
        for name in owners[user]:
            reached |= {folder_of(libraries[n][0] + "/") for n in closure(name, set())}
        for used in sorted(used_folders - reached):
            faults.append(f"{'/'.join(owners[user])} ({user}) includes {used} but links none of {', '.join(owners[used])}")
    return faults


def main(argv):
    if len(argv) >= 3 and argv[1] == "includes":
        faults = check_includes(argv[2])
    elif len(argv) >= 4 and argv[1] == "links":
        faults = check_links(argv[2], argv[3])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    print(f"{len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
