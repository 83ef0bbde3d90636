# Helpers the benchmark scripts source.
# stats: numbers, one a line, in; "median|min-max" out (one decimal).
stats() {
    sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "error|-"; exit }
        printf "%.1f|%.1f-%.1f\n", v[int((NR + 1) / 2)], v[1], v[NR]
    }'
}
# pin CPUS COMMAND...: runs COMMAND on those CPUs where taskset exists.
pin() {
    local cpus=$1; shift
    if command -v taskset >/dev/null; then taskset -c "$cpus" "$@"; else "$@"; fi
}
