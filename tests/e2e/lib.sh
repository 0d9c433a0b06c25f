# Helpers of the end-to-end scenarios, sourced by scripts/wine-e2e.sh into each scenario's
# shell. A scenario is a bash file tests/e2e/NN-name.sh run with `set -e` in its own folder
# $E2E_DIR; any failing command fails it, and the log then names the command, its line and its
# exit code. The runner ends every process recorded here (scripts/wine/pids.sh).

# The folder of a program copy: $E2E_DIR/NAME with zor_terminal.exe (and nothing else).
app_dir() {
  local d="$E2E_DIR/$1"
  mkdir -p "$d"
  cp "$ZOR_BUILD/zor_terminal.exe" "$d/"
  echo "$d"
}

# app_start DIR [VAR=value...]: starts the program of DIR in the background; APP_PID is its PID
# and APP_START its start time (see app_running).
app_start() {
  local d=$1
  shift
  (cd "$d" && exec env "$@" wine "$d/zor_terminal.exe" </dev/null >>"$E2E_DIR/wine.log" 2>&1) &
  APP_PID=$!
  APP_START=$(pid_start "$APP_PID")
  pid_record "$APP_PID"
}

# app_running: the program of the last app_start still runs. Once it has ended its PID may
# already belong to another process, so the start time is compared too.
app_running() {
  pid_alive "$APP_PID" "$APP_START"
}

# app_wait_exit [SECONDS]: waits for APP_PID to end; APP_RC is its exit code (Wine keeps the
# low 8 bits of the Windows exit code).
app_wait_exit() {
  local limit=${1:-20} i
  for ((i = 0; i < limit * 20; i++)); do
    if ! app_running; then
      APP_RC=0
      wait "$APP_PID" || APP_RC=$?
      return 0
    fi
    sleep 0.05
  done
  fail "program $APP_PID still running after $limit s"
}

# zc ARGS: runs zorctl (see tools/zorctl/zorctl.cpp for the commands). zorctl explains its own
# failures; one that ends without a word (killed, crashed, or Wine could not start it) is named
# here with its exit code. Wine has been seen, rarely and only under load, to end a run with
# exit code 1 before zorctl said anything: zorctl notes in ZORCTL_STATUS how far it got, so a
# run that never started is made again (nothing was done yet) and a run that ended with 0 is
# taken as 0 whatever code Wine passed on.
zc() {
  local rc status tries st="$E2E_DIR/.zc-status.$BASHPID"
  for tries in 1 2 3; do
    rm -f "$st"
    rc=0
    ZORCTL_STATUS="Z:$st" wine "$ZOR_BUILD/tools/zorctl/zorctl.exe" "$@" </dev/null || rc=$?
    status=$(tr -d '\r\n' 2>/dev/null <"$st" || true)
    rm -f "$st"
    [ $rc = 0 ] && return 0
    case "$status" in
      "exit 0")
        echo "zc $*: Wine passed on exit code $rc for a run that ended with 0; taken as 0" >&2
        return 0
        ;;
      "")
        echo "zc $*: exit code $rc before zorctl started (Wine's); running it again" >&2
        continue
        ;;
    esac
    break
  done
  if [ $rc -gt 128 ] && [ $rc -le 192 ]; then
    echo "zc $*: exit code $rc (ended by signal SIG$(kill -l $((rc - 128)) 2>/dev/null || echo $((rc - 128))))" >&2
  elif [ $rc -gt 2 ]; then
    echo "zc $*: exit code $rc (zorctl exits with 0, 1 or 2: this is Wine's or a crash's)" >&2
  elif [ "$status" = started ]; then
    echo "zc $*: exit code $rc while zorctl was still running (it never finished)" >&2
  fi
  return $rc
}

# shot NAME: a screenshot of the whole display as $E2E_DIR/NAME.png.
shot() {
  import -window root "$E2E_DIR/$1.png"
  echo "screenshot $E2E_DIR/$1.png"
}

fail() {
  echo "FAILED: $*" >&2
  return 1
}

# expect_eq GOT WANT [WHAT]
expect_eq() {
  [ "$1" = "$2" ] || fail "${3:-value}: got '$1', want '$2'"
  echo "ok: ${3:-value} = '$2'"
}

# expect_in FILE TEXT: the file holds TEXT (a fixed string).
expect_in() {
  grep -qF -- "$2" "$1" || fail "$1 lacks '$2'"
  echo "ok: $(basename "$1") holds '$2'"
}

# wait_grep WHAT GREP_OPTION FILE TEXT [SECONDS]: waits until `grep GREP_OPTION` finds the fixed
# TEXT in FILE. The program writes its files when it handles the posted input, later than the
# step that posted it.
wait_grep() {
  local what=$1 opt=$2 file=$3 text=$4 limit=${5:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    grep -q"$opt"F -- "$text" "$file" 2>/dev/null && { echo "ok: $(basename "$file") holds $what '$text'"; return 0; }
    sleep 0.1
  done
  fail "$file lacks $what '$text' after $limit s: $(cat "$file" 2>/dev/null | head -c 2000)"
}

# wait_in FILE TEXT [SECONDS]: waits until the file holds TEXT.
wait_in() { wait_grep text "" "$@"; }

# wait_line FILE LINE [SECONDS]: waits until the file holds LINE as a whole line.
wait_line() { wait_grep "the line" x "$@"; }

# The program handles posted input in its own time, later on a loaded machine: a step reads
# its effect by waiting for it, never after a fixed sleep.

# wait_output WANT SECONDS WHAT CMD...: runs CMD (a zc query, a function) until it prints WANT,
# at most SECONDS; then reports as expect_eq does, or fails with the last output seen.
wait_output() {
  local want=$1 limit=$2 what=$3 got end
  shift 3
  end=$(( ${EPOCHREALTIME/./} + limit * 1000000 ))
  while :; do
    got=$("$@") || true
    [ "$got" = "$want" ] && { echo "ok: $what = '$want'"; return 0; }
    [ "${EPOCHREALTIME/./}" -lt "$end" ] || break
    sleep 0.1
  done
  fail "$what: got '$got' after waiting $limit s, want '$want'"
}

# wait_change OLD SECONDS CMD...: runs CMD until its output differs from OLD, at most SECONDS,
# and prints the new output; fails when it stays.
wait_change() {
  local old=$1 limit=$2 got end
  shift 2
  end=$(( ${EPOCHREALTIME/./} + limit * 1000000 ))
  while :; do
    got=$("$@") || true
    [ -n "$got" ] && [ "$got" != "$old" ] && { echo "$got"; return 0; }
    [ "${EPOCHREALTIME/./}" -lt "$end" ] || break
    sleep 0.1
  done
  fail "$*: still '$old' after $limit s"
}

# wait_menu: waits until a pop-up menu is open (at most 5 s), so that keys and clicks meant for
# it reach it and not the window below.
wait_menu() {
  zc menu-items >/dev/null
}

# e2e_failed_step RC: the ERR trap of a scenario's shell (with errtrace, so it also runs in
# the helpers): names the scenario's line whose step failed and its exit code, once, so that no
# failure is silent. A failing command substitution that its step survives is not reported.
e2e_failed_step() {
  local rc=$1 i line=?
  [ -n "${E2E_STEP_REPORTED:-}" ] || [ "$BASH_SUBSHELL" != "$E2E_SUBSHELL" ] && return 0
  E2E_STEP_REPORTED=1
  for ((i = 1; i < ${#BASH_SOURCE[@]}; i++)); do
    if [ "${BASH_SOURCE[$i]}" = "$E2E_SCENARIO_FILE" ]; then
      line=${BASH_LINENO[$((i - 1))]}
      break
    fi
  done
  if [ "$line" = "?" ]; then
    echo "FAILED: $(basename "$E2E_SCENARIO_FILE"), after its last line (exit code $rc)" >&2
  else
    echo "FAILED: $(basename "$E2E_SCENARIO_FILE") line $line (exit code $rc):" \
      "$(sed -n "${line}p" "$E2E_SCENARIO_FILE" | sed 's/^ *//')" >&2
  fi
}

# Called after the scenario: a program still running is a failure (the runner ends it).
e2e_end() {
  if [ -n "${APP_PID:-}" ] && app_running; then
    fail "scenario left the program running"
  fi
}

# boxes_until_window [SECONDS]: dismisses every message box until the main window shows, then
# leaves the mode panel of start-up with Esc (history trading); the boxes' captions and texts
# are appended to $E2E_DIR/boxes.txt.
boxes_until_window() {
  local end=$((SECONDS + ${1:-30}))
  : >>"$E2E_DIR/boxes.txt"
  while [ $SECONDS -lt $end ]; do
    if zc wait-window 0.3 2>/dev/null; then
      leave_mode_panel
      return 0
    fi
    # A program that ended before its window showed will never show it: say how it ended.
    if [ -n "${APP_PID:-}" ] && ! app_running; then
      local rc=0
      wait "$APP_PID" || rc=$?
      fail "the program ended (exit code $rc) before its main window showed"
      return 1
    fi
    if zc msgbox >>"$E2E_DIR/boxes.txt" 2>/dev/null; then
      zc dismiss
    fi
  done
  fail "no main window after ${1:-30} s"
}

# leave_mode_panel: waits for the mode panel that start-up shows in the main window and
# leaves it with Esc.
leave_mode_panel() {
  zc wait-class ZORMODESEL 20 >/dev/null || fail "no mode panel"
  zc dlg-key ZORMODESEL esc
  zc gone-class ZORMODESEL 5 || fail "the mode panel stayed"
}

# client_crop NAME SHOT: the client area of the main window cut out of the screenshot
# $E2E_DIR/SHOT.png (see shot) into $E2E_DIR/NAME.png. The client area sits inside the window frame,
# whose width on each side follows from the window's width and the client width (the close
# button ends 12 pixels from the client's right edge); the frame is as thick at the top.
client_crop() {
  local rect x y w h right cw f
  rect=$(zc rect)
  read -r x y w h _ <<<"$rect"
  right=$(zc q98 121 $((901 + 65536 * 2)))   # close button: right x 65536 + bottom
  cw=$(( right / 65536 + 12 ))
  f=$(( (w - cw) / 2 ))
  convert "$E2E_DIR/$2.png" -crop "${cw}x$((h - 2 * f))+$((x + f))+$((y + f))" +repage "$E2E_DIR/$1.png"
  echo "client area $E2E_DIR/$1.png (${cw}x$((h - 2 * f)) at $((x + f)),$((y + f)))"
}

# expect_picture NAME REFERENCE FUZZ% MAXPIXELS [GEOMETRY]: compares $E2E_DIR/NAME.png with the
# reviewed reference image tests/e2e/reference/REFERENCE.png: pixels whose colours differ by
# more than FUZZ% count as different, at most MAXPIXELS may differ. GEOMETRY (WxH+X+Y) limits
# the comparison to that part of both pictures. The difference picture is kept beside the
# screenshot.
expect_picture() {
  local got="$E2E_DIR/$1.png" ref="$E2E_ROOT/tests/e2e/reference/$2.png" diff="$E2E_DIR/$1-diff.png" n
  # ZOR_E2E_RECORD=1 writes a missing reference from this run, to be looked at before it is
  # committed.
  if [ ! -f "$ref" ] && [ -n "${ZOR_E2E_RECORD:-}" ]; then
    cp "$got" "$ref"
    echo "recorded $ref: look at it before committing it"
    return 0
  fi
  [ -f "$ref" ] || fail "no reference picture $ref"
  if [ -n "${5:-}" ]; then
    convert "$got" -crop "$5" +repage "$E2E_DIR/$1-part.png"
    convert "$ref" -crop "$5" +repage "$E2E_DIR/$1-ref-part.png"
    got="$E2E_DIR/$1-part.png"
    ref="$E2E_DIR/$1-ref-part.png"
  fi
  [ "$(identify -format '%wx%h' "$got")" = "$(identify -format '%wx%h' "$ref")" ] ||
    fail "$1: size $(identify -format '%wx%h' "$got"), reference $(identify -format '%wx%h' "$ref")"
  # compare prints the count on stderr, in %g form for large ones (1.2e+06).
  n=$(compare -metric AE -fuzz "$3" "$got" "$ref" "$diff" 2>&1 >/dev/null | awk 'NR == 1 && $1 ~ /^[0-9.e+]+$/ {printf "%d", $1}') || true
  [ -n "$n" ] && [ "$n" -le "$4" ] || fail "$1 differs from $2 in ${n:-?} pixels (at most $4; see $diff)"
  echo "ok: $1 matches $2 ($n pixels differ, at most $4)"
}

# start_typed_game CODE DATE: the K-line game chosen by key 2 in the mode panel (opened from the
# menu bar) and key 2 in the days picker, started on the code and date typed into the training
# bar's fields and Enter.
start_typed_game() {
  zc click 900 4
  zc wait-class ZORMODESEL 10 >/dev/null
  zc dlg-key ZORMODESEL 2
  zc gone-class ZORMODESEL 5
  zc wait-class ZORTRAINDAYS 10 >/dev/null
  zc dlg-key ZORTRAINDAYS 2
  zc gone-class ZORTRAINDAYS 5
  zc click 36
  zc char "$1"
  zc click 37
  zc char "$2"
  zc key enter
}
