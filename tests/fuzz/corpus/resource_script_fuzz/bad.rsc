strings {
  1350 "%1$s %n %ls \x41\t\n\"\\ café"
  1351 "%*.*d"
  0x10 "unterminated
