# A whole pull through the block interface in the one layout QEMU's controller gives exactly
# (a 40 x 2 disk in a drive-type=120 drive, read with head byte 1), byte for byte; asked at
# 500 kbit/s it falls back to the disk's 250; SIGINT during a pull leaves no image and no
# temporary file. The driver's commands (the trace, run-guest): every read is sectors 1..16 of
# 256 bytes at 250 kbit/s, side 1 with head byte 1; the rate probe tries 500 kbit/s once on
# track 0, where each failing read costs what the driver's own limits make of it (Debian's:
# four READ DATA, two recalibrations, two controller resets), and goes on at 250, never 300.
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
  expect_every pull-250 READ-DATA "r=1 n=1 eot=16 gpl=32 dtl=255 rate=2"
  expect_every pull-250 "READ-DATA head=1" "h=1"
  expect_every pull-250 "READ-DATA head=0" "h=0"
  expect_exit pull-500 0
  expect_says pull-500 "На 500 кбит/с заголовков секторов нет; диск записан на 250 кбит/с"
  expect_disk_image at-500
  expect_order pull-500 "DATA-RATE code=0" "READ-DATA c=0 head=0 r=1 n=1 rate=0" "DATA-RATE code=2" \
    "READ-DATA c=0 head=0 r=1 n=1 rate=2"
  expect_not_sent pull-500 "DATA-RATE code=1"
  [ "$(count_of pull-500 "READ-DATA rate=0")" = 4 ] && [ "$(count_of pull-500 RESET)" = 2 ] ||
    fail "one failing read at 500 kbit/s cost $(count_of pull-500 "READ-DATA rate=0") READ DATA" \
      "and $(count_of pull-500 RESET) resets, not 4 and 2"
  expect_exit interrupted 5
  expect_says interrupted "Дорожка 5 ("
  expect_not_says interrupted "Готово"
  expect_says interrupted "left beside the image: nothing"
}
