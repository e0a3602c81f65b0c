# A whole pull through the block interface in the one layout QEMU's controller gives exactly
# (a 40 x 2 disk in a drive-type=120 drive, read with head byte 1), byte for byte; asked at
# 500 kbit/s it falls back to the disk's 250; SIGINT during a pull leaves no image and no
# temporary file.
DISK=writable

guest() {
  load_driver
  step pull-250 pullimg.exe A 1 0 /tmp/at-250.trd
  send_image at-250 /tmp/at-250.trd
  step pull-500 pullimg.exe A 1 2 /tmp/at-500.trd
  send_image at-500 /tmp/at-500.trd
  step interrupted interrupt_pull 5 /tmp/interrupted.trd
}

check() {
  expect_exit pull-250 0
  expect_disk_image at-250
  expect_exit pull-500 0
  expect_says pull-500 "На 500 кбит/с заголовков секторов нет; диск записан на 250 кбит/с"
  expect_disk_image at-500
  expect_exit interrupted 5
  expect_says interrupted "Дорожка 5 ("
  expect_not_says interrupted "Готово"
  expect_says interrupted "left beside the image: nothing"
}
