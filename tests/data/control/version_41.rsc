# A module of version 4.1, for the version check.
version {
  fileversion 4 1 0 0
  filetype dll
}
