#!/bin/bash
# Void taken back with the pen alone on a new device: New > Invoice for Hallett, Owen, three
# services added from the item lists, the last line tapped where the page draws it (its form
# cancelled) and removed by Edit > Delete Line Item, Edit > Void Invoice answered Yes, then
# Edit > Undo and the editor left by "ok". The page shows each step: two lines after the
# delete, changed figures after the void, and after the Undo the lines and totals exactly as
# before the void. The saved file must hold the two lines left at their prices, with their
# total, and no void mark.
# Usage: pen_only_void_undo.sh Slateway slateway-install outdir [--hires]
set -u
source "$(dirname "$0")/display_common.sh"
read_args program installer out -- "$@"
name=$shape-void-undo
start_on_new_device

services_for_hallett                     # New > Invoice, Bill To, the item lists' services
tap 127 485; tap 127 521; tap 127 557    # Consulting, Installation and Lawn Care checked
still checked
tap 452 80                               # accepted: one form per item
expect 300 428 first-form 128,128,128
add_each_form 3 three-items                # "Add" on each item form, the editor after the last

await_lines 3 three-lines                # the page shows the three lines
line_point 3                             # Lawn Care's description, where the page draws it
step $line_x $line_y line-form           # its form, the line current
tap 402 80                               # the form cancelled
expect 336 612 line-chosen 0,0,0
edit_menu edit-menu-delete
tap 100 397                              # "Delete Line Item"
await_lines 2 deleted && echo "ok: the line is gone from the page"
still deleted-still                      # the totals drawn again too
page_lines deleted-page
deleted=$(lines_sum)
edit_menu edit-menu-void
hold_to_menu_end 205 573                 # the menu's down arrow until its last rows show
step 100 501 void-question               # "Void Invoice", above "Mark as Paid"
tap 171 387                              # "Yes"
# The void shows on the page: the same two lines, their figures and the totals changed.
voided_page() { lines_shown 2 voided && [ "$(lines_sum)" != "$deleted" ]; }
eventually voided_page && echo "ok: the page shows the void" || fail "the page does not show the void"
edit_menu edit-menu-undo
tap 100 147                              # "Undo Void"
# Undo takes back the void and only it: the lines and totals as they were before it.
undone_page() { lines_shown 2 undone && [ "$(lines_sum)" = "$deleted" ]; }
eventually undone_page && echo "ok: Undo Void gives the page back as it was" || fail "Undo did not take back the void"
tap 440 26                               # "ok" leaves the editor, saving the invoice
expect 336 612 register-again 192,192,192

saved="$SLATEWAY_DEVICE_ROOT/My Documents/Invoice102.QVN"
check() { if grep -q "$1" "$saved" 2>/dev/null; then echo "ok: the invoice holds $2"; else fail "the invoice lacks $2"; fi; }
check '<TOTALS><SUBTOTAL>\$150.00</SUBTOTAL><TAX>\$3.75</TAX><TOTAL>\$153.75</TOTAL>' "the two lines' figures"
check '<PRICE>85.00</PRICE>.*<PRICE>65.00</PRICE>' "the prices the void had zeroed"
if grep -q 'VOID="YES"' "$saved"; then fail "the invoice is still marked void"; else echo "ok: no void mark"; fi
if grep -q 'Lawn Care' "$saved"; then fail "the deleted line came back"; else echo "ok: the deleted line stays deleted"; fi
end_program $pid Slateway
exit $failed
