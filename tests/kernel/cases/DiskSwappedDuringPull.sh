# A disk swapped through QEMU's monitor while a pull goes on stops the pull with exit 2 and no
# image, before the driver reads the disk put in with formats of its own (it would try
# 500 kbit/s and then 300, where QEMU's controller stops answering). A pull after it reads the
# disk put in, byte for byte.
DISK=writable

# swap_during_pull IMAGE: starts pullimg, swaps the disk once it has reported track 10, and
# shows what the pull said and whether anything is left beside the image's name.
swap_during_pull() {
  pullimg.exe A 1 0 "$1" > /tmp/swapped.out 2>&1 &
  pid=$!
  wait_for_text /tmp/swapped.out "Дорожка 10 " > /dev/null
  driver_calls change-disk remove /dev/ttyS2
  driver_calls change-disk "insert second" /dev/ttyS2
  wait $pid
  code=$?
  cat /tmp/swapped.out
  echo "files of the image's name: $(ls -a "$(dirname "$1")" | grep -c -F "$(basename "$1")")"
  return $code
}

guest() {
  load_driver
  step swapped swap_during_pull /tmp/swapped.trd
  step after pullimg.exe A 1 0 /tmp/after.trd
  send_image after /tmp/after.trd second
}

check() {
  expect_exit swapped 2
  expect_says swapped "(/dev/fd0): диск вынули или сменили, пока с ним шла работа"
  expect_says swapped "files of the image's name: 0"
  expect_not_says swapped "Дорожка 79 "
  expect_not_sent swapped "DATA-RATE code=1"
  expect_not_sent swapped "READ-DATA eot=15"
  expect_exit after 0
  expect_disk_image after second
}
