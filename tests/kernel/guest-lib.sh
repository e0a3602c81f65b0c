# What the guest side of a case (cases/*.sh, function guest) uses. Everything it prints goes
# to the second serial port, where run-guest reads it back.

# step NAME COMMAND...: runs the command; its output and exit code become the step NAME. The
# step's number goes to the parallel port first (the host traces what is written there), so
# the controller commands after it in the trace are the step's (fdc_trace).
steps=0
step() {
  name=$1
  shift
  steps=$((steps + 1))
  mark_trace $((steps % 256))
  echo "@@step $name"
  "$@" 2>&1
  echo "@@exit $name $?"
}

# mark_trace N: one byte to the data register of the parallel port at 0x378 (/dev/port).
mark_trace() {
  printf "\\$(printf %03o "$1")" | dd of=/dev/port bs=1 seek=$((0x378)) conv=notrunc 2>/dev/null
}

# send_image NAME PATH [second]: the image's SHA-256 for run-guest to compare with the disk's
# (or the second disk's); the whole file too (base64) when it is not that disk's (ks.disk= and
# ks.second= on the command line), so the first wrong byte can be named. Sending every image
# would cost seconds of the guest's time.
send_image() {
  sum=$(sha256sum "$2" 2>/dev/null | cut -d' ' -f1)
  echo "@@sha256 $1 ${sum:-none}"
  expected=$disk_sha256
  [ "${3:-}" = second ] && expected=$second_sha256
  [ "$sum" = "$expected" ] && return
  echo "@@file $1"
  base64 "$2"
  echo "@@end $1"
}

# load_driver [OPTION...]: Debian's floppy.ko, as modprobe would load it.
load_driver() {
  insmod /floppy.ko "$@"
}

# A drive's node as Debian's udev leaves it: group disk, read-write for owner and group.
node_as_on_debian() {
  chgrp disk /dev/fd0 && chmod 0660 /dev/fd0
}

# make_image PATH TYPE: a .trd of 327,680 bytes with a valid disk-info sector of that type
# (octal: 027 for 0x17, 40 x 2), for pushimg to accept before it looks at the drive.
make_image() {
  dd if=/dev/zero of="$1" bs=4096 count=80 2>/dev/null
  printf "\\$2" | dd of="$1" bs=1 seek=$((0x800 + 0xE3)) conv=notrunc 2>/dev/null
  printf '\020' | dd of="$1" bs=1 seek=$((0x800 + 0xE7)) conv=notrunc 2>/dev/null
}

# interrupt_pull AFTER-TRACK IMAGE: starts pullimg, sends SIGINT once it has reported that
# track, and shows what is left beside the image.
interrupt_pull() {
  pullimg.exe A 1 0 "$2" > /tmp/interrupted.out 2>&1 &
  pid=$!
  tries=0
  while ! grep -q "^Дорожка $1 " /tmp/interrupted.out && [ $tries -lt 300 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  kill -INT $pid
  wait $pid
  code=$?
  cat /tmp/interrupted.out
  left=$(ls -a "$(dirname "$2")" | grep -F "$(basename "$2")" | tr '\n' ' ')
  echo "left beside the image: ${left:-nothing}"
  return $code
}

# as_user USER COMMAND...: the command as that user, with the groups /etc/group gives it.
as_user() {
  user=$1
  shift
  su "$user" -c "$*"
}

# watch_dma: from now on, the first 64 bytes of every buffer the driver hands the DMA
# controller, through a kprobe on its DMA set-up (hard_dma_setup, arch/x86/include/asm/floppy.h,
# called through fd_routine[] and so never inlined; its arguments in %di, %si, %dx): a FORMAT's
# ID table, which goes by DMA and so is not in QEMU's trace of the ports.
watch_dma() {
  tracing=/sys/kernel/tracing
  mount -t tracefs none $tracing &&
    echo 'p:floppy_dma floppy:hard_dma_setup size=%si mode=%dx data=+0(%di):x8[64]' \
      > $tracing/kprobe_events &&
    echo 1 > $tracing/events/kprobes/floppy_dma/enable
}

# dma_buffers: what watch_dma saw, one "size=... mode=... data={...}" line per buffer.
dma_buffers() {
  grep -o 'size=.*' /sys/kernel/tracing/trace
}

# wait_for_text FILE TEXT: waits until the file holds the text (30 s at most) and shows where.
wait_for_text() {
  tries=0
  while ! grep -q -F -- "$2" "$1" && [ $tries -lt 300 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  grep -F -- "$2" "$1"
}
