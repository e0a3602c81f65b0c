# FDPOLLDRVSTAT from the driver's start with the drive empty, then with a disk put in, then
# taken out again: the flags of row EmptyDrive (tests/companions/drive/floppy/drive_state_cases.cpp),
# which the driver model gives too.
DISK=empty

guest() {
  load_driver
  step states driver_calls drive-states EmptyDrive /dev/fd0 /dev/ttyS2
}

check() {
  expect_exit states 0
}
