<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ColorScheme</name>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Charcoal</source>
        <translation>Anthrazit</translation>
    </message>
    <message>
        <source>Desert</source>
        <translation>Wüste</translation>
    </message>
    <message>
        <source>Fashion</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Nature</source>
        <translation>Natur</translation>
    </message>
    <message>
        <source>Ocean</source>
        <translation>Ozean</translation>
    </message>
    <message>
        <source>Princess</source>
        <translation>Prinzessin</translation>
    </message>
</context>
<context>
    <name>FileOps</name>
    <message>
        <source>%1 &quot;%2&quot;: %3</source>
        <translation>%1 „%2“: %3</translation>
    </message>
    <message>
        <source>Could not read</source>
        <translation>Lesen fehlgeschlagen</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be pasted into itself.</source>
        <translation>Der Ordner „%1“ kann nicht in sich selbst eingefügt werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot replace &quot;%2&quot;: one is a folder and the other is not.</source>
        <translation>„%1“ kann „%2“ nicht ersetzen: Nur eines von beiden ist ein Ordner.</translation>
    </message>
    <message>
        <source>Could not move</source>
        <translation>Verschieben fehlgeschlagen</translation>
    </message>
    <message>
        <source>Could not create</source>
        <translation>Erstellen fehlgeschlagen</translation>
    </message>
    <message>
        <source>Could not read &quot;%1&quot;: %2</source>
        <translation>„%1“ konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Could not create &quot;%1&quot;: %2</source>
        <translation>„%1“ konnte nicht erstellt werden: %2</translation>
    </message>
    <message>
        <source>Could not write &quot;%1&quot;: %2</source>
        <translation>„%1“ konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Could not remove</source>
        <translation>Entfernen fehlgeschlagen</translation>
    </message>
    <message>
        <source>A name cannot be empty.</source>
        <translation>Der Name darf nicht leer sein.</translation>
    </message>
    <message>
        <source>A name cannot contain &quot;/&quot; or a null character.</source>
        <translation>Ein Name darf weder „/“ noch ein Nullzeichen enthalten.</translation>
    </message>
    <message>
        <source>&quot;.&quot; and &quot;..&quot; cannot be used as names.</source>
        <translation>„.“ und „..“ sind als Namen nicht erlaubt.</translation>
    </message>
    <message>
        <source>The name is too long.</source>
        <translation>Der Name ist zu lang.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists in this folder.</source>
        <translation>„%1“ ist in diesem Ordner bereits vorhanden.</translation>
    </message>
    <message>
        <source>Could not rename</source>
        <translation>Umbenennen fehlgeschlagen</translation>
    </message>
    <message>
        <source>Could not open</source>
        <translation>Öffnen fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>Geometry</name>
    <message>
        <source>No printer is available.</source>
        <translation>Es ist kein Drucker verfügbar.</translation>
    </message>
    <message>
        <source>The printer reports no usable page size.</source>
        <translation>Der Drucker meldet kein verwendbares Papierformat.</translation>
    </message>
    <message>
        <source>DeviceCapabilities reports different number of papers and paper-names</source>
        <translation>Der Drucker meldet unterschiedlich viele Papierformate und Papiernamen</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>The user guide %1 is missing.</source>
        <translation>Das Benutzerhandbuch %1 fehlt.</translation>
    </message>
    <message>
        <source>Could not open Browser</source>
        <translation>Der Webbrowser konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>https://www.orvelan.com/sheetcrafter/</source>
        <translation>https://www.orvelan.com/de/sheetcrafter/</translation>
    </message>
</context>
<context>
    <name>ImageWriter</name>
    <message>
        <source>JPEG Bitmap (JPG)</source>
        <translation>JPEG-Bild (JPG)</translation>
    </message>
    <message>
        <source>CompuServe Bitmap (GIF)</source>
        <translation>CompuServe-Bild (GIF)</translation>
    </message>
    <message>
        <source>TIFF Bitmap (TIF)</source>
        <translation>TIFF-Bild (TIF)</translation>
    </message>
    <message>
        <source>PaintBrush (PCX)</source>
        <translation>PaintBrush-Bild (PCX)</translation>
    </message>
    <message>
        <source>Portable Network Graphics (PNG)</source>
        <translation>Portable Network Graphics (PNG)</translation>
    </message>
    <message>
        <source>Windows Bitmap (BMP)</source>
        <translation>Windows-Bitmap (BMP)</translation>
    </message>
    <message>
        <source>Targa Bitmap (TGA)</source>
        <translation>Targa-Bild (TGA)</translation>
    </message>
    <message>
        <source>Portable PixMap (PXM)</source>
        <translation>Portable PixMap (PXM)</translation>
    </message>
    <message>
        <source>Portable PixMap (PPM)</source>
        <translation>Portable PixMap (PPM)</translation>
    </message>
    <message>
        <source>Portable GreyMap (PGM)</source>
        <translation>Portable GreyMap (PGM)</translation>
    </message>
    <message>
        <source>Portable Bitmap (PBM)</source>
        <translation>Portable Bitmap (PBM)</translation>
    </message>
    <message>
        <source>JPEG2000 (JP2)</source>
        <translation>JPEG 2000 (JP2)</translation>
    </message>
    <message>
        <source>JPEG2000 Code Stream (J2K)</source>
        <translation>JPEG-2000-Codestream (J2K)</translation>
    </message>
    <message>
        <source>Multipage PCX (DCX)</source>
        <translation>Mehrseitiges PCX (DCX)</translation>
    </message>
    <message>
        <source>empty page</source>
        <translation>leere Seite</translation>
    </message>
    <message>
        <source>unsupported page format</source>
        <translation>nicht unterstütztes Seitenformat</translation>
    </message>
    <message>
        <source>the PNG encoder failed</source>
        <translation>der PNG-Encoder ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>unknown format</source>
        <translation>unbekanntes Format</translation>
    </message>
    <message>
        <source>a DCX file holds 1 to %1 pages</source>
        <translation>eine DCX-Datei fasst 1 bis %1 Seiten</translation>
    </message>
    <message>
        <source>the pages exceed the 4 GB a DCX file can address</source>
        <translation>die Seiten überschreiten die 4 GB, die eine DCX-Datei adressieren kann</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Spanisch</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Französisch</translation>
    </message>
    <message>
        <source>Change will take effect after a restart of the application.</source>
        <translation>Die Änderung wird nach einem Neustart des Programms wirksam.</translation>
    </message>
</context>
<context>
    <name>LayoutRecord</name>
    <message>
        <source>0, 1, true or false</source>
        <translation>0, 1, true oder false</translation>
    </message>
    <message>
        <source>a colour 0x00BBGGRR from 0 to 0xFFFFFF (decimal or 0x hex)</source>
        <translation>eine Farbe 0x00BBGGRR von 0 bis 0xFFFFFF (dezimal oder hexadezimal mit 0x)</translation>
    </message>
    <message>
        <source>a whole number from %1 to %2</source>
        <translation>eine ganze Zahl von %1 bis %2</translation>
    </message>
    <message>
        <source>a number above 0 and up to %1</source>
        <translation>eine Zahl größer als 0 und höchstens %1</translation>
    </message>
    <message>
        <source>a number from %1 to %2</source>
        <translation>eine Zahl von %1 bis %2</translation>
    </message>
    <message>
        <source>a font family name</source>
        <translation>der Name einer Schriftfamilie</translation>
    </message>
    <message>
        <source>any text</source>
        <translation>beliebiger Text</translation>
    </message>
    <message>
        <source>Unknown layout setting “%1”. Known settings: %2.</source>
        <translation>Unbekannte Layout-Einstellung „%1“. Bekannte Einstellungen: %2.</translation>
    </message>
    <message>
        <source>Invalid value “%1” for %2: expected %3.</source>
        <translation>Ungültiger Wert „%1“ für %2: erwartet wird %3.</translation>
    </message>
</context>
<context>
    <name>Modules</name>
    <message>
        <source>the PDF module</source>
        <translation>das PDF-Modul</translation>
    </message>
    <message>
        <source>the HEIF decoder module</source>
        <translation>das HEIF-Decodermodul</translation>
    </message>
    <message>
        <source>the JPEG 2000 module</source>
        <translation>das JPEG-2000-Modul</translation>
    </message>
    <message>
        <source>the ImageMagick module</source>
        <translation>das ImageMagick-Modul</translation>
    </message>
    <message>
        <source>%1 is missing (%2)</source>
        <translation>%1 fehlt (%2)</translation>
    </message>
    <message>
        <source>%1 cannot be loaded (%2)</source>
        <translation>%1 kann nicht geladen werden (%2)</translation>
    </message>
    <message>
        <source>%1 is damaged (%2)</source>
        <translation>%1 ist beschädigt (%2)</translation>
    </message>
    <message>
        <source>%1 belongs to another version of the program (%2)</source>
        <translation>%1 gehört zu einer anderen Programmversion (%2)</translation>
    </message>
</context>
<context>
    <name>PageLoop</name>
    <message>
        <source>An error occurred on page %1: %2</source>
        <translation>Auf Seite %1 ist ein Fehler aufgetreten: %2</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>The preset file “%1” is damaged: %2</source>
        <translation>Die Vorlagendatei „%1“ ist beschädigt: %2</translation>
    </message>
    <message>
        <source>Cannot create the folder “%1”.</source>
        <translation>Der Ordner „%1“ kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The preset file “%1” is damaged from byte %2 on; what follows cannot be read.</source>
        <translation>Die Vorlagendatei „%1“ ist ab Byte %2 beschädigt; was danach kommt, kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The preset file “%1” is damaged from byte %2 on: the preset “%3” is incomplete, and what follows it cannot be read.</source>
        <translation>Die Vorlagendatei „%1“ ist ab Byte %2 beschädigt: Die Vorlage „%3“ ist unvollständig, und was danach kommt, kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The damaged preset file “%1” could not be kept as “%2”.</source>
        <translation>Die beschädigte Vorlagendatei „%1“ konnte nicht als „%2“ aufbewahrt werden.</translation>
    </message>
    <message>
        <source>Cannot replace “%1”: %2</source>
        <translation>„%1“ kann nicht ersetzt werden: %2</translation>
    </message>
</context>
<context>
    <name>Printer</name>
    <message>
        <source>The print server does not answer.</source>
        <translation>Der Druckserver antwortet nicht.</translation>
    </message>
    <message>
        <source>The job was cancelled on the print server.</source>
        <translation>Der Auftrag wurde auf dem Druckserver abgebrochen.</translation>
    </message>
    <message>
        <source>The print server cannot be reached: %1</source>
        <translation>Der Druckserver ist nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>The print system did not answer.</source>
        <translation>Das Drucksystem hat nicht geantwortet.</translation>
    </message>
    <message>
        <source>The printer %1 is paused: the job waits in its queue until the printer is resumed.</source>
        <translation>Der Drucker %1 ist angehalten: Der Auftrag wartet in seiner Warteschlange, bis der Drucker fortgesetzt wird.</translation>
    </message>
    <message>
        <source>US Letter</source>
        <translation>US Letter</translation>
    </message>
    <message>
        <source>US Legal</source>
        <translation>US Legal</translation>
    </message>
    <message>
        <source>Executive</source>
        <translation>Executive</translation>
    </message>
    <message>
        <source>Ledger</source>
        <translation>Ledger</translation>
    </message>
    <message>
        <source>Statement</source>
        <translation>Statement</translation>
    </message>
    <message>
        <source>Foolscap</source>
        <translation>Foolscap</translation>
    </message>
    <message>
        <source>DL envelope</source>
        <translation>Umschlag DL</translation>
    </message>
    <message>
        <source>Envelope #10</source>
        <translation>Umschlag #10</translation>
    </message>
    <message>
        <source>Monarch envelope</source>
        <translation>Umschlag Monarch</translation>
    </message>
    <message>
        <source>%1 (borderless)</source>
        <translation>%1 (randlos)</translation>
    </message>
</context>
<context>
    <name>Project</name>
    <message>
        <source>it ends in the middle of an entry.</source>
        <translation>sie endet mitten in einem Eintrag.</translation>
    </message>
    <message>
        <source>it holds no list of pictures.</source>
        <translation>sie enthält keine Bilderliste.</translation>
    </message>
    <message>
        <source>The project holds %1 pictures; at most %2 can be laid out.</source>
        <translation>Das Projekt enthält %1 Bilder; höchstens %2 können angeordnet werden.</translation>
    </message>
    <message>
        <source>the list &quot;%1&quot; holds %2 of %3 entries.</source>
        <translation>die Liste „%1“ enthält %2 von %3 Einträgen.</translation>
    </message>
    <message>
        <source>the list &quot;%1&quot; is missing.</source>
        <translation>die Liste „%1“ fehlt.</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; does not exist.</source>
        <translation>Das Projekt „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a project file.</source>
        <translation>„%1“ ist keine Projektdatei.</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; is damaged: %2</source>
        <translation>Das Projekt „%1“ ist beschädigt: %2</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; is damaged or not a project: %2</source>
        <translation>Das Projekt „%1“ ist beschädigt oder gar kein Projekt: %2</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; cannot be opened: %2</source>
        <translation>Das Projekt „%1“ kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>The project &quot;%1&quot; could not be saved: %2</source>
        <translation>Das Projekt „%1“ konnte nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>it holds %1 pictures; at most %2 can be laid out.</source>
        <translation>es enthält %1 Bilder; höchstens %2 können angeordnet werden.</translation>
    </message>
    <message>
        <source>the file name &quot;%1&quot; contains a line break.</source>
        <translation>der Dateiname „%1“ enthält einen Zeilenumbruch.</translation>
    </message>
    <message>
        <source>it is a folder.</source>
        <translation>es ist ein Ordner.</translation>
    </message>
    <message>
        <source>Could not find the file %1</source>
        <translation>Die Datei %1 wurde nicht gefunden</translation>
    </message>
    <message>
        <source>%1 files could not be found</source>
        <translation>%1 Dateien wurden nicht gefunden</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About Sheetcrafter</source>
        <translation>Über Sheetcrafter</translation>
    </message>
    <message>
        <source>Support: support@orvelan.com</source>
        <translation>Support: support@orvelan.com</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>TArchive</name>
    <message>
        <source>The archive %1 cannot be read: %2</source>
        <translation>Das Archiv %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The archive %1 is damaged: %2</source>
        <translation>Das Archiv %1 ist beschädigt: %2</translation>
    </message>
    <message>
        <source>The archive %1 unpacks to more than %2 times its own size and is not opened.</source>
        <translation>Das Archiv %1 entpackt sich auf mehr als das %2-Fache seiner Größe und wird nicht geöffnet.</translation>
    </message>
    <message>
        <source>The archive %1 has no folder %2.</source>
        <translation>Das Archiv %1 hat keinen Ordner %2.</translation>
    </message>
    <message>
        <source>%1 is not a safe name within an archive.</source>
        <translation>%1 ist kein sicherer Name in einem Archiv.</translation>
    </message>
    <message>
        <source>%1 is not a picture file (a folder, a link or a device).</source>
        <translation>%1 ist keine Bilddatei (ein Ordner, eine Verknüpfung oder ein Gerät).</translation>
    </message>
    <message>
        <source>%1 is larger than %2 MB and is not extracted.</source>
        <translation>%1 ist größer als %2 MB und wird nicht entpackt.</translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation>%1 ist leer.</translation>
    </message>
    <message>
        <source>%1 is not in the archive.</source>
        <translation>%1 ist nicht im Archiv.</translation>
    </message>
</context>
<context>
    <name>TCellEditor</name>
    <message>
        <source>Manual labeling</source>
        <translation>Manuelle Beschriftung</translation>
    </message>
    <message>
        <source>Expand cell</source>
        <translation>Zelle vergrößern</translation>
    </message>
    <message>
        <source>Contract cell</source>
        <translation>Zelle verkleinern</translation>
    </message>
    <message>
        <source>Expand cell horizontally</source>
        <translation>Zelle waagerecht vergrößern</translation>
    </message>
    <message>
        <source>Expand cell vertically</source>
        <translation>Zelle senkrecht vergrößern</translation>
    </message>
    <message>
        <source>Contract cell horizontally</source>
        <translation>Zelle waagerecht verkleinern</translation>
    </message>
    <message>
        <source>Contract cell vertically</source>
        <translation>Zelle senkrecht verkleinern</translation>
    </message>
    <message>
        <source>Multiply...</source>
        <translation>Vervielfältigen...</translation>
    </message>
    <message>
        <source>Insert blank cell</source>
        <translation>Leere Zelle einfügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>To change the order, drag a picture onto the cell of another picture on this page, or use the arrow buttons of its cell.</source>
        <translation>Um die Reihenfolge zu ändern, ziehen Sie ein Bild auf die Zelle eines anderen Bildes dieser Seite, oder verwenden Sie die Pfeilknöpfe seiner Zelle.</translation>
    </message>
</context>
<context>
    <name>TColorBox</name>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Kastanienbraun</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Oliv</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Marineblau</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violett</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Blaugrün</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Silber</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Hellgrün</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Türkis</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Benutzerdefiniert...</translation>
    </message>
</context>
<context>
    <name>TColorSelector</name>
    <message>
        <source>More Colors...</source>
        <translation>Weitere Farben...</translation>
    </message>
</context>
<context>
    <name>TCommandPanel</name>
    <message>
        <source>Move back</source>
        <translation>Eine Stelle zurück</translation>
    </message>
    <message>
        <source>Move forth</source>
        <translation>Eine Stelle vor</translation>
    </message>
    <message>
        <source>Turn left</source>
        <translation>Nach links drehen</translation>
    </message>
    <message>
        <source>Turn right</source>
        <translation>Nach rechts drehen</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoomen</translation>
    </message>
    <message>
        <source>Cell menu</source>
        <translation>Zellenmenü</translation>
    </message>
</context>
<context>
    <name>TDataFile</name>
    <message>
        <source>Cannot read “%1”: %2</source>
        <translation>„%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Cannot open “%1”: %2</source>
        <translation>„%1“ kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Cannot open “%1”: it is a folder.</source>
        <translation>„%1“ kann nicht geöffnet werden: Es ist ein Ordner.</translation>
    </message>
    <message>
        <source>Cannot create “%1”: %2</source>
        <translation>„%1“ kann nicht erstellt werden: %2</translation>
    </message>
    <message>
        <source>The name “%1” contains a zero character.</source>
        <translation>Der Name „%1“ enthält ein Nullzeichen.</translation>
    </message>
    <message>
        <source>The name “%1” contains characters that cannot be stored; use letters of Western European languages.</source>
        <translation>Der Name „%1“ enthält Zeichen, die nicht gespeichert werden können; verwenden Sie Buchstaben westeuropäischer Sprachen.</translation>
    </message>
    <message>
        <source>The name “%1” is too long: at most %2 characters fit.</source>
        <translation>Der Name „%1“ ist zu lang: Höchstens %2 Zeichen sind möglich.</translation>
    </message>
    <message>
        <source>Cannot store the value “%1”: %2</source>
        <translation>Der Wert „%1“ kann nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Changes to “%1” are already being grouped.</source>
        <translation>Änderungen an „%1“ werden bereits zusammengefasst.</translation>
    </message>
    <message>
        <source>The file “%1” is read-only.</source>
        <translation>Die Datei „%1“ ist schreibgeschützt.</translation>
    </message>
    <message>
        <source>The file “%1” is too large to be changed.</source>
        <translation>Die Datei „%1“ ist zu groß, um geändert zu werden.</translation>
    </message>
    <message>
        <source>Cannot write “%1”: %2</source>
        <translation>„%1“ kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The value “%1” is too large for a data file.</source>
        <translation>Der Wert „%1“ ist zu groß für eine Datendatei.</translation>
    </message>
</context>
<context>
    <name>TDimensionForm</name>
    <message>
        <source>Custom photo format</source>
        <translation>Eigenes Fotoformat</translation>
    </message>
    <message>
        <source> Available Area </source>
        <translation> Verfügbare Fläche </translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source> Photo </source>
        <translation> Foto </translation>
    </message>
    <message>
        <source>inch</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Einheit:</translation>
    </message>
    <message>
        <source>Max images per page (Paper save):</source>
        <translation>Max. Bilder pro Seite (Papier sparen):</translation>
    </message>
    <message>
        <source>(Remove margins to maximize the available area)</source>
        <translation>(Ränder entfernen, um die Fläche zu maximieren)</translation>
    </message>
    <message>
        <source>(Maximum size available)</source>
        <translation>(Größtmögliche Fläche)</translation>
    </message>
</context>
<context>
    <name>TFileListActions</name>
    <message>
        <source>&quot;%1&quot; already exists in this folder.</source>
        <translation>„%1“ ist in diesem Ordner bereits vorhanden.</translation>
    </message>
    <message>
        <source>Pasted from &quot;%1&quot;.</source>
        <translation>Eingefügt aus „%1“.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Beide behalten</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Could not open &quot;%1&quot;.</source>
        <translation>„%1“ konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>File Menu...</source>
        <translation>Dateimenü...</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Modify Date</source>
        <translation>Änderungsdatum</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>Aufsteigend</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>Absteigend</translation>
    </message>
    <message>
        <source>Name (first letter)</source>
        <translation>Name (erster Buchstabe)</translation>
    </message>
    <message>
        <source>Name (3 letters)</source>
        <translation>Name (3 Buchstaben)</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Gruppierung aufheben</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Pasting...</source>
        <translation>Einfügen...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Move the folder &quot;%1&quot; and everything in it to the trash?</source>
        <translation>Den Ordner „%1“ samt Inhalt in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>This cannot be undone.</source>
        <translation>Dies kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Delete Permanently</source>
        <translation>Endgültig löschen</translation>
    </message>
    <message>
        <source>New folder...</source>
        <translation>Neuer Ordner...</translation>
    </message>
    <message>
        <source>Delete &quot;%1&quot; permanently?</source>
        <translation>„%1“ endgültig löschen?</translation>
    </message>
    <message numerus="yes">
        <source>Delete these %n items permanently?</source>
        <translation>
            <numerusform>Dieses %n Element endgültig löschen?</numerusform>
            <numerusform>Diese %n Elemente endgültig löschen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Move &quot;%1&quot; to the trash?</source>
        <translation>„%1“ in den Papierkorb verschieben?</translation>
    </message>
    <message numerus="yes">
        <source>Move these %n items to the trash?</source>
        <translation>
            <numerusform>Dieses %n Element in den Papierkorb verschieben?</numerusform>
            <numerusform>Diese %n Elemente in den Papierkorb verschieben?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TFileListModel</name>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Sheetcrafter layout project</source>
        <translation>Sheetcrafter-Layoutprojekt</translation>
    </message>
    <message>
        <source>%1 file</source>
        <translation>%1-Datei</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
</context>
<context>
    <name>TFolderForm</name>
    <message>
        <source>Add new folder</source>
        <translation>Neuen Ordner anlegen</translation>
    </message>
    <message>
        <source>Current directory:</source>
        <translation>Aktueller Ordner:</translation>
    </message>
    <message>
        <source>New folder:</source>
        <translation>Neuer Ordner:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Could not create folder!</source>
        <translation>Der Ordner konnte nicht angelegt werden!</translation>
    </message>
</context>
<context>
    <name>TFolderTree</name>
    <message>
        <source>Home</source>
        <translation>Persönlicher Ordner</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Schreibtisch</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>File System</source>
        <translation>Dateisystem</translation>
    </message>
</context>
<context>
    <name>TFormColumnSettings</name>
    <message>
        <source>Column settings</source>
        <translation>Spalteneinstellungen</translation>
    </message>
    <message>
        <source>Check the columns you would like to make visible. Drag and Drop to reorder the columns.</source>
        <translation>Markieren Sie die Spalten, die angezeigt werden sollen. Die Reihenfolge ändern Sie per Drag &amp; Drop.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TFullScreenForm</name>
    <message>
        <source>Viewer</source>
        <translation>Betrachter</translation>
    </message>
    <message>
        <source>Do you really want to delete &quot;%1&quot; for good?
It cannot be restored from the trash.</source>
        <translation>„%1“ wirklich endgültig löschen?
Es kann nicht aus dem Papierkorb wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Do you really want to move &quot;%1&quot; to the trash?</source>
        <translation>„%1“ wirklich in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>This picture cannot be shown.</source>
        <translation>Dieses Bild kann nicht angezeigt werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be deleted.</source>
        <translation>„%1“ konnte nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Slideshow</source>
        <translation>Diashow</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Zoom In [+]</source>
        <translation>Vergrößern [+]</translation>
    </message>
    <message>
        <source>Zoom Out [-]</source>
        <translation>Verkleinern [-]</translation>
    </message>
    <message>
        <source>Fit to Screen</source>
        <translation>An Bildschirm anpassen</translation>
    </message>
    <message>
        <source>Original Size</source>
        <translation>Originalgröße</translation>
    </message>
    <message>
        <source>Fill Screen</source>
        <translation>Bildschirm füllen</translation>
    </message>
    <message>
        <source>Rotate View Left</source>
        <translation>Ansicht nach links drehen</translation>
    </message>
    <message>
        <source>Rotate View Right</source>
        <translation>Ansicht nach rechts drehen</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>File data</source>
        <translation>Dateidaten</translation>
    </message>
    <message>
        <source>Print mark</source>
        <translation>Druckmarkierung</translation>
    </message>
    <message>
        <source>Navigation buttons</source>
        <translation>Navigationsschaltflächen</translation>
    </message>
    <message>
        <source>Restore default position</source>
        <translation>Standardposition wiederherstellen</translation>
    </message>
    <message>
        <source>Mark for Printing</source>
        <translation>Zum Drucken markieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Background Color...</source>
        <translation>Hintergrundfarbe...</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Start the slideshow</source>
        <translation>Diashow starten</translation>
    </message>
    <message>
        <source>Stop the slideshow</source>
        <translation>Diashow anhalten</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Seconds per picture</source>
        <translation>Sekunden pro Bild</translation>
    </message>
    <message>
        <source>Marked for printing</source>
        <translation>Zum Drucken markiert</translation>
    </message>
</context>
<context>
    <name>TGroupProxyModel</name>
    <message>
        <source>Zero</source>
        <translation>Leer</translation>
    </message>
    <message>
        <source>Tiny</source>
        <translation>Winzig</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Klein</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Groß</translation>
    </message>
    <message>
        <source>Gigantic</source>
        <translation>Riesig</translation>
    </message>
    <message>
        <source>Last hour</source>
        <translation>Letzte Stunde</translation>
    </message>
    <message>
        <source>Last twenty-four hours</source>
        <translation>Letzte 24 Stunden</translation>
    </message>
    <message>
        <source>This week</source>
        <translation>Diese Woche</translation>
    </message>
    <message>
        <source>Two weeks ago</source>
        <translation>Vor zwei Wochen</translation>
    </message>
    <message>
        <source>Three weeks ago</source>
        <translation>Vor drei Wochen</translation>
    </message>
    <message>
        <source>A month ago</source>
        <translation>Vor einem Monat</translation>
    </message>
    <message>
        <source>Two months ago</source>
        <translation>Vor zwei Monaten</translation>
    </message>
    <message>
        <source>Three months ago</source>
        <translation>Vor drei Monaten</translation>
    </message>
    <message>
        <source>Four months ago</source>
        <translation>Vor vier Monaten</translation>
    </message>
    <message>
        <source>Five months ago</source>
        <translation>Vor fünf Monaten</translation>
    </message>
    <message>
        <source>Six months ago</source>
        <translation>Vor sechs Monaten</translation>
    </message>
    <message>
        <source>Earlier this year</source>
        <translation>Früher in diesem Jahr</translation>
    </message>
    <message>
        <source>A long time ago</source>
        <translation>Vor langer Zeit</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
</context>
<context>
    <name>THttp</name>
    <message>
        <source>Only https:// addresses can be used: %1</source>
        <translation>Nur https://-Adressen können verwendet werden: %1</translation>
    </message>
    <message>
        <source>Not a web address: %1</source>
        <translation>Keine Webadresse: %1</translation>
    </message>
    <message>
        <source>The server %1 did not answer in time.</source>
        <translation>Der Server %1 hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>The file at %1 is larger than %2 MB.</source>
        <translation>Die Datei unter %1 ist größer als %2 MB.</translation>
    </message>
    <message>
        <source>The server answered %1 %2.</source>
        <translation>Der Server antwortete %1 %2.</translation>
    </message>
    <message>
        <source>The server sent no answer.</source>
        <translation>Der Server hat keine Antwort gesendet.</translation>
    </message>
</context>
<context>
    <name>TImageFormatOptionsForm</name>
    <message>
        <source>&amp;Quality (1-100):</source>
        <translation>&amp;Qualität (1-100):</translation>
    </message>
    <message>
        <source>&amp;Compression level (0-9):</source>
        <translation>&amp;Kompressionsstufe (0-9):</translation>
    </message>
    <message>
        <source>&amp;Compression:</source>
        <translation>&amp;Kompression:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>LZW</source>
        <translation>LZW</translation>
    </message>
    <message>
        <source>%1 Options</source>
        <translation>%1 – Optionen</translation>
    </message>
</context>
<context>
    <name>TImageOptionsForm</name>
    <message>
        <source>Image Settings</source>
        <translation>Bildeinstellungen</translation>
    </message>
    <message>
        <source>Width (Pixels):</source>
        <translation>Breite (Pixel):</translation>
    </message>
    <message>
        <source>Height (Pixels):</source>
        <translation>Höhe (Pixel):</translation>
    </message>
    <message>
        <source>Resolution (DPI):</source>
        <translation>Auflösung (dpi):</translation>
    </message>
    <message>
        <source>Background Color:</source>
        <translation>Hintergrundfarbe:</translation>
    </message>
    <message>
        <source>Minimum width and height is 100 pixels</source>
        <translation>Breite und Höhe müssen mindestens 100 Pixel betragen</translation>
    </message>
    <message>
        <source>DPI value must be between 50 and 1200</source>
        <translation>Die Auflösung muss zwischen 50 und 1200 dpi liegen</translation>
    </message>
    <message>
        <source>The image is too large: at most %L1 million pixels</source>
        <translation>Das Bild ist zu groß: höchstens %L1 Millionen Pixel</translation>
    </message>
</context>
<context>
    <name>TLayoutForm</name>
    <message>
        <source>Create Layout</source>
        <translation>Layout erstellen</translation>
    </message>
    <message>
        <source>Layout Options</source>
        <translation>Layout-Optionen</translation>
    </message>
    <message>
        <source>Simple Page</source>
        <translation>Einfache Seite</translation>
    </message>
    <message>
        <source>One full size image per page</source>
        <translation>Ein Bild in voller Größe pro Seite</translation>
    </message>
    <message>
        <source>Fixed Photo Size</source>
        <translation>Feste Fotogröße</translation>
    </message>
    <message>
        <source>Standard and custom photo formats</source>
        <translation>Standard- und eigene Fotoformate</translation>
    </message>
    <message>
        <source>Flexible Grid Layout</source>
        <translation>Flexibles Raster</translation>
    </message>
    <message>
        <source>Images in columns and rows with captions</source>
        <translation>Bilder in Spalten und Zeilen mit Beschriftung</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Page Margins...</source>
        <translation>Seitenränder...</translation>
    </message>
    <message>
        <source>Grow to fill cell</source>
        <translation>Zelle ausfüllen</translation>
    </message>
    <message>
        <source>Align to baseline</source>
        <translation>An Grundlinie ausrichten</translation>
    </message>
    <message>
        <source>Rotate for best fit</source>
        <translation>Für beste Passform drehen</translation>
    </message>
    <message>
        <source>Turn counterclockwise</source>
        <translation>Gegen den Uhrzeigersinn drehen</translation>
    </message>
    <message>
        <source>Turn clockwise</source>
        <translation>Im Uhrzeigersinn drehen</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Columns:</source>
        <translation>Spalten:</translation>
    </message>
    <message>
        <source>Rows:</source>
        <translation>Zeilen:</translation>
    </message>
    <message>
        <source>Spacing:</source>
        <translation>Abstand:</translation>
    </message>
    <message>
        <source>Borders</source>
        <translation>Rahmen</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Schatten</translation>
    </message>
    <message>
        <source>Labeling...</source>
        <translation>Beschriftung...</translation>
    </message>
    <message>
        <source>Background / Logo...</source>
        <translation>Hintergrund / Logo...</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Benutzerdefiniert...</translation>
    </message>
    <message>
        <source>Paper Save</source>
        <translation>Papier sparen</translation>
    </message>
    <message>
        <source>Cut marks</source>
        <translation>Schnittmarken</translation>
    </message>
    <message>
        <source> General</source>
        <translation> Allgemein</translation>
    </message>
    <message>
        <source> Grid</source>
        <translation> Raster</translation>
    </message>
    <message>
        <source> Photo</source>
        <translation> Foto</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Printer Setup...</source>
        <translation>Druckereinrichtung...</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>PDF Settings...</source>
        <translation>PDF-Einstellungen...</translation>
    </message>
    <message>
        <source>Create...</source>
        <translation>Erstellen...</translation>
    </message>
    <message>
        <source>Image Settings...</source>
        <translation>Bildeinstellungen...</translation>
    </message>
    <message>
        <source>Save Image...</source>
        <translation>Bild speichern...</translation>
    </message>
    <message>
        <source> Printer</source>
        <translation> Drucker</translation>
    </message>
    <message>
        <source>  PDF</source>
        <translation>  PDF</translation>
    </message>
    <message>
        <source> Image</source>
        <translation> Bild</translation>
    </message>
    <message>
        <source>Cell Size</source>
        <translation>Zellengröße</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Vorlage</translation>
    </message>
    <message>
        <source>List of layout presets</source>
        <translation>Liste der Layoutvorlagen</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Vorlagen</translation>
    </message>
    <message>
        <source>Add/Save layout preset</source>
        <translation>Layoutvorlage hinzufügen/speichern</translation>
    </message>
    <message>
        <source>Remove layout preset</source>
        <translation>Layoutvorlage entfernen</translation>
    </message>
    <message>
        <source>Remove current layout preset</source>
        <translation>Aktuelle Layoutvorlage entfernen</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Projekt öffnen</translation>
    </message>
    <message>
        <source>Open a saved layout with pictures</source>
        <translation>Ein gespeichertes Layout mit Bildern öffnen</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>Save layout and picture selection</source>
        <translation>Layout und Bildauswahl speichern</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Back to Browser</source>
        <translation>Zurück zum Browser</translation>
    </message>
    <message>
        <source>&amp;First</source>
        <translation>&amp;Erste</translation>
    </message>
    <message>
        <source>P&amp;rev</source>
        <translation>&amp;Vorige</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Nächste</translation>
    </message>
    <message>
        <source>La&amp;st</source>
        <translation>&amp;Letzte</translation>
    </message>
    <message>
        <source>&lt;None&gt;</source>
        <translation>&lt;Keine&gt;</translation>
    </message>
    <message>
        <source>&lt;Modified&gt;</source>
        <translation>&lt;Geändert&gt;</translation>
    </message>
    <message>
        <source>No printer installed</source>
        <translation>Kein Drucker installiert</translation>
    </message>
    <message>
        <source>Preparing list of pictures...</source>
        <translation>Bilderliste wird vorbereitet...</translation>
    </message>
    <message>
        <source>Grow to fill page</source>
        <translation>Seite ausfüllen</translation>
    </message>
    <message>
        <source>Grow to fill photo</source>
        <translation>Foto ausfüllen</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Create PDF file</source>
        <translation>PDF-Datei erstellen</translation>
    </message>
    <message>
        <source>Adobe PDF Files (*.pdf)</source>
        <translation>Adobe-PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>Creating PDF file...</source>
        <translation>PDF-Datei wird erstellt...</translation>
    </message>
    <message>
        <source>Saving images...</source>
        <translation>Bilder werden gespeichert...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1 written.</source>
        <translation>%1 geschrieben.</translation>
    </message>
    <message>
        <source>%1 files written to %2.</source>
        <translation>%1 Dateien in %2 geschrieben.</translation>
    </message>
    <message>
        <source>These pictures could not be read and were left empty:</source>
        <translation>Diese Bilder konnten nicht gelesen werden und bleiben leer:</translation>
    </message>
    <message>
        <source>Open Layout</source>
        <translation>Layout öffnen</translation>
    </message>
    <message>
        <source>Layout Files (*.kvl)</source>
        <translation>Layoutdateien (*.kvl)</translation>
    </message>
    <message>
        <source>Save Layout</source>
        <translation>Layout speichern</translation>
    </message>
    <message>
        <source>Building picture list...</source>
        <translation>Bilderliste wird erstellt...</translation>
    </message>
    <message>
        <source>Could not find the file %1</source>
        <translation>Die Datei %1 wurde nicht gefunden</translation>
    </message>
    <message>
        <source>%1 files could not be found</source>
        <translation>%1 Dateien wurden nicht gefunden</translation>
    </message>
    <message>
        <source>Actual Image Size</source>
        <translation>Tatsächliche Bildgröße</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Cancelling the print job...</source>
        <translation>Druckauftrag wird abgebrochen...</translation>
    </message>
    <message>
        <source>Connecting to the printer %1...</source>
        <translation>Verbindung zum Drucker %1 wird hergestellt...</translation>
    </message>
    <message>
        <source>The printer %1 offers no paper %2.</source>
        <translation>Der Drucker %1 bietet kein Papier %2 an.</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>Create P&amp;DF...</source>
        <translation>P&amp;DF erstellen...</translation>
    </message>
    <message>
        <source>Save &amp;Image...</source>
        <translation>&amp;Bild speichern...</translation>
    </message>
    <message>
        <source>&amp;Back to Browser</source>
        <translation>&amp;Zurück zum Browser</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Turn Picture &amp;Left</source>
        <translation>Bild nach &amp;links drehen</translation>
    </message>
    <message>
        <source>Turn Picture &amp;Right</source>
        <translation>Bild nach &amp;rechts drehen</translation>
    </message>
    <message>
        <source>&amp;Enlarge Picture in Its Cell</source>
        <translation>Bild in seiner Zelle &amp;vergrößern</translation>
    </message>
    <message>
        <source>&amp;Shrink Picture in Its Cell</source>
        <translation>Bild in seiner Zelle ver&amp;kleinern</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Ver&amp;größern</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <source>&amp;Fit Page</source>
        <translation>Ganze &amp;Seite</translation>
    </message>
    <message>
        <source>F&amp;irst Page</source>
        <translation>&amp;Erste Seite</translation>
    </message>
    <message>
        <source>&amp;Previous Page</source>
        <translation>&amp;Vorherige Seite</translation>
    </message>
    <message>
        <source>&amp;Next Page</source>
        <translation>&amp;Nächste Seite</translation>
    </message>
    <message>
        <source>&amp;Last Page</source>
        <translation>&amp;Letzte Seite</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ist bereits vorhanden.
Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message numerus="yes">
        <source>%n page file(s) of an earlier export would be replaced.
Do you want to replace them?</source>
        <translation>
            <numerusform>%n Seitendatei eines früheren Exports würde ersetzt.
Möchten Sie sie ersetzen?</numerusform>
            <numerusform>%n Seitendateien eines früheren Exports würden ersetzt.
Möchten Sie sie ersetzen?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>No files</source>
        <translation>Keine Dateien</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>The folder %1 cannot be opened.</source>
        <translation>Der Ordner %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>File System</source>
        <translation>Dateisystem</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Persönlicher Ordner</translation>
    </message>
    <message>
        <source> (multiple folders)</source>
        <translation> (mehrere Ordner)</translation>
    </message>
    <message>
        <source>Preparing list of marked pictures...</source>
        <translation>Liste der markierten Bilder wird vorbereitet...</translation>
    </message>
    <message>
        <source>New folder...</source>
        <translation>Neuer Ordner...</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Ordner löschen</translation>
    </message>
    <message>
        <source>Create Layout...</source>
        <translation>Layout erstellen...</translation>
    </message>
    <message>
        <source>Create Layout</source>
        <translation>Layout erstellen</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Select 1. files 2. all</source>
        <translation>Auswählen: 1. Dateien 2. alles</translation>
    </message>
    <message>
        <source>Cancel selection</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>Select marked files</source>
        <translation>Markierte Dateien auswählen</translation>
    </message>
    <message>
        <source>Mark all files</source>
        <translation>Alle Dateien markieren</translation>
    </message>
    <message>
        <source>Unmark all files</source>
        <translation>Markierung aller Dateien aufheben</translation>
    </message>
    <message>
        <source>Mark selected files</source>
        <translation>Ausgewählte Dateien markieren</translation>
    </message>
    <message>
        <source>Unmark selected files</source>
        <translation>Markierung ausgewählter Dateien aufheben</translation>
    </message>
    <message>
        <source>Multiple Folders</source>
        <translation>Mehrere Ordner</translation>
    </message>
    <message>
        <source>Enable multiple folder printing</source>
        <translation>Drucken aus mehreren Ordnern einschalten</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>File Details</source>
        <translation>Dateidetails</translation>
    </message>
    <message>
        <source>Thumbnails</source>
        <translation>Miniaturen</translation>
    </message>
    <message>
        <source>Viewer</source>
        <translation>Betrachter</translation>
    </message>
    <message>
        <source>Slideshow</source>
        <translation>Diashow</translation>
    </message>
    <message>
        <source>Image Preview</source>
        <translation>Bildvorschau</translation>
    </message>
    <message>
        <source>Rebuild Thumbnails</source>
        <translation>Miniaturen neu erstellen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>Check for Update...</source>
        <translation>Nach Updates suchen...</translation>
    </message>
    <message>
        <source>Sheetcrafter Homepage</source>
        <translation>Sheetcrafter-Website</translation>
    </message>
    <message>
        <source>Follow Us</source>
        <translation>Folgen Sie uns</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
    <message>
        <source>Show folders</source>
        <translation>Ordner anzeigen</translation>
    </message>
    <message>
        <source>Show hidden files</source>
        <translation>Versteckte Dateien anzeigen</translation>
    </message>
    <message>
        <source>Show image files only</source>
        <translation>Nur Bilddateien anzeigen</translation>
    </message>
    <message>
        <source>Thumbnail size</source>
        <translation>Miniaturgröße</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Arrange by</source>
        <translation>Sortieren nach</translation>
    </message>
    <message>
        <source>Group by</source>
        <translation>Gruppieren nach</translation>
    </message>
    <message>
        <source>Color Scheme</source>
        <translation>Farbschema</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Browser</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; does not exist.</source>
        <translation>„%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>Shown instead: %1</source>
        <translation>Stattdessen angezeigt: %1</translation>
    </message>
</context>
<context>
    <name>TMarginsForm</name>
    <message>
        <source>Page Margins</source>
        <translation>Seitenränder</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Einheit:</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Links:</translation>
    </message>
    <message>
        <source>Top:</source>
        <translation>Oben:</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>Rechts:</translation>
    </message>
    <message>
        <source>Bottom:</source>
        <translation>Unten:</translation>
    </message>
    <message>
        <source>Percent of smallest page dimension</source>
        <translation>Prozent der kürzeren Seitenkante</translation>
    </message>
    <message>
        <source>Absolute margins, no effect if outside of the printable area</source>
        <translation>Absolute Ränder; ohne Wirkung außerhalb des bedruckbaren Bereichs</translation>
    </message>
</context>
<context>
    <name>TMultiplyForm</name>
    <message>
        <source>Multiply Picture</source>
        <translation>Bild vervielfältigen</translation>
    </message>
    <message>
        <source>Selected picture:</source>
        <translation>Ausgewähltes Bild:</translation>
    </message>
    <message>
        <source>Number of copies:</source>
        <translation>Anzahl der Kopien:</translation>
    </message>
</context>
<context>
    <name>TOptionsForm</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source> Fit to Screen </source>
        <translation> An Bildschirm anpassen </translation>
    </message>
    <message>
        <source>Reduce if larger than screen</source>
        <translation>Verkleinern, wenn größer als der Bildschirm</translation>
    </message>
    <message>
        <source>Magnify if smaller than screen</source>
        <translation>Vergrößern, wenn kleiner als der Bildschirm</translation>
    </message>
    <message>
        <source>Reset for each picture</source>
        <translation>Für jedes Bild zurücksetzen</translation>
    </message>
    <message>
        <source> Quality </source>
        <translation> Qualität </translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Schnell</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Beste</translation>
    </message>
    <message>
        <source> Mouse Wheel </source>
        <translation> Mausrad </translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoomen</translation>
    </message>
    <message>
        <source>Next/previous picture</source>
        <translation>Nächstes/vorheriges Bild</translation>
    </message>
    <message>
        <source> Multi Monitor </source>
        <translation> Mehrere Bildschirme </translation>
    </message>
    <message>
        <source>Show viewer on second screen</source>
        <translation>Betrachter auf dem zweiten Bildschirm zeigen</translation>
    </message>
    <message>
        <source>Enable color management (ICM)</source>
        <translation>Farbmanagement einschalten (ICM)</translation>
    </message>
    <message>
        <source>Viewer</source>
        <translation>Betrachter</translation>
    </message>
    <message>
        <source> Thumbnail Size </source>
        <translation> Miniaturgröße </translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Hide filename</source>
        <translation>Dateinamen ausblenden</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>High (slower)</source>
        <translation>Hoch (langsamer)</translation>
    </message>
    <message>
        <source> Cache </source>
        <translation> Zwischenspeicher </translation>
    </message>
    <message>
        <source>Store cache files centrally</source>
        <translation>Zwischenspeicher zentral ablegen</translation>
    </message>
    <message>
        <source>Cache Folder...</source>
        <translation>Speicherordner...</translation>
    </message>
    <message>
        <source>Thumbnails</source>
        <translation>Miniaturen</translation>
    </message>
    <message>
        <source> Initial Folder </source>
        <translation> Startordner </translation>
    </message>
    <message>
        <source>Folder last opened</source>
        <translation>Zuletzt geöffneter Ordner</translation>
    </message>
    <message>
        <source>Specific folder:</source>
        <translation>Bestimmter Ordner:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source> Double Click </source>
        <translation> Doppelklick </translation>
    </message>
    <message>
        <source>Launch associated application</source>
        <translation>Zugeordnetes Programm starten</translation>
    </message>
    <message>
        <source>View picture in fullscreen mode</source>
        <translation>Bild im Vollbild anzeigen</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Select the initial folder</source>
        <translation>Startordner auswählen</translation>
    </message>
    <message>
        <source>Select the location for the cache files</source>
        <translation>Ablageort für den Zwischenspeicher auswählen</translation>
    </message>
</context>
<context>
    <name>TPDFOptionsForm</name>
    <message>
        <source>PDF Settings</source>
        <translation>PDF-Einstellungen</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Benutzerdefiniert...</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Resolution (DPI):</source>
        <translation>Auflösung (dpi):</translation>
    </message>
    <message>
        <source> Orientation </source>
        <translation> Ausrichtung </translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
</context>
<context>
    <name>TPictureLabelingForm</name>
    <message>
        <source>Manual Labeling</source>
        <translation>Manuelle Beschriftung</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Links:</translation>
    </message>
    <message>
        <source>Center:</source>
        <translation>Mitte:</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>Rechts:</translation>
    </message>
    <message>
        <source>Image Header</source>
        <translation>Bildkopfzeile</translation>
    </message>
    <message>
        <source> Header Caption </source>
        <translation> Kopfzeilentext </translation>
    </message>
    <message>
        <source>Image Footer</source>
        <translation>Bildfußzeile</translation>
    </message>
    <message>
        <source> Footer Caption </source>
        <translation> Fußzeilentext </translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linie</translation>
    </message>
</context>
<context>
    <name>TProgressForm</name>
    <message>
        <source>Printing</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Printing page %1</source>
        <translation>Seite %1 wird gedruckt</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TPropertiesDialog</name>
    <message>
        <source>Properties of %1</source>
        <translation>Eigenschaften von %1</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Ordner:</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Art:</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation>%1 (%2 Byte)</translation>
    </message>
    <message>
        <source>Modified:</source>
        <translation>Geändert:</translation>
    </message>
    <message>
        <source>Created:</source>
        <translation>Erstellt:</translation>
    </message>
    <message>
        <source>Link to:</source>
        <translation>Verknüpfung zu:</translation>
    </message>
    <message>
        <source>Reading the picture&apos;s details...</source>
        <translation>Bilddaten werden gelesen...</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Pixels:</source>
        <translation>Pixel:</translation>
    </message>
    <message>
        <source>%1 × %2 (%3 megapixels)</source>
        <translation>%1 × %2 (%3 Megapixel)</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>nicht lesbar</translation>
    </message>
    <message>
        <source>Taken:</source>
        <translation>Aufgenommen:</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Camera:</source>
        <translation>Kamera:</translation>
    </message>
    <message>
        <source>Lens:</source>
        <translation>Objektiv:</translation>
    </message>
    <message>
        <source>Exposure:</source>
        <translation>Belichtung:</translation>
    </message>
    <message>
        <source>Aperture:</source>
        <translation>Blende:</translation>
    </message>
    <message>
        <source>ISO:</source>
        <translation>ISO:</translation>
    </message>
    <message>
        <source>Focal length:</source>
        <translation>Brennweite:</translation>
    </message>
    <message>
        <source>Flash:</source>
        <translation>Blitz:</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>Position:</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>E</source>
        <translation>O</translation>
    </message>
    <message>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <source>Altitude:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 m</translation>
    </message>
</context>
<context>
    <name>TReportForm</name>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>%1 files could not be found</source>
        <translation>%1 Dateien wurden nicht gefunden</translation>
    </message>
    <message>
        <source>Could not find the file %1</source>
        <translation>Die Datei %1 wurde nicht gefunden</translation>
    </message>
</context>
<context>
    <name>TSafeFile</name>
    <message>
        <source>the file is read-only</source>
        <translation>die Datei ist schreibgeschützt</translation>
    </message>
</context>
<context>
    <name>TSettingsForm</name>
    <message>
        <source>Auto Labeling</source>
        <translation>Automatische Beschriftung</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Links:</translation>
    </message>
    <message>
        <source>Center:</source>
        <translation>Mitte:</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>Rechts:</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Platzhalter</translation>
    </message>
    <message>
        <source> Font </source>
        <translation> Schrift </translation>
    </message>
    <message>
        <source>Font...</source>
        <translation>Schrift...</translation>
    </message>
    <message>
        <source> Align with  </source>
        <translation> Ausrichten an  </translation>
    </message>
    <message>
        <source>Cell border</source>
        <translation>Zellenrand</translation>
    </message>
    <message>
        <source>Picture border</source>
        <translation>Bildrand</translation>
    </message>
    <message>
        <source>Inside picture</source>
        <translation>Im Bild</translation>
    </message>
    <message>
        <source>Page Header</source>
        <translation>Seitenkopf</translation>
    </message>
    <message>
        <source> Page Header Caption </source>
        <translation> Text des Seitenkopfs </translation>
    </message>
    <message>
        <source>Page Footer</source>
        <translation>Seitenfuß</translation>
    </message>
    <message>
        <source> Page Footer Caption </source>
        <translation> Text des Seitenfußes </translation>
    </message>
    <message>
        <source>Cell Header</source>
        <translation>Zellenkopf</translation>
    </message>
    <message>
        <source> Cell Header Caption </source>
        <translation> Text des Zellenkopfs </translation>
    </message>
    <message>
        <source>Cell Footer</source>
        <translation>Zellenfuß</translation>
    </message>
    <message>
        <source> Cell Footer Caption </source>
        <translation> Text des Zellenfußes </translation>
    </message>
    <message>
        <source>Multiple Lines</source>
        <translation>Mehrzeilig</translation>
    </message>
    <message>
        <source>Alignment:</source>
        <translation>Ausrichtung:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linie</translation>
    </message>
</context>
<context>
    <name>TShellList</name>
    <message>
        <source>More...</source>
        <translation>Weitere...</translation>
    </message>
</context>
<context>
    <name>TSourceCache</name>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The folder %1 is not a private folder of this user.</source>
        <translation>Der Ordner %1 ist kein privater Ordner dieses Benutzers.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made private.</source>
        <translation>Der Ordner %1 kann nicht privat gemacht werden.</translation>
    </message>
</context>
<context>
    <name>TSourceResolve</name>
    <message>
        <source>%1 has not been copied yet.</source>
        <translation>%1 wurde noch nicht kopiert.</translation>
    </message>
    <message>
        <source>%1 is not a file.</source>
        <translation>%1 ist keine Datei.</translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation>%1 ist leer.</translation>
    </message>
    <message>
        <source>FTP addresses are not supported: %1</source>
        <translation>FTP-Adressen werden nicht unterstützt: %1</translation>
    </message>
    <message>
        <source>Addresses of this kind are not supported: %1</source>
        <translation>Adressen dieser Art werden nicht unterstützt: %1</translation>
    </message>
</context>
<context>
    <name>TSplashForm</name>
    <message>
        <source>Photo layouts and printing</source>
        <translation>Fotolayouts und Druck</translation>
    </message>
</context>
<context>
    <name>TTagPopupMenu</name>
    <message>
        <source>Total number of pages</source>
        <translation>Gesamtzahl der Seiten</translation>
    </message>
    <message>
        <source>Page number</source>
        <translation>Seitenzahl</translation>
    </message>
    <message>
        <source>File path</source>
        <translation>Dateipfad</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Current date (long format)</source>
        <translation>Aktuelles Datum (lang)</translation>
    </message>
    <message>
        <source>Current date (short format)</source>
        <translation>Aktuelles Datum (kurz)</translation>
    </message>
    <message>
        <source>Current time</source>
        <translation>Aktuelle Uhrzeit</translation>
    </message>
    <message>
        <source>Ampersand character (&amp;&amp;)</source>
        <translation>Und-Zeichen (&amp;&amp;)</translation>
    </message>
    <message>
        <source>Filename including extension</source>
        <translation>Dateiname mit Endung</translation>
    </message>
    <message>
        <source>Filename only (no extension)</source>
        <translation>Nur Dateiname (ohne Endung)</translation>
    </message>
    <message>
        <source>Extension only (no filename)</source>
        <translation>Nur Endung (ohne Dateiname)</translation>
    </message>
    <message>
        <source>Modify date (long format)</source>
        <translation>Änderungsdatum (lang)</translation>
    </message>
    <message>
        <source>Modify date (short format)</source>
        <translation>Änderungsdatum (kurz)</translation>
    </message>
    <message>
        <source>Modify time</source>
        <translation>Änderungszeit</translation>
    </message>
    <message>
        <source>Create date (long format)</source>
        <translation>Erstelldatum (lang)</translation>
    </message>
    <message>
        <source>Create date (short format)</source>
        <translation>Erstelldatum (kurz)</translation>
    </message>
    <message>
        <source>Create time</source>
        <translation>Erstellzeit</translation>
    </message>
    <message>
        <source>File size</source>
        <translation>Dateigröße</translation>
    </message>
    <message>
        <source>Width x Height (pixels)</source>
        <translation>Breite x Höhe (Pixel)</translation>
    </message>
    <message>
        <source>Width (pixels)</source>
        <translation>Breite (Pixel)</translation>
    </message>
    <message>
        <source>Height (pixels)</source>
        <translation>Höhe (Pixel)</translation>
    </message>
    <message>
        <source>Number of colors</source>
        <translation>Anzahl der Farben</translation>
    </message>
    <message>
        <source>Number of bits per pixels</source>
        <translation>Bits pro Pixel</translation>
    </message>
    <message>
        <source>Sequential number</source>
        <translation>Laufende Nummer</translation>
    </message>
    <message>
        <source>Blank line (reserve space)</source>
        <translation>Leerzeile (Platz freihalten)</translation>
    </message>
    <message>
        <source>Backslash character (\)</source>
        <translation>Rückstrich (\)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Sonstige</translation>
    </message>
    <message>
        <source>Date taken (long format)</source>
        <translation>Aufnahmedatum (langes Format)</translation>
    </message>
    <message>
        <source>Date taken (short format)</source>
        <translation>Aufnahmedatum (kurzes Format)</translation>
    </message>
    <message>
        <source>Time taken</source>
        <translation>Aufnahmezeit</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Lens</source>
        <translation>Objektiv</translation>
    </message>
    <message>
        <source>Exposure (aperture, shutter, ISO, focal length)</source>
        <translation>Belichtung (Blende, Verschlusszeit, ISO, Brennweite)</translation>
    </message>
    <message>
        <source>Aperture</source>
        <translation>Blende</translation>
    </message>
    <message>
        <source>Shutter speed</source>
        <translation>Verschlusszeit</translation>
    </message>
    <message>
        <source>ISO speed</source>
        <translation>ISO-Empfindlichkeit</translation>
    </message>
    <message>
        <source>Focal length</source>
        <translation>Brennweite</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>Stichwörter</translation>
    </message>
    <message>
        <source>Photo data</source>
        <translation>Fotodaten</translation>
    </message>
</context>
<context>
    <name>TdlgAddPreset</name>
    <message>
        <source>Add/Save Layout Preset</source>
        <translation>Layoutvorlage hinzufügen/speichern</translation>
    </message>
    <message>
        <source>Add new preset</source>
        <translation>Neue Vorlage hinzufügen</translation>
    </message>
    <message>
        <source>Save existing preset</source>
        <translation>Vorhandene Vorlage speichern</translation>
    </message>
</context>
<context>
    <name>TdlgBackground</name>
    <message>
        <source>Background / Logo</source>
        <translation>Hintergrund / Logo</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Keine Datei ausgewählt</translation>
    </message>
    <message>
        <source>Background/logo files</source>
        <translation>Hintergrund-/Logodateien</translation>
    </message>
    <message>
        <source>Image file...</source>
        <translation>Bilddatei...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source> Opacity </source>
        <translation> Deckkraft </translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <source>Opaque</source>
        <translation>Deckend</translation>
    </message>
    <message>
        <source>Add as background</source>
        <translation>Als Hintergrund einfügen</translation>
    </message>
    <message>
        <source> Position </source>
        <translation> Position </translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Oben links</translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation>Oben Mitte</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Oben rechts</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Unten links</translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation>Unten Mitte</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Unten rechts</translation>
    </message>
    <message>
        <source> Size </source>
        <translation> Größe </translation>
    </message>
    <message>
        <source>inch</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Add as logo</source>
        <translation>Als Logo einfügen</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Bild öffnen</translation>
    </message>
</context>
<context>
    <name>TdlgCustomPdfSize</name>
    <message>
        <source>Custom format</source>
        <translation>Eigenes Format</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Einheit:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
</context>
<context>
    <name>TdlgModeWizard</name>
    <message>
        <source>Select Page Mode</source>
        <translation>Seitenmodus wählen</translation>
    </message>
    <message>
        <source>Which kind of layout do you want to create?</source>
        <translation>Welche Art von Layout möchten Sie erstellen?</translation>
    </message>
    <message>
        <source>Simple Page</source>
        <translation>Einfache Seite</translation>
    </message>
    <message>
        <source>One full size image per page. Image size depends on paper size.</source>
        <translation>Ein Bild in voller Größe pro Seite. Die Bildgröße richtet sich nach dem Papierformat.</translation>
    </message>
    <message>
        <source>Fixed Photo Size</source>
        <translation>Feste Fotogröße</translation>
    </message>
    <message>
        <source>Multiple fixed size images on a page. Includes standard photo formats.</source>
        <translation>Mehrere Bilder fester Größe auf einer Seite. Mit Standard-Fotoformaten.</translation>
    </message>
    <message>
        <source>Flexible Grid Layout</source>
        <translation>Flexibles Raster</translation>
    </message>
    <message>
        <source>Images in columns and rows with captions. Pages with custom background or logo.</source>
        <translation>Bilder in Spalten und Zeilen mit Beschriftung. Seiten mit eigenem Hintergrund oder Logo.</translation>
    </message>
    <message>
        <source>Mark all files</source>
        <translation>Alle Dateien markieren</translation>
    </message>
    <message>
        <source>Do not show this dialog again</source>
        <translation>Diesen Dialog nicht mehr anzeigen</translation>
    </message>
</context>
<context>
    <name>TdlgUpdateCheck</name>
    <message>
        <source>Check for Update</source>
        <translation>Nach Update suchen</translation>
    </message>
    <message>
        <source>Installed version:</source>
        <translation>Installierte Version:</translation>
    </message>
    <message>
        <source>Current version:</source>
        <translation>Aktuelle Version:</translation>
    </message>
    <message>
        <source>Download now</source>
        <translation>Jetzt herunterladen</translation>
    </message>
    <message>
        <source>Open download page</source>
        <translation>Download-Seite öffnen</translation>
    </message>
    <message>
        <source>You have the latest version!</source>
        <translation>Sie haben die neueste Version!</translation>
    </message>
    <message>
        <source>A newer version is available!</source>
        <translation>Eine neuere Version ist verfügbar!</translation>
    </message>
    <message>
        <source>Could not retrieve version information</source>
        <translation>Versionsinformationen konnten nicht abgerufen werden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>https://www.orvelan.com/download/</source>
        <translation>https://www.orvelan.com/de/download/</translation>
    </message>
    <message>
        <source>Could not open Browser</source>
        <translation>Browser konnte nicht geöffnet werden</translation>
    </message>
</context>
<context>
    <name>Trash</name>
    <message>
        <source>&quot;%1&quot; does not exist.</source>
        <translation>„%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;.</source>
        <translation>Der Ordner „%1“ konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Could not move &quot;%1&quot; to the trash: %2</source>
        <translation>„%1“ konnte nicht in den Papierkorb verschoben werden: %2</translation>
    </message>
    <message>
        <source>no trash can hold it</source>
        <translation>kein Papierkorb kann es aufnehmen</translation>
    </message>
    <message>
        <source>Moving &quot;%1&quot; to the trash could not be confirmed.</source>
        <translation>Das Verschieben von „%1“ in den Papierkorb konnte nicht bestätigt werden.</translation>
    </message>
</context>
</TS>
