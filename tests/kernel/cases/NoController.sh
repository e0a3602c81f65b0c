# A machine without a floppy controller (q35): the driver does not load, and the programs
# say what to do.
MACHINE=q35
DISK=none

guest() {
  step load load_driver
  step pull pullimg.exe A 1 0 /tmp/image.trd
}

check() {
  expect_says load "No such device"
  expect_exit pull 2
  expect_says pull "«sudo modprobe floppy»"
}
