<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutBox</name>
    <message>
        <source>Copyright © 2026 %1.</source>
        <translation>Copyright © 2026 %1.</translation>
    </message>
    <message>
        <source>All rights reserved. Version %1</source>
        <translation>Alle Rechte vorbehalten. Version %1</translation>
    </message>
</context>
<context>
    <name>AccessibleNames</name>
    <message>
        <source>Source file</source>
        <translation>Quelldatei</translation>
    </message>
    <message>
        <source>Clip timeline</source>
        <translation>Zeitleiste des Ausschnitts</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Anfang</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Save to</source>
        <translation>Speichern in</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Close Brevallo</source>
        <translation>Brevallo schließen</translation>
    </message>
    <message>
        <source>Fade in</source>
        <translation>Einblenden</translation>
    </message>
    <message>
        <source>Fade out</source>
        <translation>Ausblenden</translation>
    </message>
</context>
<context>
    <name>Alerts</name>
    <message>
        <source>The ringtone “%1” is ready.</source>
        <translation>Der Klingelton „%1“ ist fertig.</translation>
    </message>
    <message>
        <source>It is saved in %1.</source>
        <translation>Er ist in %1 gespeichert.</translation>
    </message>
    <message>
        <source>The iPhone already had a ringtone called “%1”, so this one is called “%2” there.</source>
        <translation>Auf dem iPhone gab es schon einen Klingelton namens „%1“, deshalb heißt dieser dort „%2“.</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Stop making the ringtone and quit?</source>
        <translation>Klingelton nicht fertigstellen und beenden?</translation>
    </message>
    <message>
        <source>The ringtone being made is not kept.</source>
        <translation>Der Klingelton, der gerade entsteht, wird verworfen.</translation>
    </message>
    <message>
        <source>Keep going</source>
        <translation>Weitermachen</translation>
    </message>
    <message>
        <source>Stop and quit</source>
        <translation>Abbrechen und beenden</translation>
    </message>
    <message>
        <source>Brevallo couldn&apos;t open %1: no application for it could be started.</source>
        <translation>Brevallo konnte %1 nicht öffnen: Es ließ sich kein Programm dafür starten.</translation>
    </message>
    <message>
        <source>Open this address yourself: %1</source>
        <translation>Öffnen Sie diese Adresse selbst: %1</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>It is saved in %1 and on the iPhone, %2.</source>
        <translation>Er ist in %1 gespeichert und auf dem iPhone %2.</translation>
    </message>
    <message>
        <source>It is saved in %1 and on the iPhone (%2).</source>
        <translation>Er ist in %1 und auf dem iPhone gespeichert (%2).</translation>
    </message>
</context>
<context>
    <name>ClipEditor</name>
    <message>
        <source>%1 s</source>
        <translation>%L1 s</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>File %1</source>
        <translation>Datei %1</translation>
    </message>
    <message>
        <source>Where the preview is</source>
        <translation>Wo die Vorschau gerade ist</translation>
    </message>
    <message>
        <source>The length of the file</source>
        <translation>Die Länge der Datei</translation>
    </message>
    <message>
        <source>The length of the clip</source>
        <translation>Die Länge des Ausschnitts</translation>
    </message>
    <message>
        <source>Fade the ringtone in over its first seconds</source>
        <translation>Den Klingelton in den ersten Sekunden einblenden</translation>
    </message>
    <message>
        <source>Fade the ringtone out over its last seconds</source>
        <translation>Den Klingelton in den letzten Sekunden ausblenden</translation>
    </message>
    <message>
        <source>Even out loudness</source>
        <translation>Lautheit angleichen</translation>
    </message>
    <message>
        <source>Bring the ringtone to a standard loudness (EBU R128, -16 LUFS, peaks under -1 dBTP)</source>
        <translation>Den Klingelton auf eine Normlautheit bringen (EBU R128, −16 LUFS, Spitzen unter −1 dBTP)</translation>
    </message>
    <message>
        <source>Type a time such as 1:05.250</source>
        <translation>Zeit eingeben, etwa 1:05.250</translation>
    </message>
    <message>
        <source>Past the file&apos;s end (%1)</source>
        <translation>Nach dem Dateiende (%1)</translation>
    </message>
    <message>
        <source>Not before the end (%1)</source>
        <translation>Nicht vor dem Ende (%1)</translation>
    </message>
    <message>
        <source>Not after the start (%1)</source>
        <translation>Nicht nach dem Anfang (%1)</translation>
    </message>
    <message>
        <source>No clip</source>
        <translation>Kein Ausschnitt</translation>
    </message>
    <message>
        <source>The clip&apos;s end must be after its start</source>
        <translation>Das Ende des Ausschnitts muss nach seinem Anfang liegen</translation>
    </message>
    <message>
        <source>Longer than the 40 seconds an iPhone plays as a ringtone</source>
        <translation>Länger als die 40 Sekunden, die ein iPhone als Klingelton abspielt</translation>
    </message>
    <message>
        <source>This clip is %1 long.</source>
        <translation>Dieser Ausschnitt ist %1 lang.</translation>
    </message>
    <message>
        <source>An iPhone plays ringtones of up to 40 seconds and ignores longer ones.</source>
        <translation>Ein iPhone spielt Klingeltöne bis zu 40 Sekunden Länge ab und übergeht längere.</translation>
    </message>
    <message>
        <source>Trim to 40 s</source>
        <translation>Auf 40 s kürzen</translation>
    </message>
    <message>
        <source>Make it anyway</source>
        <translation>Trotzdem erstellen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Longer than the 30 seconds an iPhone plays as an alert tone</source>
        <translation>Länger als die 30 Sekunden, die ein iPhone als Hinweiston abspielt</translation>
    </message>
    <message>
        <source>An iPhone plays alert tones of up to 30 seconds and ignores longer ones.</source>
        <translation>Ein iPhone spielt Hinweistöne bis zu 30 Sekunden Länge ab und übergeht längere.</translation>
    </message>
    <message>
        <source>Trim to 30 s</source>
        <translation>Auf 30 s kürzen</translation>
    </message>
    <message>
        <source>Move the start</source>
        <translation>Anfang verschieben</translation>
    </message>
    <message>
        <source>Move the end</source>
        <translation>Ende verschieben</translation>
    </message>
</context>
<context>
    <name>ClipModel</name>
    <message>
        <source>Make the ringtone, or stop making it</source>
        <translation>Den Klingelton erstellen oder das Erstellen abbrechen</translation>
    </message>
    <message>
        <source>Can&apos;t make a ringtone: correct the time marked in red, or press Escape in it</source>
        <translation>Kein Klingelton möglich: Korrigieren Sie die rot markierte Zeit oder drücken Sie darin Esc</translation>
    </message>
    <message>
        <source>Can&apos;t make a ringtone: the clip&apos;s end must be after its start</source>
        <translation>Kein Klingelton möglich: Das Ende des Ausschnitts muss nach seinem Anfang liegen</translation>
    </message>
</context>
<context>
    <name>ClipSuggestions</name>
    <message numerus="yes">
        <source>it is shorter than %n seconds</source>
        <translation>
            <numerusform>sie ist kürzer als %n Sekunde</numerusform>
            <numerusform>sie ist kürzer als %n Sekunden</numerusform>
        </translation>
    </message>
    <message>
        <source>it has no beat to start a clip on</source>
        <translation>sie hat keinen Beat, auf dem ein Ausschnitt beginnen könnte</translation>
    </message>
    <message>
        <source>no sound Brevallo can read</source>
        <translation>kein Ton, den Brevallo lesen kann</translation>
    </message>
    <message numerus="yes">
        <source>under %n s</source>
        <translation>
            <numerusform>unter %n s</numerusform>
            <numerusform>unter %n s</numerusform>
        </translation>
    </message>
    <message>
        <source>no beat</source>
        <translation>kein Beat</translation>
    </message>
    <message>
        <source>no sound</source>
        <translation>kein Ton</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Make a ringtone of the clip from START to END of each FILE, without a window.</source>
        <translation>Aus jeder DATEI den Ausschnitt von START bis ENDE als Klingelton erstellen, ohne Fenster.</translation>
    </message>
    <message>
        <source>START-END</source>
        <translation>START-ENDE</translation>
    </message>
    <message>
        <source>Print the three best clips of each FILE for a ringtone: start, end, score.</source>
        <translation>Die drei besten Ausschnitte jeder DATEI für einen Klingelton ausgeben: Anfang, Ende, Wertung.</translation>
    </message>
    <message>
        <source>Fade the clip in over S seconds.</source>
        <translation>Den Ausschnitt über S Sekunden einblenden.</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Fade the clip out over S seconds.</source>
        <translation>Den Ausschnitt über S Sekunden ausblenden.</translation>
    </message>
    <message>
        <source>Even out the clip&apos;s loudness.</source>
        <translation>Die Lautheit des Ausschnitts angleichen.</translation>
    </message>
    <message>
        <source>Save the ringtones in DIR (default: the folder the window saves to).</source>
        <translation>Die Klingeltöne in ORDNER speichern (Vorgabe: der Ordner, in den das Fenster speichert).</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>ORDNER</translation>
    </message>
    <message>
        <source>Also copy each ringtone to the attached iPhone.</source>
        <translation>Jeden Klingelton auch auf das angeschlossene iPhone kopieren.</translation>
    </message>
    <message>
        <source>Make up to N ringtones at once (default: one per core).</source>
        <translation>Bis zu N Klingeltöne gleichzeitig erstellen (Vorgabe: einer je Kern).</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Print the ringtones on the attached iPhone, one a line.</source>
        <translation>Die Klingeltöne auf dem angeschlossenen iPhone ausgeben, einen je Zeile.</translation>
    </message>
    <message>
        <source>Use a simulated iPhone whose files live in &lt;dir&gt; instead of a real phone.</source>
        <translation>Statt eines echten Telefons ein simuliertes iPhone verwenden, dessen Dateien in &lt;ordner&gt; liegen.</translation>
    </message>
    <message>
        <source>dir</source>
        <translation>ordner</translation>
    </message>
    <message>
        <source>Log what Brevallo does, layer by layer, on standard error.</source>
        <translation>Protokollieren, was Brevallo tut, Schicht für Schicht, auf der Standardfehlerausgabe.</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Diese Hilfe anzeigen.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>Audio or video files.</source>
        <translation>Audio- oder Videodateien.</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[DATEI...]</translation>
    </message>
    <message>
        <source>--cut wants START-END, such as 0:30-1:05 or 30-65.5, not &quot;%1&quot;.</source>
        <translation>--cut erwartet START-ENDE, etwa 0:30-1:05 oder 30-65.5, nicht „%1“.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a time: give hh:mm:ss or seconds, such as 1:05 or 65.5.</source>
        <translation>„%1“ ist keine Zeit: Geben Sie hh:mm:ss oder Sekunden an, etwa 1:05 oder 65.5.</translation>
    </message>
    <message>
        <source>The clip must end after it starts (%1-%2).</source>
        <translation>Der Ausschnitt muss nach seinem Anfang enden (%1-%2).</translation>
    </message>
    <message>
        <source>The clip must be at least a second long (%1-%2).</source>
        <translation>Der Ausschnitt muss mindestens eine Sekunde lang sein (%1-%2).</translation>
    </message>
    <message>
        <source>--%1 takes %2 to %3 seconds (or 0 for none), not &quot;%4&quot;.</source>
        <translation>--%1 nimmt %2 bis %3 Sekunden (oder 0 für keine), nicht „%4“.</translation>
    </message>
    <message>
        <source>The fades (%1 s in, %2 s out) are longer than the clip (%3 s).</source>
        <translation>Die Blenden (%1 s ein, %2 s aus) sind länger als der Ausschnitt (%3 s).</translation>
    </message>
    <message>
        <source>--suggest goes with neither --cut nor --list-iphone.</source>
        <translation>--suggest lässt sich weder mit --cut noch mit --list-iphone verbinden.</translation>
    </message>
    <message>
        <source>--suggest needs at least one file.</source>
        <translation>--suggest braucht mindestens eine Datei.</translation>
    </message>
    <message>
        <source>--to-iphone without --cut installs .m4r or .m4a files, not &quot;%1&quot;; give --cut to make a ringtone of it.</source>
        <translation>--to-iphone ohne --cut installiert .m4r- oder .m4a-Dateien, nicht „%1“; geben Sie --cut an, um daraus einen Klingelton zu erstellen.</translation>
    </message>
    <message>
        <source>--%1 goes with --cut.</source>
        <translation>--%1 gehört zu --cut.</translation>
    </message>
    <message>
        <source>--list-iphone takes no files and no --cut.</source>
        <translation>--list-iphone nimmt keine Dateien und kein --cut.</translation>
    </message>
    <message>
        <source>--cut needs at least one file to cut.</source>
        <translation>--cut braucht mindestens eine Datei zum Schneiden.</translation>
    </message>
    <message>
        <source>--out needs a folder.</source>
        <translation>--out braucht einen Ordner.</translation>
    </message>
    <message>
        <source>--jobs takes a number of files from 1 on, not &quot;%1&quot;.</source>
        <translation>--jobs nimmt eine Anzahl Dateien ab 1, nicht „%1“.</translation>
    </message>
    <message>
        <source>Suggest clips of about S seconds, 20 to 40 (default 30), for --suggest and --cut auto.</source>
        <translation>Ausschnitte von etwa S Sekunden vorschlagen, 20 bis 40 (Vorgabe 30), für --suggest und --cut auto.</translation>
    </message>
    <message>
        <source>With --to-iphone: install as an alert tone (text tones, alarms) rather than a ringtone.</source>
        <translation>Mit --to-iphone: als Hinweiston (Nachrichtentöne, Wecker) statt als Klingelton installieren.</translation>
    </message>
    <message>
        <source>With --to-iphone: send tones longer than the iPhone plays (40 s for a ringtone, 30 s for an alert tone) all the same.</source>
        <translation>Mit --to-iphone: auch Töne senden, die länger sind, als das iPhone abspielt (40 s für einen Klingelton, 30 s für einen Hinweiston).</translation>
    </message>
    <message>
        <source>Makes iPhone ringtones from audio and video files.

  brevallo [FILE]            opens the window, with FILE if given
  brevallo --cut START-END [options] FILE...
                             makes one ringtone per FILE and prints one line per result;
                             --cut auto takes each FILE&apos;s best suggested clip
  brevallo --suggest FILE... prints each FILE&apos;s three best clips, a line each:
                             FILE, rank, start, end (seconds) and score (0 to 1), tab-separated
  brevallo --to-iphone [--as-tone] FILE.m4r...
                             installs ringtones (or alert tones) you have (.m4r or .m4a)
                             on the iPhone
  brevallo --list-iphone     prints the iPhone&apos;s ringtones

Times are hh:mm:ss, mm:ss or seconds, with decimals if you like: 1:05-1:35.5 or 65-95.5.
Exit status: 0 all made, 1 a file failed, 2 bad options, 3 the folder can&apos;t be used, 4 no iPhone,
130 interrupted (the file being made is dropped).</source>
        <translation>Erstellt iPhone-Klingeltöne aus Audio- und Videodateien.

  brevallo [DATEI]           öffnet das Fenster, mit DATEI, falls angegeben
  brevallo --cut START-ENDE [Optionen] DATEI...
                             erstellt einen Klingelton je DATEI und gibt je Ergebnis eine Zeile aus;
                             --cut auto nimmt den besten vorgeschlagenen Ausschnitt jeder DATEI
  brevallo --suggest DATEI...
                             gibt die drei besten Ausschnitte jeder DATEI aus, einen je Zeile:
                             DATEI, Rang, Anfang, Ende (Sekunden) und Wertung (0 bis 1),
                             durch Tabulatoren getrennt
  brevallo --to-iphone [--as-tone] DATEI.m4r...
                             installiert vorhandene Klingeltöne (oder Hinweistöne) (.m4r oder .m4a)
                             auf dem iPhone
  brevallo --list-iphone     gibt die Klingeltöne des iPhone aus

Zeiten als hh:mm:ss, mm:ss oder Sekunden, gern mit Nachkommastellen: 1:05-1:35.5 oder 65-95.5.
Rückgabewert: 0 alles erstellt, 1 eine Datei schlug fehl, 2 falsche Optionen, 3 Ordner nicht nutzbar,
4 kein iPhone, 130 unterbrochen (die Datei, die gerade entsteht, wird verworfen).</translation>
    </message>
    <message>
        <source>--suggest-length takes %1 to %2 seconds, not &quot;%3&quot;.</source>
        <translation>--suggest-length nimmt %1 bis %2 Sekunden, nicht „%3“.</translation>
    </message>
    <message>
        <source>--%1 goes with --to-iphone.</source>
        <translation>--%1 gehört zu --to-iphone.</translation>
    </message>
    <message>
        <source>--suggest-length goes with --suggest or --cut auto.</source>
        <translation>--suggest-length gehört zu --suggest oder --cut auto.</translation>
    </message>
</context>
<context>
    <name>CommandLineRunner</name>
    <message>
        <source>Try brevallo --help.</source>
        <translation>Siehe brevallo --help.</translation>
    </message>
    <message>
        <source>the iPhone can&apos;t be used yet: %1</source>
        <translation>das iPhone ist noch nicht nutzbar: %1</translation>
    </message>
    <message>
        <source>no iPhone is attached (plug it in, unlock it and trust this computer)</source>
        <translation>kein iPhone angeschlossen (schließen Sie es an, entsperren Sie es und vertrauen Sie diesem Computer)</translation>
    </message>
    <message>
        <source>can&apos;t read the iPhone&apos;s list of ringtones.</source>
        <translation>die Klingeltonliste des iPhone ist nicht lesbar.</translation>
    </message>
    <message>
        <source>can&apos;t save ringtones there: %1</source>
        <translation>dort lassen sich keine Klingeltöne speichern: %1</translation>
    </message>
    <message>
        <source>%1; nothing was made.</source>
        <translation>%1; es wurde nichts erstellt.</translation>
    </message>
    <message>
        <source>interrupted; %1 was not made.</source>
        <translation>unterbrochen; %1 wurde nicht erstellt.</translation>
    </message>
    <message>
        <source>interrupted after the last ringtone was made; nothing was dropped.</source>
        <translation>unterbrochen, nachdem der letzte Klingelton erstellt war; nichts wurde verworfen.</translation>
    </message>
    <message>
        <source>no such file.</source>
        <translation>Datei nicht gefunden.</translation>
    </message>
    <message>
        <source>is a folder.</source>
        <translation>ist ein Ordner.</translation>
    </message>
    <message>
        <source>can&apos;t be read.</source>
        <translation>ist nicht lesbar.</translation>
    </message>
    <message>
        <source>no sound Brevallo can read.</source>
        <translation>kein Ton, den Brevallo lesen kann.</translation>
    </message>
    <message>
        <source>the clip starts at %1, after the file ends (it is %2 long).</source>
        <translation>der Ausschnitt beginnt bei %1, nach dem Ende der Datei (sie ist %2 lang).</translation>
    </message>
    <message>
        <source>the clip ends at %1, after the file ends (it is %2 long).</source>
        <translation>der Ausschnitt endet bei %1, nach dem Ende der Datei (sie ist %2 lang).</translation>
    </message>
    <message>
        <source>no suggestion: %1.</source>
        <translation>kein Vorschlag: %1.</translation>
    </message>
    <message>
        <source>no clip to cut: %1.</source>
        <translation>kein Ausschnitt zum Schneiden: %1.</translation>
    </message>
    <message>
        <source>the clip starts at %1, after the file ends (%2).</source>
        <translation>der Ausschnitt beginnt bei %1, nach dem Ende der Datei (%2).</translation>
    </message>
    <message>
        <source>saved as %1, but not copied to the iPhone.</source>
        <translation>als %1 gespeichert, aber nicht auf das iPhone kopiert.</translation>
    </message>
    <message>
        <source>saved as %1, but not copied to the iPhone: %2</source>
        <translation>als %1 gespeichert, aber nicht auf das iPhone kopiert: %2</translation>
    </message>
    <message>
        <source> as “%1”</source>
        <translation> als „%1“</translation>
    </message>
    <message>
        <source>%1; nothing was installed.</source>
        <translation>%1; es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>interrupted; %1 was not installed.</source>
        <translation>unterbrochen; %1 wurde nicht installiert.</translation>
    </message>
    <message>
        <source>not AAC sound in an MP4 file, so the iPhone can&apos;t use it as a ringtone; make one with --cut.</source>
        <translation>kein AAC-Ton in einer MP4-Datei, daher kann das iPhone ihn nicht als Klingelton verwenden; erstellen Sie einen mit --cut.</translation>
    </message>
    <message>
        <source>not copied to the iPhone.</source>
        <translation>nicht auf das iPhone kopiert.</translation>
    </message>
    <message>
        <source>not copied to the iPhone: %1</source>
        <translation>nicht auf das iPhone kopiert: %1</translation>
    </message>
    <message>
        <source>can&apos;t use %1 as a simulated phone</source>
        <translation>%1 ist als simuliertes Telefon nicht nutzbar</translation>
    </message>
    <message numerus="yes">
        <source>the iPhone plays alert tones of up to %n seconds (give --allow-long to send it all the same).</source>
        <translation>
            <numerusform>das iPhone spielt Hinweistöne bis zu %n Sekunde ab (mit --allow-long wird er trotzdem gesendet).</numerusform>
            <numerusform>das iPhone spielt Hinweistöne bis zu %n Sekunden ab (mit --allow-long wird er trotzdem gesendet).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the iPhone plays ringtones of up to %n seconds (give --allow-long to send it all the same).</source>
        <translation>
            <numerusform>das iPhone spielt Klingeltöne bis zu %n Sekunde ab (mit --allow-long wird er trotzdem gesendet).</numerusform>
            <numerusform>das iPhone spielt Klingeltöne bis zu %n Sekunden ab (mit --allow-long wird er trotzdem gesendet).</numerusform>
        </translation>
    </message>
    <message>
        <source>on the iPhone</source>
        <translation>auf dem iPhone</translation>
    </message>
    <message>
        <source>the clip is %1 long; %2</source>
        <translation>der Ausschnitt ist %1 lang; %2</translation>
    </message>
    <message>
        <source>%1 long; %2</source>
        <translation>%1 lang; %2</translation>
    </message>
    <message>
        <source>%1 -&gt; %2</source>
        <translation>%1 -&gt; %2</translation>
    </message>
    <message>
        <source>saved as %1 and sent to the iPhone, but %2</source>
        <translation>als %1 gespeichert und an das iPhone gesendet, aber %2</translation>
    </message>
    <message>
        <source>sent to the iPhone, but %1</source>
        <translation>an das iPhone gesendet, aber %1</translation>
    </message>
    <message>
        <source>can&apos;t open Brevallo&apos;s media libraries (%1); please reinstall Brevallo</source>
        <translation>die Medienbibliotheken von Brevallo lassen sich nicht öffnen (%1); bitte installieren Sie Brevallo neu</translation>
    </message>
</context>
<context>
    <name>ConverterRingtoneMaker</name>
    <message>
        <source>the conversion could not start</source>
        <translation>die Umwandlung konnte nicht beginnen</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>abgebrochen</translation>
    </message>
</context>
<context>
    <name>FailureText</name>
    <message>
        <source>The output folder &quot;%1&quot; can&apos;t be created: the folder it would go in is missing, or a file has that name. Choose another folder.</source>
        <translation>Der Zielordner „%1“ lässt sich nicht anlegen: Der Ordner, in dem er liegen würde, fehlt, oder eine Datei trägt diesen Namen. Wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>The output folder &quot;%1&quot; can&apos;t be written to. Choose another folder.</source>
        <translation>In den Zielordner „%1“ kann nicht geschrieben werden. Wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>The disk that holds the output folder &quot;%1&quot; is full. Make room on it, or choose another folder.</source>
        <translation>Der Datenträger mit dem Zielordner „%1“ ist voll. Schaffen Sie Platz darauf oder wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no longer there: it was moved or deleted after it was opened. Open it again, or choose another file.</source>
        <translation>„%1“ ist nicht mehr da: Die Datei wurde nach dem Öffnen verschoben oder gelöscht. Öffnen Sie sie erneut oder wählen Sie eine andere Datei.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; can&apos;t be read any more. Check the file, or choose another one.</source>
        <translation>„%1“ ist nicht mehr lesbar. Prüfen Sie die Datei oder wählen Sie eine andere.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no sound, so no ringtone can be made from it. Choose a file with sound.</source>
        <translation>„%1“ enthält keinen Ton, daraus lässt sich also kein Klingelton erstellen. Wählen Sie eine Datei mit Ton.</translation>
    </message>
    <message>
        <source>The ringtone could not be made from this clip. Check that the clip starts before it ends and lies within the file.</source>
        <translation>Aus diesem Ausschnitt ließ sich kein Klingelton erstellen. Prüfen Sie, ob der Ausschnitt vor seinem Ende beginnt und innerhalb der Datei liegt.</translation>
    </message>
    <message>
        <source>Another program put a file at &quot;%1&quot; while the ringtone was being made. That file was left alone; make the ringtone again.</source>
        <translation>Ein anderes Programm hat unter „%1“ eine Datei abgelegt, während der Klingelton entstand. Diese Datei blieb unberührt; erstellen Sie den Klingelton erneut.</translation>
    </message>
    <message>
        <source>The sound of &quot;%1&quot; ends before the clip does, so the ringtone would be shorter than the clip; it was not made. Mark a clip that ends sooner.</source>
        <translation>Der Ton von „%1“ endet vor dem Ausschnitt, der Klingelton wäre also kürzer als der Ausschnitt; er wurde nicht erstellt. Markieren Sie einen Ausschnitt, der früher endet.</translation>
    </message>
    <message>
        <source>The ringtone could not be made from &quot;%1&quot;.</source>
        <translation>Aus „%1“ ließ sich kein Klingelton erstellen.</translation>
    </message>
    <message>
        <source>the iPhone was disconnected. Connect it again and make the ringtone once more.</source>
        <translation>die Verbindung zum iPhone wurde getrennt. Schließen Sie es wieder an und erstellen Sie den Klingelton noch einmal.</translation>
    </message>
    <message>
        <source>the iPhone is locked. Unlock it and try again.</source>
        <translation>das iPhone ist gesperrt. Entsperren Sie es und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>the iPhone doesn&apos;t trust this computer yet. Unlock it, answer &quot;Trust&quot;, and try again.</source>
        <translation>das iPhone vertraut diesem Computer noch nicht. Entsperren Sie es, tippen Sie auf „Vertrauen“ und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>another program is syncing with the iPhone. Wait until it has finished and try again.</source>
        <translation>ein anderes Programm synchronisiert gerade mit dem iPhone. Warten Sie, bis es fertig ist, und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>the iPhone&apos;s list of ringtones can&apos;t be read, so Brevallo left it as it is.</source>
        <translation>die Klingeltonliste des iPhone ist nicht lesbar, daher hat Brevallo sie unverändert gelassen.</translation>
    </message>
    <message>
        <source>the iPhone refused the ringtone&apos;s name. Rename the file and try again.</source>
        <translation>das iPhone hat den Namen des Klingeltons abgelehnt. Benennen Sie die Datei um und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>the copy broke off. Try again.</source>
        <translation>das Kopieren brach ab. Versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>the copy was stopped before it changed anything on the iPhone.</source>
        <translation>das Kopieren wurde abgebrochen, bevor es etwas auf dem iPhone verändert hat.</translation>
    </message>
    <message>
        <source>the ringtone is no longer on the iPhone.</source>
        <translation>der Klingelton ist nicht mehr auf dem iPhone.</translation>
    </message>
    <message>
        <source>The ringtone was saved in the output folder, but it could not be copied to the iPhone.</source>
        <translation>Der Klingelton wurde im Zielordner gespeichert, ließ sich aber nicht auf das iPhone kopieren.</translation>
    </message>
    <message>
        <source>The ringtone was saved in the output folder, but it could not be copied to the iPhone: %1</source>
        <translation>Der Klingelton wurde im Zielordner gespeichert, ließ sich aber nicht auf das iPhone kopieren: %1</translation>
    </message>
    <message>
        <source>the iPhone was disconnected before the copy could be checked. Connect it again and check the phone&apos;s ringtones before making this one again.</source>
        <translation>die Verbindung zum iPhone wurde getrennt, bevor die Kopie geprüft werden konnte. Schließen Sie es wieder an und prüfen Sie die Klingeltöne auf dem Telefon, bevor Sie diesen erneut erstellen.</translation>
    </message>
    <message>
        <source>The ringtone was saved in the output folder and sent to the iPhone, but %1</source>
        <translation>Der Klingelton wurde im Zielordner gespeichert und an das iPhone gesendet, aber %1</translation>
    </message>
</context>
<context>
    <name>MainInterface</name>
    <message>
        <source>Close Brevallo</source>
        <translation>Brevallo schließen</translation>
    </message>
    <message>
        <source>Open an audio or video file to begin</source>
        <translation>Zum Beginnen eine Audio- oder Videodatei öffnen</translation>
    </message>
    <message>
        <source>Open…</source>
        <translation>Öffnen…</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play clip</source>
        <translation>Ausschnitt abspielen</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Wählen…</translation>
    </message>
    <message>
        <source>Copy to iPhone</source>
        <translation>Auf iPhone kopieren</translation>
    </message>
    <message>
        <source>Ringtones on iPhone…</source>
        <translation>iPhone-Klingeltöne…</translation>
    </message>
    <message>
        <source>Make the ringtone, or stop making it</source>
        <translation>Den Klingelton erstellen oder das Erstellen abbrechen</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>SAVE TO</source>
        <translation>SPEICHERN IN</translation>
    </message>
    <message>
        <source>CLIP</source>
        <translation>AUSSCHNITT</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Anfang</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Fade in</source>
        <translation>Einblenden</translation>
    </message>
    <message>
        <source>Fade out</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Ringtones on iPhone</source>
        <translation>Klingeltöne auf dem iPhone</translation>
    </message>
    <message>
        <source>Ringtones on your iPhone</source>
        <translation>Klingeltöne auf Ihrem iPhone</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Save to computer…</source>
        <translation>Auf Computer sichern…</translation>
    </message>
    <message>
        <source>Use as alert tone</source>
        <translation>Als Hinweiston</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Quit @</source>
        <translation>@ beenden</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Brevallo Help</source>
        <translation>Brevallo-Hilfe</translation>
    </message>
    <message>
        <source>About @</source>
        <translation>Über @</translation>
    </message>
    <message>
        <source>Hide @</source>
        <translation>@ ausblenden</translation>
    </message>
    <message>
        <source>Brevallo can&apos;t read sound files: its media libraries didn&apos;t load. Please reinstall Brevallo.</source>
        <translation>Brevallo kann keine Tondateien lesen: Seine Medienbibliotheken wurden nicht geladen. Bitte installieren Sie Brevallo neu.</translation>
    </message>
    <message>
        <source>As alert tone</source>
        <translation>Als Hinweiston</translation>
    </message>
    <message>
        <source>Install the copy as an alert tone (text tones, alarms) rather than a ringtone</source>
        <translation>Die Kopie als Hinweiston (Nachrichtentöne, Wecker) statt als Klingelton installieren</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Schleife</translation>
    </message>
    <message>
        <source>Play from the playhead, on past the clip&apos;s end (Space)</source>
        <translation>Ab der Abspielposition abspielen, auch über das Ende des Ausschnitts hinaus (Leertaste)</translation>
    </message>
    <message>
        <source>Pause the preview (Space)</source>
        <translation>Vorschau anhalten (Leertaste)</translation>
    </message>
    <message>
        <source>Play the clip from its start to its end</source>
        <translation>Den Ausschnitt von Anfang bis Ende abspielen</translation>
    </message>
    <message>
        <source>“Play clip” plays the clip again and again, a moment apart, as a ringing phone does</source>
        <translation>„Ausschnitt abspielen“ spielt den Ausschnitt immer wieder, mit kurzer Pause, wie ein klingelndes Telefon</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Ringtone Maker</source>
        <translation>Klingelton-Editor</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Widerrufen</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>%1 widerrufen</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>%1 wiederholen</translation>
    </message>
    <message>
        <source>Use as ringtone</source>
        <translation>Als Klingelton</translation>
    </message>
    <message>
        <source>Save all to computer…</source>
        <translation>Alle auf Computer sichern…</translation>
    </message>
    <message>
        <source>Add from computer…</source>
        <translation>Vom Computer hinzufügen…</translation>
    </message>
</context>
<context>
    <name>MainWindowController</name>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>the page</source>
        <translation>die Seite</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Homepage</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>Hide %1</source>
        <translation>%1 ausblenden</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>%1 beenden</translation>
    </message>
    <message>
        <source>The preview can&apos;t start: %1</source>
        <translation>Die Vorschau kann nicht beginnen: %1</translation>
    </message>
    <message>
        <source>“%1” can&apos;t be read any more.</source>
        <translation>„%1“ ist nicht mehr lesbar.</translation>
    </message>
    <message>
        <source>“%1” holds no sound.</source>
        <translation>„%1“ enthält keinen Ton.</translation>
    </message>
    <message>
        <source>no sound device is available.</source>
        <translation>es ist kein Audiogerät verfügbar.</translation>
    </message>
    <message>
        <source>the player refused the clip&apos;s effects.</source>
        <translation>die Wiedergabe hat die Effekte des Ausschnitts abgelehnt.</translation>
    </message>
    <message>
        <source>The ringtone can&apos;t be saved there. %1</source>
        <translation>Der Klingelton kann dort nicht gespeichert werden. %1</translation>
    </message>
    <message>
        <source>Ringtones can&apos;t be saved in that folder. %1</source>
        <translation>In diesem Ordner können keine Klingeltöne gespeichert werden. %1</translation>
    </message>
    <message>
        <source>the folder</source>
        <translation>den Ordner</translation>
    </message>
    <message>
        <source>the help page</source>
        <translation>die Hilfeseite</translation>
    </message>
    <message>
        <source>the home page</source>
        <translation>die Website</translation>
    </message>
    <message>
        <source>Move the start</source>
        <translation>Anfang verschieben</translation>
    </message>
    <message>
        <source>Move the end</source>
        <translation>Ende verschieben</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Pause the preview (Space)</source>
        <translation>Vorschau anhalten (Leertaste)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Go on from where the preview was paused (Space)</source>
        <translation>Die Vorschau dort fortsetzen, wo sie angehalten wurde (Leertaste)</translation>
    </message>
</context>
<context>
    <name>Panels</name>
    <message>
        <source>Media files</source>
        <translation>Mediendateien</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>PhoneStateText</name>
    <message>
        <source>Tap Trust on the phone, then press “Trust this computer…” again.</source>
        <translation>Auf dem Telefon „Vertrauen“ tippen, dann erneut „Computer vertrauen…“ drücken.</translation>
    </message>
    <message>
        <source>Trust was declined on the phone. Press the button to ask again.</source>
        <translation>Auf dem Telefon abgelehnt. Für eine neue Anfrage die Schaltfläche drücken.</translation>
    </message>
    <message>
        <source>Enter the passcode on the phone, then press the button again.</source>
        <translation>Code auf dem Telefon eingeben, dann erneut die Schaltfläche drücken.</translation>
    </message>
    <message>
        <source>The phone did not answer. Press the button to try again.</source>
        <translation>Das Telefon antwortet nicht. Für einen neuen Versuch die Schaltfläche drücken.</translation>
    </message>
    <message>
        <source>No iPhone connected</source>
        <translation>Kein iPhone verbunden</translation>
    </message>
    <message>
        <source>%1 — unlock it and tap Trust on the phone</source>
        <translation>%1 – entsperren und „Vertrauen“ tippen</translation>
    </message>
    <message>
        <source>%1 is locked — unlock it to continue</source>
        <translation>%1 ist gesperrt – zum Fortfahren entsperren</translation>
    </message>
    <message>
        <source>%1 is ready</source>
        <translation>%1 ist bereit</translation>
    </message>
    <message>
        <source>restart the phone if it isn&apos;t listed yet</source>
        <translation>starten Sie das Telefon neu, falls der Ton noch nicht aufgeführt ist</translation>
    </message>
    <message>
        <source>in Settings › Sounds › Text Tone</source>
        <translation>unter Einstellungen › Töne › Nachrichtenton</translation>
    </message>
    <message>
        <source>in Settings › Sounds › Ringtone</source>
        <translation>unter Einstellungen › Töne › Klingelton</translation>
    </message>
    <message>
        <source>%1 — Brevallo can&apos;t open its phone libraries; please reinstall Brevallo</source>
        <translation>%1 – die Telefonbibliotheken von Brevallo lassen sich nicht öffnen; bitte installieren Sie Brevallo neu</translation>
    </message>
</context>
<context>
    <name>PhoneStatusLine</name>
    <message>
        <source>Trust this computer…</source>
        <translation>Computer vertrauen…</translation>
    </message>
    <message>
        <source>Waiting for Trust on the phone…</source>
        <translation>Warten auf „Vertrauen“ am Telefon…</translation>
    </message>
</context>
<context>
    <name>RingtoneManagerController</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The iPhone&apos;s ringtones can&apos;t be listed</source>
        <translation>Die Klingeltöne des iPhone lassen sich nicht auflisten</translation>
    </message>
    <message>
        <source>The change didn&apos;t reach the iPhone</source>
        <translation>Die Änderung hat das iPhone nicht erreicht</translation>
    </message>
    <message>
        <source>The ringtone was saved as %1.</source>
        <translation>Der Klingelton wurde als %1 gesichert.</translation>
    </message>
    <message>
        <source>The ringtone could not be saved</source>
        <translation>Der Klingelton konnte nicht gesichert werden</translation>
    </message>
    <message>
        <source>the iPhone was disconnected. Connect it again and try once more.</source>
        <translation>die Verbindung zum iPhone wurde getrennt. Schließen Sie es wieder an und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>Alert tone</source>
        <translation>Hinweiston</translation>
    </message>
    <message>
        <source>Ringtone</source>
        <translation>Klingelton</translation>
    </message>
    <message>
        <source>Use as ringtone</source>
        <translation>Als Klingelton</translation>
    </message>
    <message>
        <source>Use as alert tone</source>
        <translation>Als Hinweiston</translation>
    </message>
    <message>
        <source>Remove “%1” from the iPhone?</source>
        <translation>„%1“ vom iPhone entfernen?</translation>
    </message>
    <message>
        <source>The ringtone&apos;s file is deleted from the phone.</source>
        <translation>Die Datei des Klingeltons wird vom Telefon gelöscht.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>A ringtone needs a name.</source>
        <translation>Ein Klingelton braucht einen Namen.</translation>
    </message>
    <message>
        <source>Another ringtone is already called “%1”.</source>
        <translation>Ein anderer Klingelton heißt bereits „%1“.</translation>
    </message>
    <message>
        <source>Give this one the same name?</source>
        <translation>Diesem denselben Namen geben?</translation>
    </message>
    <message>
        <source>Use Name</source>
        <translation>Namen verwenden</translation>
    </message>
    <message>
        <source>waiting for the iPhone…</source>
        <translation>Warten auf das iPhone…</translation>
    </message>
    <message>
        <source>The iPhone&apos;s tones could not be saved</source>
        <translation>Die Töne des iPhone konnten nicht gesichert werden</translation>
    </message>
    <message>
        <source>No tone was saved.</source>
        <translation>Es wurde kein Ton gesichert.</translation>
    </message>
    <message>
        <source>1 tone was saved in %1.</source>
        <translation>1 Ton wurde in %1 gesichert.</translation>
    </message>
    <message numerus="yes">
        <source>%n tones were saved in %1.</source>
        <translation>
            <numerusform>%n Ton wurde in %1 gesichert.</numerusform>
            <numerusform>%n Töne wurden in %1 gesichert.</numerusform>
        </translation>
    </message>
    <message>
        <source>The iPhone has no tones to save.</source>
        <translation>Auf dem iPhone gibt es keine Töne zum Sichern.</translation>
    </message>
    <message>
        <source>Not saved:</source>
        <translation>Nicht gesichert:</translation>
    </message>
    <message>
        <source>No tone was added to the iPhone.</source>
        <translation>Es wurde kein Ton zum iPhone hinzugefügt.</translation>
    </message>
    <message>
        <source>1 tone was added to the iPhone.</source>
        <translation>1 Ton wurde zum iPhone hinzugefügt.</translation>
    </message>
    <message numerus="yes">
        <source>%n tones were added to the iPhone.</source>
        <translation>
            <numerusform>%n Ton wurde zum iPhone hinzugefügt.</numerusform>
            <numerusform>%n Töne wurden zum iPhone hinzugefügt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Restart the phone if they aren&apos;t listed in Settings › Sounds yet.</source>
        <translation>Starten Sie das Telefon neu, falls sie unter Einstellungen › Töne noch nicht aufgeführt sind.</translation>
    </message>
    <message>
        <source>Not added:</source>
        <translation>Nicht hinzugefügt:</translation>
    </message>
</context>
<context>
    <name>RingtoneTableView</name>
    <message>
        <source>Ringtone</source>
        <translation>Klingelton</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Choose a folder to save ringtones in.</source>
        <translation>Wählen Sie einen Ordner, in dem die Klingeltöne gespeichert werden.</translation>
    </message>
    <message>
        <source>%1 is not a full path. Choose a folder, or type a path that starts with /.</source>
        <translation>%1 ist kein vollständiger Pfad. Wählen Sie einen Ordner oder geben Sie einen Pfad ein, der mit / beginnt.</translation>
    </message>
    <message>
        <source>%1 is a file, not a folder.</source>
        <translation>%1 ist eine Datei, kein Ordner.</translation>
    </message>
    <message>
        <source>%1 doesn&apos;t exist.</source>
        <translation>%1 existiert nicht.</translation>
    </message>
    <message>
        <source>%1 doesn&apos;t exist, and Brevallo can&apos;t make it in %2.</source>
        <translation>%1 existiert nicht, und Brevallo kann den Ordner in %2 nicht anlegen.</translation>
    </message>
    <message>
        <source>Brevallo can&apos;t write in %1.</source>
        <translation>Brevallo kann nicht in %1 schreiben.</translation>
    </message>
</context>
<context>
    <name>SliderAccessible</name>
    <message>
        <source>Clip timeline</source>
        <translation>Zeitleiste des Ausschnitts</translation>
    </message>
    <message>
        <source>Clip start</source>
        <translation>Anfang des Ausschnitts</translation>
    </message>
    <message>
        <source>Clip end</source>
        <translation>Ende des Ausschnitts</translation>
    </message>
    <message>
        <source>Playhead</source>
        <translation>Abspielposition</translation>
    </message>
</context>
<context>
    <name>SourceProbe</name>
    <message>
        <source>&quot;%1&quot; can&apos;t be used: it is shorter than one second. Please choose another file.</source>
        <translation>„%1“ ist nicht verwendbar: Die Datei ist kürzer als eine Sekunde. Bitte wählen Sie eine andere Datei.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no sound, so no ringtone can be made from it. Please choose another file.</source>
        <translation>„%1“ enthält keinen Ton, daraus lässt sich also kein Klingelton erstellen. Bitte wählen Sie eine andere Datei.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; can&apos;t be used: it isn&apos;t a regular file (it is a pipe, a device or a folder).</source>
        <translation>„%1“ ist nicht verwendbar: Es ist keine normale Datei (sondern eine Pipe, ein Gerät oder ein Ordner).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; can&apos;t be used: it took too long to open. It may be damaged, or on a drive that doesn&apos;t answer.</source>
        <translation>„%1“ ist nicht verwendbar: Das Öffnen dauerte zu lange. Die Datei ist vielleicht beschädigt oder liegt auf einem Laufwerk, das nicht antwortet.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; can&apos;t be used: it can&apos;t be read as a sound or video file. Please choose another file.</source>
        <translation>„%1“ ist nicht verwendbar: Die Datei lässt sich nicht als Ton- oder Videodatei lesen. Bitte wählen Sie eine andere Datei.</translation>
    </message>
</context>
<context>
    <name>SuggestionChooser</name>
    <message>
        <source>%1–%2</source>
        <translation>%1–%2</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>Suggest</source>
        <translation>Vorschlagen</translation>
    </message>
    <message>
        <source>Choose the next suggested clip (N; Shift+N goes back)</source>
        <translation>Den nächsten vorgeschlagenen Ausschnitt wählen (N; Umschalt+N geht zurück)</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>About how long the suggested clips are</source>
        <translation>Ungefähre Länge der vorgeschlagenen Ausschnitte</translation>
    </message>
    <message>
        <source>Suggestion length</source>
        <translation>Länge der Vorschläge</translation>
    </message>
    <message>
        <source>Finding clips…</source>
        <translation>Suche Ausschnitte…</translation>
    </message>
    <message>
        <source>Finding clips… %1 %</source>
        <translation>Suche Ausschnitte… %1 %</translation>
    </message>
    <message>
        <source>No suggestion: %1.</source>
        <translation>Kein Vorschlag: %1.</translation>
    </message>
    <message>
        <source>No suggestion: %1</source>
        <translation>Kein Vorschlag: %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Suggested clips, best first: %1</source>
        <translation>Vorgeschlagene Ausschnitte, der beste zuerst: %1</translation>
    </message>
    <message numerus="yes">
        <source>Suggested clips: %n (N)</source>
        <translation>
            <numerusform>Vorschläge: %n (N)</numerusform>
            <numerusform>Vorschläge: %n (N)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 of %2: %3</source>
        <translation>%1 von %2: %3</translation>
    </message>
    <message>
        <source>Choose a suggestion</source>
        <translation>Vorschlag wählen</translation>
    </message>
</context>
<context>
    <name>TimeTextField</name>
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
        <translation>Einsetzen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>ToneBackup</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>the list of names and kinds (%1): %2</source>
        <translation>die Liste der Namen und Arten (%1): %2</translation>
    </message>
    <message>
        <source>%1 can&apos;t be written</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>not AAC sound in an MP4 file, so the iPhone can&apos;t play it as a tone.</source>
        <translation>kein AAC-Ton in einer MP4-Datei, daher kann das iPhone ihn nicht als Ton abspielen.</translation>
    </message>
    <message numerus="yes">
        <source>%1 long; the iPhone plays alert tones of up to %n seconds.</source>
        <translation>
            <numerusform>%1 lang; das iPhone spielt Hinweistöne bis zu %n Sekunde ab.</numerusform>
            <numerusform>%1 lang; das iPhone spielt Hinweistöne bis zu %n Sekunden ab.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 long; the iPhone plays ringtones of up to %n seconds.</source>
        <translation>
            <numerusform>%1 lang; das iPhone spielt Klingeltöne bis zu %n Sekunde ab.</numerusform>
            <numerusform>%1 lang; das iPhone spielt Klingeltöne bis zu %n Sekunden ab.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WaveformAccessible</name>
    <message>
        <source>Clip detail</source>
        <translation>Detailansicht des Ausschnitts</translation>
    </message>
</context>
<context>
    <name>WaveformPanel</name>
    <message>
        <source>Zoom out (−, Ctrl+wheel)</source>
        <translation>Verkleinern (−, Strg+Mausrad)</translation>
    </message>
    <message>
        <source>Zoom in (+, Ctrl+wheel)</source>
        <translation>Vergrößern (+, Strg+Mausrad)</translation>
    </message>
    <message>
        <source>Zoom to clip</source>
        <translation>Auf Ausschnitt</translation>
    </message>
    <message>
        <source>Show the clip, edge to edge</source>
        <translation>Den Ausschnitt in ganzer Breite zeigen</translation>
    </message>
    <message>
        <source>Whole file</source>
        <translation>Ganze Datei</translation>
    </message>
    <message>
        <source>Show the whole file</source>
        <translation>Die ganze Datei zeigen</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>Show the levels in decibels, so quiet passages read</source>
        <translation>Pegel in Dezibel zeigen, damit leise Stellen erkennbar sind</translation>
    </message>
    <message>
        <source>Snap to zero crossing</source>
        <translation>Auf Nulldurchgang</translation>
    </message>
    <message>
        <source>Move each edge to the nearest zero crossing within 10 ms, so the ringtone starts and ends without a click</source>
        <translation>Jede Kante auf den nächsten Nulldurchgang innerhalb von 10 ms legen, damit der Klingelton ohne Knacken beginnt und endet</translation>
    </message>
    <message>
        <source>Snap to beat</source>
        <translation>Auf Beat</translation>
    </message>
    <message>
        <source>Move each edge to the nearest beat or onset (or hold Shift while dragging)</source>
        <translation>Jede Kante auf den nächsten Beat oder Einsatz legen (oder beim Ziehen Umschalt gedrückt halten)</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Vergrößern</translation>
    </message>
</context>
<context>
    <name>WaveformView</name>
    <message>
        <source>Drag an edge to move it; Ctrl+wheel or + and − zoom; drag or wheel to scroll</source>
        <translation>Kante ziehen, um sie zu verschieben; Strg+Mausrad oder + und − zoomen; Ziehen oder Mausrad blättert</translation>
    </message>
</context>
</TS>
