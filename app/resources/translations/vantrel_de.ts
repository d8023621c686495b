<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>app::CalibrationDialog</name>
    <message>
        <source>Printer Calibration</source>
        <translation>Druckerkalibrierung</translation>
    </message>
    <message>
        <source>Print the calibration page, measure with a ruler where its crosses lie (each %1 mm from the edges of its corner) and correct the values as the page says. They apply to prints to this queue only, never to the preview or a PDF file.</source>
        <translation>Drucken Sie die Kalibrierseite, messen Sie mit einem Lineal, wo ihre Kreuze liegen (jedes %1 mm von den Rändern seiner Ecke), und korrigieren Sie die Werte, wie es die Seite beschreibt. Sie gelten nur für Drucke an diese Warteschlange, nie für die Vorschau oder eine PDF-Datei.</translation>
    </message>
    <message>
        <source>&amp;Queue:</source>
        <translation>&amp;Warteschlange:</translation>
    </message>
    <message>
        <source>&amp;Horizontal offset (right):</source>
        <translation>&amp;Horizontaler Versatz (rechts):</translation>
    </message>
    <message>
        <source>&amp;Vertical offset (down):</source>
        <translation>&amp;Vertikaler Versatz (unten):</translation>
    </message>
    <message>
        <source>&amp;Scale:</source>
        <translation>&amp;Skalierung:</translation>
    </message>
    <message>
        <source>&amp;Print Calibration Page</source>
        <translation>Kalibrierseite &amp;drucken</translation>
    </message>
</context>
<context>
    <name>app::Dialogs</name>
    <message>
        <source>Save Picture As</source>
        <translation>Bild speichern unter</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>PDF exportieren</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>Labels From a List</source>
        <translation>Etiketten aus einer Liste</translation>
    </message>
    <message>
        <source>Lists (*.csv *.txt);;All files (*)</source>
        <translation>Listen (*.csv *.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schriftart</translation>
    </message>
    <message>
        <source>&amp;Colour…</source>
        <translation>&amp;Farbe…</translation>
    </message>
    <message>
        <source>The settings cannot be saved until the box is mended.</source>
        <translation>Die Einstellungen können erst gespeichert werden, wenn das Feld korrigiert ist.</translation>
    </message>
    <message>
        <source>&amp;Quit Without Saving</source>
        <translation>Ohne Speichern &amp;beenden</translation>
    </message>
    <message>
        <source>&amp;Mend the Box</source>
        <translation>Feld &amp;korrigieren</translation>
    </message>
    <message>
        <source>About Vantrel</source>
        <translation>Über Vantrel</translation>
    </message>
    <message>
        <source>&lt;b&gt;Vantrel&lt;/b&gt;&lt;p&gt;Prints sheets of barcode labels with consecutive serial codes in 23 linear symbologies and, through libzint, QR Code, Data Matrix and the GS1 symbols; on bought label sheets, from a list file too.&lt;/p&gt;</source>
        <translation>&lt;b&gt;Vantrel&lt;/b&gt;&lt;p&gt;Druckt Bögen mit Barcode-Etiketten fortlaufender Seriennummern in 23 linearen Symbologien und, über libzint, QR Code, Data Matrix und die GS1-Symbole; auch auf gekauften Etikettenbögen und aus einer Listendatei.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>SVG drawings (*.svg)</source>
        <translation>SVG-Zeichnungen (*.svg)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; exists already.</source>
        <translation>&quot;%1&quot; gibt es schon.</translation>
    </message>
    <message>
        <source>Replace it?</source>
        <translation>Ersetzen?</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
</context>
<context>
    <name>app::FileSeries</name>
    <message>
        <source>The initial string &quot;%1&quot; is longer than %2 characters</source>
        <translation>Der Anfangstext &quot;%1&quot; ist länger als %2 Zeichen</translation>
    </message>
    <message>
        <source>The initial string holds a NUL character</source>
        <translation>Der Anfangstext enthält ein NUL-Zeichen</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>Es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>waiting for the print on &quot;%1&quot;</source>
        <translation>warte auf den Druck mit &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Cannot lock the settings file &quot;%1&quot; (lock file &quot;%2&quot;): %3</source>
        <translation>Kann die Einstellungsdatei &quot;%1&quot; nicht sperren (Sperrdatei &quot;%2&quot;): %3</translation>
    </message>
    <message>
        <source>the numbers stay used: %1</source>
        <translation>die Nummern bleiben verbraucht: %1</translation>
    </message>
    <message>
        <source>Cancelled while waiting for the print on &quot;%1&quot;</source>
        <translation>Abgebrochen beim Warten auf den Druck mit &quot;%1&quot;</translation>
    </message>
    <message>
        <source>it leads to &quot;%1&quot;, a file of the same series</source>
        <translation>Sie führt auf &quot;%1&quot;, eine Datei derselben Serie</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; has %2 names (hard links): a series is kept in a file of one name, or it would fork; copy it to a file of its own</source>
        <translation>Die Einstellungsdatei &quot;%1&quot; hat %2 Namen (harte Links): Eine Serie wird in einer Datei mit einem Namen geführt, sonst spaltet sie sich; kopieren Sie sie in eine eigene Datei</translation>
    </message>
    <message>
        <source>The series of the settings file &quot;%1&quot; was moved into %2: print from there (the file&apos;s own numbering is stale), or remove &quot;%3&quot; to print from the file again</source>
        <translation>Die Serie der Einstellungsdatei &quot;%1&quot; wurde nach %2 verlegt: Drucken Sie von dort (die Nummerierung der Datei ist veraltet), oder entfernen Sie &quot;%3&quot;, um wieder aus der Datei zu drucken</translation>
    </message>
    <message>
        <source>the mark of a moved series</source>
        <translation>die Markierung einer verlegten Serie</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; is missing, but its journal &quot;%2&quot; records runs: the series stood at %3 after the last one (%4). Put the file back, or start a new series over the journal</source>
        <translation>Die Einstellungsdatei &quot;%1&quot; fehlt, aber ihr Journal &quot;%2&quot; verzeichnet Läufe: Die Serie stand nach dem letzten (%4) bei %3. Legen Sie die Datei zurück, oder beginnen Sie eine neue Serie über dem Journal</translation>
    </message>
</context>
<context>
    <name>app::Journal</name>
    <message>
        <source>Cannot write the print journal &quot;%1&quot;: %2</source>
        <translation>Kann das Druckjournal &quot;%1&quot; nicht schreiben: %2</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>Es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>its folder cannot be synced: %1</source>
        <translation>Sein Ordner lässt sich nicht synchronisieren: %1</translation>
    </message>
    <message>
        <source>Cannot read the print journal &quot;%1&quot;: %2</source>
        <translation>Kann das Druckjournal &quot;%1&quot; nicht lesen: %2</translation>
    </message>
    <message>
        <source>it leads to &quot;%1&quot;, a file of the same series</source>
        <translation>Es führt auf &quot;%1&quot;, eine Datei derselben Serie</translation>
    </message>
</context>
<context>
    <name>app::LabelSymbol</name>
    <message>
        <source>the byte 0x%1</source>
        <translation>das Byte 0x%1</translation>
    </message>
    <message>
        <source>%1 cannot carry %2 (in %3)</source>
        <translation>%1 kann %2 nicht tragen (in %3)</translation>
    </message>
</context>
<context>
    <name>app::OutputGuard</name>
    <message>
        <source>Cannot write %1 &quot;%2&quot;: it is the settings file &quot;%3&quot;, its lock or its journal</source>
        <translation>Kann %1 &quot;%2&quot; nicht schreiben: Es ist die Einstellungsdatei &quot;%3&quot;, ihre Sperre oder ihr Journal</translation>
    </message>
    <message>
        <source>Cannot write %1 &quot;%2&quot;: it is the list file &quot;%3&quot; of the run</source>
        <translation>Kann %1 &quot;%2&quot; nicht schreiben: Es ist die Listendatei &quot;%3&quot; des Laufs</translation>
    </message>
    <message>
        <source>Cannot write %1 &quot;%2&quot;: it is the user settings &quot;%3&quot;</source>
        <translation>Kann %1 &quot;%2&quot; nicht schreiben: Es sind die Benutzereinstellungen &quot;%3&quot;</translation>
    </message>
</context>
<context>
    <name>app::PgSeries</name>
    <message>
        <source>no reason given</source>
        <translation>kein Grund angegeben</translation>
    </message>
    <message>
        <source>The initial string &quot;%1&quot; is longer than %2 characters</source>
        <translation>Der Anfangstext &quot;%1&quot; ist länger als %2 Zeichen</translation>
    </message>
    <message>
        <source>The initial string holds a NUL character</source>
        <translation>Der Anfangstext enthält ein NUL-Zeichen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a PostgreSQL address: %2</source>
        <translation>&quot;%1&quot; ist keine PostgreSQL-Adresse: %2</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>Speicher erschöpft</translation>
    </message>
    <message>
        <source>Cannot reach the series server %1: %2</source>
        <translation>Kann den Serienserver %1 nicht erreichen: %2</translation>
    </message>
    <message>
        <source>set up the connection</source>
        <translation>die Verbindung einzurichten</translation>
    </message>
    <message>
        <source>start a transaction</source>
        <translation>eine Transaktion zu beginnen</translation>
    </message>
    <message>
        <source>lock the schema</source>
        <translation>das Schema zu sperren</translation>
    </message>
    <message>
        <source>look for the schema</source>
        <translation>nach dem Schema zu sehen</translation>
    </message>
    <message>
        <source>create the schema</source>
        <translation>das Schema anzulegen</translation>
    </message>
    <message>
        <source>read the schema version</source>
        <translation>die Schemaversion zu lesen</translation>
    </message>
    <message>
        <source>The series database at %1: %2</source>
        <translation>Die Seriendatenbank auf %1: %2</translation>
    </message>
    <message>
        <source>it has vantrel tables but no schema version</source>
        <translation>Sie hat Tabellen von vantrel, aber keine Schemaversion</translation>
    </message>
    <message>
        <source>its schema version is %1, newer than this program&apos;s %2: a newer vantrel made it</source>
        <translation>Ihre Schemaversion ist %1, neuer als die %2 dieses Programms: Ein neueres vantrel hat sie angelegt</translation>
    </message>
    <message>
        <source>commit the schema</source>
        <translation>das Schema festzuschreiben</translation>
    </message>
    <message>
        <source>The series server did not commit the schema at %1: %2</source>
        <translation>Der Serienserver %1 hat das Schema nicht festgeschrieben: %2</translation>
    </message>
    <message>
        <source>roll back</source>
        <translation>zurückzurollen</translation>
    </message>
    <message>
        <source>Lost the connection to the series server %1: %2</source>
        <translation>Die Verbindung zum Serienserver %1 ist verloren: %2</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>nicht verbunden</translation>
    </message>
    <message>
        <source>waiting for the print on series %1 at %2</source>
        <translation>warte auf den Druck mit der Serie %1 auf %2</translation>
    </message>
    <message>
        <source>Cancelled while waiting for the print on series %1 at %2</source>
        <translation>Abgebrochen beim Warten auf den Druck mit der Serie %1 auf %2</translation>
    </message>
    <message>
        <source>No answer from the series server %1: %2</source>
        <translation>Keine Antwort vom Serienserver %1: %2</translation>
    </message>
    <message>
        <source>none within %1 s to %2</source>
        <translation>keine binnen %1 s, um %2</translation>
    </message>
    <message>
        <source>The series server refused to %1 at %2: %3</source>
        <translation>Der Serienserver %2 hat sich geweigert, %1: %3</translation>
    </message>
    <message>
        <source>read the series</source>
        <translation>die Serie zu lesen</translation>
    </message>
    <message>
        <source>create the series</source>
        <translation>die Serie anzulegen</translation>
    </message>
    <message>
        <source>The series %1 at %2: %3</source>
        <translation>Die Serie %1 auf %2: %3</translation>
    </message>
    <message>
        <source>its prefix holds a character past ISO 8859-1</source>
        <translation>Ihr Anfangstext enthält ein Zeichen jenseits von ISO 8859-1</translation>
    </message>
    <message>
        <source>write the journal</source>
        <translation>das Journal zu schreiben</translation>
    </message>
    <message>
        <source>There is no series %1 at %2: %3</source>
        <translation>Es gibt keine Serie %1 auf %2: %3</translation>
    </message>
    <message>
        <source>it was never made (start it with a new series)</source>
        <translation>Sie wurde nie angelegt (beginnen Sie sie als neue Serie)</translation>
    </message>
    <message>
        <source>reserve the block</source>
        <translation>den Block zu reservieren</translation>
    </message>
    <message>
        <source>commit the reservation</source>
        <translation>die Reservierung festzuschreiben</translation>
    </message>
    <message>
        <source>The series server did not commit the reservation at %1: %2</source>
        <translation>Der Serienserver %1 hat die Reservierung nicht festgeschrieben: %2</translation>
    </message>
    <message>
        <source>give the block back</source>
        <translation>den Block zurückzugeben</translation>
    </message>
    <message>
        <source>commit the report</source>
        <translation>den Bericht festzuschreiben</translation>
    </message>
    <message>
        <source>The series server did not commit the report at %1: %2</source>
        <translation>Der Serienserver %1 hat den Bericht nicht festgeschrieben: %2</translation>
    </message>
    <message>
        <source>set the numbering</source>
        <translation>die Nummerierung zu setzen</translation>
    </message>
    <message>
        <source>commit the numbering</source>
        <translation>die Nummerierung festzuschreiben</translation>
    </message>
    <message>
        <source>The series server did not commit the numbering at %1: %2</source>
        <translation>Der Serienserver %1 hat die Nummerierung nicht festgeschrieben: %2</translation>
    </message>
    <message>
        <source>read the journal</source>
        <translation>das Journal zu lesen</translation>
    </message>
    <message>
        <source>the series server %1 warns: %2</source>
        <translation>der Serienserver %1 warnt: %2</translation>
    </message>
    <message>
        <source>it was never made (%1)</source>
        <translation>Sie wurde nie angelegt (%1)</translation>
    </message>
    <message>
        <source>read the index of printed labels</source>
        <translation>den Index der gedruckten Etiketten zu lesen</translation>
    </message>
    <message>
        <source>keep the index of printed labels</source>
        <translation>den Index der gedruckten Etiketten zu speichern</translation>
    </message>
    <message>
        <source>commit the index of printed labels</source>
        <translation>den Index der gedruckten Etiketten festzuschreiben</translation>
    </message>
    <message>
        <source>The series server did not commit the index at %1: %2</source>
        <translation>Der Serienserver %1 hat den Index nicht festgeschrieben: %2</translation>
    </message>
</context>
<context>
    <name>app::PrintDialog</name>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Labels</source>
        <translation>Etiketten</translation>
    </message>
    <message>
        <source>S&amp;heets:</source>
        <translation>Bö&amp;gen:</translation>
    </message>
    <message>
        <source>Start at la&amp;bel:</source>
        <translation>Beginn bei Eti&amp;kett:</translation>
    </message>
    <message>
        <source>Print: %1</source>
        <translation>Drucken: %1</translation>
    </message>
    <message>
        <source>%1 copies would print every serial %1 times: print more sheets instead. Nothing is printed.</source>
        <translation>%1 Exemplare würden jede Seriennummer %1-mal drucken: Drucken Sie stattdessen mehr Bögen. Es wird nichts gedruckt.</translation>
    </message>
    <message>
        <source>Reprint</source>
        <translation>Nachdruck</translation>
    </message>
    <message>
        <source>The sheets follow from the list&apos;s rows or the Labels box.</source>
        <translation>Die Bögen ergeben sich aus den Zeilen der Liste oder dem Feld Etiketten.</translation>
    </message>
</context>
<context>
    <name>app::PrintService</name>
    <message>
        <source>the PDF file</source>
        <translation>die PDF-Datei</translation>
    </message>
    <message>
        <source>the bitmap</source>
        <translation>die Bitmap</translation>
    </message>
    <message>
        <source>The start label %1 is not on a sheet of %2 labels</source>
        <translation>Das Startetikett %1 liegt nicht auf einem Bogen mit %2 Etiketten</translation>
    </message>
    <message>
        <source>No labels to print</source>
        <translation>Keine Etiketten zu drucken</translation>
    </message>
    <message>
        <source>; the series goes on at %1</source>
        <translation>; die Serie geht bei %1 weiter</translation>
    </message>
    <message>
        <source>The queue &quot;%1&quot; offers no paper of %2 x %3 mm (it offers %4)</source>
        <translation>Die Warteschlange &quot;%1&quot; bietet kein Papier von %2 x %3 mm an (sie bietet %4)</translation>
    </message>
    <message>
        <source>Another program printed from the series: this print went on from %1, where it left it. </source>
        <translation>Ein anderes Programm hat aus der Serie gedruckt: Dieser Druck ging bei %1 weiter, wo es sie gelassen hat. </translation>
    </message>
    <message>
        <source>Printed %1 to the PDF file %2</source>
        <translation>%1 in die PDF-Datei %2 gedruckt</translation>
    </message>
    <message>
        <source>Printed %1 to queue %2</source>
        <translation>%1 an Warteschlange %2 gedruckt</translation>
    </message>
    <message>
        <source>; warning: %1</source>
        <translation>; Warnung: %1</translation>
    </message>
    <message>
        <source>%1 labels, %2 to %3, printed again; the series stays where it was.</source>
        <translation>%1 Etiketten, %2 bis %3, erneut gedruckt; die Serie bleibt, wo sie war.</translation>
    </message>
    <message>
        <source>A calibration of %1, %2 mm and %3 % is more than a printer needs</source>
        <translation>Eine Kalibrierung von %1, %2 mm und %3 % ist mehr, als ein Drucker braucht</translation>
    </message>
    <message>
        <source>the ZPL file</source>
        <translation>die ZPL-Datei</translation>
    </message>
    <message>
        <source>Cannot encode the symbol for &quot;%1&quot;</source>
        <translation>Kann das Symbol für &quot;%1&quot; nicht kodieren</translation>
    </message>
    <message>
        <source>The symbol has no elements to draw</source>
        <translation>Das Symbol hat keine Elemente zum Zeichnen</translation>
    </message>
    <message>
        <source>A symbol of %1 x %2 pixels is too large to write</source>
        <translation>Ein Symbol von %1 x %2 Pixeln ist zu groß zum Schreiben</translation>
    </message>
    <message>
        <source>Nothing printed: the series was not started in the database</source>
        <translation>Nichts gedruckt: Die Serie wurde in der Datenbank nicht begonnen</translation>
    </message>
    <message>
        <source>Cannot write the bitmap &quot;%1&quot;: it could not be encoded</source>
        <translation>Kann die Bitmap &quot;%1&quot; nicht schreiben: Sie ließ sich nicht kodieren</translation>
    </message>
</context>
<context>
    <name>app::ReadLabelList</name>
    <message>
        <source>a NUL byte: this is no text file</source>
        <translation>ein NUL-Byte: Dies ist keine Textdatei</translation>
    </message>
    <message>
        <source>%1, line %2, character %3: %4</source>
        <translation>%1, Zeile %2, Zeichen %3: %4</translation>
    </message>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1, Zeile %2: %3</translation>
    </message>
    <message>
        <source>not UTF-8 (byte %1); the list must be UTF-8 text</source>
        <translation>kein UTF-8 (Byte %1); die Liste muss UTF-8-Text sein</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The separator must be a printable ASCII character or tab, not the quote</source>
        <translation>Das Trennzeichen muss ein druckbares ASCII-Zeichen oder ein Tabulator sein, nicht das Anführungszeichen</translation>
    </message>
    <message>
        <source>Column %1: columns count from 1 to %2</source>
        <translation>Spalte %1: Spalten zählen von 1 bis %2</translation>
    </message>
    <message>
        <source>Column &apos;%1&apos; by name needs a header row</source>
        <translation>Spalte &apos;%1&apos; nach Namen braucht eine Kopfzeile</translation>
    </message>
    <message>
        <source>%1: no header row with a column &apos;%2&apos;</source>
        <translation>%1: keine Kopfzeile mit einer Spalte &apos;%2&apos;</translation>
    </message>
    <message>
        <source>a record longer than %1 bytes (is the quote of line %2, character %3 never closed?)</source>
        <translation>ein Datensatz länger als %1 Bytes (wird das Anführungszeichen in Zeile %2, Zeichen %3 nie geschlossen?)</translation>
    </message>
    <message>
        <source>a line longer than %1 bytes: a list has one short text per line</source>
        <translation>eine Zeile länger als %1 Bytes: Eine Liste hat einen kurzen Text je Zeile</translation>
    </message>
    <message>
        <source>the quoted field that begins here is never closed</source>
        <translation>das hier beginnende Feld in Anführungszeichen wird nie geschlossen</translation>
    </message>
    <message>
        <source>text after the closing quote of a field (a quote inside a quoted field is written twice)</source>
        <translation>Text nach dem schließenden Anführungszeichen eines Felds (ein Anführungszeichen in einem Feld in Anführungszeichen wird doppelt geschrieben)</translation>
    </message>
    <message>
        <source>%1 is not in ISO 8859-1, the labels&apos; character set</source>
        <translation>%1 ist nicht in ISO 8859-1, dem Zeichensatz der Etiketten</translation>
    </message>
    <message>
        <source>no column %1: the row has 1 field</source>
        <translation>keine Spalte %1: Die Zeile hat 1 Feld</translation>
    </message>
    <message>
        <source>no column %1: the row has %2 fields</source>
        <translation>keine Spalte %1: Die Zeile hat %2 Felder</translation>
    </message>
    <message>
        <source>more than %1 rows: a list holds at most that many labels</source>
        <translation>mehr als %1 Zeilen: Eine Liste fasst höchstens so viele Etiketten</translation>
    </message>
    <message>
        <source>more than %1 bytes of label text in all</source>
        <translation>mehr als %1 Bytes Etikettentext insgesamt</translation>
    </message>
    <message>
        <source>the header names a column &apos;%1&apos; %2 times (columns %3 and %4)</source>
        <translation>die Kopfzeile nennt eine Spalte &apos;%1&apos; %2-mal (Spalten %3 und %4)</translation>
    </message>
    <message>
        <source>no column &apos;%1&apos; in the header (%2)</source>
        <translation>keine Spalte &apos;%1&apos; in der Kopfzeile (%2)</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>Standardeingabe</translation>
    </message>
    <message>
        <source>Cannot read standard input: %1</source>
        <translation>Die Standardeingabe kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Cannot open the list &quot;%1&quot;: %2</source>
        <translation>Die Liste &quot;%1&quot; kann nicht geöffnet werden: %2</translation>
    </message>
</context>
<context>
    <name>app::RunSummary</name>
    <message>
        <source>1 label, %1,</source>
        <translation>1 Etikett, %1,</translation>
    </message>
    <message>
        <source>%1 labels, %2 to %3,</source>
        <translation>%1 Etiketten, %2 bis %3,</translation>
    </message>
    <message>
        <source>%1 labels</source>
        <translation>%1 Etiketten</translation>
    </message>
    <message>
        <source>%1 on 1 sheet</source>
        <translation>%1 auf 1 Bogen</translation>
    </message>
    <message>
        <source>%1 on %2 sheets</source>
        <translation>%1 auf %2 Bögen</translation>
    </message>
    <message>
        <source>1 label, %1</source>
        <translation>1 Etikett, %1</translation>
    </message>
    <message>
        <source>%1 labels, %2 to %3</source>
        <translation>%1 Etiketten, %2 bis %3</translation>
    </message>
</context>
<context>
    <name>app::Series</name>
    <message>
        <source>The run %1 was reported already</source>
        <translation>Der Lauf %1 wurde schon gemeldet</translation>
    </message>
    <message>
        <source>A hand-over is sent, failed or cancelled, not %1</source>
        <translation>Eine Übergabe ist gesendet, fehlgeschlagen oder abgebrochen, nicht %1</translation>
    </message>
    <message>
        <source>The initial string rolls over in this run: %1 is followed by %2</source>
        <translation>Der Anfangstext springt in diesem Lauf weiter: Auf %1 folgt %2</translation>
    </message>
    <message>
        <source>The label %1 was printed before</source>
        <translation>Das Etikett %1 wurde schon gedruckt</translation>
    </message>
    <message>
        <source>The labels %1 to %2 were printed before</source>
        <translation>Die Etiketten %1 bis %2 wurden schon gedruckt</translation>
    </message>
    <message>
        <source>, on %1 by the run %2</source>
        <translation>, am %1 vom Lauf %2</translation>
    </message>
</context>
<context>
    <name>app::SeriesDialogs</name>
    <message>
        <source>file %1</source>
        <translation>Datei %1</translation>
    </message>
    <message>
        <source>queue %1</source>
        <translation>Warteschlange %1</translation>
    </message>
    <message>
        <source>reserved</source>
        <translation>reserviert</translation>
    </message>
    <message>
        <source>reprint</source>
        <translation>Nachdruck</translation>
    </message>
    <message>
        <source>set</source>
        <translation>gesetzt</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>gesendet</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <source>Print all the same?</source>
        <translation>Trotzdem drucken?</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>The settings are not saved. Try again, save them in another file, or quit without saving them (what the prints stored stays stored).</source>
        <translation>Die Einstellungen sind nicht gespeichert. Versuchen Sie es erneut, speichern Sie sie in einer anderen Datei, oder beenden Sie ohne Speichern (was die Drucke gespeichert haben, bleibt gespeichert).</translation>
    </message>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Save &amp;Elsewhere…</source>
        <translation>&amp;Anderswo speichern…</translation>
    </message>
    <message>
        <source>&amp;Quit Without Saving</source>
        <translation>Ohne Speichern &amp;beenden</translation>
    </message>
    <message>
        <source>Save the Settings As</source>
        <translation>Einstellungen speichern unter</translation>
    </message>
    <message>
        <source>Settings files (*.cfg);;All files (*)</source>
        <translation>Einstellungsdateien (*.cfg);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Print Journal</source>
        <translation>Druckjournal</translation>
    </message>
    <message>
        <source>The last runs of %1, newest first:</source>
        <translation>Die letzten Läufe von %1, neueste zuerst:</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Labels</source>
        <translation>Etiketten</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Erstes</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Letztes</translation>
    </message>
    <message>
        <source>Where</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Job</source>
        <translation>Auftrag</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>reprint, %1</source>
        <translation>Nachdruck, %1</translation>
    </message>
    <message>
        <source>%1 (serials repeat)</source>
        <translation>%1 (Seriennummern wiederholen sich)</translation>
    </message>
    <message>
        <source>%1 (serials fall)</source>
        <translation>%1 (Seriennummern fallen)</translation>
    </message>
    <message>
        <source>numbering set by hand</source>
        <translation>Nummerierung von Hand gesetzt</translation>
    </message>
    <message>
        <source>Reprint</source>
        <translation>Nachdruck</translation>
    </message>
    <message>
        <source>Labels of a run to print again; the series stays where it is.</source>
        <translation>Etiketten eines Laufs, die erneut gedruckt werden; die Serie bleibt, wo sie steht.</translation>
    </message>
    <message>
        <source>&amp;From label:</source>
        <translation>&amp;Von Etikett:</translation>
    </message>
    <message>
        <source>&amp;To label:</source>
        <translation>&amp;Bis Etikett:</translation>
    </message>
    <message>
        <source>In the &amp;cells they had</source>
        <translation>In &amp;ihren bisherigen Zellen</translation>
    </message>
    <message>
        <source>&amp;Packed, from label:</source>
        <translation>&amp;Gepackt, ab Etikett:</translation>
    </message>
    <message>
        <source>Start label</source>
        <translation>Startetikett</translation>
    </message>
    <message>
        <source>&amp;Reprint</source>
        <translation>&amp;Nachdrucken</translation>
    </message>
    <message>
        <source>Printed %1, %2 to %3</source>
        <translation>Gedruckt %1, %2 bis %3</translation>
    </message>
</context>
<context>
    <name>app::SeriesPrint</name>
    <message>
        <source>%1; its numbers stay used: %2</source>
        <translation>%1; seine Nummern bleiben verbraucht: %2</translation>
    </message>
    <message>
        <source>The label %1 is not among those the run %2 printed after %3 (%4 labels, %5 to %6)</source>
        <translation>Das Etikett %1 ist nicht unter denen, die der Lauf %2 nach %3 gedruckt hat (%4 Etiketten, %5 bis %6)</translation>
    </message>
    <message>
        <source>A reprint gives at most %1 labels</source>
        <translation>Ein Nachdruck ergibt höchstens %1 Etiketten</translation>
    </message>
    <message>
        <source>The cancelled run&apos;s numbers stay used: %1</source>
        <translation>Die Nummern des abgebrochenen Laufs bleiben verbraucht: %1</translation>
    </message>
    <message>
        <source>The print went out, but its report could not be journalled (its numbers stay used): %1</source>
        <translation>Der Druck ging hinaus, aber sein Bericht konnte nicht ins Journal geschrieben werden (seine Nummern bleiben verbraucht): %1</translation>
    </message>
    <message>
        <source>%1 runs of the journal have an id that starts with %2: give more of it</source>
        <translation>%1 Läufe des Journals haben eine Kennung, die mit %2 beginnt: Geben Sie mehr davon an</translation>
    </message>
    <message>
        <source>A reprint names its labels as FIRST..LAST, one label, or a run of the journal</source>
        <translation>Ein Nachdruck nennt seine Etiketten als ERSTES..LETZTES, ein Etikett oder einen Lauf des Journals</translation>
    </message>
    <message>
        <source>No run of the journal printed the label %1</source>
        <translation>Kein Lauf des Journals hat das Etikett %1 gedruckt</translation>
    </message>
    <message>
        <source>The journal does not say where the run %1 put its labels: reprint them packed</source>
        <translation>Das Journal sagt nicht, wohin der Lauf %1 seine Etiketten gesetzt hat: Drucken Sie sie gepackt nach</translation>
    </message>
    <message>
        <source>The run %1 printed sheets of %2 labels, these settings have %3: reprint its labels packed, or with that run&apos;s sheet</source>
        <translation>Der Lauf %1 hat Bögen mit %2 Etiketten gedruckt, diese Einstellungen haben %3: Drucken Sie seine Etiketten gepackt nach, oder mit dem Bogen jenes Laufs</translation>
    </message>
    <message>
        <source>The increment is 0: every label of this run carries the same serial, and the next run prints it again</source>
        <translation>Die Schrittweite ist 0: Jedes Etikett dieses Laufs trägt dieselbe Seriennummer, und der nächste Lauf druckt sie wieder</translation>
    </message>
    <message>
        <source>The increment is %1: the serials fall, and later runs print serials printed before</source>
        <translation>Die Schrittweite ist %1: Die Seriennummern fallen, und spätere Läufe drucken schon gedruckte Seriennummern</translation>
    </message>
</context>
<context>
    <name>app::SettingsFile</name>
    <message>
        <source>Cannot read the settings file &quot;%1&quot;: %2</source>
        <translation>Kann die Einstellungsdatei &quot;%1&quot; nicht lesen: %2</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>Es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>&quot;%1&quot; (a link to &quot;%2&quot;)</source>
        <translation>&quot;%1&quot; (ein Verweis auf &quot;%2&quot;)</translation>
    </message>
    <message>
        <source>Cannot read the settings file %1: %2</source>
        <translation>Kann die Einstellungsdatei %1 nicht lesen: %2</translation>
    </message>
    <message>
        <source>The settings file %1 does not exist</source>
        <translation>Die Einstellungsdatei %1 existiert nicht</translation>
    </message>
    <message>
        <source>it is not a settings file (%1 bytes; a settings file has %2)</source>
        <translation>Es ist keine Einstellungsdatei (%1 Bytes; eine Einstellungsdatei hat %2)</translation>
    </message>
    <message>
        <source>the settings file</source>
        <translation>die Einstellungsdatei</translation>
    </message>
</context>
<context>
    <name>app::TBarCodeForm</name>
    <message>
        <source>Barcode Setting</source>
        <translation>Barcode-Einstellung</translation>
    </message>
    <message>
        <source>&amp;Save Barcode</source>
        <translation>Barcode &amp;speichern</translation>
    </message>
    <message>
        <source>I&amp;nitial String:</source>
        <translation>Anfangste&amp;xt:</translation>
    </message>
    <message>
        <source>Initial Val&amp;ue:</source>
        <translation>Anfangs&amp;wert:</translation>
    </message>
    <message>
        <source>Heigh&amp;t:</source>
        <translation>H&amp;öhe:</translation>
    </message>
    <message>
        <source>(mm)</source>
        <translation>(mm)</translation>
    </message>
    <message>
        <source>For&amp;mat:</source>
        <translation>For&amp;mat:</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Seite einrichten</translation>
    </message>
    <message>
        <source>Page Si&amp;ze:</source>
        <translation>&amp;Papier:</translation>
    </message>
    <message>
        <source>P&amp;age:</source>
        <translation>&amp;Bogen:</translation>
    </message>
    <message>
        <source>Margin</source>
        <translation>Ränder</translation>
    </message>
    <message>
        <source>T&amp;op (mm)</source>
        <translation>&amp;Oben (mm)</translation>
    </message>
    <message>
        <source>&amp;Left (mm)</source>
        <translation>&amp;Links (mm)</translation>
    </message>
    <message>
        <source>&amp;Bottom (mm)</source>
        <translation>Un&amp;ten (mm)</translation>
    </message>
    <message>
        <source>Cell Setting</source>
        <translation>Zellen-Einstellung</translation>
    </message>
    <message>
        <source>Wi&amp;dth:</source>
        <translation>Bre&amp;ite:</translation>
    </message>
    <message>
        <source>&amp;Column:</source>
        <translation>Spalte&amp;n:</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Previous Sheet (Ctrl+PgUp)</source>
        <translation>Vorheriger Bogen (Strg+Bild auf)</translation>
    </message>
    <message>
        <source>Previous Sheet</source>
        <translation>Vorheriger Bogen</translation>
    </message>
    <message>
        <source>Next Sheet (Ctrl+PgDown)</source>
        <translation>Nächster Bogen (Strg+Bild ab)</translation>
    </message>
    <message>
        <source>Next Sheet</source>
        <translation>Nächster Bogen</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>Dr&amp;ucken</translation>
    </message>
    <message>
        <source>Labels and Printing</source>
        <translation>Etiketten und Druck</translation>
    </message>
    <message>
        <source>No template matches &quot;%1&quot; (type a part such as L7651, or a brand and a part)</source>
        <translation>Keine Vorlage passt zu &quot;%1&quot; (geben Sie eine Artikelnummer wie L7651 ein, oder eine Marke und eine Artikelnummer)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>%1: the window starts with its defaults and leaves the file as it is</source>
        <translation>%1: Das Fenster beginnt mit seinen Voreinstellungen und lässt die Datei, wie sie ist</translation>
    </message>
    <message>
        <source>The series &quot;%1&quot; of the user settings &quot;%2&quot; is no postgresql:// address</source>
        <translation>Die Serie &quot;%1&quot; der Benutzereinstellungen &quot;%2&quot; ist keine postgresql://-Adresse</translation>
    </message>
    <message>
        <source>%1: the window does not write over it</source>
        <translation>%1: Das Fenster überschreibt sie nicht</translation>
    </message>
    <message>
        <source>Another program printed from the series: it goes on at %1, as it stands, not at %2</source>
        <translation>Ein anderes Programm hat aus der Serie gedruckt: Sie geht bei %1 weiter, wie sie steht, nicht bei %2</translation>
    </message>
    <message>
        <source>No list file is chosen: type its name or browse for it</source>
        <translation>Keine Listendatei gewählt: Geben Sie ihren Namen ein oder suchen Sie sie</translation>
    </message>
    <message>
        <source>%1: its labels fill the grid</source>
        <translation>%1: Ihre Etiketten füllen das Raster</translation>
    </message>
    <message>
        <source>%1 has several layouts: it prints by its own, the fields show the first</source>
        <translation>%1 hat mehrere Anordnungen: Gedruckt wird nach den eigenen, die Felder zeigen die erste</translation>
    </message>
    <message>
        <source>The grid is your own: %1 no longer applies</source>
        <translation>Das Raster ist Ihr eigenes: %1 gilt nicht mehr</translation>
    </message>
    <message>
        <source>Printing sheet %1 of %2, %3 labels</source>
        <translation>Bogen %1 von %2 wird gedruckt, %3 Etiketten</translation>
    </message>
    <message>
        <source>Drawing the preview, %1 labels</source>
        <translation>Die Vorschau wird gezeichnet, %1 Etiketten</translation>
    </message>
    <message>
        <source>Sheet %1 of %2</source>
        <translation>Bogen %1 von %2</translation>
    </message>
    <message>
        <source>Another program printed from the series while the boxes were changed to %1: it stands at %2 now, which the boxes show. Print again to go on from there, or type the new start again</source>
        <translation>Ein anderes Programm hat aus der Serie gedruckt, während die Felder auf %1 geändert wurden: Sie steht jetzt bei %2, was die Felder zeigen. Drucken Sie erneut, um von dort weiterzumachen, oder geben Sie den neuen Anfang noch einmal ein</translation>
    </message>
    <message>
        <source>Queue %1 prints %2 mm right, %3 mm down, at %4 %</source>
        <translation>Warteschlange %1 druckt %2 mm nach rechts, %3 mm nach unten, mit %4 %</translation>
    </message>
    <message>
        <source>Barcode Printing</source>
        <translation>Barcode-Druck</translation>
    </message>
    <message>
        <source>The settings file names no symbology: the labels are EAN-13, as they always were, until you choose one under Format</source>
        <translation>Die Einstellungsdatei nennt keine Symbologie: Die Etiketten sind EAN-13, wie bisher, bis Sie unter Format eine wählen</translation>
    </message>
    <message>
        <source>Another program printed from the series while the boxes were changed to %1: it goes on at %2 now. Start it at %1 all the same?</source>
        <translation>Ein anderes Programm hat aus der Serie gedruckt, während die Felder auf %1 geändert wurden: Sie geht jetzt bei %2 weiter. Trotzdem bei %1 beginnen?</translation>
    </message>
    <message>
        <source>%1 was printed before. Print it again, or Reprint...?</source>
        <translation>%1 wurde schon gedruckt. Erneut drucken, oder Nachdruck...?</translation>
    </message>
    <message>
        <source>%1 to %2 were printed before. Print them again, or Reprint...?</source>
        <translation>%1 bis %2 wurden schon gedruckt. Erneut drucken, oder Nachdruck...?</translation>
    </message>
    <message>
        <source>%1 was printed on %2 (run %3). Print it again, or Reprint...?</source>
        <translation>%1 wurde am %2 gedruckt (Lauf %3). Erneut drucken, oder Nachdruck...?</translation>
    </message>
    <message>
        <source>%1 to %2 were printed on %3 (run %4). Print them again, or Reprint...?</source>
        <translation>%1 bis %2 wurden am %3 gedruckt (Lauf %4). Erneut drucken, oder Nachdruck...?</translation>
    </message>
    <message>
        <source>There is no %1 yet. Start it there at %2?</source>
        <translation>Es gibt noch keine %1. Dort bei %2 beginnen?</translation>
    </message>
    <message>
        <source>The boxes start the series at %1, but %2 was printed on %3 (run %4): the series would go back over labels printed before. Keep this start?</source>
        <translation>Die Felder beginnen die Serie bei %1, aber %2 wurde am %3 gedruckt (Lauf %4): Die Serie ginge über schon gedruckte Etiketten zurück. Diesen Beginn behalten?</translation>
    </message>
    <message>
        <source>Nothing printed: %1</source>
        <translation>Nichts gedruckt: %1</translation>
    </message>
    <message>
        <source>Print all the same?</source>
        <translation>Trotzdem drucken?</translation>
    </message>
    <message>
        <source>Nothing printed: the initial string would roll over</source>
        <translation>Nichts gedruckt: Der Anfangstext würde weiterspringen</translation>
    </message>
    <message>
        <source>Te&amp;xt Font</source>
        <translation>Schri&amp;ftart</translation>
    </message>
    <message>
        <source>&amp;Increment:</source>
        <translation>S&amp;chrittweite:</translation>
    </message>
    <message>
        <source>Len&amp;gth:</source>
        <translation>L&amp;änge:</translation>
    </message>
    <message>
        <source>Displa&amp;y Text</source>
        <translation>Text anzei&amp;gen</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>&amp;Right (mm)</source>
        <translation>&amp;Rechts (mm)</translation>
    </message>
    <message>
        <source>H&amp;eight:</source>
        <translation>Höh&amp;e:</translation>
    </message>
    <message>
        <source>Ro&amp;w:</source>
        <translation>&amp;Zeilen:</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation>&amp;Drucken…</translation>
    </message>
    <message>
        <source>Print to the &amp;Default Printer</source>
        <translation>Auf dem Standarddr&amp;ucker drucken</translation>
    </message>
    <message>
        <source>&amp;Export PDF…</source>
        <translation>&amp;PDF exportieren…</translation>
    </message>
    <message>
        <source>&amp;Save Barcode…</source>
        <translation>Barcode &amp;speichern…</translation>
    </message>
    <message>
        <source>Printer &amp;Calibration…</source>
        <translation>Drucker&amp;kalibrierung…</translation>
    </message>
    <message>
        <source>&amp;Reprint…</source>
        <translation>&amp;Nachdruck…</translation>
    </message>
    <message>
        <source>Print &amp;Journal…</source>
        <translation>Druck&amp;journal…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>&amp;Vergrößern</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <source>&amp;Previous Sheet</source>
        <translation>V&amp;orheriger Bogen</translation>
    </message>
    <message>
        <source>&amp;Next Sheet</source>
        <translation>&amp;Nächster Bogen</translation>
    </message>
    <message>
        <source>&amp;User Guide</source>
        <translation>&amp;Benutzerhandbuch</translation>
    </message>
    <message>
        <source>&amp;About Vantrel</source>
        <translation>&amp;Über Vantrel</translation>
    </message>
    <message>
        <source>Cannot open the user guide %1</source>
        <translation>Kann das Benutzerhandbuch %1 nicht öffnen</translation>
    </message>
    <message>
        <source>1 label refused</source>
        <translation>1 Etikett abgelehnt</translation>
    </message>
    <message>
        <source>%1 labels refused</source>
        <translation>%1 Etiketten abgelehnt</translation>
    </message>
    <message>
        <source>1 label warned</source>
        <translation>1 Etikett mit Warnung</translation>
    </message>
    <message>
        <source>%1 labels warned</source>
        <translation>%1 Etiketten mit Warnung</translation>
    </message>
    <message>
        <source>%1: hover for why</source>
        <translation>%1: Mauszeiger darüber zeigt den Grund</translation>
    </message>
    <message>
        <source>The run %1 printed its labels turned %2°: choose that turn to reprint them as they were printed</source>
        <translation>Der Lauf %1 hat seine Etiketten um %2° gedreht gedruckt: wählen Sie diese Drehung, um sie so nachzudrucken, wie sie gedruckt wurden</translation>
    </message>
</context>
<context>
    <name>app::TLabelPanel</name>
    <message>
        <source> (cannot print)</source>
        <translation> (nicht druckbar)</translation>
    </message>
    <message>
        <source> (cannot print: %1)</source>
        <translation> (nicht druckbar: %1)</translation>
    </message>
    <message>
        <source>Label Sheet</source>
        <translation>Etikettenbogen</translation>
    </message>
    <message>
        <source>%1: type L7651, Avery 5160, …</source>
        <translation>%1: L7651, Avery 5160, … eingeben</translation>
    </message>
    <message>
        <source>Type a part, a brand or a word of the description</source>
        <translation>Geben Sie eine Artikelnummer, eine Marke oder ein Wort der Beschreibung ein</translation>
    </message>
    <message>
        <source>2D and GS1 Symbols</source>
        <translation>2D- und GS1-Symbole</translation>
    </message>
    <message>
        <source>What each symbol carries, {serial} for the label&apos;s text: https://example.com/a/{serial}</source>
        <translation>Was jedes Symbol trägt, {serial} für den Text des Etiketts: https://example.com/a/{serial}</translation>
    </message>
    <message>
        <source>Labels</source>
        <translation>Etiketten</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Durchsuchen…</translation>
    </message>
    <message>
        <source>one label a line</source>
        <translation>ein Etikett je Zeile</translation>
    </message>
    <message>
        <source>The CSV column: its header&apos;s name, or its number from 1</source>
        <translation>Die CSV-Spalte: ihr Name in der Kopfzeile oder ihre Nummer ab 1</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source> dpi</source>
        <translation> dpi</translation>
    </message>
    <message>
        <source>The resolution PDF files are drawn for; a queue tells its own</source>
        <translation>Die Auflösung, für die PDF-Dateien gezeichnet werden; eine Warteschlange nennt ihre eigene</translation>
    </message>
    <message>
        <source> dots</source>
        <translation> Punkte</translation>
    </message>
    <message>
        <source>Taken off every bar for printers whose toner or ink spreads</source>
        <translation>Wird jedem Balken abgezogen, für Drucker, deren Toner oder Tinte verläuft</translation>
    </message>
    <message>
        <source>Printer Calibration…</source>
        <translation>Druckerkalibrierung…</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>von %1</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Custom grid</source>
        <translation>Eigenes Raster</translation>
    </message>
    <message>
        <source>Template:</source>
        <translation>Vorlage:</translation>
    </message>
    <message>
        <source>Start at label:</source>
        <translation>Beginn bei Etikett:</translation>
    </message>
    <message>
        <source>Content:</source>
        <translation>Inhalt:</translation>
    </message>
    <message>
        <source>Module (mm):</source>
        <translation>Modul (mm):</translation>
    </message>
    <message>
        <source>Error correction:</source>
        <translation>Fehlerkorrektur:</translation>
    </message>
    <message>
        <source>Serial numbers</source>
        <translation>Seriennummern</translation>
    </message>
    <message>
        <source>List file</source>
        <translation>Listendatei</translation>
    </message>
    <message>
        <source>List:</source>
        <translation>Liste:</translation>
    </message>
    <message>
        <source>Column:</source>
        <translation>Spalte:</translation>
    </message>
    <message>
        <source>Centre the symbol in its cell</source>
        <translation>Symbol in seiner Zelle zentrieren</translation>
    </message>
    <message>
        <source>PDF resolution:</source>
        <translation>PDF-Auflösung:</translation>
    </message>
    <message>
        <source>Bar width reduction:</source>
        <translation>Balkenbreitenreduktion:</translation>
    </message>
    <message>
        <source>%1 x %2 mm</source>
        <translation>%1 x %2 mm</translation>
    </message>
    <message>
        <source>Brand</source>
        <translation>Marke</translation>
    </message>
    <message>
        <source>Part</source>
        <translation>Artikel</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>The narrow module of linear symbols, put on the print&apos;s whole dots</source>
        <translation>Das schmale Modul linearer Symbole, auf ganze Punkte des Drucks gelegt</translation>
    </message>
    <message>
        <source>Fit each symbol to its label</source>
        <translation>Jedes Symbol an sein Etikett anpassen</translation>
    </message>
    <message>
        <source>Linear module (mm):</source>
        <translation>Lineares Modul (mm):</translation>
    </message>
    <message>
        <source>1 dot at %1 dpi</source>
        <translation>1 Punkt bei %1 dpi</translation>
    </message>
    <message>
        <source>%1 dots at %2 dpi</source>
        <translation>%1 Punkte bei %2 dpi</translation>
    </message>
    <message>
        <source>whole sheets</source>
        <translation>ganze Bögen</translation>
    </message>
    <message>
        <source>How many labels to print, the last sheet partly filled; whole sheets: as many as the Page box says</source>
        <translation>Wie viele Etiketten gedruckt werden, der letzte Bogen teilweise gefüllt; ganze Bögen: so viele, wie das Feld Bogen sagt</translation>
    </message>
    <message>
        <source>Turn:</source>
        <translation>Drehung:</translation>
    </message>
    <message>
        <source>Labels:</source>
        <translation>Etiketten:</translation>
    </message>
    <message>
        <source>Each label&apos;s symbol and caption turned clockwise, so that the bars run along a tall label: a roll&apos;s label on its way to the printer, a sheet&apos;s within its cell</source>
        <translation>Symbol und Beschriftung jedes Etiketts im Uhrzeigersinn gedreht, damit die Striche längs eines hohen Etiketts laufen: das Etikett einer Rolle auf dem Weg zum Drucker, das eines Bogens in seiner Zelle</translation>
    </message>
    <message>
        <source>The largest module of whole dots with which the symbol, its caption and its quiet zones fit the label, centred there; on a roll, within what the printer prints of the label</source>
        <translation>Das größte Modul aus ganzen Punkten, mit dem Symbol, Beschriftung und Ruhezonen auf das Etikett passen, dort zentriert; auf einer Rolle in dem Teil des Etiketts, den der Drucker bedruckt</translation>
    </message>
</context>
<context>
    <name>app::TLabelRun</name>
    <message>
        <source>Cell size %1 x %2 pixels cannot hold a label</source>
        <translation>Eine Zellengröße von %1 x %2 Pixeln kann kein Etikett aufnehmen</translation>
    </message>
    <message>
        <source>%1 sheets of %2 labels are more than the %3 labels a run may print</source>
        <translation>%1 Bögen mit %2 Etiketten sind mehr als die %3 Etiketten, die ein Lauf drucken darf</translation>
    </message>
    <message>
        <source>sheet %1, row %2, column %3</source>
        <translation>Bogen %1, Zeile %2, Spalte %3</translation>
    </message>
    <message>
        <source>The cell at %1</source>
        <translation>Die Zelle bei %1</translation>
    </message>
    <message>
        <source>The label &quot;%1&quot; (%2)</source>
        <translation>Das Etikett &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>%1 lies far off the paper</source>
        <translation>%1 liegt weit außerhalb des Papiers</translation>
    </message>
    <message>
        <source>%1 lies %2 mm off the paper</source>
        <translation>%1 liegt %2 mm außerhalb des Papiers</translation>
    </message>
    <message>
        <source>%1: its symbol runs %2 mm into the next label</source>
        <translation>%1: Sein Symbol reicht %2 mm in das nächste Etikett</translation>
    </message>
    <message>
        <source>%1 runs %2 mm off the paper</source>
        <translation>%1 reicht %2 mm über das Papier hinaus</translation>
    </message>
    <message>
        <source>%1: its bars and caption run %2 mm into the row below</source>
        <translation>%1: Seine Balken und seine Beschriftung reichen %2 mm in die Zeile darunter</translation>
    </message>
    <message>
        <source>%1 runs %2 mm past its cell</source>
        <translation>%1 reicht %2 mm über seine Zelle hinaus</translation>
    </message>
    <message>
        <source>Label %1 (%2) would repeat a serial: %3; nothing is printed</source>
        <translation>Etikett %1 (%2) würde eine Seriennummer wiederholen: %3; es wird nichts gedruckt</translation>
    </message>
    <message>
        <source>Line %1 of %2 (%3): %4; nothing is printed</source>
        <translation>Zeile %1 von %2 (%3): %4; es wird nichts gedruckt</translation>
    </message>
    <message>
        <source>Label %1 (%2): %3; nothing is printed</source>
        <translation>Etikett %1 (%2): %3; es wird nichts gedruckt</translation>
    </message>
    <message>
        <source> (and 1 more label)</source>
        <translation> (und 1 weiteres Etikett)</translation>
    </message>
    <message>
        <source> (and %1 more labels)</source>
        <translation> (und %1 weitere Etiketten)</translation>
    </message>
    <message>
        <source>The list %1 has no labels to print: nothing is printed</source>
        <translation>Die Liste %1 hat keine Etiketten zu drucken: Es wird nichts gedruckt</translation>
    </message>
    <message>
        <source>%1 x %2 cells</source>
        <translation>%1 x %2 Zellen</translation>
    </message>
    <message>
        <source>The run has no labels to print (%1 sheets of %2): nothing is printed</source>
        <translation>Der Lauf hat keine Etiketten zu drucken (%1 Bögen mit %2): Es wird nichts gedruckt</translation>
    </message>
    <message>
        <source>The start label %1 is not on a sheet of %2 labels</source>
        <translation>Das Startetikett %1 liegt nicht auf einem Bogen mit %2 Etiketten</translation>
    </message>
    <message>
        <source>Line %1 of %2: %3</source>
        <translation>Zeile %1 von %2: %3</translation>
    </message>
    <message>
        <source>Cell (%1, %2) has no finite position on the page</source>
        <translation>Zelle (%1, %2) hat keine endliche Position auf der Seite</translation>
    </message>
    <message>
        <source>The content &quot;%1&quot; has no {serial}: every label would carry the same</source>
        <translation>Der Inhalt &quot;%1&quot; hat kein {serial}: Jedes Etikett trüge dasselbe</translation>
    </message>
    <message>
        <source>The label &quot;%1&quot;: %2</source>
        <translation>Das Etikett &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>the number %1 has outgrown its digits and there is no initial string to advance, so the numbers would start again</source>
        <translation>die Nummer %1 ist ihren Stellen entwachsen, und es gibt keinen Anfangstext zum Weiterzählen, also begännen die Nummern von vorn</translation>
    </message>
    <message>
        <source>the number %1 has outgrown its digits and the first character of &quot;%2&quot; is the last there is, so the initial string cannot advance</source>
        <translation>die Nummer %1 ist ihren Stellen entwachsen, und das erste Zeichen von &quot;%2&quot; ist das letzte, das es gibt, also kann der Anfangstext nicht weiterzählen</translation>
    </message>
    <message>
        <source>%1 x %2 cells are more than the %3 a sheet may have</source>
        <translation>%1 x %2 Zellen sind mehr als die %3, die ein Bogen haben darf</translation>
    </message>
    <message>
        <source>The labels of %1 cannot be printed: %2</source>
        <translation>Die Etiketten von %1 können nicht gedruckt werden: %2</translation>
    </message>
    <message>
        <source>%1 labels are more than the %2 labels a run may print</source>
        <translation>%1 Etiketten sind mehr als die %2 Etiketten, die ein Lauf drucken darf</translation>
    </message>
    <message>
        <source>%1 reaches %2 mm into the paper&apos;s unprintable margin</source>
        <translation>%1 reicht %2 mm in den nicht bedruckbaren Rand des Papiers</translation>
    </message>
    <message>
        <source>%1 reaches %2 mm outside what the queue &quot;%3&quot; can print</source>
        <translation>%1 reicht %2 mm über den Bereich hinaus, den die Warteschlange &quot;%3&quot; drucken kann</translation>
    </message>
    <message>
        <source>A bar width reduction of %1 dots leaves no narrow bar of %2 at %3 dpi, whose module is %4 dots</source>
        <translation>Eine Balkenbreitenreduktion um %1 Punkte lässt von %2 bei %3 dpi keinen schmalen Balken übrig, sein Modul ist %4 Punkte breit</translation>
    </message>
    <message>
        <source>%1: its symbol&apos;s quiet zone lacks %2 modules (%3 mm) of blank paper (centring the symbol, a smaller module or more room around the label keeps it)</source>
        <translation>%1: Der Ruhezone seines Symbols fehlen %2 Module (%3 mm) leeres Papier (ein zentriertes Symbol, ein kleineres Modul oder mehr Platz um das Etikett erhalten sie)</translation>
    </message>
    <message>
        <source>; a module of %1 mm (%2 dots at %3 dpi) fits its label</source>
        <translation>; ein Modul von %1 mm (%2 Punkte bei %3 dpi) passt auf sein Etikett</translation>
    </message>
    <message>
        <source>; a module of %1 mm (1 dot at %2 dpi) fits its label</source>
        <translation>; ein Modul von %1 mm (1 Punkt bei %2 dpi) passt auf sein Etikett</translation>
    </message>
    <message>
        <source>%1: its symbol reaches %2 mm into the right margin</source>
        <translation>%1: Sein Symbol reicht %2 mm in den rechten Rand</translation>
    </message>
    <message>
        <source>%1: its symbol reaches %2 mm into the bottom margin</source>
        <translation>%1: Sein Symbol reicht %2 mm in den unteren Rand</translation>
    </message>
    <message>
        <source>Outside what the queue &quot;%1&quot; can print: no label&apos;s symbol, quiet zones or caption may reach here</source>
        <translation>Außerhalb dessen, was die Warteschlange &quot;%1&quot; drucken kann: kein Symbol, keine Ruhezone und keine Beschriftung eines Etiketts darf hierher reichen</translation>
    </message>
    <message>
        <source>Within %1 mm of the paper&apos;s edge, which the printer cannot print: no label&apos;s symbol, quiet zones or caption may reach here</source>
        <translation>Innerhalb von %1 mm vom Papierrand, den der Drucker nicht bedrucken kann: kein Symbol, keine Ruhezone und keine Beschriftung eines Etiketts darf hierher reichen</translation>
    </message>
    <message>
        <source>The right margin (%1 mm): no label&apos;s symbol may reach here</source>
        <translation>Der rechte Rand (%1 mm): kein Symbol eines Etiketts darf hierher reichen</translation>
    </message>
    <message>
        <source>The bottom margin (%1 mm): no label&apos;s symbol may reach here</source>
        <translation>Der untere Rand (%1 mm): kein Symbol eines Etiketts darf hierher reichen</translation>
    </message>
    <message>
        <source>A bar width reduction of %1 dots leaves no dark module of %2 at %3 dpi, whose module is %4 dots</source>
        <translation>Eine Balkenbreitenreduktion um %1 Punkte lässt von %2 bei %3 dpi kein dunkles Modul übrig, sein Modul ist %4 Punkte breit</translation>
    </message>
    <message>
        <source>%1: its symbol and caption are %2 mm high, taller than the label&apos;s %3 mm, and run %4 mm off the paper (Fit lowers the bars to fit)</source>
        <translation>%1: Symbol und Beschriftung sind %2 mm hoch, höher als die %3 mm des Etiketts, und reichen %4 mm über das Papier hinaus (Anpassen senkt die Balken passend ab)</translation>
    </message>
    <message>
        <source>%1: its symbol and caption are %2 mm high, taller than the label&apos;s %3 mm, and run %4 mm into the row below (Fit lowers the bars to fit)</source>
        <translation>%1: Symbol und Beschriftung sind %2 mm hoch, höher als die %3 mm des Etiketts, und reichen %4 mm in die Zeile darunter (Anpassen senkt die Balken passend ab)</translation>
    </message>
    <message>
        <source>%1: its symbol and caption are %2 mm high, taller than the label&apos;s %3 mm, and run %4 mm past it (Fit lowers the bars to fit)</source>
        <translation>%1: Symbol und Beschriftung sind %2 mm hoch, höher als die %3 mm des Etiketts, und reichen %4 mm darüber hinaus (Anpassen senkt die Balken passend ab)</translation>
    </message>
    <message>
        <source>%1: its caption is %2 mm wide, wider than the %3 mm its label has for it, and runs %4 mm off the paper (a smaller font or no caption fits it)</source>
        <translation>%1: Seine Beschriftung ist %2 mm breit, breiter als die %3 mm, die sein Etikett für sie hat, und reicht %4 mm über das Papier hinaus (eine kleinere Schrift oder keine Beschriftung passt)</translation>
    </message>
    <message>
        <source>%1: its caption is %2 mm wide, wider than the %3 mm its label has for it, and runs %4 mm into the next label (a smaller font or no caption fits it)</source>
        <translation>%1: Seine Beschriftung ist %2 mm breit, breiter als die %3 mm, die sein Etikett für sie hat, und reicht %4 mm in das nächste Etikett (eine kleinere Schrift oder keine Beschriftung passt)</translation>
    </message>
    <message>
        <source>%1: its caption is %2 mm wide, wider than the %3 mm its label has for it, and runs %4 mm past it (a smaller font or no caption fits it)</source>
        <translation>%1: Seine Beschriftung ist %2 mm breit, breiter als die %3 mm, die sein Etikett für sie hat, und reicht %4 mm darüber hinaus (eine kleinere Schrift oder keine Beschriftung passt)</translation>
    </message>
</context>
<context>
    <name>app::UserSettings</name>
    <message>
        <source>Cannot make the folder &quot;%1&quot;</source>
        <translation>Kann den Ordner &quot;%1&quot; nicht anlegen</translation>
    </message>
    <message>
        <source>Cannot write the user settings &quot;%1&quot;</source>
        <translation>Kann die Benutzereinstellungen &quot;%1&quot; nicht schreiben</translation>
    </message>
    <message>
        <source>The user&apos;s data folder is unknown: HOME is not set (--settings FILE names the settings file instead)</source>
        <translation>Der Datenordner des Benutzers ist unbekannt: HOME ist nicht gesetzt (--settings DATEI nennt stattdessen die Einstellungsdatei)</translation>
    </message>
    <message>
        <source>The user&apos;s data folder is unknown: HOME &quot;%1&quot; is no folder (--settings FILE names the settings file instead)</source>
        <translation>Der Datenordner des Benutzers ist unbekannt: HOME &quot;%1&quot; ist kein Ordner (--settings DATEI nennt stattdessen die Einstellungsdatei)</translation>
    </message>
    <message>
        <source>Cannot read the user settings &quot;%1&quot;: %2 (XDG_CONFIG_HOME names another folder for them)</source>
        <translation>Kann die Benutzereinstellungen &quot;%1&quot; nicht lesen: %2 (XDG_CONFIG_HOME nennt einen anderen Ordner für sie)</translation>
    </message>
    <message>
        <source>The user settings&apos; folder is unknown: HOME is not set (XDG_CONFIG_HOME names a folder for them)</source>
        <translation>Der Ordner der Benutzereinstellungen ist unbekannt: HOME ist nicht gesetzt (XDG_CONFIG_HOME nennt einen Ordner für sie)</translation>
    </message>
    <message>
        <source>The user settings&apos; folder is unknown: HOME &quot;%1&quot; is no folder (XDG_CONFIG_HOME names a folder for them)</source>
        <translation>Der Ordner der Benutzereinstellungen ist unbekannt: HOME &quot;%1&quot; ist kein Ordner (XDG_CONFIG_HOME nennt einen Ordner für sie)</translation>
    </message>
</context>
<context>
    <name>app::cli</name>
    <message>
        <source>--paper: &apos;%1&apos; is not one of %2</source>
        <translation>--paper: &apos;%1&apos; ist keines von %2</translation>
    </message>
    <message>
        <source>--printer needs a queue name</source>
        <translation>--printer braucht den Namen einer Warteschlange</translation>
    </message>
    <message>
        <source>--cups-timeout must be 1 to %1 seconds</source>
        <translation>--cups-timeout muss 1 bis %1 Sekunden sein</translation>
    </message>
    <message>
        <source>--offset must be -%1 to %2 mm each way</source>
        <translation>--offset muss in jeder Richtung -%1 bis %2 mm sein</translation>
    </message>
    <message>
        <source>--scale must be %1 to %2 per cent</source>
        <translation>--scale muss %1 bis %2 Prozent sein</translation>
    </message>
    <message>
        <source>--save needs --offset or --scale</source>
        <translation>--save braucht --offset oder --scale</translation>
    </message>
    <message>
        <source>calibration page on %1 to queue %2: horizontal offset %3 mm, vertical offset %4 mm, scale %5 %, kept for the queue</source>
        <translation>Kalibrierseite auf %1 an Warteschlange %2: horizontaler Versatz %3 mm, vertikaler Versatz %4 mm, Skalierung %5 %, für die Warteschlange gespeichert</translation>
    </message>
    <message>
        <source>calibration page on %1 to queue %2: horizontal offset %3 mm, vertical offset %4 mm, scale %5 %</source>
        <translation>Kalibrierseite auf %1 an Warteschlange %2: horizontaler Versatz %3 mm, vertikaler Versatz %4 mm, Skalierung %5 %</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; needs a value</source>
        <translation>Option &apos;%1&apos; braucht einen Wert</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos; (an option of &apos;vantrel %2&apos;)</source>
        <translation>unbekannte Option &apos;%1&apos; (eine Option von &apos;vantrel %2&apos;)</translation>
    </message>
    <message>
        <source>the command &apos;%1&apos; comes first, its options after it</source>
        <translation>der Befehl &apos;%1&apos; kommt zuerst, seine Optionen danach</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>unbekannter Befehl &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--user-series opens the window; give no command with it</source>
        <translation>--user-series öffnet das Fenster; geben Sie keinen Befehl dazu an</translation>
    </message>
    <message>
        <source> (did you mean %1?)</source>
        <translation> (meinten Sie %1?)</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unerwartetes Argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; given twice</source>
        <translation>Option &apos;%1&apos; zweimal angegeben</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; takes no value</source>
        <translation>Option &apos;%1&apos; nimmt keinen Wert</translation>
    </message>
    <message>
        <source>%1 takes %2</source>
        <translation>%1 nimmt %2</translation>
    </message>
    <message>
        <source>%1: the argument is not valid text in the locale&apos;s encoding</source>
        <translation>%1: Das Argument ist kein gültiger Text in der Kodierung der Locale</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>Speicher erschöpft</translation>
    </message>
    <message>
        <source>Cannot write to standard output: %1</source>
        <translation>Kann nicht auf die Standardausgabe schreiben: %1</translation>
    </message>
    <message>
        <source>%1 -: standard output is a terminal; send it to a file or a pipe</source>
        <translation>%1 -: Die Standardausgabe ist ein Terminal; leiten Sie sie in eine Datei oder eine Pipe</translation>
    </message>
    <message>
        <source>no command</source>
        <translation>kein Befehl</translation>
    </message>
    <message>
        <source>--last must be 1 to %1</source>
        <translation>--last muss 1 bis %1 sein</translation>
    </message>
    <message>
        <source>no runs yet in %1</source>
        <translation>noch keine Läufe in %1</translation>
    </message>
    <message>
        <source>--format: &apos;%1&apos; is not one of %2</source>
        <translation>--format: &apos;%1&apos; ist keines von %2</translation>
    </message>
    <message>
        <source>%1 must not be negative</source>
        <translation>%1 darf nicht negativ sein</translation>
    </message>
    <message>
        <source>%1 must be more than 0</source>
        <translation>%1 muss größer als 0 sein</translation>
    </message>
    <message>
        <source>--length must be 2 to 9</source>
        <translation>--length muss 2 bis 9 sein</translation>
    </message>
    <message>
        <source>--bar-height must be at least 1</source>
        <translation>--bar-height muss mindestens 1 sein</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 an %2</translation>
    </message>
    <message>
        <source> (like %1)</source>
        <translation> (etwa %1)</translation>
    </message>
    <message>
        <source>--template: no template is named &apos;%1&apos;%2; vantrel templates lists them all</source>
        <translation>--template: Keine Vorlage heißt &apos;%1&apos;%2; vantrel templates listet sie alle auf</translation>
    </message>
    <message>
        <source>--template and %1 exclude each other</source>
        <translation>--template und %1 schließen sich aus</translation>
    </message>
    <message>
        <source>--start-label must be at least 1</source>
        <translation>--start-label muss mindestens 1 sein</translation>
    </message>
    <message>
        <source>--calibrate-pdf is for --pdf FILE</source>
        <translation>--calibrate-pdf gilt für --pdf DATEI</translation>
    </message>
    <message>
        <source>--calibrate-pdf needs --offset or --scale</source>
        <translation>--calibrate-pdf braucht --offset oder --scale</translation>
    </message>
    <message>
        <source>--offset and --scale apply to a PDF file only with --calibrate-pdf</source>
        <translation>--offset und --scale gelten für eine PDF-Datei nur mit --calibrate-pdf</translation>
    </message>
    <message>
        <source>%1 is for libzint&apos;s symbologies (--format &quot;QR Code&quot;, ...)</source>
        <translation>%1 gilt für die Symbologien von libzint (--format &quot;QR Code&quot;, ...)</translation>
    </message>
    <message>
        <source>--module-size is for 2D symbols; %1 is not one</source>
        <translation>--module-size gilt für 2D-Symbole; %1 ist keines</translation>
    </message>
    <message>
        <source>--module-size must be %1 to %2 mm</source>
        <translation>--module-size muss %1 bis %2 mm sein</translation>
    </message>
    <message>
        <source>--data and %1 exclude each other</source>
        <translation>--data und %1 schließen sich aus</translation>
    </message>
    <message>
        <source>--data needs a file name, or - for standard input</source>
        <translation>--data braucht einen Dateinamen, oder - für die Standardeingabe</translation>
    </message>
    <message>
        <source>--bar-width-reduction must be 0 to 10 dots</source>
        <translation>--bar-width-reduction muss 0 bis 10 Punkte sein</translation>
    </message>
    <message>
        <source>--jobs must be 1 to 256</source>
        <translation>--jobs muss 1 bis 256 sein</translation>
    </message>
    <message>
        <source>%1 (Ctrl+C cancels)</source>
        <translation>%1 (Strg+C bricht ab)</translation>
    </message>
    <message>
        <source>--pdf and --printer exclude each other</source>
        <translation>--pdf und --printer schließen sich aus</translation>
    </message>
    <message>
        <source>--packed goes with --reprint</source>
        <translation>--packed gehört zu --reprint</translation>
    </message>
    <message>
        <source>--reprint prints labels of the journal as they were printed: %1 does not go with it</source>
        <translation>--reprint druckt Etiketten des Journals, wie sie gedruckt wurden: %1 passt nicht dazu</translation>
    </message>
    <message>
        <source>--start-label goes with --packed: otherwise a reprint puts its labels where they were</source>
        <translation>--start-label gehört zu --packed: Sonst setzt ein Nachdruck seine Etiketten dorthin, wo sie waren</translation>
    </message>
    <message>
        <source>Cannot make a temporary folder: %1</source>
        <translation>Kann keinen temporären Ordner anlegen: %1</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>Standardausgabe</translation>
    </message>
    <message>
        <source>queue %1</source>
        <translation>Warteschlange %1</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>Warnung: %1</translation>
    </message>
    <message>
        <source>sheets</source>
        <translation>Bögen</translation>
    </message>
    <message>
        <source>reprint of %1: %2
the series stays where it was, in %3</source>
        <translation>Nachdruck von %1: %2
die Serie bleibt, wo sie war, in %3</translation>
    </message>
    <message>
        <source>%1
next label %2, kept in %3</source>
        <translation>%1
nächstes Etikett %2, gespeichert in %3</translation>
    </message>
    <message>
        <source>--settings and --user-series exclude each other</source>
        <translation>--settings und --user-series schließen sich aus</translation>
    </message>
    <message>
        <source>--settings needs a file name</source>
        <translation>--settings braucht einen Dateinamen</translation>
    </message>
    <message>
        <source>--series takes the address of a PostgreSQL database (postgresql://...), not &apos;%1&apos;</source>
        <translation>--series nimmt die Adresse einer PostgreSQL-Datenbank (postgresql://...), nicht &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unknown symbology &apos;%1&apos; (one of: %2, or 0 to 22)</source>
        <translation>unbekannte Symbologie &apos;%1&apos; (eine von: %2, oder 0 bis 22)</translation>
    </message>
    <message>
        <source>--caption: &apos;%1&apos; is not code, type or both</source>
        <translation>--caption: &apos;%1&apos; ist nicht code, type oder both</translation>
    </message>
    <message>
        <source>--file-type: &apos;%1&apos; is not bmp, png, svg or pdf</source>
        <translation>--file-type: &apos;%1&apos; ist nicht bmp, png, svg oder pdf</translation>
    </message>
    <message>
        <source>&apos;%1&apos;: the file name must end in .bmp, .png, .svg or .pdf (or give --file-type)</source>
        <translation>&apos;%1&apos;: Der Dateiname muss auf .bmp, .png, .svg oder .pdf enden (oder geben Sie --file-type an)</translation>
    </message>
    <message>
        <source>%1 is for the engine&apos;s 23 symbologies, not %2</source>
        <translation>%1 gilt für die 23 Symbologien des Programms, nicht für %2</translation>
    </message>
    <message>
        <source>--caption: %1 shows its text (code) or nothing</source>
        <translation>--caption: %1 zeigt seinen Text (code) oder nichts</translation>
    </message>
    <message>
        <source>--type is required</source>
        <translation>--type ist erforderlich</translation>
    </message>
    <message>
        <source>--text is required</source>
        <translation>--text ist erforderlich</translation>
    </message>
    <message>
        <source>give either -o FILE or --pattern</source>
        <translation>geben Sie entweder -o DATEI oder --pattern an</translation>
    </message>
    <message>
        <source>--modul must be 1 to 49</source>
        <translation>--modul muss 1 bis 49 sein</translation>
    </message>
    <message>
        <source>--height must be 1 to %1</source>
        <translation>--height muss 1 bis %1 sein</translation>
    </message>
    <message>
        <source>--quiet-zone must be 0 to 1000</source>
        <translation>--quiet-zone muss 0 bis 1000 sein</translation>
    </message>
    <message>
        <source>--file-type is for -o FILE</source>
        <translation>--file-type gilt für -o DATEI</translation>
    </message>
    <message>
        <source>-o needs a file name, or - for stdout</source>
        <translation>-o braucht einen Dateinamen, oder - für die Standardausgabe</translation>
    </message>
    <message>
        <source>--pattern is for the engine&apos;s 23 symbologies, not %1</source>
        <translation>--pattern gilt für die 23 Symbologien des Programms, nicht für %1</translation>
    </message>
    <message>
        <source>--ecc is for libzint&apos;s symbologies</source>
        <translation>--ecc gilt für die Symbologien von libzint</translation>
    </message>
    <message>
        <source>the label database (glabels-data) is not installed; these are the built-in templates</source>
        <translation>die Etikettendatenbank (glabels-data) ist nicht installiert; dies sind die eingebauten Vorlagen</translation>
    </message>
    <message>
        <source>no template matches &apos;%1&apos;</source>
        <translation>keine Vorlage passt zu &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1 (--new-series starts a new series in it)</source>
        <translation>%1 (--new-series beginnt darin eine neue Serie)</translation>
    </message>
    <message>
        <source>--dpi must be %1 to %2</source>
        <translation>--dpi muss %1 bis %2 sein</translation>
    </message>
    <message>
        <source>--new-series starts it</source>
        <translation>--new-series beginnt sie</translation>
    </message>
    <message>
        <source>warning: passed over entries of the journal of %2 that no run can have (a label count past %3, say): %1</source>
        <translation>Warnung: übergangene Einträge des Druckjournals von %2, die kein Lauf haben kann (etwa mehr als %3 Etiketten): %1</translation>
    </message>
    <message>
        <source>(give -o another file name)</source>
        <translation>(geben Sie -o einen anderen Dateinamen)</translation>
    </message>
    <message>
        <source>the window cannot start: %1 (DISPLAY or WAYLAND_DISPLAY names the display, QT_QPA_PLATFORM or -platform the platform; the commands need neither)</source>
        <translation>das Fenster kann nicht starten: %1 (DISPLAY oder WAYLAND_DISPLAY nennt die Anzeige, QT_QPA_PLATFORM oder -platform die Plattform; die Befehle brauchen keins davon)</translation>
    </message>
    <message>
        <source>Qt cannot start for the command: %1 (QT_QPA_PLATFORM=offscreen needs no display)</source>
        <translation>Qt kann für den Befehl nicht starten: %1 (QT_QPA_PLATFORM=offscreen braucht keine Anzeige)</translation>
    </message>
    <message>
        <source>%1 takes a ratio of %2 only: its bars and spaces are whole modules, not %3</source>
        <translation>%1 nimmt nur ein Breitenverhältnis von %2: seine Balken und Lücken sind ganze Module, nicht %3</translation>
    </message>
    <message>
        <source>%1 takes a ratio of %2 to %3, not %4</source>
        <translation>%1 nimmt ein Breitenverhältnis von %2 bis %3, nicht %4</translation>
    </message>
    <message>
        <source>%1 is for --data FILE</source>
        <translation>%1 gilt für --data DATEI</translation>
    </message>
    <message>
        <source>--header and --no-header exclude each other</source>
        <translation>--header und --no-header schließen sich aus</translation>
    </message>
    <message>
        <source>--column needs a column&apos;s name or number</source>
        <translation>--column braucht den Namen oder die Nummer einer Spalte</translation>
    </message>
    <message>
        <source>waiting for the print scheduler at %1 (at most %2 s)</source>
        <translation>warte auf den Druckdienst unter %1 (höchstens %2 s)</translation>
    </message>
    <message>
        <source>warning: %1; printed again (--allow-repeat)</source>
        <translation>Warnung: %1; erneut gedruckt (--allow-repeat)</translation>
    </message>
    <message>
        <source>%1: --allow-repeat prints it again, --reprint prints that run&apos;s labels</source>
        <translation>%1: --allow-repeat druckt es erneut, --reprint druckt die Etiketten jenes Laufs</translation>
    </message>
    <message>
        <source>--labels and --sheets exclude each other</source>
        <translation>--labels und --sheets schließen sich aus</translation>
    </message>
    <message>
        <source>--labels must be 1 to %1</source>
        <translation>--labels muss 1 bis %1 sein</translation>
    </message>
    <message>
        <source>--zpl and %1 exclude each other</source>
        <translation>--zpl und %1 schließen sich aus</translation>
    </message>
    <message>
        <source>%1 needs a file name</source>
        <translation>%1 braucht einen Dateinamen</translation>
    </message>
    <message>
        <source>(give %1 another file name)</source>
        <translation>(geben Sie %1 einen anderen Dateinamen)</translation>
    </message>
    <message>
        <source>--send-zpl is for --printer QUEUE</source>
        <translation>--send-zpl gilt für --printer WARTESCHLANGE</translation>
    </message>
    <message>
        <source>printer %1</source>
        <translation>Drucker %1</translation>
    </message>
    <message>
        <source>--turn must be 0, 90 or 180</source>
        <translation>--turn muss 0, 90 oder 180 sein</translation>
    </message>
    <message>
        <source>--printable-margin must be 0 to 50 mm</source>
        <translation>--printable-margin muss 0 bis 50 mm sein</translation>
    </message>
    <message>
        <source>--for-queue is for --pdf FILE</source>
        <translation>--for-queue gilt für --pdf DATEI</translation>
    </message>
    <message>
        <source>--for-queue needs a queue name</source>
        <translation>--for-queue braucht den Namen einer Warteschlange</translation>
    </message>
    <message>
        <source>, drawn for %1 dpi</source>
        <translation>, gezeichnet für %1 dpi</translation>
    </message>
    <message>
        <source>--module must be %1 to %2 mm</source>
        <translation>--module muss %1 bis %2 mm sein</translation>
    </message>
    <message>
        <source>--module is for linear symbols; for %1 use --module-size</source>
        <translation>--module gilt für lineare Symbole; für %1 --module-size verwenden</translation>
    </message>
    <message>
        <source>--reprint prints labels of the journal as they were printed: the run %1 turned them %2 degrees, not %3</source>
        <translation>--reprint druckt Etiketten des Journals, wie sie gedruckt wurden: der Lauf %1 hat sie um %2 Grad gedreht, nicht um %3</translation>
    </message>
</context>
<context>
    <name>vcl::FileReplace</name>
    <message>
        <source>the symbol file</source>
        <translation>die Symboldatei</translation>
    </message>
    <message>
        <source>the PDF file</source>
        <translation>die PDF-Datei</translation>
    </message>
    <message>
        <source>the bitmap</source>
        <translation>die Bitmap</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>Es ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>it is a FIFO (named pipe), not a file</source>
        <translation>Es ist ein FIFO (benannte Pipe), keine Datei</translation>
    </message>
    <message>
        <source>it is a device, not a file</source>
        <translation>Es ist ein Gerät, keine Datei</translation>
    </message>
    <message>
        <source>it is a socket, not a file</source>
        <translation>Es ist ein Socket, keine Datei</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>Es ist ein symbolischer Verweis</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>Es ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>Cannot write %1 &quot;%2&quot;: %3</source>
        <translation>Kann %1 &quot;%2&quot; nicht schreiben: %3</translation>
    </message>
    <message>
        <source>Cannot write %1 &quot;%2&quot; (a link to &quot;%3&quot;): %4</source>
        <translation>Kann %1 &quot;%2&quot; (ein Verweis auf &quot;%3&quot;) nicht schreiben: %4</translation>
    </message>
    <message>
        <source>already written</source>
        <translation>Sie ist schon geschrieben</translation>
    </message>
    <message>
        <source>abandoned after an earlier error</source>
        <translation>Sie wurde nach einem früheren Fehler aufgegeben</translation>
    </message>
    <message>
        <source>its folder cannot be synced: %1</source>
        <translation>Ihr Ordner lässt sich nicht synchronisieren: %1</translation>
    </message>
    <message>
        <source>it is a terminal</source>
        <translation>Es ist ein Terminal</translation>
    </message>
    <message>
        <source>the ZPL file</source>
        <translation>die ZPL-Datei</translation>
    </message>
</context>
<context>
    <name>vcl::LazyLibrary</name>
    <message>
        <source>Cannot load %1: %2</source>
        <translation>%1 kann nicht geladen werden: %2</translation>
    </message>
</context>
</TS>
