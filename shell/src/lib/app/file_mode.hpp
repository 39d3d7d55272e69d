#pragma once
// The mode of the files the process makes.

namespace zeko::app {

// Files and folders that the process, and every program it starts (the webview's own processes
// among them), create from now on are the owner's alone, whatever mode their makers ask for.
// Process-wide: call it first, before any other thread exists. Returns the mask the process was
// started with, which programs started for the user (a browser for a link) get back.
unsigned create_files_for_owner_only();

}  // namespace zeko::app
