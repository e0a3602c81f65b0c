# What the backend makes the real driver tell the controller, read from QEMU's trace of the
# register writes (fdc_trace): QEMU's controller ignores the size code, the head select and
# the format's gap, so only the commands show whether a real drive would read the disk.
# Every TR-DOS read is one READ DATA of sectors 1..16 of 256 bytes (N=1, EOT=16) at 250
# kbit/s (rate code 2), side 1 with head select 1 and head byte 0; a 40-track disk in an
# 80-track drive is stepped to twice its cylinder; the PC probe reads 512-byte sectors (N=2);
# a push formats 16 sectors of 256 bytes with the gap that makes the driver lay them out 2:1
# (the ID table it sends by DMA, seen through a kprobe: 1,9,2,10,... with head byte 0 on side 1),
# writes and reads back with the read's fields; the second pass's re-seeks (from the cylinder
# above, then through cylinder 0 after a controller reset) come before re-reads that each
# reach the disk. The driver model, given the same operations, makes the same transfers field
# by field.
#
# QEMU answers a swapped-sides read with side 0, so the head-0 pull's image is not the disk;
# its PC probe counts sectors its own way; a block-by-block re-read of a failed track, and
# reads at 300 kbit/s (the short DRIVESPEC command), put it out of step for good, so neither
# is run here (the driver model's tests check them).
DISK=writable

guest() {
  load_driver
  step pull-head-0 pullimg.exe A 0 0 /tmp/head-0.trd
  step double-step driver_calls backend $double_step
  step pc-probe driver_calls backend other:0,0
  step reseeks driver_calls backend $reseeks
  step write-verify driver_calls backend $write_verify
  # The last step: after QEMU's FORMAT every transfer would hang.
  watch_dma
  step format driver_calls backend $format
  step format-ids dma_buffers
}

# The backend operations of the steps (backend_calls.h), which the driver model runs too.
double_step="read:4,0,2,0,0 read:6,1,3,0,0"
reseeks="read:5,0,5,0,0 header:6,0,0 read:5,0,5,0,0 recalibrate read:5,0,5,0,0"
write_verify="write:3,1,3,0,0 read:3,1,3,0,0"
format="format:7,1,7,0,0,2"

# expect_format_ids IDS: the ID table of the one FORMAT (DMA to the controller, 16 x C H R N,
# watch_dma) has these C, H, N for every sector, and, from the slot that holds R=1 (the driver
# turns each track by 9 x cylinder + 3 x head slots), this order of R.
expect_format_ids() {
  local got
  got=$(output_of format-ids | awk -F'[{}]' '
    function hex(text,   i, value) {
      text = tolower(substr(text, 3))
      for (i = 1; i <= length(text); i++)
        value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
      return value
    }
    /^size=0x40 / {
      tables++
      n = split($2, byte, ",")
      for (i = 1; i <= n; i += 4) {
        slot = (i - 1) / 4
        c[hex(byte[i]) " " hex(byte[i + 1]) " " hex(byte[i + 3])] = 1
        r[slot] = hex(byte[i + 2])
        if (r[slot] == 1) first = slot
      }
    }
    END {
      for (key in c) { split(key, f, " "); ids = ids "C=" f[1] " H=" f[2] " N=" f[3] " " }
      for (i = 0; i < 16; i++) order = order (i ? "," : "") r[(first + i) % 16]
      print (tables == 1 ? "" : tables " tables: ") ids "from-slot-" first " R=" order
    }')
  [ "$got" = "$1" ] || fail "the format's ID table: $got, expected $1"
}

# The fields every TR-DOS sector command has: sectors 1..16 of 256 bytes, the read/write gap.
trdos_fields="r=1 n=1 eot=16 gpl=32 dtl=255"

check() {
  expect_exit pull-head-0 0
  expect_every pull-head-0 READ-DATA "$trdos_fields rate=2"
  expect_every pull-head-0 "READ-DATA head=1" "h=0"
  expect_every pull-head-0 "READ-DATA head=0" "h=0"
  expect_sent pull-head-0 "READ-DATA head=1 h=0 c=39"
  expect_order pull-head-0 "SEEK c=39" "READ-DATA head=0 c=39" "READ-DATA head=1 c=39"

  expect_exit double-step 0
  expect_says double-step "read:4,0,2,0,0: 16/16 good"
  expect_order double-step "SEEK head=0 c=4" "READ-DATA head=0 c=2 h=0 $trdos_fields rate=2" \
    "SEEK c=6" "READ-DATA head=1 c=3 h=0 $trdos_fields rate=2"
  expect_not_sent double-step "SEEK c=2"

  expect_exit pc-probe 0
  expect_says pc-probe "other:0,0: "
  expect_every pc-probe READ-DATA "n=2 gpl=27 rate=2 head=0 h=0 c=0"
  expect_order pc-probe "READ-DATA r=1" "READ-DATA r=8" "READ-DATA r=9"

  expect_exit reseeks 0
  expect_order reseeks "SEEK c=5" "READ-DATA c=5" "SEEK c=6" "READ-DATA c=6" "SEEK c=5" \
    "READ-DATA c=5" RESET RECALIBRATE "SEEK c=5" "READ-DATA c=5"
  [ "$(count_of reseeks "READ-DATA c=5")" = 3 ] ||
    fail "step reseeks: $(count_of reseeks "READ-DATA c=5") reads of cylinder 5 reached the controller, not 3"

  expect_exit write-verify 0
  expect_says write-verify "write:3,1,3,0,0: 16/16 written"
  expect_says write-verify "read:3,1,3,0,0: 16/16 good"
  expect_order write-verify "WRITE-DATA head=1 c=3 h=0 $trdos_fields rate=2" \
    "READ-DATA head=1 c=3 h=0 $trdos_fields rate=2"

  expect_exit format 0
  expect_every format FORMAT-TRACK "head=1 n=1 sc=16 gpl=33 rate=2"
  expect_sent format "SEEK c=7"
  expect_exit format-ids 0
  expect_format_ids "C=7 H=0 N=1 from-slot-15 R=1,9,2,10,3,11,4,12,5,13,6,14,7,15,8,16"

  # shellcheck disable=SC2086 # the operations are words
  {
    expect_model_agrees double-step forty-in-eighty $double_step
    expect_model_agrees reseeks trdos $reseeks
    expect_model_agrees write-verify trdos $write_verify
    expect_model_agrees format trdos $format
  }
}
