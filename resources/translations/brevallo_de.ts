<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutBox</name>
    <message>
        <source>Copyright © 2026 %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All rights reserved. Version %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AccessibleNames</name>
    <message>
        <source>Source file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clip timeline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Brevallo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Alerts</name>
    <message>
        <source>The ringtone “%1” is ready.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is saved in %1 and on the iPhone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is saved in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The iPhone already had a ringtone called “%1”, so this one is called “%2” there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop making the ringtone and quit?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The ringtone being made is not kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep going</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop and quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brevallo couldn&apos;t open %1: no application for it could be started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open this address yourself: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClipEditor</name>
    <message>
        <source>%1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where the preview is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The length of the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The length of the clip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fade the ringtone in over its first seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fade the ringtone out over its last seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Even out loudness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bring the ringtone to a standard loudness (EBU R128, -16 LUFS, peaks under -1 dBTP)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type a time such as 1:05.250</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Past the file&apos;s end (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not before the end (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not after the start (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t make a ringtone: correct the time marked in red, or press Escape in it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No clip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clip&apos;s end must be after its start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t make a ringtone: the clip&apos;s end must be after its start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Longer than the 40 seconds an iPhone plays as a ringtone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make the ringtone, or stop making it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This clip is %1 long.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An iPhone plays ringtones of up to 40 seconds and ignores longer ones.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trim to 40 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make it anyway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClipSuggestions</name>
    <message numerus="yes">
        <source>it is shorter than %n seconds</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>it has no beat to start a clip on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no sound Brevallo can read</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Make a ringtone of the clip from START to END of each FILE, without a window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>START-END</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print the three best clips of each FILE for a ringtone: start, end, score.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fade the clip in over S seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fade the clip out over S seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Even out the clip&apos;s loudness.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the ringtones in DIR (default: the folder the window saves to).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DIR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Also copy each ringtone to the attached iPhone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make up to N ringtones at once (default: one per core).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print the ringtones on the attached iPhone, one a line.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use a simulated iPhone whose files live in &lt;dir&gt; instead of a real phone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log what Brevallo does, layer by layer, on standard error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Makes iPhone ringtones from audio and video files.

  brevallo [FILE]            opens the window, with FILE if given
  brevallo --cut START-END [options] FILE...
                             makes one ringtone per FILE and prints one line per result;
                             --cut auto takes each FILE&apos;s best suggested clip
  brevallo --suggest FILE... prints each FILE&apos;s three best clips, a line each:
                             FILE, rank, start, end (seconds) and score (0 to 1), tab-separated
  brevallo --to-iphone FILE.m4r...
                             installs ringtones you have (.m4r or .m4a) on the iPhone
  brevallo --list-iphone     prints the iPhone&apos;s ringtones

Times are hh:mm:ss, mm:ss or seconds, with decimals if you like: 1:05-1:35.5 or 65-95.5.
Exit status: 0 all made, 1 a file failed, 2 bad options, 3 the folder can&apos;t be used, 4 no iPhone,
130 interrupted (the file being made is dropped).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FILE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio or video files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--cut wants START-END, such as 0:30-1:05 or 30-65.5, not &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a time: give hh:mm:ss or seconds, such as 1:05 or 65.5.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clip must end after it starts (%1-%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clip must be at least a second long (%1-%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 takes %2 to %3 seconds (or 0 for none), not &quot;%4&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The fades (%1 s in, %2 s out) are longer than the clip (%3 s).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--suggest goes with neither --cut nor --list-iphone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--suggest needs at least one file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--to-iphone without --cut installs .m4r or .m4a files, not &quot;%1&quot;; give --cut to make a ringtone of it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 goes with --cut.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--list-iphone takes no files and no --cut.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--cut needs at least one file to cut.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--out needs a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--jobs takes a number of files from 1 on, not &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLineRunner</name>
    <message>
        <source>Try brevallo --help.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the iPhone can&apos;t be used yet: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no iPhone is attached (plug it in, unlock it and trust this computer)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t read the iPhone&apos;s list of ringtones.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t save ringtones there: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; nothing was made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>interrupted; %1 was not made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>interrupted after the last ringtone was made; nothing was dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no sound Brevallo can read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the clip starts at %1, after the file ends (it is %2 long).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the clip ends at %1, after the file ends (it is %2 long).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no suggestion: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no clip to cut: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the clip starts at %1, after the file ends (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stopped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>saved as %1, but not copied to the iPhone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>saved as %1, but not copied to the iPhone: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, on the iPhone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> as “%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; nothing was installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>interrupted; %1 was not installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not AAC sound in an MP4 file, so the iPhone can&apos;t use it as a ringtone; make one with --cut.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 long; the iPhone plays ringtones of up to %n seconds.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>not copied to the iPhone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not copied to the iPhone: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 -&gt; on the iPhone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can&apos;t use %1 as a simulated phone</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConverterRingtoneMaker</name>
    <message>
        <source>the conversion could not start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stopped</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FailureText</name>
    <message>
        <source>The output folder &quot;%1&quot; can&apos;t be created: the folder it would go in is missing, or a file has that name. Choose another folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output folder &quot;%1&quot; can&apos;t be written to. Choose another folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk that holds the output folder &quot;%1&quot; is full. Make room on it, or choose another folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no longer there: it was moved or deleted after it was opened. Open it again, or choose another file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; can&apos;t be read any more. Check the file, or choose another one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no sound, so no ringtone can be made from it. Choose a file with sound.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The ringtone could not be made from this clip. Check that the clip starts before it ends and lies within the file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program put a file at &quot;%1&quot; while the ringtone was being made. That file was left alone; make the ringtone again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sound of &quot;%1&quot; ends before the clip does, so the ringtone would be shorter than the clip; it was not made. Mark a clip that ends sooner.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The ringtone could not be made from &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the iPhone was disconnected. Connect it again and make the ringtone once more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the iPhone is locked. Unlock it and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the iPhone doesn&apos;t trust this computer yet. Unlock it, answer &quot;Trust&quot;, and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another program is syncing with the iPhone. Wait until it has finished and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the iPhone&apos;s list of ringtones can&apos;t be read, so Brevallo left it as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the iPhone refused the ringtone&apos;s name. Rename the file and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the copy broke off. Try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the copy was stopped before it changed anything on the iPhone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the ringtone is no longer on the iPhone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The ringtone was saved in the output folder, but it could not be copied to the iPhone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The ringtone was saved in the output folder, but it could not be copied to the iPhone: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainInterface</name>
    <message>
        <source>Close Brevallo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open an audio or video file to begin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play clip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play the file from its beginning, or resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play from the clip start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy to iPhone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ringtones on iPhone…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make the ringtone, or stop making it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FILE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SAVE TO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CLIP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fade in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fade out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ringtones on iPhone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ringtones on your iPhone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save to computer…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use as alert tone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit @</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brevallo Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About @</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide @</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindowController</name>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homepage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preview can&apos;t start: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” can&apos;t be read any more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” holds no sound.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no sound device is available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the player refused the clip&apos;s effects.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The ringtone can&apos;t be saved there. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ringtones can&apos;t be saved in that folder. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the help page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the home page</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Panels</name>
    <message>
        <source>Media files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PhoneStateText</name>
    <message>
        <source>Tap Trust on the phone, then press “Trust this computer…” again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trust was declined on the phone. Press the button to ask again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the passcode on the phone, then press the button again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The phone did not answer. Press the button to try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No iPhone connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — unlock it and tap Trust on the phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is locked — unlock it to continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is ready</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PhoneStatusLine</name>
    <message>
        <source>Trust this computer…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for Trust on the phone…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RingtoneManagerController</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The iPhone&apos;s ringtones can&apos;t be listed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The change didn&apos;t reach the iPhone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The ringtone was saved as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The ringtone could not be saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the iPhone was disconnected. Connect it again and try once more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert tone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ringtone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use as ringtone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use as alert tone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove “%1” from the iPhone?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The ringtone&apos;s file is deleted from the phone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A ringtone needs a name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another ringtone is already called “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Give this one the same name?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>waiting for the iPhone…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RingtoneTableView</name>
    <message>
        <source>Ringtone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Choose a folder to save ringtones in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a full path. Choose a folder, or type a path that starts with /.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a file, not a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 doesn&apos;t exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 doesn&apos;t exist, and Brevallo can&apos;t make it in %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brevallo can&apos;t write in %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SliderAccessible</name>
    <message>
        <source>Clip timeline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clip start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clip end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playhead</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SourceProbe</name>
    <message>
        <source>&quot;%1&quot; can&apos;t be used: it is shorter than one second. Please choose another file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no sound, so no ringtone can be made from it. Please choose another file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; can&apos;t be used: it isn&apos;t a regular file (it is a pipe, a device or a folder).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; can&apos;t be used: it took too long to open. It may be damaged, or on a drive that doesn&apos;t answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; can&apos;t be used: it can&apos;t be read as a sound or video file. Please choose another file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimeTextField</name>
    <message>
        <source>Cut</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WaveformPanel</name>
    <message>
        <source>Zoom out (−, Ctrl+wheel)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom in (+, Ctrl+wheel)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom to clip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the clip, edge to edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whole file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the whole file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the levels in decibels, so quiet passages read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap to zero crossing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move each edge to the nearest zero crossing within 10 ms, so the ringtone starts and ends without a click</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap to beat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move each edge to the nearest beat or onset (or hold Shift while dragging)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WaveformView</name>
    <message>
        <source>Drag an edge to move it; Ctrl+wheel or + and − zoom; drag or wheel to scroll</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
