#pragma once

#include <string>
#include <sys/types.h>

// What a folder that is to hold this user's drive locks turned out to be, when it can't.
struct FolderCheck {
    enum class Fault {
        None,
        NotAbsolute,  // a path that would depend on the current folder
        Unreachable,  // stat() failed: `error` says why (ENOENT: there is none)
        Link,         // a symbolic link, where a link is not followed
        NotAFolder,   // a plain file, a device, ...: `mode` says which
        OthersFolder, // another user's: `owner`
        OpenToOthers, // others may write to it: `mode`
    };
    Fault fault = Fault::None;
    int error = 0;
    mode_t mode = 0;
    uid_t owner = 0;
};

// Where this user's drive locks live: korvid-sablemint in $XDG_RUNTIME_DIR, or where that is
// not set, /tmp/korvid-sablemint-UID. A runtime folder set but unfit (missing, or another
// user's, as after `su`; a file; open to others; not an absolute path) is passed over as if it
// were not set, and `runtimeFolderUnfit` says why.
struct DriveLockPlace {
    std::string folder;
    std::string runtimeFolder; // $XDG_RUNTIME_DIR as set, empty when it is not
    FolderCheck runtimeFolderUnfit;
    bool RuntimeFolderPassedOver() const {
        return runtimeFolderUnfit.fault != FolderCheck::Fault::None;
    }
};
DriveLockPlace DriveLockFolder();

// Makes the folder (mode 0700) when it is missing. What is there and is not this user's own
// folder that others may not write to (a file, a link, another user's folder, one open to
// others) is not used: the check says what it is. Unreachable with `error` when it can't be
// made or looked at.
FolderCheck MakeDriveLockFolder(const std::string& folder);
