// Image files that are not plain files: devices, FIFOs, sockets, symbolic links, names as long
// as the filesystem allows. Nothing that is not an image is ever replaced by one.
#include "file_bytes.h"
#include "whole_program_test.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

enum class Node { CharacterDevice, Fifo, Socket };

// Makes the node in the scratch folder (never in the system's /dev); false with the reason
// when this machine won't let the test make one.
bool MakeNode(Node kind, const std::string& path, std::string& why) {
    switch (kind) {
    case Node::CharacterDevice:
        // The numbers of /dev/null: what `pullimg.exe A 0 0 /dev/null` would have destroyed.
        if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            why = "mknod needs CAP_MKNOD (root)";
            return false;
        }
        return true;
    case Node::Fifo:
        return mkfifo(path.c_str(), 0666) == 0;
    case Node::Socket: {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return bound;
    }
    }
    return false;
}

mode_t TypeOf(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & S_IFMT;
}

struct NodeCase {
    const char* name;
    Node node;
    const char* program;
    const char* says;
};

class NodeAsImage : public WholeProgramTable<NodeCase> {};

TEST_P(NodeAsImage, IsRefusedAtOnceAndLeftAsItWas) {
    const NodeCase& c = GetParam();
    const auto disk = TestImage(kDefaultGeometry, 91);
    MakeDisk({}, disk);
    const std::string node = folder.Path("node");
    std::string why;
    if (!MakeNode(c.node, node, why)) {
        GTEST_SKIP() << why;
    }
    const mode_t type = TypeOf(node);

    const ProgramResult run = RunProgram(c.program, {"A", "0", "0", node}, DriveA());

    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(TypeOf(node), type) << "the node was replaced";
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "node"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NodeAsImage,
    testing::Values(
        NodeCase{"PullIntoCharacterDevice", Node::CharacterDevice, kPullimg,
                 "не обычный файл, а символьное устройство"},
        NodeCase{"PullIntoFifo", Node::Fifo, kPullimg, "не обычный файл, а именованный канал"},
        NodeCase{"PullIntoSocket", Node::Socket, kPullimg, "не обычный файл, а сокет"},
        // A FIFO would block the reading open until someone writes to it.
        NodeCase{"PushFromFifo", Node::Fifo, kPushimg, "не обычный файл"},
        NodeCase{"PushFromCharacterDevice", Node::CharacterDevice, kPushimg, "не обычный файл"},
        NodeCase{"PushFromSocket", Node::Socket, kPushimg, "не открывается"}),
    RowName());

// A link stays a link: the image goes where it leads, beside the file it reaches.
struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links; // name -> what it points to
    const char* reached;                                   // the file the image lands in
    bool reachedExists;
};

class LinkAsImage : public WholeProgramTable<LinkCase> {};

TEST_P(LinkAsImage, WritesWhereTheLinkLeadsAndKeepsTheLink) {
    const LinkCase& c = GetParam();
    const auto disk = TestImage(kDefaultGeometry, 92);
    MakeDisk({}, disk);
    fs::create_directory(folder.Path("images"));
    if (c.reachedExists) {
        WriteFileBytes(folder.Path(c.reached), TestImage(kDefaultGeometry, 93));
    }
    for (const auto& [name, target] : c.links) {
        fs::create_symlink(target, folder.Path(name));
    }

    const ProgramResult run = Pull(folder.Path(c.links.front().first));

    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path(c.reached)), disk);
    for (const auto& [name, target] : c.links) {
        EXPECT_TRUE(fs::is_symlink(folder.Path(name))) << name;
        EXPECT_EQ(fs::read_symlink(folder.Path(name)).string(), target) << name;
    }
    for (const auto& entry : fs::directory_iterator(folder.Path("images"))) {
        EXPECT_EQ(entry.path().filename().string().rfind(".ks-", 0), std::string::npos)
            << entry.path() << " left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkAsImage,
    testing::Values(
        LinkCase{"ToAnImage", {{"link.trd", "images/real.trd"}}, "images/real.trd", true},
        // A relative link counts from its own folder.
        LinkCase{"Chain",
                 {{"first.trd", "images/second.trd"}, {"images/second.trd", "real.trd"}},
                 "images/real.trd",
                 true},
        LinkCase{"ToANewName", {{"new.trd", "images/made.trd"}}, "images/made.trd", false}),
    RowName());

using LinkLoopAsImage = WholeProgramTest;

TEST_F(LinkLoopAsImage, LinksThatLeadNowhereAreRefused) {
    MakeDisk({}, TestImage(kDefaultGeometry, 94));
    fs::create_symlink("b.trd", folder.Path("a.trd"));
    fs::create_symlink("a.trd", folder.Path("b.trd"));
    const ProgramResult run = Pull(folder.Path("a.trd"));
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.err.find("не ведут к файлу"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_symlink(folder.Path("a.trd")));
}

using LongName = WholeProgramTest;

// The new image never needs a longer name than the target: one the folder allows works.
TEST_F(LongName, AsLongAsTheFolderAllowsIsWrittenAndOneMoreIsRefusedAtOnce) {
    const auto disk = TestImage(kDefaultGeometry, 95);
    MakeDisk({}, disk);
    const long longest = pathconf(folder.Path("").c_str(), _PC_NAME_MAX);
    const std::string fits = std::string(std::size_t(longest) - 4, 'n') + ".trd";
    const std::string tooLong = "n" + fits;

    const ProgramResult ok = Pull(folder.Path(fits));
    ASSERT_EQ(ok.exitCode, 0) << ok.out << ok.err;
    EXPECT_EQ(ReadFileBytes(folder.Path(fits)), disk);
    // No list can lie beside such a name: there was no earlier pull to continue.
    EXPECT_EQ(ok.out.find("Второго прохода не будет"), std::string::npos) << ok.out;

    const ProgramResult refused = Pull(folder.Path(tooLong));
    EXPECT_EQ(refused.exitCode, 3) << refused.out << refused.err;
    EXPECT_NE(refused.err.find("слишком длинное"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out.find("Дорожка"), std::string::npos) << "the disk was read first";
}

// The list of unreadable sectors beside an image takes a longer name than the image; where the
// image's name is as long as the folder allows, the image still stands and the user is told.
TEST_F(LongName, AnImageWhoseListCantBeNamedIsKeptWithAWarning) {
    const TestDisk worn{.crcErrors = {{2, 0, 7}}};
    const auto disk = TestImage(kDefaultGeometry, 96);
    MakeDisk(worn, disk);
    const long longest = pathconf(folder.Path("").c_str(), _PC_NAME_MAX);
    const std::string name = std::string(std::size_t(longest) - 4, 'w') + ".trd";

    const ProgramResult run = Pull(folder.Path(name));

    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path(name)), WithZeroedSectors(disk, worn.geometry, worn.crcErrors));
    EXPECT_NE(run.out.find("Внимание: Образ записан, но список нечитаемых секторов"),
              std::string::npos)
        << run.out;
    // Without the list the next pull reads the whole disk, and the summary says so too.
    EXPECT_EQ(run.out.find("перечитает только их"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Списка нечитаемых секторов при образе нет (см. выше): повторное "
                           "чтение диска в тот же образ прочитает весь диск заново."),
              std::string::npos)
        << run.out;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", name}));
}

// --- An image its owner made read-only is kept, as `mv` and `cp` would ask first -----------

struct ReadOnlyCase {
    const char* name;
    const char* image; // the read-only file
    const char* named; // what the pull is given: the file or a link to it
};

class ReadOnlyImage : public WholeProgramTable<ReadOnlyCase> {};

// Judged by the mode bits, not by access(2), which says root may write anything: the test
// means the same run as root (as in CI) and as a user.
TEST_P(ReadOnlyImage, IsRefusedBeforeTheDiskIsReadAndKept) {
    const ReadOnlyCase& c = GetParam();
    MakeDisk({}, TestImage(kDefaultGeometry, 97));
    const auto older = TestImage(kDefaultGeometry, 98);
    WriteFileBytes(folder.Path(c.image), older);
    fs::permissions(folder.Path(c.image), fs::perms::owner_read | fs::perms::group_read |
                                              fs::perms::others_read);
    if (std::string(c.named) != c.image) {
        fs::create_symlink(c.image, folder.Path(c.named));
    }

    const ProgramResult run = Pull(folder.Path(c.named));

    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.err.find("защищён от записи (права r--r--r--): он не будет заменён"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("Дорожка"), std::string::npos) << "the disk was read first";
    EXPECT_EQ(ReadFileBytes(folder.Path(c.image)), older);
    EXPECT_EQ(fs::status(folder.Path(c.image)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadOnlyImage,
    testing::Values(ReadOnlyCase{"Trd", "image.trd", "image.trd"},
                    ReadOnlyCase{"Scl", "image.scl", "image.scl"},
                    ReadOnlyCase{"ThroughALink", "image.trd", "link.trd"}),
    RowName());

} // namespace
