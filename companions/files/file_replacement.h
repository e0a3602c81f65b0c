#pragma once

#include <string>
#include <sys/types.h>

// The folder a path's last name is in: "." for a bare name, "/" for one in the root.
std::string FolderOf(const std::string& path);

// A new version of a file, written beside it and put in its place in one step: until then the
// file is untouched, and a replacement that is dropped, or whose program is killed, leaves
// nothing behind. It is made without a name (O_TMPFILE) and gets one only when it is put in
// place; where the filesystem can't do that, it has a short hidden name in the folder from the
// start, which a dropped replacement removes (a killed program can't).
//
// The short name keeps a target whose own name is as long as the filesystem allows usable.
// Each step returns 0 or the errno value of what failed, so every caller says it in its own
// words.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Makes the new file in `folder`, with these permissions.
    int Create(const std::string& folder, mode_t mode);

    int Descriptor() const { return fd_; }
    // A name that reaches the new file while it is open, for libraries that open files by name.
    std::string Path() const;

    // Writes the file's data through to the disk.
    int Flush();
    // Puts the file in place of `target`, in the folder it was made in, and makes that last.
    int PutInPlaceOf(const std::string& target);
    // The same where no file may be replaced: EEXIST when one lies at `target`, looked at in
    // the same step that puts the new one there.
    int PutAtNewName(const std::string& target);

private:
    int LinkAs(const std::string& name) const;
    int LinkUnderTemporaryName();

    std::string folder_;
    std::string name_; // the hidden name, once the file has one
    int fd_ = -1;
    bool placed_ = false;
};
