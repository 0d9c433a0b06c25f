# Sourced by the end-to-end runner (and so present in every scenario's shell): processes
# recorded by PID and ended later, safely.
#
# A PID names a process only while that process lives. The kernel hands a freed PID to the
# next new process, and on a machine with 32,768 PIDs, where every Wine program start uses a
# few dozen, that happens within minutes. A PID kept from an earlier scenario and signalled
# later may therefore hit anything: another scenario's zorctl, this run's wineserver, or the
# processes of someone else's run on the same machine (which dies without a word). So each
# process is recorded with its start time, and only a process that still has both is ended.

# pid_start PID: the start time of the living process PID (clock ticks since boot); nothing
# when there is no such process or it has already exited (a zombie not yet reaped).
pid_start() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  # The fields after the command name, which may itself hold spaces and parentheses: the
  # state, then 18 more fields, then the start time.
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  [ "$1" != Z ] && [ "$1" != X ] && echo "${20}"
  return 0
}

# pid_record PID: records a process that the runner ends when its scenario ends.
pid_record() {
  echo "$1 $(pid_start "$1")" >>"$ZOR_E2E_PIDS"
}

# pid_alive PID START: the process PID is still the one that started at START.
pid_alive() {
  [ -n "$2" ] && [ "$(pid_start "$1")" = "$2" ]
}

# pid_end_recorded: ends every recorded process that is still running, waits up to 5 s for
# them to go, and forgets them all.
pid_end_recorded() {
  local p t i ended=()
  [ -f "$ZOR_E2E_PIDS" ] || return 0
  while read -r p t; do
    if [ -n "$p" ] && pid_alive "$p" "$t"; then
      kill "$p" 2>/dev/null
      ended+=("$p $t")
    fi
  done <"$ZOR_E2E_PIDS"
  : >"$ZOR_E2E_PIDS"
  for ((i = 0; i < 50 && ${#ended[@]} > 0; i++)); do
    local left=()
    for p in "${ended[@]}"; do
      # shellcheck disable=SC2086
      pid_alive $p && left+=("$p")
    done
    ended=("${left[@]}")
    [ ${#ended[@]} = 0 ] || sleep 0.1
  done
}

# prefix_pids [PATTERN]: the processes of this Wine prefix (WINEPREFIX in their environment),
# whose command line matches the extended regular expression PATTERN when given. Others on the
# machine may run Wine programs of their own prefixes at the same time.
prefix_pids() {
  local p
  for p in $(pgrep -f "${1:-.}"); do
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$p"
  done
  return 0
}
