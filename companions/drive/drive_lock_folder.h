#pragma once

#include <string>

// Where this user's drive locks live: korvid-sablemint in $XDG_RUNTIME_DIR, or where that is
// not set, /tmp/korvid-sablemint-UID.
std::string DriveLockFolder();

// Makes the folder (mode 0700) when it is missing; one there that is not this user's own, that
// others may write to, or a link, is not used (EPERM). 0 or the errno value of what failed.
int MakeDriveLockFolder(const std::string& folder);
