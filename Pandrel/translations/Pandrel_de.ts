<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>KVEAgentDelegate</name>
    <message>
        <source>N/A</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>Not running</source>
        <translation>Läuft nicht</translation>
    </message>
    <message>
        <source>The KVEAgent is not installed</source>
        <translation>Der KVEAgent ist nicht installiert</translation>
    </message>
    <message>
        <source>Stopping</source>
        <translation>Wird beendet</translation>
    </message>
    <message>
        <source>Starting</source>
        <translation>Wird gestartet</translation>
    </message>
    <message>
        <source>Restarting</source>
        <translation>Wird neu gestartet</translation>
    </message>
    <message>
        <source>&amp;Stop Agent</source>
        <translation>Agent &amp;beenden</translation>
    </message>
    <message>
        <source>&amp;Start Agent</source>
        <translation>Agent s&amp;tarten</translation>
    </message>
    <message>
        <source>the report cannot be read</source>
        <translation>der Bericht kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>just now</source>
        <translation>gerade eben</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>vor %n Minute</numerusform>
            <numerusform>vor %n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s) ago</source>
        <translation>
            <numerusform>vor %n Stunde</numerusform>
            <numerusform>vor %n Stunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>vor %n Tag</numerusform>
            <numerusform>vor %n Tagen</numerusform>
        </translation>
    </message>
    <message>
        <source>no items, %1</source>
        <translation>keine Einträge, %1</translation>
    </message>
    <message numerus="yes">
        <source>all %n item(s) passed, %1</source>
        <translation>
            <numerusform>%n Eintrag bestanden, %1</numerusform>
            <numerusform>alle %n Einträge bestanden, %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n item(s) did not pass, %2</source>
        <translation>
            <numerusform>%1 von %n Eintrag nicht bestanden, %2</numerusform>
            <numerusform>%1 von %n Einträgen nicht bestanden, %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KVEAgentWindow</name>
    <message>
        <source>Pandrel</source>
        <translation>Pandrel</translation>
    </message>
    <message>
        <source>KVE Agent</source>
        <translation>KVE-Agent</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Installed at:</source>
        <translation>Installiert in:</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Process ID:</source>
        <translation>Prozess-ID:</translation>
    </message>
    <message>
        <source>About Pandrel</source>
        <translation>Über Pandrel</translation>
    </message>
    <message>
        <source>Shows whether the KVE agent is running, where it is installed, its version and its process ID, and stops, starts or restarts it with administrator rights.</source>
        <translation>Zeigt, ob der KVE-Agent läuft, wo er installiert ist, seine Version und seine Prozess-ID, und beendet, startet oder startet ihn mit Administratorrechten neu.</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About Pandrel</source>
        <translation>Ü&amp;ber Pandrel</translation>
    </message>
    <message>
        <source>Shows the agent&apos;s state as a picture</source>
        <translation>Zeigt den Zustand des Agenten als Bild</translation>
    </message>
    <message>
        <source>Whether the agent is running</source>
        <translation>Ob der Agent läuft</translation>
    </message>
    <message>
        <source>Where the agent is installed</source>
        <translation>Wo der Agent installiert ist</translation>
    </message>
    <message>
        <source>The installed agent&apos;s version</source>
        <translation>Die Version des installierten Agenten</translation>
    </message>
    <message>
        <source>The process ID of the running agent</source>
        <translation>Die Prozess-ID des laufenden Agenten</translation>
    </message>
    <message>
        <source>Last evaluation:</source>
        <translation>Letzte Auswertung:</translation>
    </message>
    <message>
        <source>The result of the latest scheduled evaluation, and how long ago it finished</source>
        <translation>Das Ergebnis der letzten geplanten Auswertung und wie lange sie her ist</translation>
    </message>
    <message>
        <source>&amp;Open Report</source>
        <translation>Be&amp;richt öffnen</translation>
    </message>
    <message>
        <source>Opens the latest evaluation report in the web browser</source>
        <translation>Öffnet den letzten Auswertungsbericht im Webbrowser</translation>
    </message>
    <message>
        <source>&amp;Stop Agent</source>
        <translation>Agent &amp;beenden</translation>
    </message>
    <message>
        <source>Stops the agent when it runs, starts it when it does not; asks for an administrator&apos;s password</source>
        <translation>Beendet den Agenten, wenn er läuft, und startet ihn sonst; fragt nach dem Passwort eines Administrators</translation>
    </message>
    <message>
        <source>&amp;Restart Agent</source>
        <translation>Agent &amp;neu starten</translation>
    </message>
    <message>
        <source>Stops the agent and starts it again; asks for an administrator&apos;s password</source>
        <translation>Beendet den Agenten und startet ihn erneut; fragt nach dem Passwort eines Administrators</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Ends the panel; while a command runs, once it has ended</source>
        <translation>Beendet das Programm; während ein Befehl läuft, erst nach dessen Ende</translation>
    </message>
</context>
<context>
    <name>ValueLabel</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
</context>
</TS>
