#pragma once

#include <linux/fd.h>

#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>

// Everything the floppy backend asks of the system, for one device node: what the node is,
// open and close, the floppy driver's ioctls, and reads and writes at an offset. Each call
// returns 0 (or a byte count) on success and -errno on failure, so the real system and the
// driver model in the tests answer the same way.
class FloppyDevice {
public:
    struct Node {
        bool blockDevice = false;
        unsigned major = 0;
    };

    virtual ~FloppyDevice() = default;

    virtual int Inspect(const std::string& path, Node& node) = 0; // stat
    virtual int Open(const std::string& path, int flags) = 0;    // keeps the descriptor
    virtual void Close() = 0;

    virtual int GetDriveParameters(floppy_drive_params& parameters) = 0; // FDGETDRVPRM
    virtual int PollDriveState(floppy_drive_struct& state) = 0;         // FDPOLLDRVSTAT
    virtual int SetGeometry(const floppy_struct& geometry) = 0;         // FDSETPRM
    virtual int GetGeometry(floppy_struct& geometry) = 0;               // FDGETPRM
    virtual int Flush() = 0;                                            // FDFLUSH
    virtual int Reset() = 0;                                            // FDRESET, always
    virtual int BeginFormat() = 0;                                      // FDFMTBEG
    virtual int FormatTrack(const format_descr& track) = 0;             // FDFMTTRK
    virtual int EndFormat() = 0;                                        // FDFMTEND
    virtual int GetErrorLimits(floppy_max_errors& limits) = 0;          // FDGETMAXERRS
    virtual int SetErrorLimits(const floppy_max_errors& limits) = 0;    // FDSETMAXERRS

    virtual long ReadAt(std::span<std::uint8_t> buffer, off_t offset) = 0;        // pread
    virtual long WriteAt(std::span<const std::uint8_t> buffer, off_t offset) = 0; // pwrite
};
