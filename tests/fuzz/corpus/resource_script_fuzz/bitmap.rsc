bitmap 6075 {
  size 4 3
  bits 4
  palette {
    "." 0x0000FF
    "k" 0x000000
    "y" 0xFFFF00
  }
  picture { ".kk." "kyyk" "kkkk" }
  picture { "...." "kyyk" ".kk." }
}
icon 55 {
  palette { "." transparent "k" 0x000000 }
  image 16 {
    "................" "kkkkkkkkkkkkkkkk" "k..............k" "k..............k"
    "k..............k" "k..............k" "k..............k" "k..............k"
    "k..............k" "k..............k" "k..............k" "k..............k"
    "k..............k" "k..............k" "kkkkkkkkkkkkkkkk" "................"
  }
}
