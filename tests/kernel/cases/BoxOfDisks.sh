# A box of disks on the real driver. After the first pull the program waits on its own terminal
# for the next disk. The disk taken out through QEMU's monitor is an empty drive, waited on;
# another disk put in is noticed by the poll of the disk-change line and read into
# disk-002.trd, byte for byte. The same disk taken out and put in again between two polls is
# told as such and not read. Ctrl-C while waiting ends the box, with the list of its
# disks and exit 0. The driver's commands: after a change the program sets its geometry before
# anything else, so the driver never senses the format itself (which in this 1.2 MB drive
# would try 500 kbit/s, then 300, where QEMU's controller stops answering).
DISK=writable
guest_seconds=90 # three waits for the 5 s poll

# end_box PID: Ctrl-C at the waiting box's terminal, then what it printed and what is in its
# folder.
end_box() {
  kill -INT "$1"
  wait "$1"
  code=$?
  cat /tmp/box.out
  echo "images: $(ls /tmp/box | tr '\n' ' ')"
  return $code
}

guest() {
  load_driver
  mkdir /tmp/box
  # A terminal of its own, as a terminal window gives: a box waits only for someone there.
  mkdir -p /dev/pts
  mount -t devpts devpts /dev/pts
  driver_calls on-terminal /tmp/box.out pullimg.exe A 1 0 /tmp/box/disk.trd &
  box=$!
  step waiting wait_for_text /tmp/box.out "Жду следующий диск"
  step remove driver_calls change-disk remove /dev/ttyS2
  step empty wait_for_text /tmp/box.out "Дисковод пуст"
  step insert driver_calls change-disk "insert second" /dev/ttyS2
  step second wait_for_text /tmp/box.out "Диск 2: "
  step swap-back driver_calls change-disk remove /dev/ttyS2
  step swap-in driver_calls change-disk "insert second" /dev/ttyS2
  step same wait_for_text /tmp/box.out "В дисководе тот же диск"
  step box end_box $box
  send_image first /tmp/box/disk.trd
  send_image second /tmp/box/disk-002.trd second
}

check() {
  expect_exit waiting 0
  expect_exit empty 0
  expect_exit second 0
  expect_says second "Диск 2: disk-002.trd"
  expect_exit same 0
  expect_exit box 0
  expect_says box "Диск 1: disk.trd"
  expect_says box "images: disk-002.trd disk.trd "
  expect_disk_image first
  expect_disk_image second second
  for step in empty second same; do
    expect_not_sent $step "DATA-RATE code=1"
    expect_not_sent $step "READ-DATA rate=0"
  done
  expect_every second READ-DATA "n=1 rate=2"
  expect_every same READ-DATA "n=1 rate=2"
}
