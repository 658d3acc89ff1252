# What the scripts that compare two builds share; sourced, with the command line
# FIRST SECOND [RUNNER]: the two builds (the second run through RUNNER when given, such as the
# Windows program under Wine) and a work folder removed at the end.
first=$(realpath "$1")
second=$(realpath "$2")
second_runner=""
[ $# -ge 3 ] && second_runner=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The command that runs build `first` or `second`, into the array `command`.
command_of() {
  command=("${!1}")
  if [ "$1" = second ] && [ -n "$second_runner" ]; then command=("$second_runner" "${!1}"); fi
}

# Fails, showing the first differences, when the two builds' folders under $1 differ.
fail_on_difference() {
  if ! diff -r "$1/first" "$1/second" > /dev/null; then
    echo "builds differ for $2" >&2
    diff -r "$1/first" "$1/second" | head -20 >&2
    exit 1
  fi
}
