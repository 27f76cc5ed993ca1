<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AboutBox</name>
    <message>
        <source>Copyright © 2026 %1.</source>
        <translation>Copyright © 2026 %1.</translation>
    </message>
    <message>
        <source>All rights reserved. Version %1</source>
        <translation>Tous droits réservés. Version %1</translation>
    </message>
</context>
<context>
    <name>AccessibleNames</name>
    <message>
        <source>Source file</source>
        <translation>Fichier source</translation>
    </message>
    <message>
        <source>Clip timeline</source>
        <translation>Frise de l’extrait</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Save to</source>
        <translation>Enregistrer dans</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Close Brevallo</source>
        <translation>Fermer Brevallo</translation>
    </message>
    <message>
        <source>Fade in</source>
        <translation>Fondu début</translation>
    </message>
    <message>
        <source>Fade out</source>
        <translation>Fondu fin</translation>
    </message>
</context>
<context>
    <name>Alerts</name>
    <message>
        <source>The ringtone “%1” is ready.</source>
        <translation>La sonnerie «&#xa0;%1&#xa0;» est prête.</translation>
    </message>
    <message>
        <source>It is saved in %1.</source>
        <translation>Elle est enregistrée dans %1.</translation>
    </message>
    <message>
        <source>The iPhone already had a ringtone called “%1”, so this one is called “%2” there.</source>
        <translation>L’iPhone avait déjà une sonnerie nommée «&#xa0;%1&#xa0;»&#xa0;; celle-ci s’y appelle donc «&#xa0;%2&#xa0;».</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Stop making the ringtone and quit?</source>
        <translation>Arrêter la création de la sonnerie et quitter&#xa0;?</translation>
    </message>
    <message>
        <source>The ringtone being made is not kept.</source>
        <translation>La sonnerie en cours de création n’est pas conservée.</translation>
    </message>
    <message>
        <source>Keep going</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Stop and quit</source>
        <translation>Arrêter et quitter</translation>
    </message>
    <message>
        <source>Brevallo couldn&apos;t open %1: no application for it could be started.</source>
        <translation>Brevallo n’a pas pu ouvrir %1&#xa0;: aucune application n’a pu être lancée pour cela.</translation>
    </message>
    <message>
        <source>Open this address yourself: %1</source>
        <translation>Ouvrez vous-même cette adresse&#xa0;: %1</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>It is saved in %1 and on the iPhone, %2.</source>
        <translation>Elle est enregistrée dans %1 et sur l’iPhone, %2.</translation>
    </message>
    <message>
        <source>It is saved in %1 and on the iPhone (%2).</source>
        <translation>Elle est enregistrée dans %1 et sur l’iPhone (%2).</translation>
    </message>
</context>
<context>
    <name>ClipEditor</name>
    <message>
        <source>%1 s</source>
        <translation>%L1&#xa0;s</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>File %1</source>
        <translation>Fichier %1</translation>
    </message>
    <message>
        <source>Where the preview is</source>
        <translation>Position de l’écoute</translation>
    </message>
    <message>
        <source>The length of the file</source>
        <translation>La durée du fichier</translation>
    </message>
    <message>
        <source>The length of the clip</source>
        <translation>La durée de l’extrait</translation>
    </message>
    <message>
        <source>Fade the ringtone in over its first seconds</source>
        <translation>Faire monter le son de la sonnerie sur ses premières secondes</translation>
    </message>
    <message>
        <source>Fade the ringtone out over its last seconds</source>
        <translation>Faire baisser le son de la sonnerie sur ses dernières secondes</translation>
    </message>
    <message>
        <source>Even out loudness</source>
        <translation>Égaliser le volume</translation>
    </message>
    <message>
        <source>Bring the ringtone to a standard loudness (EBU R128, -16 LUFS, peaks under -1 dBTP)</source>
        <translation>Amener la sonnerie à un volume normalisé (EBU R128, −16&#xa0;LUFS, crêtes sous −1&#xa0;dBTP)</translation>
    </message>
    <message>
        <source>Type a time such as 1:05.250</source>
        <translation>Saisissez une durée comme 1:05.250</translation>
    </message>
    <message>
        <source>Past the file&apos;s end (%1)</source>
        <translation>Après la fin du fichier (%1)</translation>
    </message>
    <message>
        <source>Not before the end (%1)</source>
        <translation>Pas avant la fin (%1)</translation>
    </message>
    <message>
        <source>Not after the start (%1)</source>
        <translation>Pas après le début (%1)</translation>
    </message>
    <message>
        <source>No clip</source>
        <translation>Aucun extrait</translation>
    </message>
    <message>
        <source>The clip&apos;s end must be after its start</source>
        <translation>La fin de l’extrait doit venir après son début</translation>
    </message>
    <message>
        <source>Longer than the 40 seconds an iPhone plays as a ringtone</source>
        <translation>Plus long que les 40&#xa0;secondes qu’un iPhone joue comme sonnerie</translation>
    </message>
    <message>
        <source>This clip is %1 long.</source>
        <translation>Cet extrait dure %1.</translation>
    </message>
    <message>
        <source>An iPhone plays ringtones of up to 40 seconds and ignores longer ones.</source>
        <translation>Un iPhone joue les sonneries de 40&#xa0;secondes au plus et ignore les plus longues.</translation>
    </message>
    <message>
        <source>Trim to 40 s</source>
        <translation>Couper à 40&#xa0;s</translation>
    </message>
    <message>
        <source>Make it anyway</source>
        <translation>Créer quand même</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Longer than the 30 seconds an iPhone plays as an alert tone</source>
        <translation>Plus long que les 30&#xa0;secondes qu’un iPhone joue comme son d’alerte</translation>
    </message>
    <message>
        <source>An iPhone plays alert tones of up to 30 seconds and ignores longer ones.</source>
        <translation>Un iPhone joue les sons d’alerte de 30&#xa0;secondes au plus et ignore les plus longs.</translation>
    </message>
    <message>
        <source>Trim to 30 s</source>
        <translation>Couper à 30&#xa0;s</translation>
    </message>
    <message>
        <source>Move the start</source>
        <translation>Déplacer le début</translation>
    </message>
    <message>
        <source>Move the end</source>
        <translation>Déplacer la fin</translation>
    </message>
</context>
<context>
    <name>ClipModel</name>
    <message>
        <source>Make the ringtone, or stop making it</source>
        <translation>Créer la sonnerie, ou en arrêter la création</translation>
    </message>
    <message>
        <source>Can&apos;t make a ringtone: correct the time marked in red, or press Escape in it</source>
        <translation>Impossible de créer une sonnerie&#xa0;: corrigez la durée marquée en rouge ou appuyez sur Échap dans ce champ</translation>
    </message>
    <message>
        <source>Can&apos;t make a ringtone: the clip&apos;s end must be after its start</source>
        <translation>Impossible de créer une sonnerie&#xa0;: la fin de l’extrait doit venir après son début</translation>
    </message>
</context>
<context>
    <name>ClipSuggestions</name>
    <message numerus="yes">
        <source>it is shorter than %n seconds</source>
        <translation>
            <numerusform>il dure moins de %n seconde</numerusform>
            <numerusform>il dure moins de %n secondes</numerusform>
        </translation>
    </message>
    <message>
        <source>it has no beat to start a clip on</source>
        <translation>il n’a aucun temps fort où faire commencer un extrait</translation>
    </message>
    <message>
        <source>no sound Brevallo can read</source>
        <translation>aucun son que Brevallo puisse lire</translation>
    </message>
    <message numerus="yes">
        <source>under %n s</source>
        <translation>
            <numerusform>moins de %n&#xa0;s</numerusform>
            <numerusform>moins de %n&#xa0;s</numerusform>
        </translation>
    </message>
    <message>
        <source>no beat</source>
        <translation>pas de rythme</translation>
    </message>
    <message>
        <source>no sound</source>
        <translation>aucun son</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Make a ringtone of the clip from START to END of each FILE, without a window.</source>
        <translation>Créer, sans fenêtre, une sonnerie de l’extrait de chaque FICHIER allant de DÉBUT à FIN.</translation>
    </message>
    <message>
        <source>START-END</source>
        <translation>DÉBUT-FIN</translation>
    </message>
    <message>
        <source>Print the three best clips of each FILE for a ringtone: start, end, score.</source>
        <translation>Afficher les trois meilleurs extraits de chaque FICHIER pour une sonnerie (début, fin, score).</translation>
    </message>
    <message>
        <source>Fade the clip in over S seconds.</source>
        <translation>Faire monter le son de l’extrait sur S secondes.</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Fade the clip out over S seconds.</source>
        <translation>Faire baisser le son de l’extrait sur S secondes.</translation>
    </message>
    <message>
        <source>Even out the clip&apos;s loudness.</source>
        <translation>Égaliser le volume de l’extrait.</translation>
    </message>
    <message>
        <source>Save the ringtones in DIR (default: the folder the window saves to).</source>
        <translation>Enregistrer les sonneries dans DOSSIER (par défaut, le dossier où enregistre la fenêtre).</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>DOSSIER</translation>
    </message>
    <message>
        <source>Also copy each ringtone to the attached iPhone.</source>
        <translation>Copier aussi chaque sonnerie sur l’iPhone branché.</translation>
    </message>
    <message>
        <source>Make up to N ringtones at once (default: one per core).</source>
        <translation>Créer jusqu’à N sonneries à la fois (par défaut, une par cœur).</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Print the ringtones on the attached iPhone, one a line.</source>
        <translation>Afficher les sonneries de l’iPhone branché, une par ligne.</translation>
    </message>
    <message>
        <source>Use a simulated iPhone whose files live in &lt;dir&gt; instead of a real phone.</source>
        <translation>Utiliser, au lieu d’un vrai téléphone, un iPhone simulé dont les fichiers sont dans &lt;dossier&gt;.</translation>
    </message>
    <message>
        <source>dir</source>
        <translation>dossier</translation>
    </message>
    <message>
        <source>Log what Brevallo does, layer by layer, on standard error.</source>
        <translation>Journaliser ce que fait Brevallo, couche par couche, sur la sortie d’erreur.</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Afficher cette aide.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>FICHIER</translation>
    </message>
    <message>
        <source>Audio or video files.</source>
        <translation>Fichiers audio ou vidéo.</translation>
    </message>
    <message>
        <source>[FILE...]</source>
        <translation>[FICHIER...]</translation>
    </message>
    <message>
        <source>--cut wants START-END, such as 0:30-1:05 or 30-65.5, not &quot;%1&quot;.</source>
        <translation>--cut attend DÉBUT-FIN, comme 0:30-1:05 ou 30-65.5, et non «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a time: give hh:mm:ss or seconds, such as 1:05 or 65.5.</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas une durée&#xa0;: donnez hh:mm:ss ou des secondes, comme 1:05 ou 65.5.</translation>
    </message>
    <message>
        <source>The clip must end after it starts (%1-%2).</source>
        <translation>L’extrait doit finir après son début (%1-%2).</translation>
    </message>
    <message>
        <source>The clip must be at least a second long (%1-%2).</source>
        <translation>L’extrait doit durer au moins une seconde (%1-%2).</translation>
    </message>
    <message>
        <source>--%1 takes %2 to %3 seconds (or 0 for none), not &quot;%4&quot;.</source>
        <translation>--%1 accepte de %2 à %3&#xa0;secondes (ou 0 pour aucun), et non «&#xa0;%4&#xa0;».</translation>
    </message>
    <message>
        <source>The fades (%1 s in, %2 s out) are longer than the clip (%3 s).</source>
        <translation>Les fondus (%1&#xa0;s en entrée, %2&#xa0;s en sortie) sont plus longs que l’extrait (%3&#xa0;s).</translation>
    </message>
    <message>
        <source>--suggest goes with neither --cut nor --list-iphone.</source>
        <translation>--suggest ne va ni avec --cut ni avec --list-iphone.</translation>
    </message>
    <message>
        <source>--suggest needs at least one file.</source>
        <translation>--suggest demande au moins un fichier.</translation>
    </message>
    <message>
        <source>--to-iphone without --cut installs .m4r or .m4a files, not &quot;%1&quot;; give --cut to make a ringtone of it.</source>
        <translation>--to-iphone sans --cut installe des fichiers .m4r ou .m4a, et non «&#xa0;%1&#xa0;»&#xa0;; ajoutez --cut pour en faire une sonnerie.</translation>
    </message>
    <message>
        <source>--%1 goes with --cut.</source>
        <translation>--%1 va avec --cut.</translation>
    </message>
    <message>
        <source>--list-iphone takes no files and no --cut.</source>
        <translation>--list-iphone ne prend ni fichier ni --cut.</translation>
    </message>
    <message>
        <source>--cut needs at least one file to cut.</source>
        <translation>--cut demande au moins un fichier à couper.</translation>
    </message>
    <message>
        <source>--out needs a folder.</source>
        <translation>--out demande un dossier.</translation>
    </message>
    <message>
        <source>--jobs takes a number of files from 1 on, not &quot;%1&quot;.</source>
        <translation>--jobs accepte un nombre de fichiers à partir de 1, et non «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>Suggest clips of about S seconds, 20 to 40 (default 30), for --suggest and --cut auto.</source>
        <translation>Suggérer des extraits d’environ S secondes, de 20 à 40 (30 par défaut), pour --suggest et --cut auto.</translation>
    </message>
    <message>
        <source>With --to-iphone: install as an alert tone (text tones, alarms) rather than a ringtone.</source>
        <translation>Avec --to-iphone, installer en son d’alerte (sons des messages, alarmes) plutôt qu’en sonnerie.</translation>
    </message>
    <message>
        <source>With --to-iphone: send tones longer than the iPhone plays (40 s for a ringtone, 30 s for an alert tone) all the same.</source>
        <translation>Avec --to-iphone, envoyer quand même les sons plus longs que ce que joue l’iPhone (40&#xa0;s pour une sonnerie, 30&#xa0;s pour un son d’alerte).</translation>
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
        <translation>Crée des sonneries pour iPhone à partir de fichiers audio et vidéo.

  brevallo [FICHIER]         ouvre la fenêtre, avec FICHIER s’il est donné
  brevallo --cut DÉBUT-FIN [options] FICHIER...
                             crée une sonnerie par FICHIER et affiche une ligne par résultat&#xa0;;
                             --cut auto prend le meilleur extrait suggéré de chaque FICHIER
  brevallo --suggest FICHIER...
                             affiche les trois meilleurs extraits de chaque FICHIER, un par ligne&#xa0;:
                             FICHIER, rang, début, fin (secondes) et score (0 à 1),
                             séparés par des tabulations
  brevallo --to-iphone [--as-tone] FICHIER.m4r...
                             installe sur l’iPhone des sonneries (ou des sons d’alerte)
                             que vous avez (.m4r ou .m4a)
  brevallo --list-iphone     affiche les sonneries de l’iPhone

Les durées s’écrivent hh:mm:ss, mm:ss ou en secondes, avec décimales au besoin&#xa0;:
1:05-1:35.5 ou 65-95.5.
Code de sortie&#xa0;: 0 tout est créé, 1 un fichier a échoué, 2 options erronées, 3 dossier inutilisable,
4 aucun iPhone, 130 interrompu (le fichier en cours de création est abandonné).</translation>
    </message>
    <message>
        <source>--suggest-length takes %1 to %2 seconds, not &quot;%3&quot;.</source>
        <translation>--suggest-length accepte de %1 à %2&#xa0;secondes, et non «&#xa0;%3&#xa0;».</translation>
    </message>
    <message>
        <source>--%1 goes with --to-iphone.</source>
        <translation>--%1 va avec --to-iphone.</translation>
    </message>
    <message>
        <source>--suggest-length goes with --suggest or --cut auto.</source>
        <translation>--suggest-length va avec --suggest ou --cut auto.</translation>
    </message>
</context>
<context>
    <name>CommandLineRunner</name>
    <message>
        <source>Try brevallo --help.</source>
        <translation>Essayez brevallo --help.</translation>
    </message>
    <message>
        <source>the iPhone can&apos;t be used yet: %1</source>
        <translation>l’iPhone n’est pas encore utilisable&#xa0;: %1</translation>
    </message>
    <message>
        <source>no iPhone is attached (plug it in, unlock it and trust this computer)</source>
        <translation>aucun iPhone n’est branché (branchez-le, déverrouillez-le et faites confiance à cet ordinateur)</translation>
    </message>
    <message>
        <source>can&apos;t read the iPhone&apos;s list of ringtones.</source>
        <translation>impossible de lire la liste des sonneries de l’iPhone.</translation>
    </message>
    <message>
        <source>can&apos;t save ringtones there: %1</source>
        <translation>impossible d’y enregistrer des sonneries&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1; nothing was made.</source>
        <translation>%1&#xa0;; rien n’a été créé.</translation>
    </message>
    <message>
        <source>interrupted; %1 was not made.</source>
        <translation>interrompu&#xa0;; %1 n’a pas été créé.</translation>
    </message>
    <message>
        <source>interrupted after the last ringtone was made; nothing was dropped.</source>
        <translation>interrompu après la création de la dernière sonnerie&#xa0;; rien n’a été abandonné.</translation>
    </message>
    <message>
        <source>no such file.</source>
        <translation>fichier introuvable.</translation>
    </message>
    <message>
        <source>is a folder.</source>
        <translation>est un dossier.</translation>
    </message>
    <message>
        <source>can&apos;t be read.</source>
        <translation>illisible.</translation>
    </message>
    <message>
        <source>no sound Brevallo can read.</source>
        <translation>aucun son que Brevallo puisse lire.</translation>
    </message>
    <message>
        <source>the clip starts at %1, after the file ends (it is %2 long).</source>
        <translation>l’extrait commence à %1, après la fin du fichier (qui dure %2).</translation>
    </message>
    <message>
        <source>the clip ends at %1, after the file ends (it is %2 long).</source>
        <translation>l’extrait finit à %1, après la fin du fichier (qui dure %2).</translation>
    </message>
    <message>
        <source>no suggestion: %1.</source>
        <translation>aucune suggestion&#xa0;: %1.</translation>
    </message>
    <message>
        <source>no clip to cut: %1.</source>
        <translation>aucun extrait à couper&#xa0;: %1.</translation>
    </message>
    <message>
        <source>the clip starts at %1, after the file ends (%2).</source>
        <translation>l’extrait commence à %1, après la fin du fichier (%2).</translation>
    </message>
    <message>
        <source>saved as %1, but not copied to the iPhone.</source>
        <translation>enregistré sous %1, mais pas copié sur l’iPhone.</translation>
    </message>
    <message>
        <source>saved as %1, but not copied to the iPhone: %2</source>
        <translation>enregistré sous %1, mais pas copié sur l’iPhone&#xa0;: %2</translation>
    </message>
    <message>
        <source> as “%1”</source>
        <translation> sous le nom «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>%1; nothing was installed.</source>
        <translation>%1&#xa0;; rien n’a été installé.</translation>
    </message>
    <message>
        <source>interrupted; %1 was not installed.</source>
        <translation>interrompu&#xa0;; %1 n’a pas été installé.</translation>
    </message>
    <message>
        <source>not AAC sound in an MP4 file, so the iPhone can&apos;t use it as a ringtone; make one with --cut.</source>
        <translation>pas de son AAC dans un fichier MP4, l’iPhone ne peut donc pas s’en servir comme sonnerie&#xa0;; créez-en une avec --cut.</translation>
    </message>
    <message>
        <source>not copied to the iPhone.</source>
        <translation>pas copié sur l’iPhone.</translation>
    </message>
    <message>
        <source>not copied to the iPhone: %1</source>
        <translation>pas copié sur l’iPhone&#xa0;: %1</translation>
    </message>
    <message>
        <source>can&apos;t use %1 as a simulated phone</source>
        <translation>impossible d’utiliser %1 comme téléphone simulé</translation>
    </message>
    <message numerus="yes">
        <source>the iPhone plays alert tones of up to %n seconds (give --allow-long to send it all the same).</source>
        <translation>
            <numerusform>l’iPhone joue les sons d’alerte de %n&#xa0;seconde au plus (ajoutez --allow-long pour l’envoyer quand même).</numerusform>
            <numerusform>l’iPhone joue les sons d’alerte de %n&#xa0;secondes au plus (ajoutez --allow-long pour l’envoyer quand même).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the iPhone plays ringtones of up to %n seconds (give --allow-long to send it all the same).</source>
        <translation>
            <numerusform>l’iPhone joue les sonneries de %n&#xa0;seconde au plus (ajoutez --allow-long pour l’envoyer quand même).</numerusform>
            <numerusform>l’iPhone joue les sonneries de %n&#xa0;secondes au plus (ajoutez --allow-long pour l’envoyer quand même).</numerusform>
        </translation>
    </message>
    <message>
        <source>on the iPhone</source>
        <translation>sur l’iPhone</translation>
    </message>
    <message>
        <source>the clip is %1 long; %2</source>
        <translation>l’extrait dure %1&#xa0;; %2</translation>
    </message>
    <message>
        <source>%1 long; %2</source>
        <translation>dure %1&#xa0;; %2</translation>
    </message>
    <message>
        <source>%1 -&gt; %2</source>
        <translation>%1 -&gt; %2</translation>
    </message>
    <message>
        <source>saved as %1 and sent to the iPhone, but %2</source>
        <translation>enregistré sous %1 et envoyé à l’iPhone, mais %2</translation>
    </message>
    <message>
        <source>sent to the iPhone, but %1</source>
        <translation>envoyé à l’iPhone, mais %1</translation>
    </message>
    <message>
        <source>can&apos;t open Brevallo&apos;s media libraries (%1); please reinstall Brevallo</source>
        <translation>impossible d’ouvrir les bibliothèques multimédias de Brevallo (%1)&#xa0;; veuillez réinstaller Brevallo</translation>
    </message>
</context>
<context>
    <name>ConverterRingtoneMaker</name>
    <message>
        <source>the conversion could not start</source>
        <translation>la conversion n’a pas pu démarrer</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>arrêté</translation>
    </message>
</context>
<context>
    <name>FailureText</name>
    <message>
        <source>The output folder &quot;%1&quot; can&apos;t be created: the folder it would go in is missing, or a file has that name. Choose another folder.</source>
        <translation>Le dossier de destination «&#xa0;%1&#xa0;» ne peut pas être créé&#xa0;: le dossier qui le contiendrait manque, ou un fichier porte ce nom. Choisissez un autre dossier.</translation>
    </message>
    <message>
        <source>The output folder &quot;%1&quot; can&apos;t be written to. Choose another folder.</source>
        <translation>Impossible d’écrire dans le dossier de destination «&#xa0;%1&#xa0;». Choisissez un autre dossier.</translation>
    </message>
    <message>
        <source>The disk that holds the output folder &quot;%1&quot; is full. Make room on it, or choose another folder.</source>
        <translation>Le disque qui contient le dossier de destination «&#xa0;%1&#xa0;» est plein. Libérez de la place ou choisissez un autre dossier.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no longer there: it was moved or deleted after it was opened. Open it again, or choose another file.</source>
        <translation>«&#xa0;%1&#xa0;» n’est plus là&#xa0;: il a été déplacé ou supprimé après son ouverture. Ouvrez-le de nouveau ou choisissez un autre fichier.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; can&apos;t be read any more. Check the file, or choose another one.</source>
        <translation>«&#xa0;%1&#xa0;» n’est plus lisible. Vérifiez le fichier ou choisissez-en un autre.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no sound, so no ringtone can be made from it. Choose a file with sound.</source>
        <translation>«&#xa0;%1&#xa0;» ne contient aucun son, on ne peut donc pas en faire une sonnerie. Choisissez un fichier avec du son.</translation>
    </message>
    <message>
        <source>The ringtone could not be made from this clip. Check that the clip starts before it ends and lies within the file.</source>
        <translation>La sonnerie n’a pas pu être créée à partir de cet extrait. Vérifiez que l’extrait commence avant de finir et qu’il se trouve dans le fichier.</translation>
    </message>
    <message>
        <source>Another program put a file at &quot;%1&quot; while the ringtone was being made. That file was left alone; make the ringtone again.</source>
        <translation>Un autre programme a placé un fichier à «&#xa0;%1&#xa0;» pendant la création de la sonnerie. Ce fichier n’a pas été touché&#xa0;; créez de nouveau la sonnerie.</translation>
    </message>
    <message>
        <source>The sound of &quot;%1&quot; ends before the clip does, so the ringtone would be shorter than the clip; it was not made. Mark a clip that ends sooner.</source>
        <translation>Le son de «&#xa0;%1&#xa0;» s’arrête avant la fin de l’extrait&#xa0;; la sonnerie serait plus courte que l’extrait et n’a donc pas été créée. Marquez un extrait qui finit plus tôt.</translation>
    </message>
    <message>
        <source>The ringtone could not be made from &quot;%1&quot;.</source>
        <translation>La sonnerie n’a pas pu être créée à partir de «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>the iPhone was disconnected. Connect it again and make the ringtone once more.</source>
        <translation>l’iPhone a été débranché. Rebranchez-le et créez de nouveau la sonnerie.</translation>
    </message>
    <message>
        <source>the iPhone is locked. Unlock it and try again.</source>
        <translation>l’iPhone est verrouillé. Déverrouillez-le et réessayez.</translation>
    </message>
    <message>
        <source>the iPhone doesn&apos;t trust this computer yet. Unlock it, answer &quot;Trust&quot;, and try again.</source>
        <translation>l’iPhone ne fait pas encore confiance à cet ordinateur. Déverrouillez-le, touchez «&#xa0;Se fier&#xa0;» et réessayez.</translation>
    </message>
    <message>
        <source>another program is syncing with the iPhone. Wait until it has finished and try again.</source>
        <translation>un autre programme synchronise l’iPhone. Attendez qu’il ait fini et réessayez.</translation>
    </message>
    <message>
        <source>the iPhone&apos;s list of ringtones can&apos;t be read, so Brevallo left it as it is.</source>
        <translation>la liste des sonneries de l’iPhone est illisible, Brevallo l’a donc laissée telle quelle.</translation>
    </message>
    <message>
        <source>the iPhone refused the ringtone&apos;s name. Rename the file and try again.</source>
        <translation>l’iPhone a refusé le nom de la sonnerie. Renommez le fichier et réessayez.</translation>
    </message>
    <message>
        <source>the copy broke off. Try again.</source>
        <translation>la copie s’est interrompue. Réessayez.</translation>
    </message>
    <message>
        <source>the copy was stopped before it changed anything on the iPhone.</source>
        <translation>la copie a été arrêtée avant d’avoir rien changé sur l’iPhone.</translation>
    </message>
    <message>
        <source>the ringtone is no longer on the iPhone.</source>
        <translation>la sonnerie n’est plus sur l’iPhone.</translation>
    </message>
    <message>
        <source>The ringtone was saved in the output folder, but it could not be copied to the iPhone.</source>
        <translation>La sonnerie a été enregistrée dans le dossier de destination, mais n’a pas pu être copiée sur l’iPhone.</translation>
    </message>
    <message>
        <source>The ringtone was saved in the output folder, but it could not be copied to the iPhone: %1</source>
        <translation>La sonnerie a été enregistrée dans le dossier de destination, mais n’a pas pu être copiée sur l’iPhone&#xa0;: %1</translation>
    </message>
    <message>
        <source>the iPhone was disconnected before the copy could be checked. Connect it again and check the phone&apos;s ringtones before making this one again.</source>
        <translation>l’iPhone a été débranché avant que la copie puisse être vérifiée. Rebranchez-le et vérifiez les sonneries du téléphone avant de recréer celle-ci.</translation>
    </message>
    <message>
        <source>The ringtone was saved in the output folder and sent to the iPhone, but %1</source>
        <translation>La sonnerie a été enregistrée dans le dossier de destination et envoyée à l’iPhone, mais %1</translation>
    </message>
</context>
<context>
    <name>MainInterface</name>
    <message>
        <source>Close Brevallo</source>
        <translation>Fermer Brevallo</translation>
    </message>
    <message>
        <source>Open an audio or video file to begin</source>
        <translation>Ouvrez un fichier audio ou vidéo pour commencer</translation>
    </message>
    <message>
        <source>Open…</source>
        <translation>Ouvrir…</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play clip</source>
        <translation>Lire l’extrait</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Choisir…</translation>
    </message>
    <message>
        <source>Copy to iPhone</source>
        <translation>Copier sur l’iPhone</translation>
    </message>
    <message>
        <source>Ringtones on iPhone…</source>
        <translation>Sonneries iPhone…</translation>
    </message>
    <message>
        <source>Make the ringtone, or stop making it</source>
        <translation>Créer la sonnerie, ou en arrêter la création</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>FICHIER</translation>
    </message>
    <message>
        <source>SAVE TO</source>
        <translation>DESTINATION</translation>
    </message>
    <message>
        <source>CLIP</source>
        <translation>EXTRAIT</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Fade in</source>
        <translation>Fondu début</translation>
    </message>
    <message>
        <source>Fade out</source>
        <translation>Fondu fin</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Ringtones on iPhone</source>
        <translation>Sonneries de l’iPhone</translation>
    </message>
    <message>
        <source>Ringtones on your iPhone</source>
        <translation>Sonneries de votre iPhone</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Save to computer…</source>
        <translation>Enregistrer sur l’ordinateur…</translation>
    </message>
    <message>
        <source>Use as alert tone</source>
        <translation>En son d’alerte</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Quit @</source>
        <translation>Quitter @</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Brevallo Help</source>
        <translation>Aide de Brevallo</translation>
    </message>
    <message>
        <source>About @</source>
        <translation>À propos de @</translation>
    </message>
    <message>
        <source>Hide @</source>
        <translation>Masquer @</translation>
    </message>
    <message>
        <source>Brevallo can&apos;t read sound files: its media libraries didn&apos;t load. Please reinstall Brevallo.</source>
        <translation>Brevallo ne peut pas lire de fichiers audio&#xa0;: ses bibliothèques multimédias ne se sont pas chargées. Veuillez réinstaller Brevallo.</translation>
    </message>
    <message>
        <source>As alert tone</source>
        <translation>Son d’alerte</translation>
    </message>
    <message>
        <source>Install the copy as an alert tone (text tones, alarms) rather than a ringtone</source>
        <translation>Installer la copie en son d’alerte (sons des messages, alarmes) plutôt qu’en sonnerie</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>En boucle</translation>
    </message>
    <message>
        <source>Play from the playhead, on past the clip&apos;s end (Space)</source>
        <translation>Lire depuis la tête de lecture, au-delà de la fin de l’extrait (Espace)</translation>
    </message>
    <message>
        <source>Pause the preview (Space)</source>
        <translation>Mettre l’écoute en pause (Espace)</translation>
    </message>
    <message>
        <source>Play the clip from its start to its end</source>
        <translation>Lire l’extrait du début à la fin</translation>
    </message>
    <message>
        <source>“Play clip” plays the clip again and again, a moment apart, as a ringing phone does</source>
        <translation>«&#xa0;Lire l’extrait&#xa0;» rejoue l’extrait encore et encore, avec une courte pause, comme un téléphone qui sonne</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Ringtone Maker</source>
        <translation>Créateur de sonneries</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Annuler «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rétablir «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Use as ringtone</source>
        <translation>En sonnerie</translation>
    </message>
    <message>
        <source>Save all to computer…</source>
        <translation>Tout enregistrer sur l’ordinateur…</translation>
    </message>
    <message>
        <source>Add from computer…</source>
        <translation>Ajouter depuis l’ordinateur…</translation>
    </message>
</context>
<context>
    <name>MainWindowController</name>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>the page</source>
        <translation>la page</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Homepage</source>
        <translation>Site web</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>À propos de %1</translation>
    </message>
    <message>
        <source>Hide %1</source>
        <translation>Masquer %1</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Quitter %1</translation>
    </message>
    <message>
        <source>The preview can&apos;t start: %1</source>
        <translation>L’écoute ne peut pas démarrer&#xa0;: %1</translation>
    </message>
    <message>
        <source>“%1” can&apos;t be read any more.</source>
        <translation>«&#xa0;%1&#xa0;» n’est plus lisible.</translation>
    </message>
    <message>
        <source>“%1” holds no sound.</source>
        <translation>«&#xa0;%1&#xa0;» ne contient aucun son.</translation>
    </message>
    <message>
        <source>no sound device is available.</source>
        <translation>aucun périphérique audio n’est disponible.</translation>
    </message>
    <message>
        <source>the player refused the clip&apos;s effects.</source>
        <translation>le lecteur a refusé les effets de l’extrait.</translation>
    </message>
    <message>
        <source>The ringtone can&apos;t be saved there. %1</source>
        <translation>La sonnerie ne peut pas être enregistrée là. %1</translation>
    </message>
    <message>
        <source>Ringtones can&apos;t be saved in that folder. %1</source>
        <translation>Impossible d’enregistrer des sonneries dans ce dossier. %1</translation>
    </message>
    <message>
        <source>the folder</source>
        <translation>le dossier</translation>
    </message>
    <message>
        <source>the help page</source>
        <translation>la page d’aide</translation>
    </message>
    <message>
        <source>the home page</source>
        <translation>le site web</translation>
    </message>
    <message>
        <source>Move the start</source>
        <translation>Déplacer le début</translation>
    </message>
    <message>
        <source>Move the end</source>
        <translation>Déplacer la fin</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Pause the preview (Space)</source>
        <translation>Mettre l’écoute en pause (Espace)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Go on from where the preview was paused (Space)</source>
        <translation>Reprendre l’écoute là où elle a été mise en pause (Espace)</translation>
    </message>
</context>
<context>
    <name>Panels</name>
    <message>
        <source>Media files</source>
        <translation>Fichiers multimédias</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Tous les fichiers</translation>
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
        <translation>Touchez «&#xa0;Se fier&#xa0;» sur le téléphone, puis rappuyez sur «&#xa0;Se fier à cet ordinateur…&#xa0;».</translation>
    </message>
    <message>
        <source>Trust was declined on the phone. Press the button to ask again.</source>
        <translation>Confiance refusée sur le téléphone. Appuyez sur le bouton pour redemander.</translation>
    </message>
    <message>
        <source>Enter the passcode on the phone, then press the button again.</source>
        <translation>Saisissez le code sur le téléphone, puis rappuyez sur le bouton.</translation>
    </message>
    <message>
        <source>The phone did not answer. Press the button to try again.</source>
        <translation>Le téléphone n’a pas répondu. Appuyez sur le bouton pour réessayer.</translation>
    </message>
    <message>
        <source>No iPhone connected</source>
        <translation>Aucun iPhone connecté</translation>
    </message>
    <message>
        <source>%1 — unlock it and tap Trust on the phone</source>
        <translation>%1 — déverrouillez-le et touchez «&#xa0;Se fier&#xa0;»</translation>
    </message>
    <message>
        <source>%1 is locked — unlock it to continue</source>
        <translation>%1 est verrouillé — déverrouillez-le pour continuer</translation>
    </message>
    <message>
        <source>%1 is ready</source>
        <translation>%1 est prêt</translation>
    </message>
    <message>
        <source>restart the phone if it isn&apos;t listed yet</source>
        <translation>redémarrez le téléphone si le son n’apparaît pas encore</translation>
    </message>
    <message>
        <source>in Settings › Sounds › Text Tone</source>
        <translation>dans Réglages › Sons › Son SMS</translation>
    </message>
    <message>
        <source>in Settings › Sounds › Ringtone</source>
        <translation>dans Réglages › Sons › Sonnerie</translation>
    </message>
    <message>
        <source>%1 — Brevallo can&apos;t open its phone libraries; please reinstall Brevallo</source>
        <translation>%1 — impossible d’ouvrir les bibliothèques de Brevallo pour le téléphone&#xa0;; veuillez réinstaller Brevallo</translation>
    </message>
</context>
<context>
    <name>PhoneStatusLine</name>
    <message>
        <source>Trust this computer…</source>
        <translation>Se fier à cet ordinateur…</translation>
    </message>
    <message>
        <source>Waiting for Trust on the phone…</source>
        <translation>En attente de «&#xa0;Se fier&#xa0;» sur le téléphone…</translation>
    </message>
</context>
<context>
    <name>RingtoneManagerController</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>The iPhone&apos;s ringtones can&apos;t be listed</source>
        <translation>Impossible de lister les sonneries de l’iPhone</translation>
    </message>
    <message>
        <source>The change didn&apos;t reach the iPhone</source>
        <translation>La modification n’est pas parvenue à l’iPhone</translation>
    </message>
    <message>
        <source>The ringtone was saved as %1.</source>
        <translation>La sonnerie a été enregistrée sous %1.</translation>
    </message>
    <message>
        <source>The ringtone could not be saved</source>
        <translation>La sonnerie n’a pas pu être enregistrée</translation>
    </message>
    <message>
        <source>the iPhone was disconnected. Connect it again and try once more.</source>
        <translation>l’iPhone a été débranché. Rebranchez-le et réessayez.</translation>
    </message>
    <message>
        <source>Alert tone</source>
        <translation>Son d’alerte</translation>
    </message>
    <message>
        <source>Ringtone</source>
        <translation>Sonnerie</translation>
    </message>
    <message>
        <source>Use as ringtone</source>
        <translation>En sonnerie</translation>
    </message>
    <message>
        <source>Use as alert tone</source>
        <translation>En son d’alerte</translation>
    </message>
    <message>
        <source>Remove “%1” from the iPhone?</source>
        <translation>Supprimer «&#xa0;%1&#xa0;» de l’iPhone&#xa0;?</translation>
    </message>
    <message>
        <source>The ringtone&apos;s file is deleted from the phone.</source>
        <translation>Le fichier de la sonnerie est effacé du téléphone.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>A ringtone needs a name.</source>
        <translation>Une sonnerie doit avoir un nom.</translation>
    </message>
    <message>
        <source>Another ringtone is already called “%1”.</source>
        <translation>Une autre sonnerie s’appelle déjà «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>Give this one the same name?</source>
        <translation>Lui donner le même nom&#xa0;?</translation>
    </message>
    <message>
        <source>Use Name</source>
        <translation>Garder le nom</translation>
    </message>
    <message>
        <source>waiting for the iPhone…</source>
        <translation>en attente de l’iPhone…</translation>
    </message>
    <message>
        <source>The iPhone&apos;s tones could not be saved</source>
        <translation>Les sons de l’iPhone n’ont pas pu être enregistrés</translation>
    </message>
    <message>
        <source>No tone was saved.</source>
        <translation>Aucun son n’a été enregistré.</translation>
    </message>
    <message>
        <source>1 tone was saved in %1.</source>
        <translation>1 son a été enregistré dans %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n tones were saved in %1.</source>
        <translation>
            <numerusform>%n son a été enregistré dans %1.</numerusform>
            <numerusform>%n sons ont été enregistrés dans %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>The iPhone has no tones to save.</source>
        <translation>L’iPhone n’a aucun son à enregistrer.</translation>
    </message>
    <message>
        <source>Not saved:</source>
        <translation>Non enregistrés&#xa0;:</translation>
    </message>
    <message>
        <source>No tone was added to the iPhone.</source>
        <translation>Aucun son n’a été ajouté à l’iPhone.</translation>
    </message>
    <message>
        <source>1 tone was added to the iPhone.</source>
        <translation>1 son a été ajouté à l’iPhone.</translation>
    </message>
    <message numerus="yes">
        <source>%n tones were added to the iPhone.</source>
        <translation>
            <numerusform>%n son a été ajouté à l’iPhone.</numerusform>
            <numerusform>%n sons ont été ajoutés à l’iPhone.</numerusform>
        </translation>
    </message>
    <message>
        <source>Restart the phone if they aren&apos;t listed in Settings › Sounds yet.</source>
        <translation>Redémarrez le téléphone s’ils n’apparaissent pas encore dans Réglages › Sons.</translation>
    </message>
    <message>
        <source>Not added:</source>
        <translation>Non ajoutés&#xa0;:</translation>
    </message>
</context>
<context>
    <name>RingtoneTableView</name>
    <message>
        <source>Ringtone</source>
        <translation>Sonnerie</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Durée</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Choose a folder to save ringtones in.</source>
        <translation>Choisissez un dossier où enregistrer les sonneries.</translation>
    </message>
    <message>
        <source>%1 is not a full path. Choose a folder, or type a path that starts with /.</source>
        <translation>%1 n’est pas un chemin complet. Choisissez un dossier ou saisissez un chemin qui commence par /.</translation>
    </message>
    <message>
        <source>%1 is a file, not a folder.</source>
        <translation>%1 est un fichier, pas un dossier.</translation>
    </message>
    <message>
        <source>%1 doesn&apos;t exist.</source>
        <translation>%1 n’existe pas.</translation>
    </message>
    <message>
        <source>%1 doesn&apos;t exist, and Brevallo can&apos;t make it in %2.</source>
        <translation>%1 n’existe pas, et Brevallo ne peut pas le créer dans %2.</translation>
    </message>
    <message>
        <source>Brevallo can&apos;t write in %1.</source>
        <translation>Brevallo ne peut pas écrire dans %1.</translation>
    </message>
</context>
<context>
    <name>SliderAccessible</name>
    <message>
        <source>Clip timeline</source>
        <translation>Frise de l’extrait</translation>
    </message>
    <message>
        <source>Clip start</source>
        <translation>Début de l’extrait</translation>
    </message>
    <message>
        <source>Clip end</source>
        <translation>Fin de l’extrait</translation>
    </message>
    <message>
        <source>Playhead</source>
        <translation>Tête de lecture</translation>
    </message>
</context>
<context>
    <name>SourceProbe</name>
    <message>
        <source>&quot;%1&quot; can&apos;t be used: it is shorter than one second. Please choose another file.</source>
        <translation>«&#xa0;%1&#xa0;» est inutilisable&#xa0;: il dure moins d’une seconde. Veuillez choisir un autre fichier.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no sound, so no ringtone can be made from it. Please choose another file.</source>
        <translation>«&#xa0;%1&#xa0;» ne contient aucun son, on ne peut donc pas en faire une sonnerie. Veuillez choisir un autre fichier.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; can&apos;t be used: it isn&apos;t a regular file (it is a pipe, a device or a folder).</source>
        <translation>«&#xa0;%1&#xa0;» est inutilisable&#xa0;: ce n’est pas un fichier ordinaire (c’est un tube, un périphérique ou un dossier).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; can&apos;t be used: it took too long to open. It may be damaged, or on a drive that doesn&apos;t answer.</source>
        <translation>«&#xa0;%1&#xa0;» est inutilisable&#xa0;: son ouverture a pris trop de temps. Il est peut-être endommagé, ou sur un lecteur qui ne répond pas.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; can&apos;t be used: it can&apos;t be read as a sound or video file. Please choose another file.</source>
        <translation>«&#xa0;%1&#xa0;» est inutilisable&#xa0;: il ne peut pas être lu comme fichier audio ou vidéo. Veuillez choisir un autre fichier.</translation>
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
        <translation>%1 à %2</translation>
    </message>
    <message>
        <source>Suggest</source>
        <translation>Suggérer</translation>
    </message>
    <message>
        <source>Choose the next suggested clip (N; Shift+N goes back)</source>
        <translation>Choisir l’extrait suggéré suivant (N&#xa0;; Maj+N pour revenir)</translation>
    </message>
    <message>
        <source> s</source>
        <translation>&#xa0;s</translation>
    </message>
    <message>
        <source>About how long the suggested clips are</source>
        <translation>Durée approximative des extraits suggérés</translation>
    </message>
    <message>
        <source>Suggestion length</source>
        <translation>Durée des suggestions</translation>
    </message>
    <message>
        <source>Finding clips…</source>
        <translation>Recherche d’extraits…</translation>
    </message>
    <message>
        <source>Finding clips… %1 %</source>
        <translation>Recherche d’extraits… %1&#xa0;%</translation>
    </message>
    <message>
        <source>No suggestion: %1.</source>
        <translation>Aucune suggestion&#xa0;: %1.</translation>
    </message>
    <message>
        <source>No suggestion: %1</source>
        <translation>Aucune suggestion&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Suggested clips, best first: %1</source>
        <translation>Extraits suggérés, le meilleur d’abord&#xa0;: %1</translation>
    </message>
    <message numerus="yes">
        <source>Suggested clips: %n (N)</source>
        <translation>
            <numerusform>Suggestions&#xa0;: %n (N)</numerusform>
            <numerusform>Suggestions&#xa0;: %n (N)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 of %2: %3</source>
        <translation>%1 sur %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>Choose a suggestion</source>
        <translation>Choisir une suggestion</translation>
    </message>
</context>
<context>
    <name>TimeTextField</name>
    <message>
        <source>Cut</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
</context>
<context>
    <name>ToneBackup</name>
    <message>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <source>the list of names and kinds (%1): %2</source>
        <translation>la liste des noms et des types (%1)&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 can&apos;t be written</source>
        <translation>impossible d’écrire %1</translation>
    </message>
    <message>
        <source>not AAC sound in an MP4 file, so the iPhone can&apos;t play it as a tone.</source>
        <translation>pas de son AAC dans un fichier MP4, l’iPhone ne peut donc pas le jouer comme son.</translation>
    </message>
    <message numerus="yes">
        <source>%1 long; the iPhone plays alert tones of up to %n seconds.</source>
        <translation>
            <numerusform>dure %1&#xa0;; l’iPhone joue les sons d’alerte de %n&#xa0;seconde au plus.</numerusform>
            <numerusform>dure %1&#xa0;; l’iPhone joue les sons d’alerte de %n&#xa0;secondes au plus.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 long; the iPhone plays ringtones of up to %n seconds.</source>
        <translation>
            <numerusform>dure %1&#xa0;; l’iPhone joue les sonneries de %n&#xa0;seconde au plus.</numerusform>
            <numerusform>dure %1&#xa0;; l’iPhone joue les sonneries de %n&#xa0;secondes au plus.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WaveformAccessible</name>
    <message>
        <source>Clip detail</source>
        <translation>Détail de l’extrait</translation>
    </message>
</context>
<context>
    <name>WaveformPanel</name>
    <message>
        <source>Zoom out (−, Ctrl+wheel)</source>
        <translation>Zoom arrière (−, Ctrl+molette)</translation>
    </message>
    <message>
        <source>Zoom in (+, Ctrl+wheel)</source>
        <translation>Zoom avant (+, Ctrl+molette)</translation>
    </message>
    <message>
        <source>Zoom to clip</source>
        <translation>Sur l’extrait</translation>
    </message>
    <message>
        <source>Show the clip, edge to edge</source>
        <translation>Afficher l’extrait d’un bord à l’autre</translation>
    </message>
    <message>
        <source>Whole file</source>
        <translation>Fichier entier</translation>
    </message>
    <message>
        <source>Show the whole file</source>
        <translation>Afficher le fichier entier</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>Show the levels in decibels, so quiet passages read</source>
        <translation>Afficher les niveaux en décibels, pour distinguer les passages calmes</translation>
    </message>
    <message>
        <source>Snap to zero crossing</source>
        <translation>Caler sur le zéro</translation>
    </message>
    <message>
        <source>Move each edge to the nearest zero crossing within 10 ms, so the ringtone starts and ends without a click</source>
        <translation>Placer chaque bord sur le passage à zéro le plus proche (à 10&#xa0;ms près), pour que la sonnerie commence et finisse sans clic</translation>
    </message>
    <message>
        <source>Snap to beat</source>
        <translation>Caler sur le temps</translation>
    </message>
    <message>
        <source>Move each edge to the nearest beat or onset (or hold Shift while dragging)</source>
        <translation>Placer chaque bord sur le temps ou l’attaque la plus proche (ou maintenir Maj en faisant glisser)</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Zoom avant</translation>
    </message>
</context>
<context>
    <name>WaveformView</name>
    <message>
        <source>Drag an edge to move it; Ctrl+wheel or + and − zoom; drag or wheel to scroll</source>
        <translation>Faites glisser un bord pour le déplacer&#xa0;; Ctrl+molette ou + et − pour zoomer&#xa0;; glisser ou molette pour défiler</translation>
    </message>
</context>
</TS>
