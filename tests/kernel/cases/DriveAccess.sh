# Who gets the drive: not a second program while one holds it (O_EXCL), not a user outside
# the node's group; a user in it (group disk, as Debian's udev sets the node) needs nothing
# more for a whole pull.
DISK=writable

guest() {
  load_driver
  node_as_on_debian
  step held driver_calls hold /dev/fd0 /bin/pullimg.exe A 1 0 /tmp/held.trd
  step outsider as_user outsider /bin/pullimg.exe A 1 0 /tmp/outsider.trd
  step member as_user member /bin/pullimg.exe A 1 0 /tmp/member.trd
  send_image member /tmp/member.trd
}

check() {
  expect_exit held 2
  expect_says held "second open O_EXCL: EBUSY"
  expect_says held "Дисковод A занят другой программой"
  expect_exit outsider 2
  expect_says outsider "нет прав на устройство"
  expect_exit member 0
  expect_disk_image member
}
