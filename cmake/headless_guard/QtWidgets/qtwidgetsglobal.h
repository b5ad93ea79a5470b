// Found before Qt's own header only when a headless library (platform/, core/, stations/, audio/, recording/,
// media/) is compiled: those layers run without a screen and reach a person through the interfaces the user
// interface installs at start-up. A window belongs in uiframework/ or a window folder above it.
#error "Qt Widgets is not available in the headless layers; see ARCHITECTURE.md"
