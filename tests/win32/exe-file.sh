# shellcheck shell=bash
# What the checks of a Windows program file read from it. Sourced, not run.

# The names of the debug sections of Windows program $2, read with objdump $1, one a line: those
# flagged DEBUGGING, and those named .debug* or, past eight characters, by the string table's "/N".
debug_sections() {
    "$1" -h "$2" | awk '
        $1 ~ /^[0-9]+$/ { name = $2; if (name ~ /^\.debug|^\/[0-9]/) { print name; name = "" } }
        /DEBUGGING/ && name != "" { print name; name = "" }'
}
