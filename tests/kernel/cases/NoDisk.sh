# An empty drive says "нет диска" to the first program after boot and to every later one,
# pull or push; a disk put in after that is read whole; taken out again, it is missed again.
DISK=empty

guest() {
  load_driver
  make_image /tmp/image.trd 027
  step first-pull pullimg.exe A 1 0 /tmp/first.trd
  step second-push pushimg.exe A 1 0 /tmp/image.trd
  step third-pull pullimg.exe A 1 0 /tmp/third.trd
  step insert driver_calls change-disk insert /dev/ttyS2
  step pull-put-in pullimg.exe A 1 0 /tmp/put-in.trd
  send_image put-in /tmp/put-in.trd
  step remove driver_calls change-disk remove /dev/ttyS2
  step pull-taken-out pullimg.exe A 1 0 /tmp/taken-out.trd
  step push-taken-out pushimg.exe A 1 0 /tmp/image.trd
}

check() {
  for program in first-pull second-push third-pull pull-taken-out push-taken-out; do
    expect_exit $program 2
    expect_says $program "Дисковод A (/dev/fd0): нет диска."
  done
  expect_exit insert 0
  expect_exit pull-put-in 0
  expect_disk_image put-in
  expect_exit remove 0
}
