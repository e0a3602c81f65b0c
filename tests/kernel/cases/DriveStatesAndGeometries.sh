# FDPOLLDRVSTAT from the driver's start with a disk in the drive (row WritableDisk), then
# every geometry the backend builds: FDSETPRM takes each and FDGETPRM reads it back unchanged,
# and the ones past the drive's cylinders are refused (geometry_cases.cpp). The driver model
# runs both tables too.
DISK=writable

guest() {
  load_driver
  step states driver_calls drive-states WritableDisk /dev/fd0 /dev/ttyS2
  step geometries driver_calls geometries /dev/fd0
}

check() {
  expect_exit states 0
  expect_exit geometries 0
}
