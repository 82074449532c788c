# The program's own pictures: icon, toolbar and browser bitmaps (drawn as pixel art).

# Program icon: a glyph on a pixel grid beside a font file.
icon 55 {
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
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkk..."
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwkg.."
    ".kwwswwswwswwswwswwswwswwswwkg.."
    ".kwsssssssssskkskkssssssssswkg.."
    ".kwwswwswwswwkkwkkwswwswwswwkg.."
    ".kwwswwswwswwswwswwswwswwswwkg.."
    ".kwssssssskkskkskkskksssssswkg.."
    ".kwwswwswwkkwkkwkkwkkwswwswwkg.."
    ".kwwswwswwswwswwswwswwswwswwkg.."
    ".kwsssskkskkssssssskkskkssswkg.."
    ".kwwswwkkwkkwswwswwkkwkkwswwkg.."
    ".kwwswwswwswwswwswwswwswwswwkg.."
    ".kwsssskkskkssssssskkskkssswkg.."
    ".kwwswwkkwkkwswwswwkkwkkwswwkg.."
    ".kwwswwswwswwswwswwswwswwswwkg.."
    ".kwskkskkssssssssssssskkskkwkg.."
    ".kwwkkwkkwswwswwswwswwkkwkkwkg.."
    ".kwwswwswwswwswwswwswwswwswwkg.."
    ".kwskkskkskkskkskkskkskkskkwkg.."
    ".kwwkkwkkwkkwkkwkkwkkkkkkkkkkkkk"
    ".kwwswwswwswwswwswwskyyyyyyyyyyk"
    ".kwskkskkssssssssssskyyyyyyyyyyk"
    ".kwwkkwkkwswwswwswwskyyrrrryyyyk"
    ".kwwswwswwswwswwswwskyyryyyyyyyk"
    ".kwskkskkssssssssssskyyrrryyyyyk"
    ".kwwkkwkkwswwswwswwskyyryyyyyyyk"
    ".kwwswwswwswwswwswwskyyryyyyyyyk"
    ".kwssssssssssssssssskyyyyyyyyyyk"
    ".kwwwwwwwwwwwwwwwwwwkyyyyyyyyyyk"
    ".kkkkkkkkkkkkkkkkkkkkyyyyyyyyyyk"
    "..ggggggggggggggggggkkkkkkkkkkkk"
  }
  image 16 {
    "kkkkkkkkkkkkkkk."
    "kwwwwwwwwwwwwwkg"
    "kwwwwwwwwwwwwwkg"
    "kwwwwkkwwwwwwwkg"
    "kwwwkwwkwwwwwwkg"
    "kwwkwwwwkwwwwwkg"
    "kwwkkkkkkwwwwwkg"
    "kwwkwwwwkwwwwwkg"
    "kwwkwwwwkkkkkkkk"
    "kwwwwwwwwkyyyyyk"
    "kwwwwwwwwkyrrryk"
    "kwwwwwwwwkyryyyk"
    "kwwwwwwwwkyrryyk"
    "kwwwwwwwwkyryyyk"
    "kwwwwwwwwkyryyyk"
    "kkkkkkkkkkkkkkkk"
  }
}

# Toolbar: nine 20 by 20 pictures side by side, in the order of the toolbar's images:
#   0 select all source fonts, 1 clear the source selection, 2 compile, 3 open fonts.dir and fonts.ali,
#   4 preview, 5 delete, 6 select all compiled fonts, 7 clear the compiled selection, 8 help.
# Black, greys and white follow the system's button colours when the toolbar loads them.
bitmap 6078 {
  size 20 20
  bits 4
  palette {
    "." 0xC0C0C0  # button face
    "k" 0x000000  # button text
    "g" 0x808080  # shadow
    "w" 0xFFFFFF  # highlight
    "y" 0xFFFF00
    "o" 0x808000
    "r" 0xFF0000
    "R" 0x800000
    "G" 0x008000
    "n" 0x000080
    "C" 0x00FFFF
  }
  # 0: select all source fonts
  picture {
    "...................."
    "..kkkkkkkkkkkkkkkk.."
    "..kwwwwwwGwwwwwwwkg."
    "..kwkkkkGGwwwwwwwkg."
    "..kwkGwGGwnnnnnnwkg."
    "..kwkGGGkwnnnnnnwkg."
    "..kwkwGwkwwwwwwwwkg."
    "..kwkkkkkGwwwwwwwkg."
    "..kwkkkkGGwwwwwwwkg."
    "..kwkGwGGwnnnnnnwkg."
    "..kwkGGGkwnnnnnnwkg."
    "..kwkwGwkwwwwwwwwkg."
    "..kwkkkkkGwwwwwwwkg."
    "..kwkkkkGGwwwwwwwkg."
    "..kwkGwGGwnnnnnnwkg."
    "..kwkGGGkwnnnnnnwkg."
    "..kwkwGwkwwwwwwwwkg."
    "..kwkkkkkwwwwwwwwkg."
    "..kkkkkkkkkkkkkkkkg."
    "...gggggggggggggggg."
  }
  # 1: clear the source selection
  picture {
    "...................."
    "..kkkkkkkkkkkkkkkk.."
    "..kwwwwwwwwwwwwwwkg."
    "..kwkkkkkwwwwwwwwkg."
    "..kwkwwwkwnnnnnnwkg."
    "..kwkwwwkwnnnnnnwkg."
    "..kwkwwwkwwwwwwwwkg."
    "..kwkkkkkwwwwwwwwkg."
    "..kwkkkkkwwwwwwwwkg."
    "..kwkwwwkwnnnnnnwkg."
    "..kwkwwwkwnnnnnnwkg."
    "..kwkwwwkwwwwwwwwkg."
    "..kwkkkkkwwwwwwwwkg."
    "..kwkkkkkwwwwwwwwkg."
    "..kwkwwwkwnnnnnnwkg."
    "..kwkwwwkwnnnnnnwkg."
    "..kwkwwwkwwwwwwwwkg."
    "..kwkkkkkwwwwwwwwkg."
    "..kkkkkkkkkkkkkkkkg."
    "...gggggggggggggggg."
  }
  # 2: compile
  picture {
    "...................."
    "...................."
    "kkkkkk.............."
    "kwwwwkg............."
    "kwwwwkgg............"
    "kwwwwwwk...G........"
    "kwnnnnwk...GG......."
    "kwwwwwwk...GGG......"
    "kwnnnnwGGGGGGGG....."
    "kwwwwwwGGGGGGGGG...."
    "kwnnnnwGGGGGGGGk...."
    "kwwwwwwkkkkkGGk....."
    "kkkkkkkk...Gkkkkkkkk"
    "...........Gkyyyyyyk"
    "...........kkyykkyyk"
    "............kykyykyk"
    "............kykkkkyk"
    "............kykyykyk"
    "............kyyyyyyk"
    "............kkkkkkkk"
  }
  # 3: open fonts.dir and fonts.ali
  picture {
    "...................."
    "...kkkkkkkkkk......."
    "...kwwwwwwwwkg......"
    "...kwwwwwwwwkgg....."
    "...kwwwwwwwwk......."
    "...kwwwwwwwwkkkkk..."
    "...kwkkkkkkggggwk..."
    "...kwwwwwwwwwwwwk..."
    "...kwggggggggggwk.rr"
    "...kwwwwwwwwwwwwkyyr"
    "...kwggggggggggwyyo."
    "...kwwwwwwwwwwwyyo.."
    "...kwgggggggggyyo..."
    "...kwwwwwwwwwyyok..."
    "...kwggggggwyyowk..."
    "...kwwwwwwwyyowwk..."
    "...kwwwwwwyyowwwk..."
    "...kwwwwwkyowwwwk..."
    "...kkkkkkkkkkkkkk..."
    "...................."
  }
  # 4: preview
  picture {
    "...................."
    ".....kkk............"
    "....kkkkk..........."
    "....kk.kk..........."
    "...kk...kk.........."
    "...kk...kk.........."
    "..kkkkkkkkk........."
    "..kk.....kkkkk......"
    ".kk......kkkkkkk...."
    ".kk.....kkkCCCkkk..."
    "........kkCwCCCkk..."
    ".......kkCwwCCCCkk.."
    ".......kkCCCCCCCkk.."
    ".......kkCCCCCCCkk.."
    "........kkCCCCCkk..."
    "........kkkCCCkoo..."
    ".........kkkkkkook.."
    "...........kkk..kok."
    ".................kok"
    "..................ko"
  }
  # 5: delete
  picture {
    "...................."
    "........kkkk........"
    "........kggk........"
    "...kkkkkkkkkkkkkk..."
    "...kkkkkkkkkkkkkk..."
    ".....kkkkkkkkkk....."
    ".....kwwwwwwwgk....."
    ".....kwgwgwgwgk....."
    ".....kwgwgwgwgk....."
    ".....kwgwrrgwgk..rr."
    ".....kwgwgrrwgk.rr.."
    ".....kwgwgwrrgkrr..."
    ".....kwgwgwgrrrr...."
    ".....kwgwgwgwrr....."
    ".....kwgwgwgrrrr...."
    ".....kwgwgwrrgkrr..."
    ".....kwgwgrrwgk.rr.."
    ".....kwwwrrwwgk..rr."
    ".....kkkkkkkkkk....."
    "...................."
  }
  # 6: select all compiled fonts
  picture {
    "...................."
    "..kkkkkkkkkkkkkkkk.."
    "..kwwwwwwGwwwwwwwkg."
    "..kwkkkkGGwwwwwwwkg."
    "..kwkGwGGwRRRRRRwkg."
    "..kwkGGGkwRRRRRRwkg."
    "..kwkwGwkwwwwwwwwkg."
    "..kwkkkkkGwwwwwwwkg."
    "..kwkkkkGGwwwwwwwkg."
    "..kwkGwGGwRRRRRRwkg."
    "..kwkGGGkwRRRRRRwkg."
    "..kwkwGwkwwwwwwwwkg."
    "..kwkkkkkGwwwwwwwkg."
    "..kwkkkkGGwwwwwwwkg."
    "..kwkGwGGwRRRRRRwkg."
    "..kwkGGGkwRRRRRRwkg."
    "..kwkwGwkwwwwwwwwkg."
    "..kwkkkkkwwwwwwwwkg."
    "..kkkkkkkkkkkkkkkkg."
    "...gggggggggggggggg."
  }
  # 7: clear the compiled selection
  picture {
    "...................."
    "..kkkkkkkkkkkkkkkk.."
    "..kwwwwwwwwwwwwwwkg."
    "..kwkkkkkwwwwwwwwkg."
    "..kwkwwwkwRRRRRRwkg."
    "..kwkwwwkwRRRRRRwkg."
    "..kwkwwwkwwwwwwwwkg."
    "..kwkkkkkwwwwwwwwkg."
    "..kwkkkkkwwwwwwwwkg."
    "..kwkwwwkwRRRRRRwkg."
    "..kwkwwwkwRRRRRRwkg."
    "..kwkwwwkwwwwwwwwkg."
    "..kwkkkkkwwwwwwwwkg."
    "..kwkkkkkwwwwwwwwkg."
    "..kwkwwwkwRRRRRRwkg."
    "..kwkwwwkwRRRRRRwkg."
    "..kwkwwwkwwwwwwwwkg."
    "..kwkkkkkwwwwwwwwkg."
    "..kkkkkkkkkkkkkkkkg."
    "...gggggggggggggggg."
  }
  # 8: help
  picture {
    "...................."
    ".........kk........."
    "......kkkyykkk......"
    "....kkyyyyyyyykk...."
    "...kkyyrrrrryyykk..."
    "...kyyrrryyrrryyk..."
    "..kyyyyyyyyrrryyyk.."
    "..kyyyyyyyrrryyyyk.."
    "..kyyyyyyrrryyyyyk.."
    ".kyyyyyyyrryyyyyyyk."
    ".kyyyyyyyyyyyyyyyyk."
    "..kyyyyyyrryyyyyyk.."
    "..kyyyyyyrryyyyyyk.."
    "..kyyyyyyyyyyyyyyk.."
    "...kyyyyyyyyyyyyk..."
    "...kkyyyyyyyyyykk..."
    "....kkyyyyyyyykk...."
    "......kkkyykkk......"
    ".........kk........."
    "...................."
  }
}


# Removable drive; pure blue is transparent.
bitmap 2 {
  size 16 16
  palette {
    "." 0x0000FF  # transparent
    "k" 0x000000
    "g" 0x808080
    "s" 0xC0C0C0
    "w" 0xFFFFFF
    "y" 0xFFFF00
    "o" 0xC0A000
    "G" 0x00C000
    "n" 0x000080
    "C" 0x00FFFF
  }
  picture {
    ".kkkkkkkkkkkkk.."
    ".knnnssssssnnkk."
    ".knnnsssnnsnnnk."
    ".knnnsssnnsnnnk."
    ".knnnsssnnsnnnk."
    ".knnnssssssnnnk."
    ".knnnnnnnnnnnnk."
    ".knnnnnnnnnnnnk."
    ".knnwwwwwwwwnnk."
    ".knnwwwwwwwwnnk."
    ".knnwggggggwnnk."
    ".knnwwwwwwwwnnk."
    ".knnwggggggwnnk."
    ".knnwwwwwwwwnnk."
    ".knnwwwwwwwwnnk."
    ".kkkkkkkkkkkkkk."
  }
}


# Fixed drive; pure blue is transparent.
bitmap 3 {
  size 16 16
  palette {
    "." 0x0000FF  # transparent
    "k" 0x000000
    "g" 0x808080
    "s" 0xC0C0C0
    "w" 0xFFFFFF
    "y" 0xFFFF00
    "o" 0xC0A000
    "G" 0x00C000
    "n" 0x000080
    "C" 0x00FFFF
  }
  picture {
    "................"
    "................"
    "................"
    "................"
    "kkkkkkkkkkkkkkkk"
    "kwwwwwwwwwwwwwgk"
    "kwssssssssssssgk"
    "kwssssssssssssgk"
    "kwsgggggggsGGsgk"
    "kwsssssssssGGsgk"
    "kwssssssssssssgk"
    "kggggggggggggggk"
    "kkkkkkkkkkkkkkkk"
    "................"
    "................"
    "................"
  }
}


# Network drive; pure blue is transparent.
bitmap 4 {
  size 16 16
  palette {
    "." 0x0000FF  # transparent
    "k" 0x000000
    "g" 0x808080
    "s" 0xC0C0C0
    "w" 0xFFFFFF
    "y" 0xFFFF00
    "o" 0xC0A000
    "G" 0x00C000
    "n" 0x000080
    "C" 0x00FFFF
  }
  picture {
    "................"
    "................"
    "kkkkkkkkkkkkkkkk"
    "kwwwwwwwwwwwwwgk"
    "kwssssssssssssgk"
    "kwssssssssssssgk"
    "kwsgggggggsGGsgk"
    "kwsssssssssGGsgk"
    "kwssssssssssssgk"
    "kggggggggggggggk"
    "kkkkkkkkkkkkkkkk"
    ".......kk......."
    ".......kk......."
    ".....kkkkkk....."
    ".kkkkkggggkkkkk."
    ".....kkkkkk....."
  }
}


# CD-ROM drive; pure blue is transparent.
bitmap 5 {
  size 16 16
  palette {
    "." 0x0000FF  # transparent
    "k" 0x000000
    "g" 0x808080
    "s" 0xC0C0C0
    "w" 0xFFFFFF
    "y" 0xFFFF00
    "o" 0xC0A000
    "G" 0x00C000
    "n" 0x000080
    "C" 0x00FFFF
  }
  picture {
    ".......kk......."
    ".....kksskk....."
    "....kswssssk...."
    "....kwsssssk...."
    "...kssskksssk..."
    "...kssskksCsk..."
    "....kssssCsk...."
    "....kssssssk...."
    ".....kksskk....."
    "kkkkkkkkkkkkkkkk"
    "kwwwwwwwwwwwwwgk"
    "kwsssssssssGGsgk"
    "kwsgggggggsGGsgk"
    "kggggggggggggggk"
    "kkkkkkkkkkkkkkkk"
    "................"
  }
}


# RAM disk; pure blue is transparent.
bitmap 6 {
  size 16 16
  palette {
    "." 0x0000FF  # transparent
    "k" 0x000000
    "g" 0x808080
    "s" 0xC0C0C0
    "w" 0xFFFFFF
    "y" 0xFFFF00
    "o" 0xC0A000
    "G" 0x00C000
    "n" 0x000080
    "C" 0x00FFFF
  }
  picture {
    "................"
    "................"
    "................"
    "................"
    "kkkkkkkkkkkkkkkk"
    "kGkkkGkkkGkkkGGk"
    "kGkgkGkgkGkgkGGk"
    "kGkkkGkkkGkkkGGk"
    "kGkkkGkkkGkkkGGk"
    "kGkkkGkkkGkkkGGk"
    "kGGGGGGGGGGGGGGk"
    "kykykykykykykykk"
    ".y.y.y.y.y.y.y.."
    "................"
    "................"
    "................"
  }
}


# Subdirectory: a closed folder; pure blue is transparent.
bitmap 6075 {
  size 16 16
  palette {
    "." 0x0000FF  # transparent
    "k" 0x000000
    "g" 0x808080
    "s" 0xC0C0C0
    "w" 0xFFFFFF
    "y" 0xFFFF00
    "o" 0xC0A000
    "G" 0x00C000
    "n" 0x000080
    "C" 0x00FFFF
  }
  picture {
    "................"
    "................"
    ".kkkkkk........."
    "kyyyyyyk........"
    "kkkkkkkkkkkkkkkk"
    "kwwwwwwwwwwwwwwk"
    "kwyyyyyyyyyyyyok"
    "kwyyyyyyyyyyyyok"
    "kwyyyyyyyyyyyyok"
    "kwyyyyyyyyyyyyok"
    "kwyyyyyyyyyyyyok"
    "kwyyyyyyyyyyyyok"
    "kwyyyyyyyyyyyyok"
    "kwoooooooooooook"
    "kkkkkkkkkkkkkkkk"
    "................"
  }
}


# Directory on the shown path: an open folder; pure blue is transparent.
bitmap 6076 {
  size 16 16
  palette {
    "." 0x0000FF  # transparent
    "k" 0x000000
    "g" 0x808080
    "s" 0xC0C0C0
    "w" 0xFFFFFF
    "y" 0xFFFF00
    "o" 0xC0A000
    "G" 0x00C000
    "n" 0x000080
    "C" 0x00FFFF
  }
  picture {
    "................"
    "................"
    ".kkkkk.........."
    "kyyyyyk........."
    "kkkkkkkkkkkkkk.."
    "kooooooooooook.."
    "kooooooooooook.."
    "kooooooooooook.."
    "kookkkkkkkkkkkkk"
    "kookwwwwwwwwwwyk"
    "kokyyyyyyyyyyyky"
    "kokyyyyyyyyyyyk."
    "kokyyyyyyyyyyyk."
    "kkyyyyyyyyyyyky."
    "kkkkkkkkkkkkkk.."
    "................"
  }
}


# The shown directory: an open folder with a page; pure blue is transparent.
bitmap 6077 {
  size 16 16
  palette {
    "." 0x0000FF  # transparent
    "k" 0x000000
    "g" 0x808080
    "s" 0xC0C0C0
    "w" 0xFFFFFF
    "y" 0xFFFF00
    "o" 0xC0A000
    "G" 0x00C000
    "n" 0x000080
    "C" 0x00FFFF
  }
  picture {
    "................"
    "....kkkkkkkk...."
    ".kkkkwwwwwwk...."
    "kyyykwggggwk...."
    "kkkkkwwwwwwkkk.."
    "koookwggggwkok.."
    "koookwwwwwwkok.."
    "koookwwwwwwkok.."
    "kookkkkkkkkkkkkk"
    "kookwwwwwwwwwwyk"
    "kokyyyyyyyyyyyky"
    "kokyyyyyyyyyyyk."
    "kokyyyyyyyyyyyk."
    "kkyyyyyyyyyyyky."
    "kkkkkkkkkkkkkk.."
    "................"
  }
}
