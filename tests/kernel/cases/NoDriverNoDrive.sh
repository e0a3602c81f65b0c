# A PC with a floppy controller and no drive on it. Before the driver is loaded: no node, a
# node left without a driver, a node of another driver (a SCSI disk, as a USB floppy drive
# is); then the driver finds no drive and makes no node.
DISK=none

guest() {
  step no-driver pullimg.exe A 1 0 /tmp/image.trd
  mknod /dev/fd0 b 2 0
  step stale-node pullimg.exe A 1 0 /tmp/image.trd
  rm /dev/fd0
  mknod /dev/fd0 b 8 0
  step scsi-node pullimg.exe A 1 0 /tmp/image.trd
  rm /dev/fd0
  step load load_driver
  step no-drive pullimg.exe A 1 0 /tmp/image.trd
}

check() {
  for program in no-driver stale-node no-drive; do
    expect_exit $program 2
    expect_says $program "устройства нет: драйвер дисковода не загружен"
  done
  expect_exit scsi-node 2
  expect_says scsi-node "это не устройство драйвера floppy"
  expect_exit load 0
}
