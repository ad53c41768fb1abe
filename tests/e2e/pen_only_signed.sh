#!/bin/bash
# A signed invoice refused with the pen alone, on a new device whose signed documents are
# read-only (as the desktop's update list chooses): New > Invoice for Hallett, Owen, one
# service added from the item lists, the customer signs (which saves the invoice). Then
# Edit > Add Line Item..., Edit > Select Customer... and a tap on the line where the page
# draws it: each is refused at once with "This document is signed and cannot be changed.",
# and neither the item lists, the customer list nor the line's form opens. The editor left
# by "ok", the file is as the signature saved it.
# Usage: pen_only_signed.sh Slateway slateway-install outdir [--hires]
set -u
source "$(dirname "$0")/display_common.sh"
read_args program installer out -- "$@"
name=$shape-signed
new_device "$installer"
hive="$SLATEWAY_DEVICE_ROOT/Windows/Registry/HKEY_CURRENT_USER.reg"
sed -i 's/^\[Software\\VendelSoftware\\Slateway\\Preferences\]$/&\n"RO_SIGNED"=dword:00000001/' "$hive"
grep -q '"RO_SIGNED"=dword:00000001' "$hive" || { echo "FAIL: the device keeps no RO_SIGNED"; exit 1; }
export SLATEWAY_DEBUG=1   # the program's trace names every message box it shows
log=$out/$name-trace.log
start_slateway 2>"$log"

# The refusal's box is up (its title row over the page) and what it refused is not: its OK
# taken.
refused() {
  expect 240 235 "$1" 0,0,128
  pixel_is 150 116 "$1-lists" 0,0,128 && fail "$1: a list opened behind the box"
  step 240 387 "$1-ok"
  expect 336 612 "$1-editor" 0,0,0
}

services_for_hallett                     # New > Invoice, Bill To, the item lists' services
tap 127 485                              # Consulting checked
still checked
tap 452 80                               # accepted: its form
expect 300 428 item-form 128,128,128
tap 452 80                               # the form's OK adds the line
expect 336 612 one-item 0,0,0
await_lines 1 one-line

step 295 614 signature-bar               # the pad
xdotool mousemove --window "$win" 100 540 mousedown 1 mousemove --window "$win" 150 505 \
  mousemove --window "$win" 200 560 mousemove --window "$win" 260 515 mouseup 1
step 430 446 signed                      # Accept, at the pad's top right
invoice="$SLATEWAY_DEVICE_ROOT/My Documents/Invoice102.QVN"
signed_now() { grep -q 'SIGNED="(signed' "$invoice" 2>/dev/null; }
eventually signed_now && echo "ok: the signature saved the invoice" || fail "the signed invoice was not saved"
cp "$invoice" "$out/$name-signed.QVN" 2>/dev/null

edit_menu edit-menu-add
step 100 447 add-line                    # "Add Line Item..."
refused add-refused
edit_menu edit-menu-customer
step 100 497 select-customer             # "Select Customer..."
refused customer-refused
page_lines signed-page
line_point 1
step $line_x $line_y line-tapped         # the line, where the page draws it
refused line-refused

tap 440 26                               # "ok" leaves the editor
expect 336 612 register-again 192,192,192
cmp -s "$invoice" "$out/$name-signed.QVN" && echo "ok: the signed file is unchanged" ||
  fail "the signed invoice was changed"
end_program $pid Slateway
boxes=$(grep -c '\[message box shown\] Slateway: This document is signed and cannot be changed\.' "$log")
[ "$boxes" = 3 ] && echo "ok: each refusal said why" || fail "$boxes refusals said why, not 3"
grep -q 'Remove\|zero' "$log" && fail "signing showed a box"
exit $failed
