# English dialog templates (dialog units, 8-point UI font) and the main window's menu.

# Main window: the source pane on the left, the target pane on the right, below the toolbar
# that the program places along the top (about 20 units high). The menu bar the program attaches
# takes about 12 units off the bottom of the client area: the height leaves room for it.
dialog 6300 {
  caption "Glyphdesk"
  style WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE | DS_3DLOOK
  at 0 0  size 340 248
  font 8 "DejaVu Sans"

  control static IDC_STATIC "S&ource fonts" at 8 24 size 158 9 style WS_VISIBLE | SS_LEFT
  control static 15311 "" at 8 34 size 158 9
          style WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX
  control combobox 15323 "" at 8 46 size 158 90
          style WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST |
                CBS_OWNERDRAWFIXED | CBS_HASSTRINGS
  control listbox 15325 "" at 8 62 size 158 64
          style WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY |
                LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT
  control static IDC_STATIC "Files of &type:" at 8 134 size 52 9 style WS_VISIBLE | SS_LEFT
  control combobox 15316 "" at 62 132 size 104 40
          style WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST
  control listbox 15308 "" at 8 148 size 158 80
          style WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_SORT |
                LBS_HASSTRINGS | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT

  control static 15330 "" at 169 24 size 2 204 style WS_VISIBLE | SS_GRAYFRAME

  control static IDC_STATIC "&Compiled fonts" at 174 24 size 158 9 style WS_VISIBLE | SS_LEFT
  control static 15310 "" at 174 34 size 158 9
          style WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX
  control combobox 15324 "" at 174 46 size 158 90
          style WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST |
                CBS_OWNERDRAWFIXED | CBS_HASSTRINGS
  control listbox 15326 "" at 174 62 size 158 64
          style WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY |
                LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT
  control static IDC_STATIC "Font libraries (*.fon)" at 174 134 size 158 9
          style WS_VISIBLE | SS_LEFT
  control listbox 15309 "" at 174 148 size 158 80
          style WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_SORT |
                LBS_HASSTRINGS | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT

  # Scratch list for drive and directory listings: never shown.
  control listbox 15327 "" at 0 0 size 10 10 style LBS_SORT | LBS_HASSTRINGS
}

# Font preview: the font's name and row labels above the character grid, the row buttons
# below it (the preview grows the grid to the font and moves the buttons down).
dialog 7050 {
  caption "Font preview"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK
  at 0 0  size 232 206
  font 8 "DejaVu Sans"

  control static 7057 "" at 8 6 size 216 9 style WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX
  control static 7056 "" at 8 18 size 104 9 style WS_VISIBLE | SS_LEFT | SS_NOPREFIX
  control static 7055 "" at 120 18 size 104 9 style WS_VISIBLE | SS_RIGHT | SS_NOPREFIX
  control static 7054 "" at 8 30 size 216 150 style WS_VISIBLE | SS_BLACKFRAME
  control button 7052 "&Previous row" at 8 186 size 52 14
          style WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON
  control button 7051 "&Next row" at 64 186 size 52 14
          style WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON
  control button 7053 "&First row" at 120 186 size 52 14
          style WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON
  control button IDCANCEL "Close" at 176 186 size 48 14
          style WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON
}

# About box: the program's icon beside its name, purpose, version and build stamp.
dialog 11500 {
  caption "About Glyphdesk"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK
  at 0 0  size 200 92
  font 8 "DejaVu Sans"

  control static 11501 "" at 10 10 size 20 20 style WS_VISIBLE | SS_ICON
  control static IDC_STATIC "Glyphdesk" at 40 10 size 150 10 style WS_VISIBLE | SS_LEFT
  control static 11503 "Compiles X bitmap fonts into Windows font libraries" at 40 22 size 150 18
          style WS_VISIBLE | SS_LEFT
  control static 11504 "" at 40 42 size 150 9 style WS_VISIBLE | SS_LEFT | SS_NOPREFIX
  control static 11502 "" at 40 52 size 150 9 style WS_VISIBLE | SS_LEFT | SS_NOPREFIX
  control button IDOK "OK" at 75 70 size 50 14
          style WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON
}

# Progress window: two rows of label and value, the bar (drawn in place of 15010) and up to
# five buttons, 15009 leftmost to 15005 rightmost (the window hides and centres what it uses).
dialog 15000 {
  caption "Working"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK
  at 0 0  size 240 92
  font 8 "DejaVu Sans"

  control static 15001 "" at 8 8 size 40 9 style WS_VISIBLE | SS_LEFT
  control static 15003 "" at 50 8 size 182 9 style WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX
  control static 15002 "" at 8 20 size 40 9 style WS_VISIBLE | SS_LEFT
  control static 15004 "" at 50 20 size 182 9 style WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX
  control static 15010 "" at 8 34 size 224 30 style WS_VISIBLE | SS_BLACKFRAME
  control button 15009 "" at 8 72 size 40 14 style WS_VISIBLE | WS_TABSTOP | WS_GROUP
  control button 15008 "" at 54 72 size 40 14 style WS_VISIBLE | WS_TABSTOP
  control button 15007 "" at 100 72 size 40 14 style WS_VISIBLE | WS_TABSTOP
  control button 15006 "" at 146 72 size 40 14 style WS_VISIBLE | WS_TABSTOP
  control button 15005 "Cancel" at 192 72 size 40 14 style WS_VISIBLE | WS_TABSTOP
}

# Message box frame: the box makes its text, icon and buttons and sizes itself to them.
dialog 27000 {
  caption ""
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK
  at 0 0  size 180 60
  font 8 "DejaVu Sans"
}

# Main window menu. Compile, delete and preview wait for a selection.
menu 6325 {
  popup "&File" {
    item 15301 "&Compile selected fonts" grayed
    item 15304 "&Preview font" grayed
    item 15303 "&Delete compiled fonts" grayed
    separator
    item 15317 "&Rebuild fonts.dir"
    item 15306 "&Open fonts.dir and fonts.ali"
    separator
    item 15307 "E&xit"
  }
  popup "&Select" {
    item 15302 "All &source fonts"
    item 15328 "&Clear source selection"
    separator
    item 15322 "All c&ompiled fonts"
    item 15329 "C&lear compiled selection"
  }
  popup "&Help" {
    item 1501 "&Contents"
    separator
    item 15336 "&About Glyphdesk"
  }
}
