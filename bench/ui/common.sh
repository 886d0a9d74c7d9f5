# What the window benchmarks share, sourced by them with the build folder as argument (default
# build-rel, a Release build): $root, $build and $orvale; a throwaway copy of the demo
# application in $work (removed on exit), whose datas folder becomes the current one; and run.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build-rel}" && pwd)
orvale=$build/orvale
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/DE/datas"
cp -r "$root/apps/demo/data" "$work/DE/"
cd "$work/DE/datas"

# run LABEL TASK SCRIPT: one headless run of orvale with TASK as its input file and SCRIPT (a
# printf format) as the person's steps; prints the wall time in ms, or stops the benchmark
# with the end of the run's transcript when it fails.
run() {
  printf '%s\r\n' "$2" > input.txt
  printf "$3" > script.txt
  local t0 t1
  t0=$(date +%s%N)
  ORVALE_SCRIPT=script.txt "$orvale" /APNAME:DE /DPATH:../data /INPUT:input.txt \
    >/dev/null 2>out.txt || { echo "$1 failed:" >&2; tail -5 out.txt >&2; exit 1; }
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000000 ))
}
