# Sourced by the checks whose rows are words split at spaces ("TOOL ARG..."):
# a row names the build's programs and the source tree's files by their
# paths, and a checkout's path may hold spaces ("~/my games/velmora
# dunmere"). row_words ROW prints ROW with the build folder and the source
# folder (KX_TEST_BINARY_DIR, KX_TEST_SOURCE_DIR, set by tools/CMakeLists.txt)
# as @BUILD@ and @SOURCE@, for `set -- $(row_words "$row")`; row_word WORD
# prints a word of it with the folders put back.
row_swap() {
  ROW_TEXT=$1 ROW_FROM_1=$2 ROW_TO_1=$3 ROW_FROM_2=$4 ROW_TO_2=$5 awk '
    function swap(s, from, to,   out, i) {
      if (from == "") return s
      out = ""
      while ((i = index(s, from)) > 0) { out = out substr(s, 1, i - 1) to; s = substr(s, i + length(from)) }
      return out s
    }
    BEGIN {
      s = swap(ENVIRON["ROW_TEXT"], ENVIRON["ROW_FROM_1"], ENVIRON["ROW_TO_1"])
      printf "%s", swap(s, ENVIRON["ROW_FROM_2"], ENVIRON["ROW_TO_2"])
    }'
}
# The build folder first: it may lie inside the source folder.
row_words() {
  row_swap "$1" "${KX_TEST_BINARY_DIR:-}" @BUILD@ "${KX_TEST_SOURCE_DIR:-}" @SOURCE@
}
row_word() {
  case $1 in
    *@BUILD@*|*@SOURCE@*) row_swap "$1" @BUILD@ "${KX_TEST_BINARY_DIR:-}" @SOURCE@ "${KX_TEST_SOURCE_DIR:-}" ;;
    *) printf '%s' "$1" ;;
  esac
}
