/*
 * Every call returns 0 or a byte count on success and a negative errno on failure, so callers test
 * for a negative result without reading errno themselves. Copying is deleted, so two objects never
 * close the same descriptor.
 */
#pragma once

#include "floppy_device.h"

// FloppyDevice over the real system calls on one descriptor.
class SystemFloppyDevice final : public FloppyDevice {
public:
    SystemFloppyDevice() = default;
    ~SystemFloppyDevice() override;
    SystemFloppyDevice(const SystemFloppyDevice&) = delete;
    SystemFloppyDevice& operator=(const SystemFloppyDevice&) = delete;

    int Inspect(const std::string& path, Node& node) override;
    int Open(const std::string& path, int flags) override;
    void Close() override;

    int GetDriveParameters(floppy_drive_params& parameters) override;
    int PollDriveState(floppy_drive_struct& state) override;
    int SetGeometry(const floppy_struct& geometry) override;
    int GetGeometry(floppy_struct& geometry) override;
    int Flush() override;
    int Reset() override;
    int BeginFormat() override;
    int FormatTrack(const format_descr& track) override;
    int EndFormat() override;
    int GetErrorLimits(floppy_max_errors& limits) override;
    int SetErrorLimits(const floppy_max_errors& limits) override;

    long ReadAt(std::span<std::uint8_t> buffer, off_t offset) override;
    long WriteAt(std::span<const std::uint8_t> buffer, off_t offset) override;

private:
    // -1 while no node is open: any ioctl or transfer then fails with -EBADF.
    int fd_ = -1;
};
