# shellcheck shell=bash
# What a running process does with signals, read from /proc: for the shell tests that send
# signals and must know they arrived without waiting a fixed time. Sourced, not run.

# The signal number of a name such as TERM or HUP.
signal_number() { kill -l "$1"; }

# Whether bit $2 (a signal number) is set in the mask on line $3 of /proc/PID/status file $1.
_signal_in_mask() {
    local mask
    mask=$(awk -v field="$3:" '$1 == field {print $2}' "$1" 2>/dev/null) || return 1
    [ -n "$mask" ] && (( (0x$mask >> ($2 - 1)) & 1 ))
}

# Whether process $1 ignores signal $2 (SIG_IGN), catches it with a handler, or blocks it in its
# main thread (as a program does that reads its signals from a signalfd).
signal_ignored() { _signal_in_mask "/proc/$1/status" "$(signal_number "$2")" SigIgn; }
signal_caught() { _signal_in_mask "/proc/$1/status" "$(signal_number "$2")" SigCgt; }
signal_blocked() { _signal_in_mask "/proc/$1/status" "$(signal_number "$2")" SigBlk; }

# Whether signal $2 is still pending for process $1, for the whole process or any of its threads.
signal_pending() {
    local number task
    number=$(signal_number "$2")
    _signal_in_mask "/proc/$1/status" "$number" ShdPnd && return 0
    for task in /proc/"$1"/task/*/status; do
        _signal_in_mask "$task" "$number" SigPnd && return 0
    done
    return 1
}

# Whether process $1 runs: exists and has not ended (a zombie has ended).
process_running() {
    local state
    state=$(awk '/^State:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}
