# A small bundle for the loading tests, built against test_args.txt, which declares 1351 with a
# text argument where the program passes a number: the program must refuse that format.
strings {
  118 "Write failed: %s"
  350 "Missing message %d."
  352 "Missing internal message %d."
  1350 "Font %s rejected."
  1351 "line %s"
  16071 ""
  16074 "Index rebuilt."
}
