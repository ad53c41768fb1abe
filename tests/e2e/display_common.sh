# What the end-to-end checks of the display share, sourced by each of them before its own
# steps. `out` is the folder for screenshots and `name` their prefix.
#
#   read_args VAR... -- "$@"   the script's arguments into VAR..., then an optional --hires:
#                              sets `args` (the program's screen) and `shape` (240 or 480)
#   new_device [INSTALLER]     a device in a temporary root (removed at exit), installed on
#   launch PROGRAM ARGS        started on a fixed day in the background; sets pid
#   start_slateway             `program` with `args` launched and its window found (a start
#                              that ended before its window showed is made again)
#   start_on_new_device        new_device "$installer", then start_slateway
#   eventually CMD...          CMD run until it succeeds, up to `patience` seconds; false then
#   find_window TITLE PID      sets win and the window's X, Y
#   end_program PID TITLE      SIGTERM: the program must end by itself
#   fail TEXT                  a failed check: said, and the script's result
#   tap X Y                    a tap on window pixel (x, y)
#   pixel/expect X Y SHOT RGB  a window pixel's colour once the screen settles
#   area GEOMETRY SHOT         the checksum of a window area "WxH+X+Y" in a new screenshot
#   area_other_than GEOMETRY SHOT BEFORE   that checksum once it differs from BEFORE
#   screen                     the whole window's checksum (shot "now")
#   step X Y SHOT, settle SHOT (a tap, then) the window changed and still; kept as SHOT
#   tap_link X Y [SHOT]        a tap (or step) on a link of the document page at (x, y), once
#                              the page draws one there
#   still SHOT                 the window still for a moment; kept as SHOT
#   written GEOMETRY SHOT      1 when the area of a kept shot has anything dark in it, else 0
#   menu_top SHOT              the top frame line of the menu opened upward from the bar
#   hold X Y                   the pen held still on (x, y), then lifted
#   hold_to_menu_end X Y       the pen held on a menu's down arrow until the menu's end shows
#   edit_menu SHOT             the editor's Edit menu opened
#   services_for_hallett       New > Invoice for Hallett, Owen, the item lists' services open
#   add_each_form N SHOT       "Add" tapped on each of N item forms, the editor shown again
#   page_lines SHOT            the document page's lines in a new shot (sets `lines`...)
#   await_lines N SHOT         page_lines until the page shows N lines; false if never
#   line_point N               where line N (1 first) of `lines` draws its description
#   lines_area, lines_sum      the area "WxH+X+Y" from the lines' heading to the Total rule,
#                              and its checksum in the shot page_lines took
#   kept_sum GEOMETRY SHOT     the checksum of a window area in a kept shot
failed=0

# Every wait below is for the event itself (a window, a changed frame, a file, a process
# gone), never a fixed pause. `patience` only ends a wait that a fault would make endless:
# it is far longer than any step takes while the machine is busy with other builds.
patience=${patience:-90}
eventually() {
  local until=$((SECONDS + patience))
  until "$@"; do
    [ $SECONDS -lt $until ] || return 1
    sleep 0.1  # the poll's interval, not a wait for anything
  done
}
gone() { ! kill -0 "$1" 2>/dev/null; }

read_args() {
  local names=() variable
  while [ "$1" != "--" ]; do names+=("$1"); shift; done
  shift
  for variable in "${names[@]}"; do printf -v "$variable" '%s' "$1"; shift; done
  # Both give a 480 x 640 window (240 x 320 at 2x, or 480 x 640 at 1x), so the same window
  # pixels name the same places.
  if [ "${1:-}" = "--hires" ]; then args="--hires --scale 1"; shape=480; else args="--scale 2"; shape=240; fi
}

new_device() {
  mkdir -p "$out"
  export SLATEWAY_DEVICE_ROOT=$(mktemp -d)
  trap 'rm -rf "$SLATEWAY_DEVICE_ROOT"' EXIT
  [ $# -eq 0 ] || "$1" >/dev/null || { echo "FAIL: the installer failed"; exit 1; }
}

# The program runs on a fixed day (its clock starts there and runs on): a date as long as
# "12/10/2026" wraps in its cell and moves every place below it, so the places tapped
# would depend on the day the tests run. Monotonic time stays real, for the timers.
fixed_day=(env LD_PRELOAD="$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 | head -1)" FAKETIME="@2026-12-09 10:00:00"
           FAKETIME_DONT_FAKE_MONOTONIC=1)
launch() {
  "${fixed_day[@]}" "$@" &
  pid=$!
}

# Under xvfb-run the X connection of a new client now and then fails at once on a busy
# machine, whatever the client: a program that ended before its window showed is started
# again (three starts at most), so that only a program that cannot start fails the check.
start_slateway() {
  local attempt
  for attempt in 1 2 3; do
    launch "$program" $args
    eventually shown_or_ended Slateway $pid
    kill -0 $pid 2>/dev/null && break
    wait $pid 2>/dev/null
    echo "note: start $attempt ended before its window showed; starting again"
  done
  find_window Slateway $pid
}

start_on_new_device() {
  new_device "$installer"
  start_slateway
}

window_named() {
  win=$(xdotool search --name "^$1\$" 2>/dev/null | head -1)
  [ -n "$win" ]
}
shown_or_ended() { window_named "$1" || gone "$2"; }

find_window() {
  win=""
  eventually shown_or_ended "$1" "$2"
  if [ -z "$win" ]; then echo "FAIL: no $1 window"; kill "$2"; exit 1; fi
  eval "$(xdotool getwindowgeometry --shell "$win")"  # X Y WIDTH HEIGHT
}

end_program() {
  kill -TERM "$1"
  eventually gone "$1"
  if kill -0 "$1" 2>/dev/null; then fail "$2 did not end"; kill -9 "$1"; fi
  wait "$1" 2>/dev/null
}

fail() { echo "FAIL: $1"; failed=1; }

tap() { xdotool mousemove --window "$win" "$1" "$2" click 1; }

pixel_is() {
  local shot=$out/$name-$3.png
  import -window root "$shot"
  got=$(convert "$shot" -format "%[fx:int(255*p{$(($X + $1)),$(($Y + $2))}.r)],%[fx:int(255*p{$(($X + $1)),$(($Y + $2))}.g)],%[fx:int(255*p{$(($X + $1)),$(($Y + $2))}.b)]" info:)
  [ "$got" = "$4" ]
}

# The colour of window pixel (x, y) once the screen shows RGB (or when patience runs out),
# as "r,g,b".
pixel() {
  local got=""
  eventually pixel_is "$@"
  echo "$got"
}

expect() {
  local got
  got=$(pixel "$1" "$2" "$3" "$4")
  if [ "$got" = "$4" ]; then echo "ok: $3 shows $4"; else fail "$3 shows $got, expected $4"; fi
}

# A window area "WxH+X+Y" as the crop of screenshot $1 that ImageMagick takes.
crop() { echo "${1%%+*}+$(($X + $(echo "$1" | cut -d+ -f2)))+$(($Y + ${1##*+}))"; }

area() {
  import -window root "$out/$name-$2.png"
  convert "$out/$name-$2.png" -crop "$(crop "$1")" +repage -format "%#" info:
}

area_differs() {
  now=$(area "$1" "$2")
  [ "$now" != "$3" ]
}

# The area once it differs from $3 (a busy machine may take a while to draw it again), or
# as it stands when patience runs out.
area_other_than() {
  local now
  eventually area_differs "$@"
  echo "$now"
}

screen() { area "480x640+0+0" now; }

# Taps (x, y) and settles; a tap that changed nothing fails the check.
step() {
  before=$(screen)
  tap "$1" "$2"
  settle "$3" || fail "the tap at $1,$2 ($3) changed nothing"
}

# Whether the page draws link ink (its blue) within a few pixels of window pixel (x, y).
link_near() {
  import -window root "$out/$name-link.png"
  convert "$out/$name-link.png" -crop "$(crop "40x16+$(($1 - 20))+$(($2 - 8))")" +repage -depth 8 txt:- |
    awk -F'[,:() ]+' 'NR > 1 && $5 - $3 > 60 { found = 1 } END { exit !found }'
}
tap_link() {
  eventually link_near "$1" "$2" || fail "the page draws no link at $1,$2"
  if [ $# -gt 2 ]; then step "$@"; else tap "$1" "$2"; fi
}

screen_changed() {
  now=$(screen)
  [ "$now" != "$before" ]
}

# Waits for the window to change from `before` and then to stay still for a moment (three
# shots alike); keeps the last shot as $1. False when it did not change.
settle() {
  local now
  eventually screen_changed || return 1
  still "$1"
}

# Waits for the window to stay still for a moment (three shots alike, or a while of a
# blinking caret); keeps the last shot as $1.
still() {
  local now last alike=0
  now=$(screen)
  for _ in $(seq 40); do
    sleep 0.3
    last=$(screen)
    if [ "$last" = "$now" ]; then alike=$((alike + 1)); else alike=0; fi
    [ $alike -ge 2 ] && break
    now=$last
  done
  cp "$out/$name-now.png" "$out/$name-$1.png"
}

written() {
  convert "$out/$name-$2.png" -crop "$(crop "$1")" +repage -colorspace gray -format "%[fx:minima<0.5]" info:
}

# The menu's rows follow the screen's font, so its entries are found from its top frame
# line: the lowest black pixel above the bar (its top at 588 in both windows) in the column
# just inside the menu's left edge.
menu_top() {
  convert "$out/$name-$1.png" -crop "1x584+$(($X + 3))+$Y" +repage txt:- |
    awk -F'[,: ]+' '/#000000/ { top = $2 } END { print top }'
}

# Holds the pen still on (x, y), then lifts it: the hold is the gesture itself, twice as
# long as the program's hold time, and the program measures it between the pen's down and
# up as they reach it; what the hold opens is then waited for like any other step.
hold() { xdotool mousemove --window "$win" "$1" "$2" mousedown 1 sleep 1.2 mouseup 1; }

# Whether the arrow at window pixel (x, y) is drawn without black: a menu's arrow is black
# while there are rows to scroll to, grey at the menu's end.
arrow_grey() {
  import -window root "$out/$name-arrow.png"
  convert "$out/$name-arrow.png" -crop "$(crop "40x12+$(($1 - 20))+$(($2 - 7))")" +repage -depth 8 txt:- |
    awk -F'[,:() ]+' 'NR > 1 && $3 + $4 + $5 == 0 { black = 1 } END { exit black }'
}
# Holds the pen on a menu's down arrow at (x, y) until it turns grey: the menu, scrolled row
# by row while the pen is held, shows its last rows.
hold_to_menu_end() {
  xdotool mousemove --window "$win" "$1" "$2" mousedown 1
  eventually arrow_grey "$1" "$2" || fail "the menu held at $1,$2 never came to its end"
  xdotool mouseup 1
}

# Opens the editor's Edit menu (its rows are 40 pixels apart in both windows).
edit_menu() { tap 50 612; expect 1 300 "$1" 0,0,0; }

# From the register: New > Invoice, Hallett, Owen chosen on the Bill To's customer list,
# then Edit > Add Line Item... with the item lists' "Service" folder open.
services_for_hallett() {
  expect 445 192 register 255,255,255
  step 50 612 new-menu                     # "New"
  tap 60 $(($(menu_top new-menu) + 12))    # "Invoice..."
  expect 336 612 new-invoice 0,0,0
  tap_link 50 200                          # "Bill To:" opens the customer list
  expect 402 80 customer-list 0,0,156
  tap 100 297                              # Hallett, Owen
  expect 400 297 customer-chosen 0,0,128
  tap 452 80                               # the list's OK
  expect 336 612 billed 0,0,0
  edit_menu edit-menu
  tap 100 447                              # "Add Line Item..."
  expect 150 116 item-lists 0,0,128
  tap 57 449                               # the "Service" folder opens
  expect 116 557 services 0,0,0
}

# Taps "Add" on each of the N item forms that follow a choice of several items: each tap
# brings the next item's form, the last one the editor again.
add_each_form() {
  local heading
  for _ in $(seq "$1"); do
    heading=$(area "300x36+8+56" heading)
    tap 118 404
    area_other_than "300x36+8+56" heading "$heading" >/dev/null
  done
  expect 336 612 "$2" 0,0,0
}

# The document page's lines as drawn in a new shot $1, found from the page's rules, never
# from places fixed for one layout: a rule is a window row of one grey from x 16 to 240, a
# dark one under the lines' heading and above the Total, a light one under each line. Sets
# `lines` ("top bottom" for each line, a line a row), `heading` and `total` (the rows of
# the heading's rule and of the Total's; empty when the page does not show them).
page_lines() {
  local found
  lines_shot=$1
  import -window root "$out/$name-$1.png"
  found=$(convert "$out/$name-$1.png" -crop "$(crop "225x536+16+52")" +repage -colorspace gray -depth 8 txt:- |
    awk -F'[,:() ]+' '
      NR > 1 { y = $2 + 52; v = $3
        if (!(y in lo)) { lo[y] = v; hi[y] = v; n[y] = 0 }
        if (v < lo[y]) lo[y] = v; if (v > hi[y]) hi[y] = v; if (v < 250) n[y]++ }
      END {
        for (y = 52; y < 588; y++) {   # the rules: runs of rule rows, dark when any row is
          rule = n[y] == 225 && hi[y] - lo[y] <= 24
          if (rule && !open) { k++; first[k] = y; dark[k] = 0 }
          if (rule) { last[k] = y; if (lo[y] < 200) dark[k] = 1 }
          open = rule
        }
        for (i = 1; i < k; i++) if (dark[i] && !dark[i + 1]) break
        if (i >= k) exit
        printf "heading %d\n", last[i]
        for (j = i + 1; j <= k && !dark[j]; j++) printf "line %d %d\n", last[j - 1] + 1, first[j] - 1
        if (j <= k) printf "total %d\n", first[j]
      }')
  heading=$(sed -n 's/^heading //p' <<<"$found")
  total=$(sed -n 's/^total //p' <<<"$found")
  lines=$(sed -n 's/^line //p' <<<"$found")
}

lines_shown() {
  page_lines "$2"
  [ -n "$total" ] && [ "$(grep -c . <<<"$lines")" -eq "$1" ]
}

# Waits until the page shows its lines' heading, N lines and the Total (a page still being
# laid out or scrolled shows fewer); the shot is kept as $2.
await_lines() {
  eventually lines_shown "$1" "$2" || { fail "the page does not show $1 lines ($2)"; return 1; }
}

# Where line N of `lines` draws its description (a link): the row's middle, in the middle
# of the first run of link-blue ink from the row's left. Sets `line_x` and `line_y`.
line_point() {
  local row
  row=$(sed -n "${1}p" <<<"$lines")
  line_y=$(((${row% *} + ${row#* }) / 2))
  line_x=$(convert "$out/$name-$lines_shot.png" -crop "$(crop "225x1+16+$line_y")" +repage -depth 8 txt:- |
    awk -F'[,:() ]+' 'NR > 1 && $5 - $3 > 60 { if (!seen) start = $1; else if ($1 - end > 12) exit
                                              seen = 1; end = $1 }
                      END { if (seen) print 16 + int((start + end) / 2) }')
  [ -n "$line_x" ] || { fail "line $1 shows no link in $lines_shot"; line_x=100; }
}

lines_area() { echo "424x$((total - heading))+16+$heading"; }
# The checksum of that area in the shot page_lines took.
lines_sum() { kept_sum "$(lines_area)" "$lines_shot"; }
# The checksum of a window area "WxH+X+Y" in the kept shot $2.
kept_sum() { convert "$out/$name-$2.png" -crop "$(crop "$1")" +repage -format "%#" info:; }
