#!/bin/sh
# A damping study: one folder per damping ratio, each with the fourteen files and a CSV table.
set -e
for zeta in 0.02 0.1 0.3; do
  sdof_frf_run --units metric --mass 1 --stiffness 1000 --damping-ratio "$zeta" --step 0.01 \
               --folder "zeta_$zeta" --csv "zeta_$zeta/table.csv" --quiet
done
