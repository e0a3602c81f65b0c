#include "whole_program_test.h"

#include "edsk_writer.h"

void WholeProgramTest::MakeDisk(const TestDisk& disk,
                                const std::vector<std::uint8_t>& contents) const {
    WriteEdskDisk(Disk(), disk, contents);
}

void WholeProgramTest::MakeBlankDisk() const {
    WriteBlankEdsk(Disk());
}

std::map<std::string, std::string>
WholeProgramTest::DriveA(std::map<std::string, std::string> more) const {
    more["TRDOS_DRIVE_A"] = Disk();
    return more;
}

ProgramResult WholeProgramTest::Pull(const std::string& image, const std::string& head,
                                     const std::string& rate) const {
    return RunProgram(kPullimg, {"A", head, rate, image}, DriveA());
}

ProgramResult WholeProgramTest::Push(const std::string& image, const std::string& head,
                                     const std::string& rate) const {
    return RunProgram(kPushimg, {"A", head, rate, image}, DriveA());
}
