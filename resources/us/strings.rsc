# English strings of the language bundle. Each text is a printf format for the arguments its
# callers pass (declared in ../message_args.txt). Texts may be split over several lines: adjacent
# texts after one id are joined.

strings {
  # Message boxes
  100 "Glyphdesk"
  350 "Message %d has no text in the language resources."
  352 "Internal message %d has no text in the language resources."

  # About box
  101 "Version %s.%s"

  # Shell utilities and font writing
  113 "The text editor %s could not be started to open %s."
  118 "%s. The disk may be full or write-protected."

  # A rejected font: 1350, then the detail, then (for BDF files) 1351, joined as they stand.
  1350 "The font file %s could not be compiled."
  1351 " Reading stopped at line %d."
  1352 "%s and %s compile to the same file name %s"
  1353 "The font file %s is not compiled: its output %s is the same file."

  1550 " The file is not a PCF font: it does not start with the PCF signature."
  1551 " Its property table is stored in a layout this program cannot read."
  1552 " Its property names lie outside the property text table, or that table is larger"
       " than 65536 bytes."

  2850 " The BITMAP of a character is not followed by ENDCHAR."
  2851 " The BITMAP of a skipped character is not followed by ENDCHAR."
  2852 " A STARTCHAR line has no character name."
  2853 " An ENCODING line is missing or cannot be read."
  2854 " An SWIDTH line is missing or cannot be read."
  2855 " A DWIDTH line is missing or cannot be read."
  2856 " A BBX line is missing or cannot be read."
  2857 " A character has no BITMAP line."
  2858 " The ENDFONT line is missing."
  2859 " A property name cannot be stored."
  2860 " ENDPROPERTIES is missing after the announced number of properties."
  2861 " An ENCODING value is below -1."
  2862 " An SWIDTH line has a vertical value other than 0."
  2863 " A DWIDTH line has a vertical value other than 0."
  2864 " The font has more characters than its CHARS line announces."
  2865 " The CHARS line is missing or cannot be read."
  2866 " There is not enough memory for the characters of the font."
  2869 " An ENCODING value is above 65535."
  2870 " The font has fewer characters than its CHARS line announces."
  2871 " The file does not start with STARTFONT 2.1."
  2872 " The FONT line is missing or cannot be read."
  2873 " The SIZE line is missing."
  2874 " The SIZE line cannot be read."
  2875 " The SIZE line gives a point size or a resolution below 1."
  2876 " The FONTBOUNDINGBOX line is missing."
  2877 " The CHARS line does not give a positive number of characters."
  2878 " The STARTPROPERTIES line is missing."
  2879 " The STARTPROPERTIES line cannot be read."

  # Reasons that no detail names, joined after 1350 as the details are.
  1553 " It is not a valid PCF font: a table is missing, out of order, damaged or cut short."
  1561 " The file cannot be read: %s."
  1562 " The file is damaged: its compressed data are corrupt or incomplete."
  1563 " The file is not in the compress (.Z) format: its header is not valid."
  1564 " The file is not in the gzip (.gz) format: its header is not valid."
  1565 " There is not enough memory to compile the font."
  1566 " The font is too large for a FON file: it has more glyph bitmaps, glyphs or properties"
       " than one can hold."
  1567 " The characters of one of its rows do not fit the 65536 bytes of an FNT resource."
  1568 " None of its characters with pixels has a code in the ranges that --codes gives."
  2880 " A BBX line gives a negative width or height."
  2881 " A property line cannot be read: it needs a name and a 32-bit number or a quoted string."
  2882 " The file has fewer property lines than its STARTPROPERTIES line announces."
  2883 " FONT_ASCENT or FONT_DESCENT is missing or not a number."
  2884 " FONT_ASCENT or FONT_DESCENT lies outside -32768 to 32767."
  2885 " No character has a code from 0 to 65535 and pixels to show."
  2886 " A character's BBX makes its bitmap too large for any FON file."

  # Short reasons, taken as arguments by other messages.
  1377 "it is not a regular file"
  1378 "it is the font file being compiled"
  1379 "another font file of this run was compiled to it"

  # Why the command-line tool did not handle a file.
  1370 "the file cannot be opened: %s"
  1371 "the output file %s cannot be created: %s"
  1372 "the font is too large for a FON file"
  1373 "the output file %s could not be written: %s"
  1374 "the font was rejected"
  1375 "it was not tried after the write failure"
  1376 "the font is too large for a FON file; --codes %s compiles what fits from its first"
       " character on"
  1380 "the font index %s could not be written: %s"
  1381 "the directory %s cannot be listed: %s; the font index was left as it was"
  1382 "%s is not a FON file with X font information"
  1383 "the font file %s cannot be read: %s; the font index was left as it was"

  # Main window
  16000 "Glyphdesk - X Font Compiler"
  16003 "BDF fonts (*.bdf)"
  16004 "PCF fonts (*.pcf)"
  16065 "There is no font index %s."
  16066 "There is no font alias file %s."
  16074 "The font index fonts.dir was rebuilt."
  16075 "The font index %s was not rebuilt: %s cannot be read (%s)."
  16076 "The main window cannot be made: the language library has no dialog 6300."

  # Compiling and deleting fonts; a compiled count is followed directly by a failed count.
  16058 "%d font was compiled. "
  16059 "%d fonts were compiled. "
  16060 "Delete the font file %s?"
  16061 "%d font file was deleted."
  16062 "%d font files were deleted."
  16063 "%d font is too large for a FON file and was not written."
  16064 "%d fonts are too large for a FON file and were not written."
  16067 "%d font could not be compiled."
  16068 "%d fonts could not be compiled."

  # Progress window
  16070 "Compiling Fonts"
  16071 "Source:"
  16072 "Target:"
  16073 "Cancel"

  # Preview
  16102 "Select only one font file to preview."
  16103 "The font file holds no X font name and cannot be previewed."
  16104 "The preview cannot set up the font %s (row font: %s)."
  16105 "The preview is larger than the screen; part of it cannot be seen."
  16106 "The font file cannot be installed for the preview."
  16107 "Select a font file to preview."

  # Message box buttons
  32700 "OK"
  32701 "Cancel"
  32702 "&Abort"
  32703 "&Retry"
  32704 "&Ignore"
  32705 "&Yes"
  32706 "&No"
  32707 "&Skip"
  32708 "S&kip All"
  32709 "&Continue"
  32710 "No to A&ll"
  32711 "Yes to &All"
}
