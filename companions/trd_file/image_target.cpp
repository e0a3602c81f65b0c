#include "image_target.h"

#include "file_replacement.h"
#include "trd_file_messages.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int kMostLinks = 40;

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LinkTarget(const std::string& link) {
    std::vector<char> buffer(PATH_MAX);
    const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0) {
        return {};
    }
    const std::string target(buffer.data(), std::size_t(length));
    // A relative link counts from the folder the link is in.
    return target.front() == '/' ? target : FolderOf(link) + "/" + target;
}

void CheckNameLength(const std::string& named, const std::string& path) {
    const long longest = pathconf(FolderOf(path).c_str(), _PC_NAME_MAX);
    if (longest > 0 && NameOf(path).size() > std::size_t(longest)) {
        throw ImageNameTooLong(named, NameOf(path).size(), std::size_t(longest));
    }
}

bool InGroup(gid_t group) {
    if (getegid() == group) {
        return true;
    }
    std::vector<gid_t> groups(std::size_t(std::max(getgroups(0, nullptr), 0)));
    groups.resize(std::size_t(std::max(getgroups(int(groups.size()), groups.data()), 0)));
    return std::ranges::find(groups, group) != groups.end();
}

// A file whose write permission the user took away is one to keep, as `mv` and `cp` ask before
// replacing it: judged by the mode bits that apply to this user, and for root, who may write
// anything, by the owner's.
bool IsWriteProtected(const struct stat& info) {
    const uid_t user = geteuid();
    if (user == 0 || user == info.st_uid) {
        return (info.st_mode & S_IWUSR) == 0;
    }
    if (InGroup(info.st_gid)) {
        return (info.st_mode & S_IWGRP) == 0;
    }
    return (info.st_mode & S_IWOTH) == 0;
}

} // namespace

std::string ResolveImageTarget(const std::string& named) {
    std::string path = named;
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                CheckNameLength(named, path);
                return path; // a new image; the folder is checked when the file is made
            }
            if (errno == ENAMETOOLONG) {
                throw ImageNameTooLong(named, NameOf(path).size(), NAME_MAX);
            }
            return path; // the folder can't be reached: making the file says why
        }
        if (S_ISLNK(info.st_mode)) {
            path = LinkTarget(path);
            if (path.empty()) {
                break;
            }
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            throw TargetIsAFolder(named);
        }
        if (!S_ISREG(info.st_mode)) {
            throw TargetNotAFile(named, info.st_mode);
        }
        if (IsWriteProtected(info)) {
            throw TargetWriteProtected(named, info.st_mode);
        }
        return path;
    }
    throw TargetLinksLeadNowhere(named);
}
