#pragma once

#include "child_program.h"
#include "companion_paths.h"
#include "named_rows.h"
#include "scratch_folder.h"
#include "test_disk.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

// What most whole-program tests set up: a scratch folder of their own, `folder`, with a
// stand-in disk at disk.dsk for drive A, and the real programs run on it as children, on the
// console, to their end.
class WholeProgramTest : public testing::Test {
protected:
    // The stand-in's file: drive A.
    std::string Disk() const { return folder.Path("disk.dsk"); }
    // Records the disk with these contents in the stand-in, as an EDSK file.
    void MakeDisk(const TestDisk& disk, const std::vector<std::uint8_t>& contents) const;
    // A stand-in with no track formatted.
    void MakeBlankDisk() const;

    // The environment with TRDOS_DRIVE_A naming the stand-in, and `more`.
    std::map<std::string, std::string> DriveA(std::map<std::string, std::string> more = {}) const;
    // `pullimg.exe A head rate image` on the stand-in.
    ProgramResult Pull(const std::string& image, const std::string& head = "0",
                       const std::string& rate = "0") const;
    // `pushimg.exe A head rate image` onto the stand-in.
    ProgramResult Push(const std::string& image, const std::string& head = "0",
                       const std::string& rate = "0") const;

    ScratchFolder folder;
};

// A table of whole-program cases on that set-up, a named row each.
template <typename Row>
class WholeProgramTable : public WholeProgramTest,
                          public testing::WithParamInterface<Named<Row>> {};
