# A whole pull through the block interface in the one layout QEMU's controller gives exactly
# (a 40 x 2 disk in a drive-type=120 drive, read with head byte 1), byte for byte; asked at
# 500 kbit/s it falls back to the disk's 250; SIGINT during a pull leaves no image and no
# temporary file. The driver's commands (the trace, run-guest): every read is sectors 1..16 of
# 256 bytes at 250 kbit/s, side 1 with head byte 1; the rate probe tries 500 kbit/s once on
# track 0 and goes on at 250, never 300. One failing read costs, under Debian's limits on the
# driver's own retries, four READ DATA, three recalibrations and a controller reset, and one
# more reset with its recalibration before the driver's next command; the programs set the
# limits to one READ DATA per read, and put Debian's back when they end, cancelled or not.
DISK=writable

guest() {
  load_driver
  step pull-250 pullimg.exe A 1 0 /tmp/at-250.trd
  send_image at-250 /tmp/at-250.trd
  step pull-500 pullimg.exe A 1 2 /tmp/at-500.trd
  send_image at-500 /tmp/at-500.trd
  step limits-after-pull driver_calls error-limits /dev/fd0
  step failing-read driver_calls failing-read /dev/fd0
  step interrupted interrupt_pull 5 /tmp/interrupted.trd
  step limits-after-cancel driver_calls error-limits /dev/fd0
}

debian_limits="abort=3 read_track=1 reset=2 recal=0 reporting=2"

# expect_cost STEP READS RECALIBRATIONS RESETS: what the step's failing reads at 500 kbit/s
# cost (the commands from the first READ DATA there on, up to the switch to 250).
expect_cost() {
  local got
  got=$(commands_of "$1" | awk '
    $2 == "READ-DATA" && / rate=0/ { on = 1 }
    $2 == "DATA-RATE" && / code=2/ { on = 0 }
    on && $2 == "READ-DATA" { reads++ }
    on && $2 == "RECALIBRATE" { recalibrations++ }
    on && $2 == "RESET" { resets++ }
    END { print reads + 0, recalibrations + 0, resets + 0 }')
  [ "$got" = "$2 $3 $4" ] ||
    fail "step $1: a failing read cost $got (READ DATA, recalibrations, resets), not $2 $3 $4"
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
  expect_cost pull-500 1 0 0
  expect_exit limits-after-pull 0
  expect_says limits-after-pull "$debian_limits"
  expect_exit failing-read 0
  expect_cost failing-read 4 3 1
  expect_order interrupted RESET RECALIBRATE "READ-DATA rate=2" # the one left over
  expect_exit interrupted 5
  expect_says interrupted "Дорожка 5 ("
  expect_not_says interrupted "Готово"
  expect_says interrupted "left beside the image: nothing"
  expect_exit limits-after-cancel 0
  expect_says limits-after-cancel "$debian_limits"
}
