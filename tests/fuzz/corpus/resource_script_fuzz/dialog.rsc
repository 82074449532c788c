dialog 7050 {
  caption "Font preview"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
  exstyle WS_EX_CONTEXTHELP
  at -2 0  size 232 206
  font 8 "DejaVu Sans"
  menu 6325
  control static 7057 "" at 8 6 size 216 9 style WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX
  control static 7054 "" at 8 30 size 216 150 style WS_VISIBLE | SS_BLACKFRAME
  control listbox 15308 at 8 20 size 100 8 style LBS_EXTENDEDSEL | 0x100 | WS_VSCROLL
  control combobox 15323 at 8 20 size 100 8 style CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED
  control "QzFieldList" 300 "" at 0 0 size 10 10 exstyle WS_EX_CLIENTEDGE
  control button IDCANCEL "Close" at 176 186 size 48 14 style WS_VISIBLE | BS_DEFPUSHBUTTON
  control static IDC_STATIC "&Label" at 0 190 size 10 10
}
