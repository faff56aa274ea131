<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>T1diffWidget</name>
    <message>
        <source>Orvane Glintwell</source>
        <translation>Orvane Glintwell</translation>
    </message>
    <message>
        <source>Browse ...</source>
        <translation>Suchen ...</translation>
    </message>
    <message>
        <source>Input second PS Type1 font</source>
        <translation>Zweiter PS-Type1-Font</translation>
    </message>
    <message>
        <source>Input first PS Type1 font</source>
        <translation>Erster PS-Type1-Font</translation>
    </message>
    <message>
        <source>Output log file</source>
        <translation>Protokolldatei</translation>
    </message>
    <message>
        <source>Generate plot file(s) in</source>
        <translation>Plots erzeugen in</translation>
    </message>
    <message>
        <source>marks</source>
        <translation>Marke</translation>
    </message>
    <message>
        <source>Character selection</source>
        <translation>Zeichenauswahl</translation>
    </message>
    <message>
        <source>All characters</source>
        <translation>Alle Zeichen</translation>
    </message>
    <message>
        <source>Single characters (comma-delimited)</source>
        <translation>Einzelne Zeichen (durch Komma getrennt)</translation>
    </message>
    <message>
        <source>Compare options</source>
        <translation>Vergleichsoptionen</translation>
    </message>
    <message>
        <source>Summary only</source>
        <translation>Nur Übersicht</translation>
    </message>
    <message>
        <source>Ignore curves</source>
        <translation>Ohne Kurven</translation>
    </message>
    <message>
        <source>Ignore control points</source>
        <translation>Ohne Kontrollpunkte</translation>
    </message>
    <message>
        <source>Compare all digs</source>
        <translation>Alle Punkte</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Vergleichen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Select first T1/PFB font file to open</source>
        <translation>Erste T1/PFB-Fontdatei öffnen</translation>
    </message>
    <message>
        <source>All files (*);;</source>
        <translation>Alle Dateien (*);;</translation>
    </message>
    <message>
        <source>[NOTE] Open font file "%1".</source>
        <translation>[NOTE] Fontdatei "%1" geöffnet.</translation>
    </message>
    <message>
        <source>Select second T1/PFB font file to open</source>
        <translation>Zweite T1/PFB-Fontdatei öffnen</translation>
    </message>
    <message>
        <source>Select text output file to open</source>
        <translation>Textausgabedatei wählen</translation>
    </message>
    <message>
        <source>Text files (*.txt);;</source>
        <translation>Textdateien (*.txt);;</translation>
    </message>
    <message>
        <source>Select output directory for plot files</source>
        <translation>Ausgabeverzeichnis für Plotdateien wählen</translation>
    </message>
    <message>
        <source>[ERROR] No name for first font specified !</source>
        <translation>[ERROR] Kein Name für den ersten Font angegeben !</translation>
    </message>
    <message>
        <source>[ERROR] No name for second font specified !</source>
        <translation>[ERROR] Kein Name für den zweiten Font angegeben !</translation>
    </message>
    <message>
        <source>[ERROR] No name for output log file specified !</source>
        <translation>[ERROR] Kein Name für die Protokolldatei angegeben !</translation>
    </message>
    <message>
        <source>[ERROR] No directory for plot files specified !</source>
        <translation>[ERROR] Kein Verzeichnis für Plotdateien angegeben !</translation>
    </message>
    <message>
        <source>[NOTE] Cannot plot marks if plotting is not selected !</source>
        <translation>[NOTE] Marken werden nur in Plotdateien gezeichnet !</translation>
    </message>
    <message>
        <source>[ERROR] No characters specified !</source>
        <translation>[ERROR] Keine Zeichen angegeben !</translation>
    </message>
    <message>
        <source>[ERROR] Logfile "%1" could not be created.</source>
        <translation>[ERROR] Protokolldatei "%1" konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>[ERROR] Plot files could not be created in "%1".</source>
        <translation>[ERROR] Plotdateien konnten in "%1" nicht angelegt werden.</translation>
    </message>
</context>
</TS>
