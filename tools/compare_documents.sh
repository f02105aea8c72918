#!/bin/bash
# Shows that a change leaves every document the program writes as it was: the report on A4 and A3 and each
# stand-alone table, for the two example projects, generated projects of 50 and 200 boreholes and a generated site
# of 200 boreholes (tools/documentdump), written by two builds and compared part by part.
#
#   tools/compare_documents.sh write <build folder> <output folder>
#       runs the build's mirt-documentdump (building it first) into the output folder
#   tools/compare_documents.sh compare <folder A> <folder B>
#       compares two outputs, documents part by part; exits 1 on any difference
#   tools/compare_documents.sh whole <folder A> <folder B>
#       the same, and documents whose parts are the same must be the same files byte for byte too
#   tools/compare_documents.sh tree <source tree> <build folder> <output folder>
#       for a tree that has no document dump yet (an older commit): copies this one's tools/documentdump into it,
#       configures and builds it there, and writes
#   tools/compare_documents.sh commits <commit A> <commit B> [work folder]
#       the whole comparison of two commits of this repository: each commit's tree is exported (git archive) into
#       the work folder (build/compare-documents by default), built and written there as by `tree`, and the two
#       outputs are compared as by `compare`. A commit exported before keeps its tree and build, so a second run
#       builds nothing for it. JOBS sets the build's parallel jobs.
#   tools/compare_documents.sh twice <mirt-documentdump> <work folder>
#       runs the dump twice into the work folder and compares the two as by `whole`: every document is written the
#       same each time, byte for byte (the suite's test documents_deterministic)
#
# Every entry of a .docx carries one fixed time, so a document is the same file whenever its parts are the same.
# Documents of older commits carried in each entry the time they were written, so `compare` holds two documents
# the same when they hold the same parts, in the same order, with the same bytes, in zips that differ in the
# entries' times only; it counts those. messages.txt (the messages the commands showed) and every other file must
# be byte for byte the same.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

build_and_write() {
    local build="$1" output="$2"
    cmake --build "$build" --target mirt-documentdump -j"${JOBS:-3}" >/dev/null
    rm -rf "$output"
    mkdir -p "$output"
    "$build/tools/documentdump/mirt-documentdump" "$output"
}

# The commit's tree in the work folder, its build beside its sources as build/ (so a compiler cache sees the
# same relative paths as in a checkout), and its documents; prints the documents' folder.
write_commit() {
    local commit="$1" work="$2" repo sha
    repo="$(git -C "$here" rev-parse --show-toplevel)"
    sha="$(git -C "$repo" rev-parse --verify "$commit^{commit}")"
    if [ ! -f "$work/$sha/CMakeLists.txt" ]; then
        mkdir -p "$work/$sha"
        git -C "$repo" archive "$sha" | tar -x -C "$work/$sha"
    fi
    "$0" tree "$work/$sha" "$work/$sha/build" "$work/$sha-documents" >&2
    echo "$work/$sha-documents"
}

case "${1:-}" in
commits)
    work="${4:-$(git -C "$here" rev-parse --show-toplevel)/build/compare-documents}"
    mkdir -p "$work"
    work="$(cd "$work" && pwd)"
    first="$(write_commit "$2" "$work")"
    second="$(write_commit "$3" "$work")"
    "$0" compare "$first" "$second"
    ;;
write)
    build_and_write "$2" "$3"
    ;;
twice)
    rm -rf "$3"
    mkdir -p "$3"
    "$2" "$3/first" >/dev/null
    "$2" "$3/second" >/dev/null
    "$0" whole "$3/first" "$3/second"
    ;;
tree)
    tree="$(cd "$2" && pwd)"
    if [ ! -f "$tree/tools/documentdump/main.cpp" ]; then
        mkdir -p "$tree/tools/documentdump"
        cp "$here/documentdump/main.cpp" "$here/documentdump/CMakeLists.txt" "$tree/tools/documentdump/"
        echo 'add_subdirectory(tools/documentdump)' >>"$tree/CMakeLists.txt"
    fi
    cmake -S "$tree" -B "$3" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRT_BUILD_BENCH=OFF \
        ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
    build_and_write "$3" "$4"
    ;;
compare | whole)
    python3 - "$1" "$2" "$3" <<'PY'
import pathlib, struct, sys, zipfile


def timeless(data):
    """The zip's bytes with every entry's time and date, in its local header and the central directory, as zeros."""
    data = bytearray(data)
    end = data.rfind(b"PK\x05\x06")
    count, _, at = struct.unpack_from("<HII", data, end + 10)
    for _ in range(count):
        name, extra, comment = struct.unpack_from("<HHH", data, at + 28)
        (local,) = struct.unpack_from("<I", data, at + 42)
        data[at + 12 : at + 16] = bytes(4)
        data[local + 10 : local + 14] = bytes(4)
        at += 46 + name + extra + comment
    return bytes(data)


whole = sys.argv[1] == "whole"
a, b = (pathlib.Path(p) for p in sys.argv[2:4])
names_a = sorted(p.relative_to(a).as_posix() for p in a.rglob("*") if p.is_file())
names_b = sorted(p.relative_to(b).as_posix() for p in b.rglob("*") if p.is_file())
faults = [f"only in {a}: {n}" for n in names_a if n not in names_b]
faults += [f"only in {b}: {n}" for n in names_b if n not in names_a]
compared = 0
framing = []
for name in (n for n in names_a if n in names_b):
    pa, pb = a / name, b / name
    compared += 1
    same_bytes = pa.read_bytes() == pb.read_bytes()
    if name.endswith(".docx") and not same_bytes:
        with zipfile.ZipFile(pa) as za, zipfile.ZipFile(pb) as zb:
            parts_a, parts_b = za.namelist(), zb.namelist()
            if parts_a != parts_b:
                faults.append(f"{name}: the parts differ ({parts_a} / {parts_b})")
                continue
            differing = [part for part in parts_a if za.read(part) != zb.read(part)]
            faults += [f"{name}: part {part} differs" for part in differing]
            if not differing and timeless(pa.read_bytes()) == timeless(pb.read_bytes()):
                framing.append(name)
            elif not differing:
                faults.append(f"{name}: the same parts, in zips that differ in more than the entries' times")
    elif not same_bytes:
        faults.append(f"{name} differs")
if whole:
    faults += [f"{name}: the same parts, but the entries' times differ" for name in framing]
for fault in faults:
    print(fault)
documents = sum(1 for n in names_a if n.endswith(".docx"))
print(f"{compared} files compared ({documents} documents), {len(faults)} differences")
if framing and not whole:
    print(f"{len(framing)} documents differ in the entries' times only")
sys.exit(1 if faults else 0)
PY
    ;;
*)
    sed -n '2,31p' "$0"
    exit 2
    ;;
esac
