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
    <message>
        <source>&amp;Stop Agent</source>
        <translation>Arrê&amp;ter l’agent</translation>
    </message>
    <message>
        <source>&amp;Start Agent</source>
        <translation>&amp;Démarrer l’agent</translation>
    </message>
    <message>
        <source>the report cannot be read</source>
        <translation>le rapport est illisible</translation>
    </message>
    <message>
        <source>just now</source>
        <translation>à l’instant</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>il y a %n minute</numerusform>
            <numerusform>il y a %n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s) ago</source>
        <translation>
            <numerusform>il y a %n heure</numerusform>
            <numerusform>il y a %n heures</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>il y a %n jour</numerusform>
            <numerusform>il y a %n jours</numerusform>
        </translation>
    </message>
    <message>
        <source>no items, %1</source>
        <translation>aucun élément, %1</translation>
    </message>
    <message numerus="yes">
        <source>all %n item(s) passed, %1</source>
        <translation>
            <numerusform>%n élément réussi, %1</numerusform>
            <numerusform>les %n éléments ont réussi, %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n item(s) did not pass, %2</source>
        <translation>
            <numerusform>%1 sur %n élément n’a pas réussi, %2</numerusform>
            <numerusform>%1 sur %n éléments n’ont pas réussi, %2</numerusform>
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
    <message>
        <source>Shows the agent&apos;s state as a picture</source>
        <translation>Montre l’état de l’agent sous forme d’image</translation>
    </message>
    <message>
        <source>Whether the agent is running</source>
        <translation>Indique si l’agent est en cours d’exécution</translation>
    </message>
    <message>
        <source>Where the agent is installed</source>
        <translation>Emplacement d’installation de l’agent</translation>
    </message>
    <message>
        <source>The installed agent&apos;s version</source>
        <translation>Version de l’agent installé</translation>
    </message>
    <message>
        <source>The process ID of the running agent</source>
        <translation>ID de processus de l’agent en cours d’exécution</translation>
    </message>
    <message>
        <source>Last evaluation:</source>
        <translation>Dernière évaluation :</translation>
    </message>
    <message>
        <source>The result of the latest scheduled evaluation, and how long ago it finished</source>
        <translation>Résultat de la dernière évaluation planifiée, et depuis quand elle est terminée</translation>
    </message>
    <message>
        <source>&amp;Open Report</source>
        <translation>&amp;Ouvrir le rapport</translation>
    </message>
    <message>
        <source>Opens the latest evaluation report in the web browser</source>
        <translation>Ouvre le dernier rapport d’évaluation dans le navigateur web</translation>
    </message>
    <message>
        <source>&amp;Stop Agent</source>
        <translation>Arrê&amp;ter l’agent</translation>
    </message>
    <message>
        <source>Stops the agent when it runs, starts it when it does not; asks for an administrator&apos;s password</source>
        <translation>Arrête l’agent s’il est en cours d’exécution, le démarre sinon ; demande le mot de passe d’un administrateur</translation>
    </message>
    <message>
        <source>&amp;Restart Agent</source>
        <translation>&amp;Redémarrer l’agent</translation>
    </message>
    <message>
        <source>Stops the agent and starts it again; asks for an administrator&apos;s password</source>
        <translation>Arrête l’agent puis le redémarre ; demande le mot de passe d’un administrateur</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>Ends the panel; while a command runs, once it has ended</source>
        <translation>Ferme le panneau ; pendant une commande, une fois celle-ci terminée</translation>
    </message>
</context>
<context>
    <name>ValueLabel</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Tout &amp;sélectionner</translation>
    </message>
</context>
</TS>
