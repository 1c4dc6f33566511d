<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>KVEAgentDelegate</name>
    <message>
        <source>N/A</source>
        <translation>N/D</translation>
    </message>
    <message>
        <source>Stop Agent</source>
        <translation>Arrêter l’agent</translation>
    </message>
    <message>
        <source>Start Agent</source>
        <translation>Démarrer l’agent</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>En cours d’exécution</translation>
    </message>
    <message>
        <source>Not running</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>The KVEAgent is not installed</source>
        <translation>Le KVEAgent n’est pas installé</translation>
    </message>
    <message>
        <source>Stopping</source>
        <translation>Arrêt en cours</translation>
    </message>
    <message>
        <source>Starting</source>
        <translation>Démarrage en cours</translation>
    </message>
    <message>
        <source>Restarting</source>
        <translation>Redémarrage en cours</translation>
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
        <translation>Agent KVE</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>État :</translation>
    </message>
    <message>
        <source>Installed at:</source>
        <translation>Installé dans :</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version :</translation>
    </message>
    <message>
        <source>Process ID:</source>
        <translation>ID de processus :</translation>
    </message>
    <message>
        <source>Stop Agent</source>
        <translation>Arrêter l’agent</translation>
    </message>
    <message>
        <source>Restart Agent</source>
        <translation>Redémarrer l’agent</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>About Pandrel</source>
        <translation>À propos de Pandrel</translation>
    </message>
    <message>
        <source>Shows whether the KVE agent is running, where it is installed, its version and its process ID, and stops, starts or restarts it with administrator rights.</source>
        <translation>Indique si l’agent KVE est en cours d’exécution, où il est installé, sa version et son ID de processus, et l’arrête, le démarre ou le redémarre avec les droits d’administrateur.</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;About Pandrel</source>
        <translation>À &amp;propos de Pandrel</translation>
    </message>
</context>
</TS>
