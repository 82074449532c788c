# A language bundle with an empty text beside a plain one, for the lookups by id.
strings {
  1 ""
  2 "text"
}
