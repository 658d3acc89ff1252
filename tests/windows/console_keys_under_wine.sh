#!/usr/bin/env bash
# The closing key of the Windows program through a real terminal under Wine: tmux gives each
# run a terminal, Wine's console turns what tmux sends into key events, and the exit status is
# the key's code. Keys are typed without Enter after the prompt.
#
# Wine cannot deliver every key as the Windows console does, so these are left out:
# - the arrows, Insert, Delete, Page Up and Page Down arrive without the enhanced-key flag of
#   the separate editing block, so they read as keypad keys without Num Lock (code 0, where
#   Windows gives 224);
# - Home and End as tmux sends them (ESC [1~, ESC [4~) are no keys to Wine: the wait goes on;
# - Shift+Tab arrives as the letter S;
# - Ctrl+C is the terminal's interrupt, which Wine hands over as a CTRL_C_EVENT, not as the key
#   (code 3): that run checks the console-control handler instead, which must write the result
#   files out in full before the process ends.
set -euo pipefail
export LC_ALL=C.UTF-8  # tmux and Wine read the terminal's bytes as UTF-8 (é is two bytes)
program=$(realpath "$1")
here="$(cd "$(dirname "$0")/../.." && pwd)"
runner="$here/cmake/run_under_wine.sh"
work=$(mktemp -d)
server="sdof_frf_keys_$$"
trap 'tmux -L "$server" kill-server 2> /dev/null || true; rm -rf "$work"' EXIT
cp "$program" "$work/sdof_frf.exe"
# The program runs straight in the terminal, its answers typed at the first prompt: Wine's
# console then reads the terminal (with standard input from a pipe or file it reads
# /dev/null), and no cmd.exe shares the console (one that does may end before the program's
# console-control handler has run).
tmux -L "$server" new-session -d -s keys -x 120 -y 40 "sleep 100000"

# Starts a run in a window of its own and waits until its console is in the key mode: the
# prompt is shown and Wine has taken the terminal out of canonical mode, which it does when the
# program sets the console's mode for the key (its console-control handler is in place by then).
start_run() {
  local window=$1 status=$2 attempt
  # A busy machine can keep Wine from the key wait for long; one more try then.
  for attempt in 1 2; do
    tmux -L "$server" kill-window -t "keys:$window" 2> /dev/null || true
    rm -f "$work"/*.out
    tmux -L "$server" new-window -d -t keys -n "$window" \
      "cd '$work' && '$runner' sdof_frf.exe; echo \$? > '$status'"
    local terminal
    terminal=$(tmux -L "$server" display -p -t "keys:$window" '#{pane_tty}')
    for _ in $(seq 1 600); do shown "$window" "1=English" && break; sleep 0.05; done
    tmux -L "$server" send-keys -t "keys:$window" "2 1 1 1000 1 0.05 1" Enter
    for _ in $(seq 1 900); do
      if shown "$window" "Press any key to exit" && stty -F "$terminal" -a 2> /dev/null | grep -q -- "-icanon"; then
        return 0
      fi
      sleep 0.05
    done
  done
  return 1
}

shown() { tmux -L "$server" capture-pane -p -t "keys:$1" 2> /dev/null | grep -q "$2"; }

wait_for_status() {
  for _ in $(seq 1 300); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}

rows=(
  "a 97"  "Enter 13"  "Escape 27"  "Space 32"
  "F1 0"  "F5 0"  "F10 0"  "F11 224"  "F12 224"
  "M-x 0"  "é 233"
)
failures=0
for index in "${!rows[@]}"; do
  read -r key expected <<< "${rows[$index]}"
  status="$work/status.$index"
  if ! start_run "k$index" "$status"; then
    echo "key $key: the program never reached its key wait" >&2
    failures=$((failures + 1))
    continue
  fi
  tmux -L "$server" send-keys -t "keys:k$index" "$key"
  wait_for_status "$status" || true
  got=$(cat "$status" 2> /dev/null || echo "none: still waiting")
  if [ "$got" != "$expected" ]; then
    echo "key $key: expected $expected, got $got" >&2
    tmux -L "$server" send-keys -t "keys:k$index" q 2> /dev/null || true
    failures=$((failures + 1))
  fi
done

# Ctrl+C as a console-control event during the wait: the process ends, its results complete.
status="$work/status.interrupted"
if start_run interrupted "$status"; then
  tmux -L "$server" send-keys -t keys:interrupted C-c
  wait_for_status "$status" || { echo "Ctrl+C: the program did not end" >&2; failures=$((failures + 1)); }
else
  echo "Ctrl+C: the program never reached its key wait" >&2
  failures=$((failures + 1))
fi
for file in "$work"/*_complex.out "$work"/*_magnitude_phase.out; do
  lines=$(wc -l < "$file")
  if [ "$lines" -ne 42 ]; then
    echo "Ctrl+C: $(basename "$file") has $lines lines, not 42" >&2
    failures=$((failures + 1))
  fi
done
if [ "$(ls "$work"/*.out | wc -l)" -ne 14 ]; then
  echo "Ctrl+C: not all fourteen result files are there" >&2
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "${#rows[@]} keys through a terminal under Wine gave their codes; Ctrl+C left the results complete"
