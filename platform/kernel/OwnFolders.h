// Folders the program makes for its own work files, checked without following links: a
// link, a file or another user's folder at such a place is never written or emptied
// through, so nothing outside the device root is touched by way of the program's folders.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Whether the device path names a real folder (not a link to one) owned by this user.
bool IsOwnFolder(std::u16string_view devicePath);

// A new, empty folder of this user's own in the folder `parent` (a device path ending in
// "\"), named `prefix` followed by six characters chosen to be free: its device path
// ending in "\", or empty (the last error set) when none could be made.
std::u16string MakeFreshFolder(std::u16string_view parent, std::u16string_view prefix);

// Removes the folder and everything in it when it is a folder of this user's own; a link
// inside is removed itself, never what it points to, and a folder inside that is not the
// user's own stays with the folder around it. True when the folder is gone or was never there.
bool RemoveOwnFolder(std::u16string_view devicePath);

}  // namespace platform
