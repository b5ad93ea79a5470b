// Compiled as a headless target by the HeadlessLayers test, which expects this include to stop the build.
#include <QtWidgets/QWidget>
