# German strings of the language bundle. Each text is a printf format for the arguments its
# callers pass (declared in ../message_args.txt), in the same order as in English.

strings {
  # Message boxes
  100 "Glyphdesk"
  350 "Zu Meldung %d gibt es in den Sprachressourcen keinen Text."
  352 "Zur internen Meldung %d gibt es in den Sprachressourcen keinen Text."

  # About box
  101 "Version %s.%s"

  # Shell utilities and font writing; 118 is given the compiler's own (English) description.
  113 "Der Texteditor %s konnte nicht gestartet werden, um %s zu öffnen."
  118 "Die Schriftdatei konnte nicht geschrieben werden (%s). Der Datenträger ist möglicherweise"
      " voll oder schreibgeschützt."

  # A rejected font: 1350, then the detail, then (for BDF files) 1351, joined as they stand.
  1350 "Die Schriftdatei %s konnte nicht kompiliert werden."
  1351 " Das Lesen wurde in Zeile %d abgebrochen."
  1352 "%s und %s werden zum selben Dateinamen %s kompiliert"
  1353 "Die Schriftdatei %s wird nicht kompiliert: Ihre Ausgabe %s ist dieselbe Datei."

  1550 " Die Datei ist keine PCF-Schrift: Sie beginnt nicht mit der PCF-Kennung."
  1551 " Ihre Eigenschaftstabelle liegt in einem Format vor, das dieses Programm nicht lesen kann."
  1552 " Ihre Eigenschaftsnamen liegen außerhalb der Tabelle der Eigenschaftstexte, oder diese"
       " Tabelle ist größer als 65536 Byte."
  1553 " Die Datei ist keine gültige PCF-Schrift: Eine Tabelle fehlt, steht an falscher Stelle,"
       " ist beschädigt oder abgeschnitten."
  1561 " Die Datei kann nicht gelesen werden: %s."
  1562 " Die Datei ist beschädigt: Ihre komprimierten Daten sind fehlerhaft oder unvollständig."
  1563 " Die Datei liegt nicht im compress-Format (.Z) vor: Ihr Dateikopf ist ungültig."
  1564 " Die Datei liegt nicht im gzip-Format (.gz) vor: Ihr Dateikopf ist ungültig."
  1565 " Für das Kompilieren der Schrift ist nicht genügend Arbeitsspeicher vorhanden."
  1566 " Die Schrift ist zu groß für eine FON-Datei: Sie hat mehr Zeichenbilder, Zeichen oder"
       " Eigenschaften, als eine FON-Datei aufnehmen kann."
  1567 " Die Zeichen einer ihrer Zeilen passen nicht in die 65536 Byte einer FNT-Ressource."

  2850 " Auf die BITMAP-Daten eines Zeichens folgt kein ENDCHAR."
  2851 " Auf die BITMAP-Daten eines übersprungenen Zeichens folgt kein ENDCHAR."
  2852 " Eine STARTCHAR-Zeile enthält keinen Zeichennamen."
  2853 " Eine ENCODING-Zeile fehlt oder ist nicht lesbar."
  2854 " Eine SWIDTH-Zeile fehlt oder ist nicht lesbar."
  2855 " Eine DWIDTH-Zeile fehlt oder ist nicht lesbar."
  2856 " Eine BBX-Zeile fehlt oder ist nicht lesbar."
  2857 " Ein Zeichen hat keine BITMAP-Zeile."
  2858 " Die ENDFONT-Zeile fehlt."
  2859 " Ein Eigenschaftsname kann nicht gespeichert werden."
  2860 " Nach der angekündigten Anzahl von Eigenschaften fehlt ENDPROPERTIES."
  2861 " Ein ENCODING-Wert ist kleiner als -1."
  2862 " Eine SWIDTH-Zeile hat einen senkrechten Wert ungleich 0."
  2863 " Eine DWIDTH-Zeile hat einen senkrechten Wert ungleich 0."
  2864 " Die Schrift enthält mehr Zeichen, als ihre CHARS-Zeile angibt."
  2865 " Die CHARS-Zeile fehlt oder ist nicht lesbar."
  2866 " Für die Zeichen der Schrift ist nicht genügend Arbeitsspeicher vorhanden."
  2869 " Ein ENCODING-Wert ist größer als 65535."
  2870 " Die Schrift enthält weniger Zeichen, als ihre CHARS-Zeile angibt."
  2871 " Die Datei beginnt nicht mit STARTFONT 2.1."
  2872 " Die FONT-Zeile fehlt oder ist nicht lesbar."
  2873 " Die SIZE-Zeile fehlt."
  2874 " Die SIZE-Zeile ist nicht lesbar."
  2875 " Die SIZE-Zeile gibt eine Punktgröße oder eine Auflösung kleiner als 1 an."
  2876 " Die FONTBOUNDINGBOX-Zeile fehlt."
  2877 " Die CHARS-Zeile gibt keine positive Anzahl von Zeichen an."
  2878 " Die STARTPROPERTIES-Zeile fehlt."
  2879 " Die STARTPROPERTIES-Zeile ist nicht lesbar."
  2880 " Eine BBX-Zeile gibt eine negative Breite oder Höhe an."
  2881 " Eine Eigenschaftszeile ist nicht lesbar: Sie braucht einen Namen und eine 32-Bit-Zahl"
       " oder einen Text in Anführungszeichen."
  2882 " Die Datei hat weniger Eigenschaftszeilen, als ihre STARTPROPERTIES-Zeile ankündigt."
  2883 " FONT_ASCENT oder FONT_DESCENT fehlt oder ist keine Zahl."
  2884 " FONT_ASCENT oder FONT_DESCENT liegt außerhalb von -32768 bis 32767."
  2885 " Kein Zeichen hat einen Code von 0 bis 65535 und Bildpunkte, die sich zeigen lassen."
  2886 " Das BBX eines Zeichens macht sein Bild zu groß für jede FON-Datei."

  # Kurze Gründe, die andere Meldungen als Argumente einsetzen.
  1377 "sie ist keine normale Datei"
  1378 "sie ist die Schriftdatei, die gerade kompiliert wird"
  1379 "eine andere Schriftdatei dieses Laufs wurde in sie kompiliert"

  # Warum das Befehlszeilenprogramm eine Datei nicht verarbeitet hat.
  1370 "die Datei kann nicht geöffnet werden: %s"
  1371 "die Ausgabedatei %s kann nicht angelegt werden: %s"
  1372 "die Schrift ist zu groß für eine FON-Datei"
  1373 "die Ausgabedatei %s konnte nicht geschrieben werden: %s"
  1374 "die Schrift wurde abgelehnt"
  1375 "sie wurde nach dem Schreibfehler nicht mehr versucht"
  1380 "der Schriftindex %s konnte nicht geschrieben werden: %s"
  1381 "das Verzeichnis %s kann nicht gelesen werden: %s; der Schriftindex bleibt unverändert"
  1382 "%s ist keine FON-Datei mit X-Schriftinformationen"
  1383 "die Schriftdatei %s kann nicht gelesen werden: %s; der Schriftindex bleibt unverändert"

  # Main window
  16000 "Glyphdesk - X-Schriftarten-Compiler"
  16003 "BDF-Schriftarten (*.bdf)"
  16004 "PCF-Schriftarten (*.pcf)"
  16065 "Der Schriftartindex %s ist nicht vorhanden."
  16066 "Die Aliasdatei %s ist nicht vorhanden."
  16074 "Der Schriftartindex fonts.dir wurde neu erstellt."
  16075 "Der Schriftartindex %s wurde nicht neu erstellt: %s kann nicht gelesen werden (%s)."
  16076 "Das Hauptfenster kann nicht erstellt werden: Der Sprachbibliothek fehlt der Dialog 6300."

  # Compiling and deleting fonts; a compiled count is followed directly by a failed count.
  16058 "%d Schriftart wurde kompiliert. "
  16059 "%d Schriftarten wurden kompiliert. "
  16060 "Soll die Schriftdatei %s gelöscht werden?"
  16061 "%d Schriftdatei wurde gelöscht."
  16062 "%d Schriftdateien wurden gelöscht."
  16063 "%d Schriftart ist für eine FON-Datei zu groß und wurde nicht geschrieben."
  16064 "%d Schriftarten sind für eine FON-Datei zu groß und wurden nicht geschrieben."
  16067 "%d Schriftart konnte nicht kompiliert werden."
  16068 "%d Schriftarten konnten nicht kompiliert werden."

  # Progress window
  16070 "Schriftarten werden kompiliert"
  16071 "Quelle:"
  16072 "Ziel:"
  16073 "Abbrechen"

  # Preview
  16102 "Wählen Sie für die Vorschau nur eine Schriftdatei aus."
  16103 "Die Schriftdatei enthält keinen X-Schriftartnamen; eine Vorschau ist nicht möglich."
  16104 "Die Vorschau kann die Schriftart %s nicht einrichten (Schriftart der Zeile: %s)."
  16105 "Die Vorschau ist größer als der Bildschirm; ein Teil davon ist nicht sichtbar."
  16106 "Die Schriftdatei kann für die Vorschau nicht installiert werden."
  16107 "Wählen Sie eine Schriftdatei für die Vorschau aus."

  # Message box buttons; the mnemonics differ within every button set of the box.
  32700 "OK"
  32701 "Abbrechen"
  32702 "&Abbrechen"
  32703 "&Wiederholen"
  32704 "&Ignorieren"
  32705 "&Ja"
  32706 "&Nein"
  32707 "Ü&berspringen"
  32708 "&Alle überspringen"
  32709 "&Weiter"
  32710 "Nein, &alle"
  32711 "Ja, &alle"
}
