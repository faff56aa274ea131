<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>T1diffWidget</name>
    <message>
        <source>Orvane Glintwell</source>
        <translation>Orvane Glintwell</translation>
    </message>
    <message>
        <source>Browse ...</source>
        <translation>Browse ...</translation>
    </message>
    <message>
        <source>Input second PS Type1 font</source>
        <translation>Input second PS Type1 font</translation>
    </message>
    <message>
        <source>Input first PS Type1 font</source>
        <translation>Input first PS Type1 font</translation>
    </message>
    <message>
        <source>Output log file</source>
        <translation>Output log file</translation>
    </message>
    <message>
        <source>Generate plot file(s) in</source>
        <translation>Generate plot file(s) in</translation>
    </message>
    <message>
        <source>marks</source>
        <translation>marks</translation>
    </message>
    <message>
        <source>Character selection</source>
        <translation>Character selection</translation>
    </message>
    <message>
        <source>All characters</source>
        <translation>All characters</translation>
    </message>
    <message>
        <source>Single characters (comma-delimited)</source>
        <translation>Single characters (comma-delimited)</translation>
    </message>
    <message>
        <source>Compare options</source>
        <translation>Compare options</translation>
    </message>
    <message>
        <source>Summary only</source>
        <translation>Summary only</translation>
    </message>
    <message>
        <source>Ignore curves</source>
        <translation>Ignore curves</translation>
    </message>
    <message>
        <source>Ignore control points</source>
        <translation>Ignore control points</translation>
    </message>
    <message>
        <source>Compare all digs</source>
        <translation>Compare all digs</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Select first T1/PFB font file to open</source>
        <translation>Select first T1/PFB font file to open</translation>
    </message>
    <message>
        <source>All files (*);;</source>
        <translation>All files (*);;</translation>
    </message>
    <message>
        <source>[NOTE] Open font file "%1".</source>
        <translation>[NOTE] Open font file "%1".</translation>
    </message>
    <message>
        <source>Select second T1/PFB font file to open</source>
        <translation>Select second T1/PFB font file to open</translation>
    </message>
    <message>
        <source>Select text output file to open</source>
        <translation>Select text output file to open</translation>
    </message>
    <message>
        <source>Text files (*.txt);;</source>
        <translation>Text files (*.txt);;</translation>
    </message>
    <message>
        <source>Select output directory for plot files</source>
        <translation>Select output directory for plot files</translation>
    </message>
    <message>
        <source>[ERROR] No name for first font specified !</source>
        <translation>[ERROR] No name for first font specified !</translation>
    </message>
    <message>
        <source>[ERROR] No name for second font specified !</source>
        <translation>[ERROR] No name for second font specified !</translation>
    </message>
    <message>
        <source>[ERROR] No name for output log file specified !</source>
        <translation>[ERROR] No name for output log file specified !</translation>
    </message>
    <message>
        <source>[ERROR] No directory for plot files specified !</source>
        <translation>[ERROR] No directory for plot files specified !</translation>
    </message>
    <message>
        <source>[NOTE] Cannot plot marks if plotting is not selected !</source>
        <translation>[NOTE] Cannot plot marks if plotting is not selected !</translation>
    </message>
    <message>
        <source>[ERROR] No characters specified !</source>
        <translation>[ERROR] No characters specified !</translation>
    </message>
    <message>
        <source>[ERROR] Logfile "%1" could not be created.</source>
        <translation>[ERROR] Logfile "%1" could not be created.</translation>
    </message>
    <message>
        <source>[ERROR] Plot files could not be created in "%1".</source>
        <translation>[ERROR] Plot files could not be created in "%1".</translation>
    </message>
</context>
</TS>
