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
        <source>Stop Agent</source>
        <translation>Stop Agent</translation>
    </message>
    <message>
        <source>Start Agent</source>
        <translation>Start Agent</translation>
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
        <source>Stop Agent</source>
        <translation>Stop Agent</translation>
    </message>
    <message>
        <source>Restart Agent</source>
        <translation>Restart Agent</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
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
</context>
</TS>
