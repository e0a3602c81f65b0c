#pragma once

#include <string>

// Keeps two programs from putting images into one target at the same time (two drives pulled
// into one image): the image and the list that goes with it are put in place while it is
// held, so the two always come from one run. It is an flock on a small hidden file in the
// target's folder (where its links lead), named after the target's name, made when it is
// taken and removed when it is let go; a program that waited on a file already removed takes
// the new one. The folder itself stays unlocked, for whatever else locks it.
class CommitLock {
public:
    // Waits while another program holds the lock on this target. A signal while waiting (a
    // cancel) throws a Cancelled CopyFailure: nothing is committed. Where the lock file can't
    // be made, goes on unlocked: every list names the image it belongs to by its hash.
    explicit CommitLock(const std::string& resolvedTarget);
    ~CommitLock();
    CommitLock(const CommitLock&) = delete;
    CommitLock& operator=(const CommitLock&) = delete;

private:
    std::string path_;
    int fd_ = -1;
};
