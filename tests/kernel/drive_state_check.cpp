/*
 * Runs one named DriveStateCase against a floppy device. The device is opened the way the backend
 * opens it, and DriveUnderTest::Take applies each step in order. One line per step is printed with
 * the answer and "ok" or "WRONG". Poll steps are compared in turn with the case's polled flags,
 * and disk changes are requested from the host through DiskChanger.
 */
#include "drive_state_check.h"

#include "block_geometry.h"
#include "direct_buffer.h"
#include "disk_changer.h"
#include "driver_call.h"
#include "drive_state_cases.h"

#include <cerrno>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Returns nullptr when no case has that name; the caller prints that and returns 1.
const DriveStateCase* Find(const std::string& name) {
    for (const DriveStateCase& row : DriveStateCases()) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

// The device, open as the backend opens it, and what one step does on it.
class DriveUnderTest {
public:
    DriveUnderTest(const std::string& device, DiskChanger& changer)
        : device_(device), changer_(changer), fd_(OpenLikeTheBackend(device)) {}
    ~DriveUnderTest() { Close(); }
    DriveUnderTest(const DriveUnderTest&) = delete;
    DriveUnderTest& operator=(const DriveUnderTest&) = delete;

    bool IsOpen() const { return fd_ >= 0; }

    // What the step answered, and whether that is the expected answer.
    std::pair<std::string, bool> Take(DriveStep step, unsigned long expectedFlags) {
        switch (step) {
        case DriveStep::Poll: {
            floppy_drive_struct state{};
            // On success the answer is the flags in hex; the step is right only when they equal
            // the expected flags.
            const int result = Ioctl(fd_, FDPOLLDRVSTAT, &state);
            char flags[16];
            std::snprintf(flags, sizeof flags, "0x%02lx", state.flags);
            return {result == 0 ? flags : Answer(result),
                    result == 0 && state.flags == expectedFlags};
        }
        case DriveStep::Reset:
            // FDRESET takes the mode itself, not a pointer to it.
            return Answered(ioctl(fd_, FDRESET, long(FD_RESET_ALWAYS)) < 0 ? -errno : 0);
        case DriveStep::SetGeometry: {
            floppy_drive_params drive{};
            // The drive's own track count from FDGETDRVPRM goes into a geometry for 250 kbit/s,
            // two heads and 2:1 interleave.
            Ioctl(fd_, FDGETDRVPRM, &drive);
            floppy_struct geometry = BuildGeometry(
                {DataRate::Kbps250, HeadLayout::TwoHeads, false, Interleave::TwoToOne,
                 drive.tracks});
            return Answered(Ioctl(fd_, FDSETPRM, &geometry));
        }
        case DriveStep::Flush:
            return Answered(Ioctl(fd_, FDFLUSH));
        case DriveStep::ReadTrack: {
            // Reads from offset 0 as many bytes as the buffer holds; the step is right only on a
            // full read, otherwise the byte count or -errno is printed.
            const ssize_t read = pread(fd_, buffer_.bytes.data(), buffer_.bytes.size(), 0);
            const int result = read < 0 ? -errno : int(read);
            return {Answer(result), result == int(buffer_.bytes.size())};
        }
        case DriveStep::NewProgram:
            // Reopens the device as a new program would; the answer is 0 when the open succeeds
            // and the negative result when it fails.
            Close();
            fd_ = OpenLikeTheBackend(device_);
            return {Answer(fd_ < 0 ? fd_ : 0), fd_ >= 0};
        case DriveStep::RemoveDisk:
            return Changed(changer_.Ask("remove"));
        case DriveStep::InsertDisk:
            return Changed(changer_.Ask("insert"));
        }
        return {"?", false};
    }

private:
    static std::pair<std::string, bool> Answered(int result) { return {Answer(result), result == 0}; }
    static std::pair<std::string, bool> Changed(bool done) {
        return {done ? "done" : "no answer from the host", done};
    }
    void Close() {
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
    }

    std::string device_;
    DiskChanger& changer_;
    int fd_;
    DirectBuffer buffer_;
};

} // namespace

int CheckDriveStates(const std::string& caseName, const std::string& device,
                     const std::string& changerLine) {
    const DriveStateCase* row = Find(caseName);
    if (row == nullptr) {
        std::printf("no drive-state case %s\n", caseName.c_str());
        return 1;
    }
    DiskChanger changer(changerLine);
    DriveUnderTest drive(device, changer);
    if (!drive.IsOpen()) {
        std::printf("open %s failed\n", device.c_str());
        return 1;
    }
    std::size_t polls = 0;
    int wrong = 0;
    for (DriveStep step : row->steps) {
        const bool poll = step == DriveStep::Poll;
        // The n-th Poll step is checked against polled[n]; a poll past the end of the list expects
        // 0.
        const unsigned long expected = poll && polls < row->polled.size() ? row->polled[polls] : 0;
        const auto [answer, right] = drive.Take(step, expected);
        std::printf("%s: %s", StepName(step).c_str(), answer.c_str());
        if (poll) {
            std::printf(" (expected 0x%02lx)", expected);
            ++polls;
        }
        std::printf(": %s\n", right ? "ok" : "WRONG");
        // Flushed after every step, so each line is out before the next step, which may wait for
        // the host.
        std::fflush(stdout);
        wrong += right ? 0 : 1;
    }
    // Running fewer polls than the case lists is also a failure.
    return wrong == 0 && polls == row->polled.size() ? 0 : 1;
}
