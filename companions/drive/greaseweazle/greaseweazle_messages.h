#pragma once

#include "copy_failure.h"
#include "drive_letter.h"
#include "greaseweazle_protocol.h"

#include <string>

// The board a message is about: its serial device and the drive on its cable.
struct BoardNode {
    std::string path;
    DriveLetter letter = DriveLetter::A;
};

// "Greaseweazle (/dev/ttyACM0), дисковод A": how every message of this backend starts.
std::string BoardLabel(const BoardNode& node);
// "дисковод A" of the board.
std::string BoardDriveText(const BoardNode& node);

// Opening the serial device failed: no such device, no permission, held by another program, no
// serial line at all, or another error (`error`, an errno value).
DriveFailure BoardNotFound(const BoardNode& node);
DriveFailure BoardNoPermission(const BoardNode& node);
DriveFailure BoardBusy(const BoardNode& node);
// Another copy of this program holds the board, through either drive on its cable.
DriveFailure BoardHeldByAnotherCopy(const BoardNode& node);
DriveFailure NotSerialDevice(const BoardNode& node);
DriveFailure BoardPortError(const BoardNode& node, int error);

// What the device answered when asked who it is.
DriveFailure NotGreaseweazle(const BoardNode& node);
DriveFailure BoardSilentAtOpen(const BoardNode& node);
DriveFailure FirmwareTooOld(const BoardNode& node, GwFirmwareVersion version);
DriveFailure BoardInBootloader(const BoardNode& node);

// The drive and the disk.
DriveFailure NoDriveOnCable(const BoardNode& node);
DriveFailure NoDiskInDrive(const BoardNode& node);
DriveFailure DiskIsWriteProtected(const BoardNode& node);

// The board during the copy.
DriveFailure BoardUnplugged(const BoardNode& node);
DriveFailure BoardStoppedAnswering(const BoardNode& node, GwCommand command);
DriveFailure BoardAnsweredGarbage(const BoardNode& node, GwCommand command);
DriveFailure BoardSentBadStream(const BoardNode& node, const std::string& reason);
DriveFailure FluxOverflowNotCured(const BoardNode& node, int tries);
DriveFailure FluxUnderflowNotCured(const BoardNode& node, int tries);
// An answer that none of the above is: `ack` as the board gave it.
DriveFailure BoardRefused(const BoardNode& node, GwCommand command, int ack);

// The copy was cancelled while the board was working; it has been reset.
CopyFailure BoardWorkCancelled(const BoardNode& node);
