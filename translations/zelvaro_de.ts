<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>zelvaro::AboutDialog</name>
    <message>
        <source>About Zelvaro</source>
        <translation>Über Zelvaro</translation>
    </message>
    <message>
        <source>Visit Website</source>
        <translation>Website besuchen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>    Zelvaro helps you organize your windows efficiently on Linux. Finally it is here with you %1
    
    Version: %2 (Build: %3)</source>
        <translation>    Zelvaro hilft Ihnen, Ihre Fenster unter Linux effizient zu ordnen. Endlich ist es bei Ihnen %1
    
    Version: %2 (Build: %3)</translation>
    </message>
</context>
<context>
    <name>zelvaro::AccessibilityPermission</name>
    <message>
        <source>Zelvaro needs accessibility permissions.</source>
        <translation>Zelvaro braucht Berechtigungen für die Barrierefreiheit.</translation>
    </message>
    <message>
        <source>Zelvaro can move windows only in an X11 session with a window manager. Log in to an X11 session, then restart the app.</source>
        <translation>Zelvaro kann Fenster nur in einer X11-Sitzung mit einem Fenstermanager verschieben. Melden Sie sich in einer X11-Sitzung an und starten Sie die App dann neu.</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Zelvaro needs an X11 session.</source>
        <translation>Zelvaro braucht eine X11-Sitzung.</translation>
    </message>
    <message>
        <source>This is a Wayland session: Zelvaro can move only X11 windows, those of applications running through Xwayland. Log in to an X11 session to snap every window, or continue anyway.</source>
        <translation>Dies ist eine Wayland-Sitzung: Zelvaro kann nur X11-Fenster verschieben, also die Fenster von Anwendungen, die über Xwayland laufen. Melden Sie sich in einer X11-Sitzung an, um jedes Fenster einrasten zu lassen, oder fahren Sie trotzdem fort.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Continue Anyway</source>
        <translation>Trotzdem fortfahren</translation>
    </message>
    <message>
        <source>Zelvaro needs its GNOME Shell extension.</source>
        <translation>Zelvaro braucht seine Erweiterung für die GNOME Shell.</translation>
    </message>
    <message>
        <source>The Zelvaro extension of GNOME Shell does not answer. Enable it with the command gnome-extensions enable zelvaro@zelvaro.dev

GNOME loads a newly installed extension at the next login: log out and in again after installing Zelvaro. Continue, and Zelvaro starts working as soon as the extension is enabled.</source>
        <translation>Die Zelvaro-Erweiterung der GNOME Shell antwortet nicht. Aktivieren Sie sie mit dem Befehl gnome-extensions enable zelvaro@zelvaro.dev

GNOME lädt eine neu installierte Erweiterung erst bei der nächsten Anmeldung: Melden Sie sich nach der Installation von Zelvaro ab und wieder an. Fahren Sie fort, und Zelvaro beginnt zu arbeiten, sobald die Erweiterung aktiviert ist.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Fortfahren</translation>
    </message>
</context>
<context>
    <name>zelvaro::ApplicationsPage</name>
    <message>
        <source>Applications</source>
        <translation>Anwendungen</translation>
    </message>
    <message>
        <source>Put new windows where their application was last snapped</source>
        <translation>Neue Fenster dorthin legen, wo ihre Anwendung zuletzt eingerastet wurde</translation>
    </message>
    <message>
        <source>Excluded Applications:</source>
        <translation>Ausgenommene Anwendungen:</translation>
    </message>
    <message>
        <source>Windows of these applications are never snapped.</source>
        <translation>Fenster dieser Anwendungen rasten nie ein.</translation>
    </message>
    <message>
        <source>Excluded applications</source>
        <translation>Ausgenommene Anwendungen</translation>
    </message>
    <message>
        <source>No application is excluded.</source>
        <translation>Keine Anwendung ist ausgenommen.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove the selected application</source>
        <translation>Die gewählte Anwendung entfernen</translation>
    </message>
    <message>
        <source>Add Application:</source>
        <translation>Anwendung hinzufügen:</translation>
    </message>
    <message>
        <source>Application to exclude</source>
        <translation>Auszunehmende Anwendung</translation>
    </message>
    <message>
        <source>Application name</source>
        <translation>Name der Anwendung</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add to the excluded applications</source>
        <translation>Zu den ausgenommenen Anwendungen hinzufügen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>zelvaro::EditorBarView</name>
    <message>
        <source>Section Editor</source>
        <translation>Bereichseditor</translation>
    </message>
    <message>
        <source>New Section</source>
        <translation>Neuer Bereich</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>zelvaro::EditorSectionView</name>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Section %1</source>
        <translation>Bereich %1</translation>
    </message>
    <message>
        <source>Delete section %1</source>
        <translation>Bereich %1 löschen</translation>
    </message>
</context>
<context>
    <name>zelvaro::LayoutNamingPage</name>
    <message>
        <source>Layout Name:</source>
        <translation>Name des Layouts:</translation>
    </message>
    <message>
        <source>Enter Layout Name</source>
        <translation>Namen des Layouts eingeben</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>A layout needs a name.</source>
        <translation>Ein Layout braucht einen Namen.</translation>
    </message>
    <message>
        <source>A layout named “%1” already exists.</source>
        <translation>Ein Layout namens „%1“ gibt es bereits.</translation>
    </message>
    <message>
        <source>Start from:</source>
        <translation>Beginnen mit:</translation>
    </message>
    <message>
        <source>Start from</source>
        <translation>Beginnen mit</translation>
    </message>
</context>
<context>
    <name>zelvaro::LayoutTemplatePicker</name>
    <message>
        <source>One section</source>
        <translation>Ein Bereich</translation>
    </message>
    <message>
        <source>2 columns</source>
        <translation>2 Spalten</translation>
    </message>
    <message>
        <source>3 columns</source>
        <translation>3 Spalten</translation>
    </message>
    <message>
        <source>2 rows</source>
        <translation>2 Zeilen</translation>
    </message>
    <message>
        <source>2 × 2 grid</source>
        <translation>2 × 2 Raster</translation>
    </message>
    <message>
        <source>Priority grid</source>
        <translation>Prioritätsraster</translation>
    </message>
    <message>
        <source>Copy of “%1”</source>
        <translation>Kopie von „%1“</translation>
    </message>
</context>
<context>
    <name>zelvaro::LayoutsSection</name>
    <message>
        <source>Layouts:</source>
        <translation>Layouts:</translation>
    </message>
    <message>
        <source>Select Layout</source>
        <translation>Layout auswählen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete layout</source>
        <translation>Layout löschen</translation>
    </message>
</context>
<context>
    <name>zelvaro::LoadingView</name>
    <message>
        <source>Zelvaro is loading...</source>
        <translation>Zelvaro wird geladen …</translation>
    </message>
</context>
<context>
    <name>zelvaro::MainPage</name>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Super</source>
        <translation>Super</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>Strg</translation>
    </message>
    <message>
        <source>About Zelvaro</source>
        <translation>Über Zelvaro</translation>
    </message>
    <message>
        <source>Modifier Key:</source>
        <translation>Zusatztaste:</translation>
    </message>
    <message>
        <source>Modifier Key</source>
        <translation>Zusatztaste</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>Prioritize section center</source>
        <translation>Bereichsmitte bevorzugen</translation>
    </message>
    <message>
        <source>Fallback to previous size</source>
        <translation>Auf vorherige Größe zurückgreifen</translation>
    </message>
    <message>
        <source>Only with user event</source>
        <translation>Nur bei Benutzeraktion</translation>
    </message>
    <message>
        <source>Select per-desktop layout</source>
        <translation>Layout je Arbeitsfläche wählen</translation>
    </message>
    <message>
        <source>Shake to snap</source>
        <translation>Schütteln zum Einrasten</translation>
    </message>
    <message>
        <source>Shake Sensitivity</source>
        <translation>Schüttelempfindlichkeit</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Quit Zelvaro</source>
        <translation>Zelvaro beenden</translation>
    </message>
    <message>
        <source>Space between sections</source>
        <translation>Abstand zwischen Bereichen</translation>
    </message>
    <message>
        <source> px</source>
        <translation> px</translation>
    </message>
    <message>
        <source>Span Sections Key:</source>
        <translation>Taste für mehrere Bereiche:</translation>
    </message>
    <message>
        <source>Span Sections Key</source>
        <translation>Taste für mehrere Bereiche</translation>
    </message>
    <message>
        <source>Held as well during a drag, the window fills the sections from the first one hovered to the one under the pointer</source>
        <translation>Beim Ziehen zusätzlich gehalten, füllt das Fenster die Bereiche vom ersten berührten bis zu dem unter dem Zeiger</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Umschalt</translation>
    </message>
    <message>
        <source>Applications…</source>
        <translation>Anwendungen…</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Anwendungen</translation>
    </message>
</context>
<context>
    <name>zelvaro::SectionView</name>
    <message>
        <source>Section %1</source>
        <translation>Bereich %1</translation>
    </message>
</context>
<context>
    <name>zelvaro::TrayController</name>
    <message>
        <source>Open Zelvaro</source>
        <translation>Zelvaro öffnen</translation>
    </message>
    <message>
        <source>More Layouts…</source>
        <translation>Weitere Layouts …</translation>
    </message>
    <message>
        <source>Quit Zelvaro</source>
        <translation>Zelvaro beenden</translation>
    </message>
</context>
<context>
    <name>zelvaro::TrayPopupView</name>
    <message>
        <source>My Layout</source>
        <translation>Mein Layout</translation>
    </message>
</context>
</TS>
