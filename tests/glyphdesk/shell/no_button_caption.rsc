# A bundle whose message box lacks the caption of the No button (32706), built with the
# resource compiler's completeness check off; with the English dialogs and pictures.
strings {
  100 "Glyphdesk"
  350 "Message %d has no text in the language resources."
  32700 "OK"
  32701 "Cancel"
  32705 "&Yes"
  32711 "Yes to &All"
}
