<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>KVEAgentDelegate</name>
    <message>
        <source>N/A</source>
        <translation>N/A</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>Not running</source>
        <translation>Not running</translation>
    </message>
    <message>
        <source>The KVEAgent is not installed</source>
        <translation>The KVEAgent is not installed</translation>
    </message>
    <message>
        <source>Stopping</source>
        <translation>Stopping</translation>
    </message>
    <message>
        <source>Starting</source>
        <translation>Starting</translation>
    </message>
    <message>
        <source>Restarting</source>
        <translation>Restarting</translation>
    </message>
    <message>
        <source>&amp;Stop Agent</source>
        <translation>&amp;Stop Agent</translation>
    </message>
    <message>
        <source>&amp;Start Agent</source>
        <translation>&amp;Start Agent</translation>
    </message>
    <message>
        <source>the report cannot be read</source>
        <translation>the report cannot be read</translation>
    </message>
    <message>
        <source>just now</source>
        <translation>just now</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>%n minute ago</numerusform>
            <numerusform>%n minutes ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s) ago</source>
        <translation>
            <numerusform>%n hour ago</numerusform>
            <numerusform>%n hours ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
    <message>
        <source>no items, %1</source>
        <translation>no items, %1</translation>
    </message>
    <message numerus="yes">
        <source>all %n item(s) passed, %1</source>
        <translation>
            <numerusform>%n item passed, %1</numerusform>
            <numerusform>all %n items passed, %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n item(s) did not pass, %2</source>
        <translation>
            <numerusform>%1 of %n item did not pass, %2</numerusform>
            <numerusform>%1 of %n items did not pass, %2</numerusform>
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
        <translation>KVE Agent</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Installed at:</source>
        <translation>Installed at:</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Process ID:</source>
        <translation>Process ID:</translation>
    </message>
    <message>
        <source>About Pandrel</source>
        <translation>About Pandrel</translation>
    </message>
    <message>
        <source>Shows whether the KVE agent is running, where it is installed, its version and its process ID, and stops, starts or restarts it with administrator rights.</source>
        <translation>Shows whether the KVE agent is running, where it is installed, its version and its process ID, and stops, starts or restarts it with administrator rights.</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;About Pandrel</source>
        <translation>&amp;About Pandrel</translation>
    </message>
    <message>
        <source>Shows the agent&apos;s state as a picture</source>
        <translation>Shows the agent&apos;s state as a picture</translation>
    </message>
    <message>
        <source>Whether the agent is running</source>
        <translation>Whether the agent is running</translation>
    </message>
    <message>
        <source>Where the agent is installed</source>
        <translation>Where the agent is installed</translation>
    </message>
    <message>
        <source>The installed agent&apos;s version</source>
        <translation>The installed agent&apos;s version</translation>
    </message>
    <message>
        <source>The process ID of the running agent</source>
        <translation>The process ID of the running agent</translation>
    </message>
    <message>
        <source>Last evaluation:</source>
        <translation>Last evaluation:</translation>
    </message>
    <message>
        <source>The result of the latest scheduled evaluation, and how long ago it finished</source>
        <translation>The result of the latest scheduled evaluation, and how long ago it finished</translation>
    </message>
    <message>
        <source>&amp;Open Report</source>
        <translation>&amp;Open Report</translation>
    </message>
    <message>
        <source>Opens the latest evaluation report in the web browser</source>
        <translation>Opens the latest evaluation report in the web browser</translation>
    </message>
    <message>
        <source>&amp;Stop Agent</source>
        <translation>&amp;Stop Agent</translation>
    </message>
    <message>
        <source>Stops the agent when it runs, starts it when it does not; asks for an administrator&apos;s password</source>
        <translation>Stops the agent when it runs, starts it when it does not; asks for an administrator&apos;s password</translation>
    </message>
    <message>
        <source>&amp;Restart Agent</source>
        <translation>&amp;Restart Agent</translation>
    </message>
    <message>
        <source>Stops the agent and starts it again; asks for an administrator&apos;s password</source>
        <translation>Stops the agent and starts it again; asks for an administrator&apos;s password</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Ends the panel; while a command runs, once it has ended</source>
        <translation>Ends the panel; while a command runs, once it has ended</translation>
    </message>
</context>
<context>
    <name>ValueLabel</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Select &amp;All</translation>
    </message>
</context>
</TS>
