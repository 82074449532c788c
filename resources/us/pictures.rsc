# Pictures of the English bundle.

# Error icon of the message box: a white cross on a red disc.
icon 132 {
  palette {
    "." transparent
    "k" 0x000000
    "g" 0x808080
    "s" 0xC0C0C0
    "w" 0xFFFFFF
    "y" 0xFFFF00
    "r" 0xFF0000
    "R" 0x800000
  }
  image 32 {
    "................................"
    "...........kkkkkkkkkk..........."
    ".........kkrrrrrrrrrrkk........."
    ".......kkrrrrrrrrrrrrrrkk......."
    "......krrrrrrrrrrrrrrrrrrk......"
    ".....krrrrrrrrrrrrrrrrrrrrk....."
    "....krrrrrrrrrrrrrrrrrrrrrrk...."
    "...krrrrwrrrrrrrrrrrrrrwrrrrk..."
    "...krrrrwwrrrrrrrrrrrrwwrrrrk..."
    "..krrrrrwwwrrrrrrrrrrwwwrrrrrk.."
    "..krrrrrrwwwrrrrrrrrwwwrrrrrrk.."
    ".krrrrrrrrwwwrrrrrrwwwrrrrrrrrk."
    ".krrrrrrrrrwwwrrrrwwwrrrrrrrrrk."
    ".krrrrrrrrrrwwwrrwwwrrrrrrrrrrk."
    ".krrrrrrrrrrrwwwwwwrrrrrrrrrrrk."
    ".krrrrrrrrrrrrwwwwrrrrrrrrrrrrk."
    ".krrrrrrrrrrrrwwwwrrrrrrrrrrrrk."
    ".krrrrrrrrrrrwwwwwwrrrrrrrrrrrk."
    ".krrrrrrrrrrwwwrrwwwrrrrrrrrrrk."
    ".krrrrrrrrrwwwrrrrwwwrrrrrrrrrk."
    ".krrrrrrrrwwwrrrrrrwwwrrrrrrrrk."
    "..krrrrrrwwwrrrrrrrrwwwrrrrrrk.."
    "..krrrrrwwwrrrrrrrrrrwwwrrrrrk.."
    "...krrrrwwrrrrrrrrrrrrwwrrrrk..."
    "...krrrrwrrrrrrrrrrrrrrwrrrrk..."
    "....krrrrrrrrrrrrrrrrrrrrrrk...."
    ".....krrrrrrrrrrrrrrrrrrrrk....."
    "......krrrrrrrrrrrrrrrrrrk......"
    ".......kkrrrrrrrrrrrrrrkk......."
    ".........kkrrrrrrrrrrkk........."
    "...........kkkkkkkkkk..........."
    "................................"
  }
  image 16 {
    "................"
    "....kkkkkkkk...."
    "...kkrrrrrrkk..."
    "..krrrrrrrrrrk.."
    ".kkrwrrrrrrwrkk."
    ".krrwwrrrrwwrrk."
    ".krrrwwrrwwrrrk."
    ".krrrrwwwwrrrrk."
    ".krrrrrwwrrrrrk."
    ".krrrrwwwwrrrrk."
    ".krrrwwrrwwrrrk."
    ".kkrwwrrrrwwrkk."
    "..krwrrrrrrwrk.."
    "...kkrrrrrrkk..."
    "....kkkkkkkk...."
    "................"
  }
}
