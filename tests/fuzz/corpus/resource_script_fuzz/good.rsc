strings {
  100 "Title"
  350 "Missing %d."
  1350 "%s" " joined"
  1351 "line %d"
  1352 "%s %s %s"
  16073 "Stop"
}
