# A write-protected disk (readonly=on): FDPOLLDRVSTAT from the driver's start (row
# ProtectedDisk), then pushimg refuses before writing anything, and the disk is unchanged.
DISK=readonly

guest() {
  load_driver
  step states driver_calls drive-states ProtectedDisk /dev/fd0 /dev/ttyS2
  make_image /tmp/image.trd 027
  step push pushimg.exe A 1 0 /tmp/image.trd
}

check() {
  expect_exit states 0
  expect_exit push 2
  expect_says push "Диск защищён от записи: ничего не записано"
  sha256sum --quiet -c "$work/disk.sha256" || fail "the write-protected disk was changed"
}
