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
program=$(realpath "$1")
here="$(cd "$(dirname "$0")/../.." && pwd)"
runner="$here/cmake/run_under_wine.sh"
work=$(mktemp -d)
server="sdof_frf_keys_$$"
trap 'tmux -L "$server" kill-server 2> /dev/null || true; rm -rf "$work"' EXIT
cp "$program" "$work/sdof_frf.exe"
printf '2 1 1 1000 1 0.05 1' > "$work/answers.txt"
# Wine reads the console from the terminal only when standard input is one; cmd's redirection
# hands the program its answers.
tmux -L "$server" new-session -d -s keys -x 120 -y 40 "sleep 100000"

rows=(
  "a 97"  "Enter 13"  "Escape 27"  "Space 32"
  "F1 0"  "F5 0"  "F10 0"  "F11 224"  "F12 224"
  "M-x 0"  "é 233"
)
failures=0
for index in "${!rows[@]}"; do
  read -r key expected <<< "${rows[$index]}"
  status="$work/status.$index"
  tmux -L "$server" new-window -d -t keys -n "k$index" \
    "cd '$work' && '$runner' cmd /c 'sdof_frf.exe < answers.txt'; echo \$? > '$status'"
  prompted=no
  for _ in $(seq 1 300); do
    if tmux -L "$server" capture-pane -p -t "keys:k$index" 2> /dev/null | grep -q "Press any key to exit"; then
      prompted=yes
      break
    fi
    sleep 0.1
  done
  # The console takes keys in its key mode only a moment after the prompt; a key that came too
  # early (the line editor takes an Esc) is typed again.
  for attempt in 1 2 3; do
    sleep 0.5
    tmux -L "$server" send-keys -t "keys:k$index" "$key"
    for _ in $(seq 1 30); do [ -s "$status" ] && break; sleep 0.1; done
    [ -s "$status" ] && break
  done
  got=$(cat "$status" 2> /dev/null || echo "none: still waiting")
  if [ "$prompted" != yes ] || [ "$got" != "$expected" ]; then
    echo "key $key: expected $expected, got $got (prompt seen: $prompted)" >&2
    tmux -L "$server" send-keys -t "keys:k$index" q
    failures=$((failures + 1))
  fi
done

# Ctrl+C as a console-control event during the wait: the process ends, its results complete.
rm -f "$work"/*.out
status="$work/status.interrupted"
tmux -L "$server" new-window -d -t keys -n interrupted \
  "cd '$work' && '$runner' cmd /c 'sdof_frf.exe < answers.txt'; echo \$? > '$status'"
for _ in $(seq 1 300); do
  tmux -L "$server" capture-pane -p -t keys:interrupted 2> /dev/null | grep -q "Press any key to exit" && break
  sleep 0.1
done
for attempt in 1 2 3; do
  sleep 0.5
  tmux -L "$server" send-keys -t keys:interrupted C-c
  for _ in $(seq 1 30); do [ -s "$status" ] && break; sleep 0.1; done
  [ -s "$status" ] && break
done
if [ ! -s "$status" ]; then
  echo "Ctrl+C: the program did not end" >&2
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
