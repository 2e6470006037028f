// The D-Bus interface the extension exports at /dev/zelvaro/Shell under the bus name
// dev.zelvaro.Shell. Coordinates are the shell's logical pixels, origin at the top-left of
// the whole stage, y down; frames are a window's outer frame without shadows. Window ids
// are Mutter's window ids. Modifier masks are Clutter.ModifierType bits. Only the process
// that owns dev.zelvaro.Zelvaro may call, and signals go to that process alone.
const interfaceXml = `<node>
  <interface name="dev.zelvaro.Shell1">
    <property name="InterfaceVersion" type="u" access="read"/>
    <method name="ListWindows">
      <!-- id, x, y, width, height, pid, wm class, title -->
      <arg name="windows" type="a(tiiiiuss)" direction="out"/>
    </method>
    <method name="GetMonitors">
      <!-- x, y, width, height, then the work area's x, y, width, height, then the scale -->
      <arg name="monitors" type="a(iiiiiiiid)" direction="out"/>
      <arg name="primary" type="i" direction="out"/>
    </method>
    <method name="GetDesktop">
      <arg name="workspace" type="i" direction="out"/>
      <arg name="workspaceCount" type="i" direction="out"/>
      <!-- 0 when no window has the focus -->
      <arg name="focusedWindow" type="t" direction="out"/>
    </method>
    <method name="GetPointer">
      <arg name="x" type="i" direction="out"/>
      <arg name="y" type="i" direction="out"/>
      <arg name="modifiers" type="u" direction="out"/>
    </method>
    <method name="MoveResizeWindow">
      <arg name="window" type="t" direction="in"/>
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
      <arg name="width" type="i" direction="in"/>
      <arg name="height" type="i" direction="in"/>
    </method>
    <method name="ShowSections">
      <arg name="monitor" type="i" direction="in"/>
      <!-- x, y, width, height of each section and the number drawn on it -->
      <arg name="sections" type="a(iiiii)" direction="in"/>
      <!-- index of the brighter section, -1 for none -->
      <arg name="highlighted" type="i" direction="in"/>
    </method>
    <!-- ShowSections with several sections brighter: a span of sections, drawn as one
         target. Indices into the sections. -->
    <method name="ShowSpannedSections">
      <arg name="monitor" type="i" direction="in"/>
      <arg name="sections" type="a(iiiii)" direction="in"/>
      <arg name="highlighted" type="ai" direction="in"/>
    </method>
    <method name="HideSections"/>
    <!-- Places one of the caller's own windows (the layout editor's), found by its pid and
         the serial its title ends with (" #serial"), and keeps it above other applications'
         windows, stacked by level. Asked before the window is on screen, the placement
         waits for it. -->
    <method name="PlaceOwnWindow">
      <arg name="serial" type="u" direction="in"/>
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
      <arg name="width" type="i" direction="in"/>
      <arg name="height" type="i" direction="in"/>
      <arg name="level" type="i" direction="in"/>
    </method>
    <signal name="WindowAdded">
      <arg name="window" type="t"/>
      <arg name="x" type="i"/>
      <arg name="y" type="i"/>
      <arg name="width" type="i"/>
      <arg name="height" type="i"/>
      <arg name="pid" type="u"/>
      <arg name="wmClass" type="s"/>
      <arg name="title" type="s"/>
    </signal>
    <!-- a normal window added before was shown for the first time -->
    <signal name="WindowOpened">
      <arg name="window" type="t"/>
      <arg name="wmClass" type="s"/>
    </signal>
    <!-- a window moved or resized outside a move grab -->
    <signal name="WindowChanged">
      <arg name="window" type="t"/>
      <arg name="x" type="i"/>
      <arg name="y" type="i"/>
      <arg name="width" type="i"/>
      <arg name="height" type="i"/>
    </signal>
    <signal name="WindowRemoved">
      <arg name="window" type="t"/>
      <arg name="title" type="s"/>
    </signal>
    <signal name="GrabBegin">
      <arg name="window" type="t"/>
      <arg name="pointerX" type="i"/>
      <arg name="pointerY" type="i"/>
      <arg name="modifiers" type="u"/>
    </signal>
    <!-- one per move of the held window, with the pointer that moved it -->
    <signal name="GrabMotion">
      <arg name="window" type="t"/>
      <arg name="x" type="i"/>
      <arg name="y" type="i"/>
      <arg name="width" type="i"/>
      <arg name="height" type="i"/>
      <arg name="pointerX" type="i"/>
      <arg name="pointerY" type="i"/>
      <arg name="modifiers" type="u"/>
    </signal>
    <!-- the release: the pointer where the button went up -->
    <signal name="GrabEnd">
      <arg name="window" type="t"/>
      <arg name="pointerX" type="i"/>
      <arg name="pointerY" type="i"/>
      <arg name="modifiers" type="u"/>
    </signal>
    <!-- read on a timer during a move grab only -->
    <signal name="ModifiersChanged">
      <arg name="modifiers" type="u"/>
    </signal>
    <signal name="MonitorsChanged">
      <arg name="monitors" type="a(iiiiiiiid)"/>
      <arg name="primary" type="i"/>
    </signal>
    <signal name="WorkspaceChanged">
      <arg name="workspace" type="i"/>
      <arg name="workspaceCount" type="i"/>
    </signal>
    <signal name="FocusChanged">
      <arg name="window" type="t"/>
    </signal>
  </interface>
</node>`;

var zelvaroExports = {interfaceXml};
