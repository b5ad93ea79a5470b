// The main frame's command states (tool bar buttons, keys) are taken again after what can change them, never on a
// clock: whoever changes what a command depends on asks for a new pass here.
#pragma once

class CMainFrame;

// Asks `frame` for UpdateCommandStates (and its busy cursor) shortly; any number of asks meanwhile make one pass.
void RequestCommandStates(CMainFrame& frame);
