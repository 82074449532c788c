# A module of version 1.9, for the version check.
version {
  fileversion 1 9 3 7
  filetype dll
}
