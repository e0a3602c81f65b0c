# The driver told the drive is a 40-track one (floppy=0,1,cmos) while the disk says 80
# cylinders (type 0x16): the pull stops at cylinder 40 and says how to set the drive type.
DISK=writable
DISK_TYPE=0x16

guest() {
  load_driver floppy=0,1,cmos
  step pull pullimg.exe A 1 0 /tmp/image.trd
}

check() {
  expect_exit pull 2
  expect_says pull "только 40 цилиндров"
  expect_says pull "floppy=0,4,cmos"
}
