menu 6325 {
  popup "&File" {
    item 15301 "&Compile selected fonts" grayed
    separator
    popup "&More" { item 15317 "&Rebuild" checked disabled }
    item 15307 "E&xit"
  }
  item 1501 "&Help && about"
}
