dialog 6300 {
  font "Sans" 8
  control 15308 listbox (10, 20, 100, 80) WS_TABSTOP | WS_VSCROLL
}
