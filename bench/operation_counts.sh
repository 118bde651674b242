#!/usr/bin/env bash
# Reads the compiled benchmark and core, and fails unless
# - each compute bound (computeBoundTick*) has exactly the model's packed
#   single-precision operations of one group: 17 adds and subtracts and 10
#   multiplies (compute_bound.h), so the compiler has neither folded a
#   multiply by 2 into an add nor dropped or merged an operation;
# - each add-pipe limit (the other functions of a bound's object) has
#   exactly one add per chain, 8, and no multiply;
# - no object holds a fused multiply-add, which would round once where the
#   model rounds twice;
# - no aligned vector move addresses the stack, which is not aligned to 32
#   or 64 bytes everywhere (simulation/CMakeLists.txt).
#   operation_counts.sh OBJDUMP BOUND_OBJECT... CORE_ARCHIVE PEER_OBJECT
set -euo pipefail
objdump=$1
shift
adds_per_cell=17
multiplies_per_cell=10
add_chains=8
failures=0

# Counts, per function, the packed float adds/subtracts and multiplies:
# "function adds multiplies" lines.
count() {
  local listing
  listing=$("$objdump" -d --no-show-raw-insn -C "$1")
  awk <<<"$listing" '
    /^[0-9a-f]+ <.*>:$/ { name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name); names[name] = 1 }
    /\t/ { n = split($0, field, "\t"); split(field[n >= 2 ? 2 : 1], word, " "); op = word[1]
           if (op ~ /^v?(add|sub)ps$/) adds[name]++
           if (op ~ /^v?mulps$/) muls[name]++ }
    END { for (name in names) printf "%s\t%d\t%d\n", name, adds[name], muls[name] }'
}

bounds=0
for object in "$@"; do
  if [[ ! -f $object ]]; then
    echo "FAIL: no object $object" >&2
    exit 1
  fi
  listing=$("$objdump" -d --no-show-raw-insn "$object")
  if grep -qE $'\tvfn?m(add|sub)' <<<"$listing"; then
    echo "FAIL: $object holds a fused multiply-add:" >&2
    grep -E $'\tvfn?m(add|sub)' <<<"$listing" | head -3 >&2
    failures=$((failures + 1))
  fi
  # An aligned ymm or zmm move with a stack address, either way round.
  aligned_on_stack=$'\tvmov(ap[sd]|dqa(32|64)?) +(%[yz]mm[0-9]+,.*\\(%[re]?[sb]p\\)|.*\\(%[re]?[sb]p\\),%[yz]mm)'
  if grep -qE "$aligned_on_stack" <<<"$listing"; then
    echo "FAIL: $object moves a vector to or from the stack with an aligned move:" >&2
    grep -E "$aligned_on_stack" <<<"$listing" | head -3 >&2
    failures=$((failures + 1))
  fi
  case $object in
    *compute_bound*) ;;
    *) continue ;;
  esac
  limit_adds=0
  limit_muls=0
  while IFS=$'\t' read -r name adds muls; do
    if [[ $name == computeBoundTick* ]]; then
      bounds=$((bounds + 1))
      if ((adds != adds_per_cell || muls != multiplies_per_cell)); then
        echo "FAIL: $name does $adds adds and subtracts and $muls multiplies a group," \
          "not $adds_per_cell and $multiplies_per_cell" >&2
        failures=$((failures + 1))
      fi
    else
      limit_adds=$((limit_adds + adds))
      limit_muls=$((limit_muls + muls))
    fi
  done < <(count "$object")
  if ((limit_adds != add_chains || limit_muls != 0)); then
    echo "FAIL: the add-pipe limit in $object does $limit_adds adds and $limit_muls multiplies a pass," \
      "not $add_chains and 0" >&2
    failures=$((failures + 1))
  fi
done
if ((bounds != 3)); then
  echo "FAIL: found $bounds compute bounds, not the three widths" >&2
  failures=$((failures + 1))
fi
if ((failures > 0)); then
  exit 1
fi
echo "every bound does $adds_per_cell adds and subtracts and $multiplies_per_cell multiplies a group;" \
  "no fused operation, no aligned vector move on the stack"
